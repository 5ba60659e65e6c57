// Float literals become the single-precision pattern of the nearest float, a tie to the
// even one, below the normal floats too; beyond the largest float they are refused. (The
// conversion is held to MPFR over many more literals in tests/float.)
#include "compiler/codegen/float_literal.h"

#include <gtest/gtest.h>

#include <string>

namespace qbc {
namespace {

TEST(FloatLiteral, ConvertsTheLiteralsToTheirPatterns) {
  const struct {
    const char* literal;
    const char* hex;
  } cases[] = {
      {"-2.75", "c0300000"},
      {"1.5", "3fc00000"},
      {"0.5", "3f000000"},
      {".5", "3f000000"},
      {"100.0", "42c80000"},
      {"100", "42c80000"},
      {"2.5e3", "451c4000"},
      {"4e+2", "43c80000"},
      {"123.456", "42f6e979"},
      {"0.1", "3dcccccd"},
      {"-0.1", "bdcccccd"},
      {"1.0E-3", "3a83126f"},
      {"0.0", "00000000"},
      {"-0.0", "00000000"},
      {"+1.5e-2", "3c75c28f"},
      {"1.5e-2", "3c75c28f"},
      {"0.99999999", "3f800000"},   // rounding carries through every fraction bit
      {"16777215.5", "4b800000"},   // a tie to the even one, which carries into the exponent
      {"16777217.0", "4b800000"},   // a tie between 2^24 and 2^24 + 2: the even one
      {"16777219", "4b800002"},     // a tie between 2^24 + 2 and 2^24 + 4: the even one
      {"6.02e23", "66fef4f9"},
      {"1.0E+20", "60ad78ec"},      // the nearest float, not the one below it
      {"1.0E+30", "7149f2ca"},
      {"1e38", "7e967699"},
      {"3.4e38", "7f7fc99e"},
      {"-1", "bf800000"},
      {"1.175494351e-38", "00800000"},  // the smallest normal value
      {"3.4028235e38", "7f7fffff"},     // the largest
      {"1e-39", "000ae398"},            // below the normal floats: the nearest subnormal
      {"-1.4E-45", "80000001"},
      {"-1.1754942E-38", "807fffff"},
      {"7.006492321624085354618647916449580656401309709382578858785341419448955413429303e-46",
       "00000000"},  // half the smallest float exactly: the even one, 0
      {"7.0064923216240854e-46", "00000001"},
      {"-1e-50", "00000000"},           // no negative zero
  };
  for (const auto& c : cases) EXPECT_EQ(FloatLiteralToHex(c.literal), c.hex) << c.literal;
}

TEST(FloatLiteral, OutOfRangeLiterals) {
  // No pattern where the nearest float would be 2^128 (from the largest float and half its
  // unit on, a tie going to the even 2^128): the caller reports it.
  EXPECT_THROW(FloatLiteralToHex("3.5e38"), FloatLiteralOverflow);
  EXPECT_THROW(FloatLiteralToHex("-1e39"), FloatLiteralOverflow);
  EXPECT_THROW(FloatLiteralToHex("1e400"), FloatLiteralOverflow);
  EXPECT_THROW(FloatLiteralToHex("340282356779733661637539395458142568448"), FloatLiteralOverflow);
  EXPECT_EQ(FloatLiteralToHex("340282356779733661637539395458142568447.999"), "7f7fffff");
  // Below half the smallest float: 0.
  EXPECT_EQ(FloatLiteralToHex("7e-46"), "00000000");
  EXPECT_EQ(FloatLiteralToHex("1e-400"), "00000000");
}

TEST(FloatLiteral, AnExponentThatIsNoIntegerEndsTheCompilation) {
  EXPECT_THROW(FloatLiteralToHex("1.5e"), CompileFailure);
  EXPECT_THROW(FloatLiteralToHex("1.5e+"), CompileFailure);
  EXPECT_THROW(FloatLiteralToHex("2e1x"), CompileFailure);
  EXPECT_THROW(FloatLiteralToHex(std::string(300, '1')), CompileFailure);
}

TEST(FloatLiteral, DigitStringHelpers) {
  double v = 5;
  EXPECT_EQ(FracToBinStr(v, 0), "101");
  EXPECT_EQ(v, 0.0);
  v = 128;
  EXPECT_EQ(FracToBinStr(v, 8), "10000000");
  v = 3;
  EXPECT_EQ(FracToBinStr(v, 8), "00000011");
  v = 0x1FF;
  EXPECT_EQ(FracToBinStr(v, 8), "11111111");

  bool carry = false;
  std::string bits = "0111";
  EXPECT_EQ(BinStrIncrement(bits, carry), "1000");
  EXPECT_FALSE(carry);
  bits = "111";
  EXPECT_EQ(BinStrIncrement(bits, carry), "000");
  EXPECT_TRUE(carry);
  bits.clear();
  carry = false;
  EXPECT_EQ(BinStrIncrement(bits, carry), "");
  EXPECT_TRUE(carry);

  EXPECT_EQ(BinStrToHex("11000000001100000000000000000000"), "c0300000");
  EXPECT_EQ(BinStrToHex("1111"), "f0000000");
}

}  // namespace
}  // namespace qbc
