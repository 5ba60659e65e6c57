// String assignment on the chip: concatenation of constants, variables, numbers of every
// integer type, Chr characters and substrings into variables and array elements; the
// target's declared length bounds the text whatever the terms; on m8 and on m128 (with
// the constants above 64 KB, read through RAMPZ).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/codegen/string_program.h"

namespace qbc {
namespace {

using test::strprog::Program;
using test::strprog::Target;

// A chip to compile for, and whether the string constants are placed above 64 KB.
struct Device {
  Target target;
  bool poolAbove64k;
};
// Prints the parameter as the device name in failure messages.
void PrintTo(const Device& d, std::ostream* os) { *os << d.target.device; }

class StringAssign : public ::testing::TestWithParam<Device> {
 protected:
  // Compiles and runs `body` for this parameter's device and constant placement.
  Program Run(const std::string& body) { return test::strprog::Run(body, GetParam().target, GetParam().poolAbove64k); }
};

TEST_P(StringAssign, ConcatenatesConstantsVariablesNumbersOfEveryIntegerTypeAndChr) {
  // Chr(b - 190) with b = 255 gives Chr(65), "A"; each Str term uses an extreme value of its type.
  Program p = Run(
      "Dim s as string * 60\n"
      "Dim t as string * 5\n"
      "Dim b as byte\nDim i as integer\nDim w as word\nDim l as long\n"
      "b = 255\ni = -32768\nw = 65535\nl = -1234567\n"
      "t = \"xy\"\n"
      "s = \"b=\" + Str(b) + \" i=\" + Str(i) + \" w=\" + Str(w) + \" l=\" + Str(l) + Chr(33) + t + Chr(b - 190)\n");
  // Stops the test when the program did not compile or run to an end.
  ASSERT_TRUE(p.sim);
  EXPECT_EQ(p.Text("s"), "b=255 i=-32768 w=65535 l=-1234567!xyA");
}

TEST_P(StringAssign, NumbersAloneAndAtTheStart) {
  Program p = Run(
      "Dim s1 as string * 10\nDim s2 as string * 10\nDim s3 as string * 10\nDim s4 as string * 10\n"
      "Dim b as byte\nDim w as word\nDim i as integer\nDim l as long\n"
      "b = 0\nw = 1000\ni = -1\nl = 100000\n"
      "s1 = Str(b)\ns2 = Str(w) + \"m\"\ns3 = Str(i) + Str(i)\ns4 = Str(l)\n");
  ASSERT_TRUE(p.sim);
  EXPECT_EQ(p.Text("s1"), "0");
  EXPECT_EQ(p.Text("s2"), "1000m");
  // Str of -1 gives "-1", with no space or padding, so two of them join as "-1-1".
  EXPECT_EQ(p.Text("s3"), "-1-1");
  EXPECT_EQ(p.Text("s4"), "100000");
}

// s (5 characters) lies before g: no term may write past s's terminator.
TEST_P(StringAssign, TheTargetLengthBoundsEveryKindOfTerm) {
  // Each case's text cut to s's 5 characters: "abcd" + "65535" keeps "abcd6", and in "abcde" +
  // Chr(65) the Chr term finds no room.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\"abc\" + \"defgh\" + t", "abcde"},
      {"t + t", "01234"},
      {"\"abcd\" + Str(w)", "abcd6"},
      {"\"abcde\" + Chr(65)", "abcde"},
      {"\"abcd\" + Chr(65) + Chr(66)", "abcdA"},
      {"Left(t, 4) + Mid(t, 2, 5)", "01231"},
      {"Mid(t, 3) + \"xyz\"", "23456"},
      {"\"ab\" + Right(t, 6) + \"z\"", "ab456"},
      {"Left(t, 9)", "01234"},
      {"u + Str(b)", "abc25"},
  };
  std::string body =
      "Dim s as string * 5\nDim g as string * 3\nDim t as string * 10\nDim u as string * 5\n"
      "Dim w as word\nDim b as byte\n"
      "t = \"0123456789\"\nu = \"abc\"\nw = 65535\nb = 255\n";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // g is reset to "zz" before each assignment, so an overwrite is seen case by case.
    body += "g = \"zz\"\ns = " + cases[i].first + "\n";
    // s and g are copied out, since the next case assigns them again.
    body += "res" + std::to_string(i) + " = s\ng" + std::to_string(i) + " = g\n";
  }
  std::string decls;
  for (std::size_t i = 0; i < cases.size(); ++i)
    decls += "Dim res" + std::to_string(i) + " as string * 9\nDim g" + std::to_string(i) + " as string * 3\n";
  Program p = Run(decls + body);
  ASSERT_TRUE(p.sim);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("s = " + cases[i].first);
    EXPECT_EQ(p.Text("res" + std::to_string(i)), cases[i].second);
    EXPECT_EQ(p.Text("g" + std::to_string(i)), "zz") << "the next variable was overwritten";
  }
}

TEST_P(StringAssign, StrOfExpressionsTakesTheExpressionsType) {
  Program p = Run(
      "Dim s as string * 40\nDim b as byte\nDim w as word\nDim i as integer\nDim l as long\n"
      "b = 100\nw = 60000\ni = -1\nl = 70000\n"
      "s = Str(w + 5) + \",\" + Str(i - 5) + \",\" + Str(l * 3) + \",\" + Str(b + b) + \",\" + Str((w)) + \",\" + Str(300 + w)\n");
  ASSERT_TRUE(p.sim);
  // w + 5 = 60005 stays a Word, i - 5 = -6 an Integer, l * 3 = 210000 a Long, and b + b = 200
  // still fits a Byte.
  EXPECT_EQ(p.Text("s"), "60005,-6,210000,200,60000,60300");
}

// A target read again by a later term: the terms see the target as it was before the
// assignment.
TEST_P(StringAssign, LaterTermsReadTheTargetsOldText) {
  Program p = Run(
      "Dim s as string * 10\nDim t as string * 10\nDim a(3) as string * 6\nDim g as string * 2\n"
      "Dim u as string * 10\nDim b as byte\nDim k as byte\n"
      "s = \"123\"\nt = \"ab\"\na(1) = \"ab\"\na(2) = \"zz\"\ng = \"G\"\nb = 7\nk = 1\n"
      "s = s + s\nt = \"x\" + t + \"y\" + Str(b) + t\na(k) = \"<\" + a(k) + \">\" + a(1) + a(2)\ng = g + g\n"
      "u = Str(b) + Mid(t, 2, 2)\n");
  ASSERT_TRUE(p.sim);
  EXPECT_EQ(p.Text("s"), "123123");
  // "x" + "ab" + "y" + "7" + "ab": the last t is still the old "ab".
  EXPECT_EQ(p.Text("t"), "xaby7ab");
  // Elements of String * 6 are 7 bytes apart: a(1) gets "<ab>ab" + "zz" cut to 6, and a(2) at
  // offset 14 is unchanged.
  EXPECT_EQ(p.Text("a", 7), "<ab>ab");
  EXPECT_EQ(p.Text("a", 14), "zz");
  EXPECT_EQ(p.Text("g"), "GG");
  EXPECT_EQ(p.Text("u"), "7ab");
  // Y (r28:r29) must end at RamEnd() - 40 after the assignments; any scratch area taken for a
  // target's old text must be released.
  const std::uint32_t y = p.sim->Reg(28) | (p.sim->Reg(29) << 8);
  EXPECT_EQ(y, p.sim->RamEnd() - 40) << "the scratch area is given back";
}

// A Function called by a later term may read the target: it reads the old text, not the
// earlier terms already stored over it. A local target is its procedure's own.
TEST_P(StringAssign, AFunctionInALaterTermReadsTheTargetsOldText) {
  // Lens reads s as "wxyz" (4), giving "ab4"; Lena reads a(1) as "12345" (5), giving "c5"; in
  // Pack, Lens reads the global s, now "ab4" (3), so U becomes "<3pq".
  Program p = Run(
      "Declare Function Lens(k As Byte) As Byte\nDeclare Function Lena(k As Byte) As Byte\nDeclare Sub Pack(k As Byte)\n"
      "Dim s As String * 10\nDim a(3) As String * 8\nDim b As Byte\nDim t As String * 10\n"
      "s = \"wxyz\"\ns = \"ab\" + Str(Lens(0))\n"
      "a(1) = \"12345\"\nb = 1\na(b) = \"c\" + Str(Lena(b))\n"
      "Pack(0)\nEnd\n"
      "Function Lens(k As Byte) As Byte\n  Return Len(s)\nEnd Function\n"
      "Function Lena(k As Byte) As Byte\n  Return Len(a(k))\nEnd Function\n"
      "Sub Pack(k As Byte)\n  Local U As String * 8\n  U = \"pq\"\n  U = \"<\" + Str(Lens(k)) + U\n  t = U\nEnd Sub\n");
  ASSERT_TRUE(p.sim);
  EXPECT_EQ(p.Text("s"), "ab4");
  // Elements of String * 8 are 9 bytes apart, so a(1) starts at 9.
  EXPECT_EQ(p.Text("a", 9), "c5");
  EXPECT_EQ(p.Text("t"), "<3pq");
}

TEST_P(StringAssign, EmptyConstantAndAddingNothing) {
  Program p = Run(
      "Dim s as string * 8\nDim t as string * 8\nDim b as byte\n"
      "s = \"full\"\nt = \"full\"\nb = 7\n"
      "s = \"\"\nt = \"\" + Str(b) + \"\"\n");
  ASSERT_TRUE(p.sim);
  // Assigning only the empty constant leaves s empty, not "full".
  EXPECT_EQ(p.Text("s"), "");
  EXPECT_EQ(p.Text("t"), "7");
}

TEST_P(StringAssign, ArrayElementsAreBoundedByTheirElementSize) {
  Program p = Run(
      "Dim a(3) as string * 6\nDim s as string * 8\nDim b as byte\nDim w as word\nDim k as byte\n"
      "a(0) = \"first\"\na(2) = \"last\"\nb = 12\nw = 300\nk = 1\ns = \"SRC\"\n"
      "a(k) = \"x\" + Str(b) + s + Str(w)\n"
      "a(0) = a(k) + \"!\"\n");
  ASSERT_TRUE(p.sim);
  // a(1) = "x12SRC300" cut to 6; a(0) = "x12SRC!" cut again to "x12SRC"; a(2) at offset 14 keeps
  // "last".
  EXPECT_EQ(p.Text("a", 7), "x12SRC");
  EXPECT_EQ(p.Text("a", 14), "last");
  EXPECT_EQ(p.Text("a", 0), "x12SRC");
}

// A number written after "+" is converted whole after an element, as after a variable:
// the element's index (the target's, or an earlier term's) left the number's load one byte
// wide ("0" + 300 gave "0556", zh from the constant's address).
TEST_P(StringAssign, NumbersAfterAPlusBesideElements) {
  Program p = Run(
      "Dim a(3) as string * 12\nDim s as string * 12\nDim w as word\nDim k as byte\nk = 1\nw = 0\n"
      "a(k) = \"0\" + 300\n"
      "a(w Mod 3) = \"x\" + 1047499461 + \"y\"\n"
      "a(2) = \"n\" + 65535 + Chr(33)\n"
      "s = a(k) + 697\n");
  ASSERT_TRUE(p.sim);
  // Elements are 13 bytes apart: a(1) at 13, a(w Mod 3) = a(0) at 0, a(2) at 26; "x1047499461y"
  // fills all 12 characters exactly.
  EXPECT_EQ(p.Text("a", 13), "0300");
  EXPECT_EQ(p.Text("a", 0), "x1047499461y");
  EXPECT_EQ(p.Text("a", 26), "n65535!");
  // a(1) is "0300", and 697 is appended after it.
  EXPECT_EQ(p.Text("s"), "0300697");
}

TEST_P(StringAssign, ElementsBeyondTheFirst256Bytes) {
  Program p = Run(
      "Dim a(40) as string * 9\nDim k as word\nDim s as string * 12\nk = 35\n"
      "a(30) = \"thirty\"\na(k) = a(30) + \"+5\"\ns = Left(a(k), 4) + Right(a(30), 2)\n");
  ASSERT_TRUE(p.sim);
  // Elements of String * 9 are 10 bytes apart, so a(30) and a(35) lie at offsets 300 and 350, past
  // the first 256 bytes.
  EXPECT_EQ(p.Text("a", 300), "thirty");
  EXPECT_EQ(p.Text("a", 350), "thirty+5");
  // Left("thirty+5", 4) = "thir" and Right("thirty", 2) = "ty".
  EXPECT_EQ(p.Text("s"), "thirty");
}

TEST_P(StringAssign, SubstringsOfVariablesAndArrayElements) {
  Program p = Run(
      "Dim t as string * 10\nDim a(2) as string * 8\nDim n as byte\n"
      "Dim s1 as string * 10\nDim s2 as string * 10\nDim s3 as string * 10\nDim s4 as string * 10\n"
      "Dim s5 as string * 10\nDim s6 as string * 10\nDim s7 as string * 10\nDim s8 as string * 10\n"
      "t = \"abcdefgh\"\na(1) = \"ELEMENT\"\nn = 2\n"
      "s1 = Left(t, 3)\ns2 = Right(t, 2)\ns3 = Mid(t, 3, 2)\ns4 = Left(t, n + 1) + \"|\" + Mid(t, n * 2, n)\n"
      "s5 = Right(t, 20)\ns6 = Mid(t, 20, 2) + \"e\"\ns7 = Mid(t, 0, 2)\ns8 = Mid(a(1), 2, 3) + Left(t, 0)\n");
  ASSERT_TRUE(p.sim);
  EXPECT_EQ(p.Text("s1"), "abc");
  EXPECT_EQ(p.Text("s2"), "gh");
  EXPECT_EQ(p.Text("s3"), "cd");
  // n + 1 = 3 takes "abc"; Mid(t, 4, 2) takes "de".
  EXPECT_EQ(p.Text("s4"), "abc|de");
  // Asking for more characters than the text has gives the whole text, and a start past its end
  // gives nothing.
  EXPECT_EQ(p.Text("s5"), "abcdefgh");
  EXPECT_EQ(p.Text("s6"), "e");
  // A start of 0 reads from the first character.
  EXPECT_EQ(p.Text("s7"), "ab");
  EXPECT_EQ(p.Text("s8"), "LEM");
}

// m8 keeps its constants low; m128 places them above 64 KB.
INSTANTIATE_TEST_SUITE_P(Devices, StringAssign,
                         ::testing::Values(Device{test::strprog::M8(), false}, Device{test::strprog::M128(), true}),
                         [](const auto& param) { return param.param.target.device; });

}  // namespace
}  // namespace qbc

namespace qbc {
namespace {

// A float term is appended where the earlier terms ended, like every other term.
TEST(StringAssignFloat, FloatTextIsAppendedAtTheEndOfTheEarlierTerms) {
  // Runs once, on the default target of the program helper.
  test::strprog::Program p = test::strprog::Run(
      "Dim s as string * 30\nDim u as string * 7\nDim v as string * 3\nDim t as string * 5\n"
      "Dim f as float\nDim g as float\n"
      "f = 1.5\ng = -20.25\nt = \"x\"\nv = \"zz\"\n"
      "s = \"T=\" + Str(f) + \"!\" + t + Str(g)\nu = \"ab\" + f\n");
  ASSERT_TRUE(p.sim);
  // Str of a Float gives this exponent form, with a leading space for a positive value.
  EXPECT_EQ(p.Text("s"), "T= 1.500000E+00!x-2.025000E+01");
  // u holds 7 characters: "ab" + " 1.50", with the rest of the float text cut off.
  EXPECT_EQ(p.Text("u"), "ab 1.50") << "the float text is cut at the target's length";
  // v is declared right after u; if u were written past its end, v would no longer read "zz".
  EXPECT_EQ(p.Text("v"), "zz");
}

}  // namespace
}  // namespace qbc

namespace qbc {
namespace {

// Str in a program with a fill character, and with a number format.
TEST(StringAssignNumberForms, LeadCharacterAndFormat) {
  test::strprog::Program lead = test::strprog::Run(
      "$leadchar = \"*\"\nDim s as string * 20\nDim b as byte\nDim i as integer\nb = 7\ni = -5\n"
      "s = Str(b) + \"|\" + Str(i)\n");
  ASSERT_TRUE(lead.sim);
  // With "*" as the fill, Str pads a Byte to 3 characters ("**7") and an Integer to 6, the sign
  // first ("-****5").
  EXPECT_EQ(lead.Text("s"), "**7|-****5");
  test::strprog::Program fmt = test::strprog::Run(
      "$leadchar = \" \", format(3, 2)\nDim s as string * 20\nDim w as word\nDim b as byte\nw = 1234\nb = 5\n"
      "s = Str(w) + \"|\" + Str(b)\n");
  ASSERT_TRUE(fmt.sim);
  // format(3, 2) gives three integer places and two decimals: 1234 becomes " 12.34" and 5 becomes
  // "  0.05".
  EXPECT_EQ(fmt.Text("s"), " 12.34|  0.05");
}

}  // namespace
}  // namespace qbc

