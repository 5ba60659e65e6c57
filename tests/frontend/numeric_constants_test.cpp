/*
 * These tests check the front end's numeric-constant helpers: choosing a type code for decimal or
 * float text, reading hex and binary digits and rewriting the text, working out delay-loop counts
 * from the crystal frequency, and reading constants from the token stream. They also cover port
 * register names and the UART baud check. Each case builds its own CompilerFixture, so used flags,
 * error counts and report text start empty. The tests check both the returned value and the side
 * effects on the string argument or the token index.
 */
#include "compiler/base/flags/float_flags.h"
#include "compiler/frontend/numeric_constants.h"

#include <gtest/gtest.h>

#include <limits>

#include "compiler/base/symbols.h"
#include "compiler/frontend/uart_cells.h"
#include "tests/support/compiler_fixture.h"

namespace qbc {
namespace {

// The type code changes between 255 and 256, between 65535 and 65536, and on the negative side
// between -32766 and -32767, not at -32768. Only text with a fraction or an exponent sets
// NeedFloatCore.
TEST(ParseFloatConstant, TypeByValue) {
  struct Case {
    const char* text;
    int type;
    bool floatCore;
  };
  const Case cases[] = {
      {"0", 2, false},      {"255", 2, false},    {"256", 4, false},        {"65535", 4, false},
      {"65536", 5, false},  {"-1", 3, false},     {"-32766", 3, false},     {"-32767", 5, false},
      {"-32768", 5, false}, {"4294967296", 5, false}, {"1.5", 8, true}, {"1e3", 8, true},
      {".5", 8, true},
  };
  for (const Case& c : cases) {
    // A new fixture for each case stops a NeedFloatCore flag set by one float case from carrying
    // into the next case.
    test::CompilerFixture f;
    EXPECT_EQ(ParseFloatConstant(f.st, c.text), c.type) << c.text;
    EXPECT_EQ(f.st.used[NeedFloatCore], c.floatCore) << c.text;
    EXPECT_EQ(f.st.ErrorCount, 0) << c.text;
  }
}

TEST(ParseFloatConstant, TextThatIsNoNumberIsReported) {
  // An empty string, trailing letters, a "0x" prefix and a lone sign each return 0 and give one
  // report line.
  for (const char* text : {"abc", "", "12ab", "0x10", "-"}) {
    test::CompilerFixture f;
    EXPECT_EQ(ParseFloatConstant(f.st, text), 0) << text;
    // The whole report text is compared, so any second message would fail the test.
    EXPECT_EQ(f.report.Text(), " 1. Numeric constant expected! (\"test.bas\" --> Line  0)\r\n") << text;
  }
}

// A leading 'h' is optional and the text becomes "&h...". Up to four digits read as signed 16-bit,
// so "hffff" gives -1. Five or more digits read as 32-bit, so "h0ffff" gives 65535.
TEST(IsHexConstant, SixteenOrThirtyTwoBitsByDigitCount) {
  const std::tuple<const char*, int, const char*> cases[] = {
      {"ff", 255, "&hff"},          {"hff", 255, "&hff"},       {"h7fff", 32767, "&h7fff"},
      {"hffff", -1, "&hffff"},      {"h8000", -32768, "&h8000"}, {"h0ffff", 65535, "&h0ffff"},
      {"h10000", 65536, "&h10000"}, {"hffffffff", -1, "&hffffffff"},
      {"h7fffffff", 2147483647, "&h7fffffff"},
      {"h1fz", 31, "&h1fz"},        // reading stops at the first non-digit
      {"h", 0, "&h"},               {"hz", 0, "&hz"},
  };
  for (const auto& [in, value, converted] : cases) {
    std::string text = in;
    EXPECT_EQ(IsHexConstant(text), value) << in;
    EXPECT_EQ(text, converted) << in;
  }
  // Nine hex digits cannot fit in 32 bits, so the call throws instead of truncating.
  std::string tooLong = "h123456789";
  EXPECT_THROW(IsHexConstant(tooLong), CompileFailure);
}

// Everything up to and including the first 'b' is removed. Text without a 'b' is used whole.
TEST(IsBinConstant, DigitsAfterTheFirstB) {
  const std::tuple<const char*, int, const char*> cases[] = {
      {"b0101", 5, "0101"},       {"b11111111", 255, "11111111"}, {"b", 0, ""},
      {"b0", 0, "0"},             {"0110", 6, "0110"},            // no "b": every character counts
      {"b1111111111111111111111111111111", 2147483647, "1111111111111111111111111111111"},
  };
  for (const auto& [in, value, digits] : cases) {
    std::string text = in;
    EXPECT_EQ(IsBinConstant(text), value) << in;
    EXPECT_EQ(text, digits) << in;
  }
  // Thirty-two digits keep their bits (a 1 at bit 31: the negative Long); more are refused.
  std::string thirtyTwo = "b" + std::string(32, '1');
  EXPECT_EQ(IsBinConstant(thirtyTwo), -1);
  std::string highBit = "b1" + std::string(31, '0');
  EXPECT_EQ(IsBinConstant(highBit), std::numeric_limits<std::int32_t>::min());
  // This text has 33 digits but is accepted, because the leading zero adds no value bit.
  std::string leadingZeros = "b0" + std::string(32, '1');
  EXPECT_EQ(IsBinConstant(leadingZeros), -1);
  // This text also has 33 digits, but its leading 1 lands on bit 32, so it is refused.
  std::string tooLong = "b1" + std::string(32, '0');
  EXPECT_THROW(IsBinConstant(tooLong), CompileFailure);
}

// The count is (us * MHz - 7) / 3, computed in float and rounded half to even. A result of 0
// becomes 1, and negative results are kept. The count comes back as text.
TEST(CalcDelayCount, SinglePrecisionCountRoundedHalfToEven) {
  struct Case {
    float mhz;
    int us;
    const char* count;
  };
  const Case cases[] = {
      {8.0f, 4, "8"},      // (32 - 7) / 3 = 8.33
      {1.0f, 4, "-1"},     // (4 - 7) / 3 = -1
      {1.0f, 1, "-2"},     // -2
      {1.0f, 7, "1"},      // 0 becomes 1
      {1.0f, 8, "1"},      // 0.33 rounds to 0, then 1
      {1.0f, 14, "2"},     // 7 / 3 = 2.33
      {1.0f, 15, "3"},     // 8 / 3 = 2.67
      {1.0f, 16, "3"},     // exactly 3
      {2.5f, 5, "2"},      // (12.5 - 7) / 3 = 1.83
      {3.5f, 4, "2"},      // (14 - 7) / 3 = 2.33
      {1.5f, 9, "2"},      // (13.5 - 7) / 3 = 2.1667
      {16.0f, 255, "1358"},  // (4080 - 7) / 3 = 1357.67
      // Single precision: in double these give 8 (7.5) and 31 (31.4999...).
      {0.295f, 100, "7"},    // 7.49999952 in single precision
      {1.015f, 100, "32"},   // exactly 31.5 in single precision, to the even 32
      {0.0f, 10, "-2"},    // no clock: -7 / 3 = -2.33
  };
  for (const Case& c : cases) {
    test::CompilerFixture f;
    f.st.cfg.CrystalFrequency = c.mhz;
    // The microseconds go through uint8_t, so every case stays within 0..255.
    EXPECT_EQ(CalcDelayCount(f.st, static_cast<std::uint8_t>(c.us)), c.count) << c.mhz << " MHz " << c.us << " us";
  }
}

// 14.5 MHz gives 2.5 and rounds to 2, while 17.5 gives 3.5 and rounds to 4. 8.5 gives 0.5, which
// rounds to 0 and is then raised to 1. -0.5 MHz gives -2.5 and rounds to -2.
TEST(CalcDelayCount, HalvesGoToTheEvenNeighbour) {
  // (us * f - 7) / 3 = 2.5 needs us * f = 14.5; = 3.5 needs 17.5; = 0.5 needs 8.5 (then 0 -> 1).
  const std::tuple<float, int, const char*> cases[] = {
      {14.5f, 1, "2"}, {17.5f, 1, "4"}, {8.5f, 1, "1"}, {7.25f, 2, "2"}, {-0.5f, 1, "-2"},
  };
  for (const auto& [mhz, us, count] : cases) {
    test::CompilerFixture f;
    f.st.cfg.CrystalFrequency = mhz;
    EXPECT_EQ(CalcDelayCount(f.st, static_cast<std::uint8_t>(us)), count) << mhz;
  }
}

// A named constant's value is rounded half to even (2.5 gives 2), and the token index is not
// moved. An unknown name gives 0.
TEST(ParseAmpConstant, NamedConstantsHexTokensAndNumbers) {
  test::CompilerFixture f;
  DefineConst(f.st, "base", "&h10", kTokNumber);
  DefineConst(f.st, "half", "2.5", kTokNumber);
  f.Tokenize("dim a(base) as byte");
  // Index 3 is the token after "dim", "a" and "(".
  f.st.src.TokenIndex = 3;
  EXPECT_EQ(ParseAmpConstant(f.st), 16);
  EXPECT_EQ(f.st.src.TokenIndex, 3);  // not moved
  f.Tokenize("dim a(half) as byte");
  f.st.src.TokenIndex = 3;
  EXPECT_EQ(ParseAmpConstant(f.st), 2);  // a half goes to the even neighbour
  f.Tokenize("dim a(&h10) as byte");
  f.st.src.TokenIndex = 3;
  EXPECT_EQ(ParseAmpConstant(f.st), 16);
  // Unlike the named case, an "&h" constant leaves the index on its digit token.
  EXPECT_EQ(f.st.TokText(), "h10");  // left on the last token read
  f.Tokenize("dim a(300) as byte");
  f.st.src.TokenIndex = 3;
  EXPECT_EQ(ParseAmpConstant(f.st), 300);
  f.Tokenize("dim a(x) as byte");
  f.st.src.TokenIndex = 3;
  EXPECT_EQ(ParseAmpConstant(f.st), 0);
}

// Reading leaves TokenIndex unchanged. The tokens field counts sign, '&' and word together, so
// "-&b101" spans 3. Value() applies the sign to the resolved value, so "-base" with base -7 gives
// 7.
TEST(ReadWrittenConstant, EveryFormWithItsSignTokensAndValue) {
  using Form = WrittenConstant::Form;
  struct Case {
    const char* line;  // the constant stands after "x = "
    Form form;
    // 0 when no sign is written.
    char sign;
    const char* text;
    int tokens;
    double value;
  };
  const Case cases[] = {
      {"x = 12", Form::kNumber, 0, "12", 1, 12},
      {"x = -12", Form::kNumber, '-', "12", 2, -12},
      {"x = +2.5", Form::kNumber, '+', "2.5", 2, 2.5},
      {"x = &hffff", Form::kPattern, 0, "hffff", 2, -1},  // four digits: a 16-bit pattern
      {"x = &h10000", Form::kPattern, 0, "h10000", 2, 65536},
      {"x = -&b101", Form::kPattern, '-', "b101", 3, -5},
      {"x = base", Form::kNamed, 0, "-7", 1, -7},
      {"x = -base", Form::kNamed, '-', "-7", 2, 7},
      {"x = half", Form::kNamed, 0, "2.5", 1, 2.5},
  };
  for (const Case& c : cases) {
    test::CompilerFixture f;
    DefineConst(f.st, "base", "-7", kTokNumber);
    DefineConst(f.st, "half", "2.5", kTokNumber);
    f.Tokenize(c.line);
    f.st.src.TokenIndex = 1;  // on "="
    const std::optional<WrittenConstant> w = ReadWrittenConstant(f.st, 1);
    ASSERT_TRUE(w.has_value()) << c.line;
    EXPECT_EQ(w->form, c.form) << c.line;
    EXPECT_EQ(w->sign, c.sign) << c.line;
    EXPECT_EQ(w->text, c.text) << c.line;
    EXPECT_EQ(w->tokens, c.tokens) << c.line;
    EXPECT_EQ(w->Value(), c.value) << c.line;
    EXPECT_EQ(f.st.src.TokenIndex, 1) << c.line;  // reading moves nothing
    // For pattern constants, wordAt must point at the token holding the digits.
    if (c.form == Form::kPattern) {
      EXPECT_EQ(f.st.TokText(w->wordAt), c.text) << c.line;
    }
  }
}

// None of these gives a value: unknown names, a signed unknown name, a string-valued named
// constant, '&' followed by another letter, a parenthesis and a string literal.
TEST(ReadWrittenConstant, NoConstantIsNothing) {
  for (const char* line : {"x = y", "x = -y", "x = name", "x = &q1", "x = (1)", "x = \"1\""}) {
    test::CompilerFixture f;
    DefineConst(f.st, "name", "\"text\"", kTokString);
    f.Tokenize(line);
    EXPECT_FALSE(ReadWrittenConstant(f.st, 2).has_value()) << line;
  }
}

// The name is uppercased in place whether or not it matches. "por" shows that a partial prefix is
// not enough.
TEST(PortNames, PortPinAndDdrRegisters) {
  const std::tuple<const char*, bool, const char*> cases[] = {
      {"portb", true, "PORTB"}, {"pinc", true, "PINC"}, {"ddrd", true, "DDRD"},
      {"tccr0", false, "TCCR0"}, {"por", false, "POR"}, {"", false, ""},
  };
  for (const auto& [in, result, upper] : cases) {
    std::string name = in;
    EXPECT_EQ(IsPortRegister(name), result) << in;
    EXPECT_EQ(name, upper);
  }
}

// A UART whose BaudRateSet flag is clear is reported, while UART 4 is skipped. Reporting does not
// move the token index.
TEST(CheckBaudSet, ReportsAnUnsetUartAndKeepsTheTokenIndex) {
  test::CompilerFixture f;
  f.st.Cells<UartCells>().BaudRateSet[1] = true;
  f.st.src.TokenIndex = 2;
  CheckBaudSet(f.st, 1);
  CheckBaudSet(f.st, 4);  // not a hardware UART: not checked
  EXPECT_EQ(f.st.ErrorCount, 0);
  CheckBaudSet(f.st, 2);
  EXPECT_EQ(f.st.ErrorCount, 1);
  EXPECT_EQ(f.st.src.TokenIndex, 2);
  EXPECT_NE(f.report.Text().find("Baud rate not set!"), std::string::npos);
}

}  // namespace
}  // namespace qbc
