// What the main program uses below Y is counted by the SRAM check: each program below is
// compiled with the largest array the check lets it have (one byte more is refused), and
// run with its SRAM painted. Its array must come back whole, and the deepest byte below Y
// the run wrote must lie within the figure the check counted (and near it: a figure far
// above the use refuses programs that fit).
//
// Each of them compiled "OK" with an array up to the bytes it did not count and wrote over
// the array's last bytes: a call's frame placed below the arguments pushed for the call
// around it, a Long's text built below Y by Print, two Mid terms copied below Y for their
// compare, a string assignment that reads its own target, a number's text as wide as a
// Format whose places are a variable makes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>

#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

constexpr int kStack = 32;
constexpr std::uint32_t kRamEnd = 0x4FF;  // the m88's

std::string Program(const std::string& declarations, int arrayBytes, const std::string& work,
                    const std::string& procedures) {
  return "$device = m88\n$clock = 8\n$baud = 9600\n$stack = " + std::to_string(kStack) + "\n" + declarations +
         "Dim Arr(" + std::to_string(arrayBytes) + ") As Byte, K As Word, B As Byte, Bad As Byte\n"
         "For K = 0 To " + std::to_string(arrayBytes - 1) + "\n  B = K\n  Arr(K) = B\nNext\n" + work +
         "Bad = 0\nFor K = 0 To " + std::to_string(arrayBytes - 1) +
         "\n  B = K\n  If Arr(K) <> B Then Bad = Bad + 1\nNext\n"
         "Print Bad\nEnd\n" + procedures;
}

// "Not enough SRAM for the variables, frames and stacks (N of M bytes)!": N - M, or 0 when
// the program is not refused so.
int BytesOver(const CompiledBasic& c) {
  std::smatch m;
  static const std::regex over(R"(Not enough SRAM for the variables, frames and stacks \((\d+) of (\d+) bytes\)!)");
  return std::regex_search(c.report, m, over) ? std::stoi(m[1].str()) - std::stoi(m[2].str()) : 0;
}

struct Case {
  const char* what;
  std::string declarations;
  std::string work;
  std::string procedures;
  std::string printed;  // what `work` prints, before the count of array bytes changed
};

// `c` with the largest array the SRAM check allows it (one byte more is refused, one byte
// over), run on the m88. The array is first made as long as its Dim allows (a Dim past
// RAMEND is refused, naming where the variable ends: the array is shortened until the last
// variable ends there), where the check alone refuses the program. Null after a failure.
std::unique_ptr<BasicRun> RunLargestArray(const Case& c) {
  int tried = 2000;
  CompiledBasic big = CompileBasic(Program(c.declarations, tried, c.work, c.procedures));
  std::smatch m;
  static const std::regex past(R"(ends at &H([0-9A-F]+), beyond RAMEND)");
  while (std::regex_search(big.report, m, past)) {
    tried -= static_cast<int>(std::stoul(m[1].str(), nullptr, 16) - kRamEnd);
    big = CompileBasic(Program(c.declarations, tried, c.work, c.procedures));
  }
  EXPECT_EQ(big.error_count, 1) << big.report;
  const int over = BytesOver(big);
  if (over <= 0) {
    ADD_FAILURE() << "not refused by the SRAM check: " << big.report;
    return nullptr;
  }
  const int largest = tried - over;
  EXPECT_EQ(BytesOver(CompileBasic(Program(c.declarations, largest + 1, c.work, c.procedures))), 1);
  SimOptions o;
  o.mcu = "atmega88";
  o.frequency = 8'000'000;
  return RunBasicWith(Program(c.declarations, largest, c.work, c.procedures), o);
}

// The array comes back whole, and the deepest byte written below Y lies within the counted
// room; `near`: and within `near` bytes of it.
void ExpectWholeWithinRoom(const Case& c, int near) {
  SCOPED_TRACE(c.what);
  auto run = RunLargestArray(c);
  ASSERT_TRUE(run && run->ok) << (run ? run->Diagnostics().substr(0, 800) : "");
  EXPECT_EQ(run->sim->Output(), c.printed + "0\r\n") << "array bytes written over (the count printed last)";
  // Y starts at RAMEND - $stack; the byte at Y is neither stack's.
  const std::uint32_t y = kRamEnd - kStack;
  const int room = run->compiled.main_y_room;
  const auto lowest = run->sim->LowestWritten(y - static_cast<std::uint32_t>(room), y - 1);
  const int used = lowest ? static_cast<int>(y - *lowest) : 0;
  EXPECT_LE(used, room);
  if (near >= 0) {
    EXPECT_GE(used, room - near) << "counted " << room << " bytes, used " << used;
  }
}

TEST(MainYRoom, TheLargestArrayTheCheckAllowsComesBackWhole) {
  const std::string s118(118, 'q');
  const Case cases[] = {
      {"a call inside another call's arguments",
       "Declare Function F(a As Long, b As Long, c As Long, d As Long) As Long\n"
       "Declare Function G(n As Long) As Long\nDim R As Long\n",
       "R = F(100000, 200000, 300000, G(5))\nPrint R\n",
       "Function F(a As Long, b As Long, c As Long, d As Long) As Long\n  Return a + b + c + d\nEnd Function\n"
       "Function G(n As Long) As Long\n  Local t1 As Long, t2 As Long, t3 As Long\n  t1 = n\n  t2 = t1 + 1\n"
       "  t3 = t2 + 1\n  Return t3\nEnd Function\n",
       "600007\r\n"},
      {"Print of a Long", "Dim L As Long\n", "L = -2000000000\nPrint L\n", "", "-2000000000\r\n"},
      {"Hex of a Long", "Dim L As Long\n", "L = &H12345678\nPrint Hex(L)\n", "", "12345678\r\n"},
      {"Print of a Long with places from a variable", "Dim L As Long, D As Byte\n",
       "LeadChar = \"*\"\nD = 255\nFormat(D, 3)\nL = -5\nPrint L\nFormat(0, 0)\n", "",
       "-" + std::string(254, '*') + "0.005\r\n"},
      {"two Mid terms compared", "Dim S1 As String * 118, S2 As String * 118\n",
       "S1 = \"" + s118 + "\"\nS2 = S1\nIf Mid(S1, 1, 118) = Mid(S2, 1, 118) Then Print \"same\"\n", "", "same\r\n"},
      {"a string assignment that reads its target", "Dim S As String * 100\n",
       "S = \"ab\"\nS = \"x\" + S\nPrint S\n", "", "xab\r\n"},
      // (counted at their counts, where the compare copied their texts' declared lengths)
      {"Mid, Left and Right with constant counts compared", "Dim S1 As String * 60, S2 As String * 60, X As Byte\n",
       "S1 = \"abcdefgh\"\nS2 = \"xcdefgha\"\nX = 3\nIf Mid(S1, X, 2) = Mid(S2, 2, 2) Then Print \"mid\"\n"
       "If Left(S1, 3) = Right(S2, 3) Then Print \"ends\"\nIf Left(S1, 1) = Right(S2, 1) Then Print \"one\"\n",
       "", "mid\r\none\r\n"},
  };
  for (const Case& c : cases) ExpectWholeWithinRoom(c, 4);
}

// A number's text kept aside below Y for a text compare (as wide as the widest Format makes
// it: 255 places where a variable gives them and a LeadChar fills them, 70 for Format(70,
// 0)) pushes the frame beyond the 63 bytes ldd and std reach: a Local or parameter read on
// the right is still read, Y brought up over the text for the read. These were refused
// ("Frame too big: v is out of reach of Y").
TEST(MainYRoom, AFrameVariableIsReadWhereverTheRoomBelowYPutsIt) {
  const std::string procedures =
      "Sub Cmp(v As Byte, w As Long)\n  Local i As Byte, f As Float\n  i = v + 1\n  f = w\n"
      "  If Str(T) = Str(v) Then Print \"v\" Else Print \"not v\"\n"
      "  If Str(T) = Str(i) Then Print \"i\" Else Print \"not i\"\n"
      "  If Str(L) = Str(w) Then Print \"w\" Else Print \"not w\"\n"
      "  If Str(L) = Str(w + v) Then Print \"w+v\"\n"
      "  If Str(T) = Str(f) Then Print \"f\"\nEnd Sub\n";
  const std::string declarations =
      "Declare Sub Cmp(v As Byte, w As Long)\nDim T As Byte, L As Long, D As Byte\n";
  const std::string calls = "T = 7\nL = 123456\nCmp(7, 123456)\nCmp(6, 5)\nFormat(0, 0)\n";
  const std::string printed = "v\r\nnot i\r\nw\r\nnot v\r\ni\r\nnot w\r\n";
  const Case cases[] = {
      {"places from a variable, filled", declarations, "LeadChar = \"*\"\nD = 5\nFormat(D, 0)\n" + calls, procedures,
       printed},
      {"Format(70, 0)", declarations, "Format(70, 0)\n" + calls, procedures, printed},
  };
  // (the kept text is counted as wide as the Format can make it: far above these values')
  for (const Case& c : cases) ExpectWholeWithinRoom(c, -1);
}

// The number routines build their text below Y, last character first, and leave it there
// for Print (or Str's copy): the widest text of each, in each form (plain, filled with a
// lead character, formatted), lies within the figure the check counts for it. A value is
// printed before the settings run and after them: until the first Format runs the
// formatted form writes every digit.
TEST(MainYRoom, EachNumberRoutinesWidestTextLiesWithinItsFigure) {
  struct Text {
    const char* what;
    const char* setting;  // a $ line or statements before the value
    const char* dim;
    const char* value;
    const char* item;  // what Print prints
  };
  const Text texts[] = {
      {"Byte", "", "Byte", "255", "V"},
      {"Word", "", "Word", "65535", "V"},
      {"Integer", "", "Integer", "-32768", "V"},
      {"Long", "", "Long", "-2147483648", "V"},
      {"Byte in hex", "", "Byte", "&HAB", "Hex(V)"},
      {"Word in hex", "", "Word", "&HABCD", "Hex(V)"},
      {"Long in hex", "", "Long", "&H89ABCDEF", "Hex(V)"},
      {"Integer with a lead character", "LeadChar = \"*\"\n", "Integer", "-7", "V"},
      {"Long with a lead character", "LeadChar = \"*\"\n", "Long", "-7", "V"},
      {"Long formatted", "Format(3, 2)\n", "Long", "-2147483648", "V"},
      {"Long formatted wider than its digits", "LeadChar = \"*\"\nFormat(14, 3)\n", "Long", "-5", "V"},
      {"Word formatted", "Format(2, 1)\n", "Word", "65535", "V"},
      // Places and decimals given by a variable are any byte: a text 255 places wide, with
      // a fill character (without one a text has its digits alone).
      {"Long with places from a variable", "Dim D As Byte\nLeadChar = \"*\"\nD = 255\nFormat(D, 3)\n", "Long", "-5",
       "V"},
      {"Long with places and decimals from a variable", "Dim D As Byte\nLeadChar = \"*\"\nD = 255\nFormat(D, D)\n",
       "Long", "-5", "V"},
      {"Long with places from a variable, no fill", "Dim D As Byte\nD = 255\nFormat(D, 0)\n", "Long", "-2147483648",
       "V"},
  };
  for (const Text& t : texts) {
    SCOPED_TRACE(t.what);
    const std::string source = "$device = m88\n$clock = 8\n$baud = 9600\n$stack = " + std::to_string(kStack) +
                               "\nDim V As " + t.dim + "\nV = " + t.value + "\nPrint " + t.item + "\n" + t.setting +
                               "Print " + t.item + "\nEnd\n";
    SimOptions o;
    o.mcu = "atmega88";
    o.frequency = 8'000'000;
    auto run = RunBasicWith(source, o);
    ASSERT_TRUE(run->ok) << run->Diagnostics().substr(0, 800);
    const std::uint32_t y = kRamEnd - kStack;
    const int room = run->compiled.main_y_room;
    const auto lowest = run->sim->LowestWritten(y - static_cast<std::uint32_t>(room) - 64, y - 1);
    const int used = lowest ? static_cast<int>(y - *lowest) : 0;
    // (the longer text and its terminator)
    const std::string& out = run->sim->Output();
    const std::size_t first = out.find("\r\n");
    const int longer = static_cast<int>(std::max(first, out.size() - first - 4));
    EXPECT_EQ(used, longer + 1) << out;
    EXPECT_LE(used, room);
    EXPECT_GE(used, room - 3) << "counted " << room << " bytes, used " << used;
  }
}

// The cells the link step adds to the data segment once every statement is compiled (the
// number format's cells a Format or LeadChar statement stores into, the float text of a
// float constant printed) are counted by the SRAM check like the variables: with the array
// ending at RAMEND (the largest its Dim allows) the program is refused with the check's
// message alone, where the assembler refused the data segment; the largest array the check
// allows assembles and runs.
TEST(SramCheck, CellsTheLinkStepAddsAreCounted) {
  const Case cases[] = {
      {"a Format", "Dim D As Byte\n", "D = 3\nFormat(D, 1)\nB = 42\nPrint B\nFormat(0, 0)\n", "", "4.2\r\n"},
      {"a LeadChar", "", "LeadChar = \"*\"\nB = 42\nPrint B\n", "", "*42\r\n**"},  // (and the count filled)
      {"a float constant printed", "", "Print 2.5\n", "", " 2.500000E+00\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = RunLargestArray(c);
    ASSERT_TRUE(run && run->ok) << (run ? run->Diagnostics().substr(0, 800) : "");
    EXPECT_EQ(run->sim->Output(), c.printed + "0\r\n");
  }
}

// A Format whose places are a variable takes a number's text to be 255 places wide where a
// fill character is set: a chip too small for that is refused, and the message says where
// the room went. Without a fill character the places add nothing to a text.
TEST(SramCheck, ARefusalForTheTextOfAFormatGivenWhenItRunsSaysSo) {
  auto source = [](const char* fill) {
    return std::string("$device = tn2313\n$clock = 8\n$baud = 9600\n$stack = 16\nDim L As Long, D As Byte\n") + fill +
           "D = 5\nFormat(D, 2)\nL = 5\nPrint L\nEnd\n";
  };
  const CompiledBasic filled = CompileBasic(source("LeadChar = \"*\"\n"));
  EXPECT_EQ(filled.error_count, 1) << filled.report;
  EXPECT_NE(filled.report.find("of 128 bytes)! A number's text may be 260 bytes long: a Format sets its places while "
                               "the program runs."),
            std::string::npos)
      << filled.report;
  const CompiledBasic plain = CompileBasic(source(""));
  EXPECT_EQ(plain.error_count, 0) << plain.report;
}

}  // namespace
}  // namespace qbc::test
