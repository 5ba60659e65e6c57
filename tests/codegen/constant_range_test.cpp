// A constant loaded into an integer type's registers must fit them: otherwise a compile
// error naming the number and the type, never some other number stored silently.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "tests/support/basic_program.h"

namespace qbc {
namespace {

const std::string kHead = "$device = m8\n$clock = 8\n$stack = 32\nDim A As Long, W As Word, B As Byte\n";

TEST(ConstantRange, AConstantBeyondItsTargetIsAnError) {
  struct Case {
    const char* statement;  // line 5
    const char* error;
  } cases[] = {
      {"A = 99999999999999999999", "Constant 99999999999999999999 does not fit a Long!"},
      {"A = 4294967296", "Constant 4294967296 does not fit a Long!"},
      {"A = 1e10", "Constant 1e10 does not fit a Long!"},
      {"A = -2147483649", "Constant -2147483649 does not fit a Long!"},
      {"W = 70000", "Constant 70000 does not fit a Word!"},
      {"W = -32769", "Constant -32769 does not fit a Word!"},
      {"B = 256", "Constant 256 does not fit a Byte!"},
      {"For W = 1 To 99999999999 : Next", "Constant 99999999999 does not fit a Long!"},
      // No type holds a decimal number from 2147483648 on: it was taken as the negative
      // Long of the same 32 bits (Print 3000000000 printed -1294967296).
      {"A = 2147483648", "Constant 2147483648 does not fit a Long!"},
      {"A = 4294967295", "Constant 4294967295 does not fit a Long!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    test::CompiledBasic r = test::CompileBasic(kHead + c.statement + "\nEnd\n");
    EXPECT_EQ(r.failure, "");
    EXPECT_TRUE(r.StartsWithError(c.error, 5)) << r.report;
  }
}

// The whole range of each type is taken, its negative half as the same bits.
TEST(ConstantRange, EveryValueOfTheTypeIsStored) {
  auto run = test::RunBasic(kHead + "Dim A2 As Long, W2 As Word, B2 As Byte\n"
                            "A = &HFFFFFFFF\nA2 = -2147483648\nW = 65535\nW2 = -32768\nB = 255\nB2 = -1\nEnd\n");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->Long("a"), 0xFFFFFFFFu);
  EXPECT_EQ(run->Long("a2"), 0x80000000u);
  EXPECT_EQ(run->Word("w"), 65535);
  EXPECT_EQ(run->Word("w2"), 0x8000);
  EXPECT_EQ(run->Byte("b"), 255);
  EXPECT_EQ(run->Byte("b2"), 255);
}

// Every width's edges where a constant meets a target or an operand, each in decimal, &H
// and &B: the value on the inner side is taken (stored, compared, printed, passed as the
// place reads it), the one on the outer side refused at its line. A Float place takes a
// whole number beyond the Long range as the Float it is.
const std::string kEdgeHead =
    "$device = m16\n$clock = 8\n$stack = 32\n$baud = 9600\n"
    "Declare Function Id(x As Long) As Long\n"
    "Dim B As Byte, I As Integer, W As Word, L As Long, Q As Long, F As Float\n";  // line 7 follows

TEST(ConstantRange, TheOuterSideOfEveryWidthIsRefusedAtItsLine) {
  struct Case {
    const char* statement;  // line 7
    const char* error;
  } cases[] = {
      {"B = 256", "Constant 256 does not fit a Byte!"},
      {"B = -129", "Constant -129 does not fit a Byte!"},
      {"B = &H100", "Constant 256 does not fit a Byte!"},
      {"B = &B100000000", "Constant 256 does not fit a Byte!"},
      {"I = 65536", "Constant 65536 does not fit a Integer!"},
      {"I = -32769", "Constant -32769 does not fit a Integer!"},
      {"I = &H10000", "Constant 65536 does not fit a Integer!"},
      {"I = &B10000000000000000", "Constant 65536 does not fit a Integer!"},
      {"W = 65536", "Constant 65536 does not fit a Word!"},
      {"W = &H10000", "Constant 65536 does not fit a Word!"},
      {"W = &B10000000000000000", "Constant 65536 does not fit a Word!"},
      {"L = 2147483648", "Constant 2147483648 does not fit a Long!"},
      {"L = -2147483649", "Constant -2147483649 does not fit a Long!"},
      {"L = &H100000000", "Overflow (hexadecimal constant of more than 8 digits)!"},
      {"L = &B100000000000000000000000000000000", "Overflow (binary constant beyond 32 bits)!"},
      {"F = 1e39", "Float constant out of range!"},
      // operands, Case values, For ends, arguments, Print items
      {"L = L + 2147483648", "Constant 2147483648 does not fit a Long!"},
      {"Q = L / 3000000000", "Constant 3000000000 does not fit a Long!"},
      {"If L = 2147483648 Then L = 0", "Constant 2147483648 does not fit a Long!"},
      {"Select Case L : Case 2147483648 : L = 0 : End Select", "Constant 2147483648 does not fit a Long!"},
      {"For I = 1 To 2147483648 : Next", "Constant 2147483648 does not fit a Long!"},
      {"L = Id(2147483648)", "Constant 2147483648 does not fit a Long!"},
      {"Print Abs(2147483648)", "Constant 2147483648 does not fit a Long!"},
      {"Print 3000000000", "Constant 3000000000 does not fit a Long!"},
      {"Print -2147483649", "Constant -2147483649 does not fit a Long!"},
      {"Print -&H80000000", "Constant 2147483648 does not fit a Long!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const test::CompiledBasic r =
        test::CompileBasic(kEdgeHead + c.statement + "\nEnd\nFunction Id(x As Long) As Long\n  Return x\nEnd Function\n");
    EXPECT_EQ(r.error_count, 1) << r.report;
    EXPECT_TRUE(r.StartsWithError(c.error, 7)) << r.report;
  }
  // A constant is refused where it is used in an integer place, not where it is named: a
  // Float takes it.
  const test::CompiledBasic named = test::CompileBasic(
      "$device = m16\n$clock = 8\n$stack = 32\n$baud = 9600\nConst Big = 3000000000\nDim F As Float\nF = Big\nPrint Big\n"
      "End\n");
  EXPECT_EQ(named.error_count, 1) << named.report;
  EXPECT_TRUE(named.StartsWithError("Constant 3000000000 does not fit a Long!", 8)) << named.report;
}

// A named constant is the number it spells, however many digits it has: a whole number
// beyond the Long does not fit an integer place where it is used, as the same digits
// written there do not. It was kept as a Float's text: with 19 or 20 digits L = K + 0
// stored 0, with 16 to 18 or 21 and more it was "Numeric constant expected!".
TEST(ConstantRange, ANamedConstantOfManyDigitsDoesNotFitALongWhereItIsUsed) {
  for (const std::string digits : {"1234567890123456", "123456789012345678", "1234567890123456789",
                                   "30000000000000000000", "300000000000000000000", "12345678901234567890123456",
                                   "-3000000000000000000"}) {
    SCOPED_TRACE(digits);
    const test::CompiledBasic r = test::CompileBasic(
        "$device = m16\n$clock = 8\n$stack = 32\nDim L As Long , F As Float\nConst K = " + digits +
        "\nL = K + 0\nL = K * 2\nF = K\nEnd\n");
    EXPECT_EQ(r.error_count, 2) << r.report;
    EXPECT_TRUE(r.StartsWithError("Constant " + digits + " does not fit a Long!", 6)) << r.report;
    EXPECT_NE(r.report.find("Constant " + digits + " does not fit a Long! (\"" + r.dir + "/prog.bas\" --> Line  7)"),
              std::string::npos)
        << r.report;
  }
  // A Float place takes it, and a folded one, and a Float written with an exponent alone
  // (its text is 3E-07: it was "Numeric constant expected!").
  auto run = test::RunBasic(
      "$device = m16\n$clock = 8\n$stack = 32\nConst K = 3000000000000000 , P = 2000000000 * 2000000 , E = 3e-7\n"
      "Dim F As Float , G As Float , H As Float\nF = K\nG = P\nH = E\nEnd\n",
      "m16");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  EXPECT_EQ(run->FloatBits("f"), 0x592A87BFu);
  EXPECT_EQ(run->FloatBits("g"), 0x59635FA9u);
  EXPECT_EQ(run->FloatBits("h"), 0x34A10FB0u);
}

// A Case value beyond 32 bits is refused at its own line, in every notation: the
// selector's look-ahead read &H100000000 and failed at the Select Case line.
TEST(ConstantRange, ACaseValueBeyondThirtyTwoBitsIsRefusedAtItsOwnLine) {
  struct Case {
    const char* value;
    const char* error;
  } cases[] = {
      {"&H100000000", "Overflow (hexadecimal constant of more than 8 digits)!"},
      {"&B100000000000000000000000000000000", "Overflow (binary constant beyond 32 bits)!"},
      {"4294967296", "Constant 4294967296 does not fit a Long!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const test::CompiledBasic r = test::CompileBasic(kHead + "Select Case A\nCase 1\n  B = 2\nCase " + c.value +
                                                     "\n  B = 3\nEnd Select\nEnd\n");
    EXPECT_EQ(r.error_count, 1) << r.report;
    EXPECT_TRUE(r.StartsWithError(c.error, 8)) << r.report;
  }
}

TEST(ConstantRange, TheInnerSideOfEveryWidthIsTaken) {
  struct Case {
    const char* type;
    const char* text;
    std::uint32_t bits;  // the stored bytes (a Float's pattern)
  } cases[] = {
      {"Byte", "-128", 0x80},
      {"Byte", "255", 0xFF},
      {"Byte", "&HFF", 0xFF},
      {"Byte", "&B11111111", 0xFF},
      {"Integer", "-32768", 0x8000},
      {"Integer", "32767", 0x7FFF},
      {"Integer", "65535", 0xFFFF},
      {"Integer", "&H7FFF", 0x7FFF},
      {"Integer", "&H8000", 0x8000},
      {"Integer", "&B1111111111111111", 0xFFFF},
      {"Word", "-32768", 0x8000},
      {"Word", "65535", 0xFFFF},
      {"Word", "&HFFFF", 0xFFFF},
      {"Word", "&B1111111111111111", 0xFFFF},
      {"Long", "-2147483648", 0x80000000},
      {"Long", "2147483647", 0x7FFFFFFF},
      {"Long", "&H7FFFFFFF", 0x7FFFFFFF},
      {"Long", "&H80000000", 0x80000000},
      {"Long", "&HFFFFFFFF", 0xFFFFFFFF},
      {"Long", "&B1111111111111111111111111111111", 0x7FFFFFFF},
      {"Long", "&B10000000000000000000000000000000", 0x80000000},
      {"Long", "&B11111111111111111111111111111111", 0xFFFFFFFF},
      {"Float", "2147483648", 0x4F000000},
      {"Float", "-2147483649", 0xCF000000},
      {"Float", "3000000000", 0x4F32D05E},
      {"Float", "4294967296", 0x4F800000},
      {"Float", "&HFFFFFFFF", 0xBF800000},
      // operands, Case values, For ends, arguments, Const
      {"Long", "L0 + 2147483647", 0x7FFFFFFF},
      {"Long", "Lmax / 2147483647", 1},
      {"Long", "Lmax Xor &H80000000", 0xFFFFFFFF},
      {"Long", "Lmax And &HFFFFFFFF", 0x7FFFFFFF},
      {"Float", "L0 + 3000000000", 0x4F32D05E},
      {"Long", "Id(-2147483648)", 0x80000000},
      {"Long", "Id(&HFFFFFFFF)", 0xFFFFFFFF},
      {"Long", "Cmax", 0x7FFFFFFF},
      {"Long", "Chex", 0xFFFFFFFF},
      {"Float", "Cbig", 0x4F32D05E},
  };
  std::string p = "$device = m16\n$clock = 8\n$stack = 32\n$baud = 9600\n"
                  "Const Cmax = 2147483647 , Chex = &HFFFFFFFF , Cbig = 3000000000\n"
                  "Declare Function Id(x As Long) As Long\n"
                  "Dim L0 As Long , Lmax As Long , Lmin As Long , Ln As Long , Hit As Byte , N As Byte , I As Integer\n";
  for (std::size_t k = 0; k < std::size(cases); ++k) p += "Dim V" + std::to_string(k) + " As " + cases[k].type + "\n";
  p += "L0 = 0 : Lmax = 2147483647 : Lmin = -2147483648 : Ln = -1\n";
  for (std::size_t k = 0; k < std::size(cases); ++k) p += "V" + std::to_string(k) + " = " + cases[k].text + "\n";
  // A Case value and a comparison at the Long's ends; a For end beyond the counter's type
  // brought to its last value; Print items.
  p += "Hit = 0\nSelect Case Ln\nCase 2147483647 : Hit = 1\nCase &HFFFFFFFF : Hit = Hit + 2\nEnd Select\n";
  p += "If Lmin = -2147483648 Then Hit = Hit + 4\nIf Lmax = &H7FFFFFFF Then Hit = Hit + 8\n";
  p += "N = 0\nFor I = 32760 To 2147483647\n  Incr N\nNext\n";
  p += "Print 2147483647 ; \" \" ; -2147483648 ; \" \" ; &HFFFFFFFF ; \" \" ; &H80000000 ; \" \" ; "
       "&B11111111111111111111111111111111\n";
  p += "End\nFunction Id(x As Long) As Long\n  Return x\nEnd Function\n";
  auto run = test::RunBasic(p, "m16");
  ASSERT_TRUE(run->ok) << run->Diagnostics();
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    const std::string v = "v" + std::to_string(k);
    const std::string type = c.type;
    const std::uint32_t got = type == "Byte"    ? run->Byte(v)
                              : type == "Long"  ? run->Long(v)
                              : type == "Float" ? run->FloatBits(v)
                                                : run->Word(v);
    EXPECT_EQ(got, c.bits) << c.type << " = " << c.text;
  }
  EXPECT_EQ(run->Byte("hit"), 2 + 4 + 8);
  EXPECT_EQ(run->Byte("n"), 8) << "For I = 32760 To 2147483647 ends at 32767";
  EXPECT_EQ(run->sim->Output(), "2147483647 -2147483648 -1 -2147483648 -1\r\n");
}

}  // namespace
}  // namespace qbc
