// Pointers on chips whose SRAM ends below 0x100: every pointer the generated code and its
// routines use (X, Y, Z) must hold its whole address, high byte included, whatever the
// statement before left in the high byte. Each case runs its statements right after code
// that leaves 3 in xh and zh (`W = 1000` and an $asm block); the chips start with their
// registers filled with a non-zero pattern, as after a reset.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

// A device the cases are built for; `uart` decides which cases Runs pairs with it.
struct Chip {
  const char* device;  // $device name
  const char* mcu;     // simavr name
  // Only chips with this set get the cases whose `uart` is true (Print, Input, PrintBin).
  bool uart;
};

// Of these three, only tn2313 has a UART, so tn24 and tn25 run just the cases that need none.
const Chip kChips[] = {
    {"tn2313", "attiny2313", true},
    {"tn24", "attiny24", false},
    {"tn25", "attiny25", false},
};

// Leaves 3 in the high bytes of X and Z (W = 1000 puts it in zh).
const char* const kDirty = "W = 1000\n$asm\n  ldi xh,0x03\n  ldi zh,0x03\n$end asm\n";

// One program fragment and the check on its finished run; `body` and `procedures` pass through
// Expand, so each "%" puts the dirtying code right before the statement that follows it.
struct PointerCase {
  const char* name;
  const char* declarations;  // after "Dim W As Word, B As Byte, S As String * 7, T As String * 7"
  const char* body;          // each "%" is replaced by kDirty
  const char* procedures;    // after the program's End
  bool uart;                 // needs a hardware UART (Print, Input)
  const char* input;         // bytes for the UART's receiver
  // Called with the run only after the simulation finished with `ok` set.
  std::function<void(const BasicRun&)> check;
};

// Reads the zero-terminated text stored `offset` bytes into the variable `name`, stopping at the
// first zero byte or after 40 bytes. Array elements lie one declared length plus a terminator
// apart, so element 2 of a String * 3 array starts at offset 8.
std::string Text(const BasicRun& run, const std::string& name, int offset = 0) {
  std::string s;
  for (int i = 0; i < 40; ++i) {
    const std::uint8_t c = run.Byte(name, offset + i);
    if (c == 0) break;
    s += static_cast<char>(c);
  }
  return s;
}

// Every "%" in the text is replaced, including one inside a string literal, so case texts use "%"
// only as the marker.
std::string Expand(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '%')
      out += kDirty;
    else
      out += c;
  }
  return out;
}

// Built once on first call; Runs stores pointers into this static vector, which stay valid for the
// rest of the program.
const std::vector<PointerCase>& Cases() {
  static const std::vector<PointerCase> cases = {
      {"TextCopy", "", "S = \"abc\"\n%T = S\n", "", false, "",
       [](const BasicRun& r) { EXPECT_EQ(Text(r, "t"), "abc"); }},
      {"TextLiteral", "", "%S = \"abc\"\n", "", false, "", [](const BasicRun& r) { EXPECT_EQ(Text(r, "s"), "abc"); }},
      {"TextJoin", "", "S = \"abc\"\n%T = S + \"de\"\n%S = \"x\" + S\n", "", false, "",
       [](const BasicRun& r) {
         EXPECT_EQ(Text(r, "t"), "abcde");
         // "x" + S reads S as it was before, "abc", since only T was assigned by the statement
         // before.
         EXPECT_EQ(Text(r, "s"), "xabc");
       }},
      {"Len", "", "S = \"abc\"\n%B = Len(S)\n", "", false, "", [](const BasicRun& r) { EXPECT_EQ(r.Byte("b"), 3); }},
      {"PrintText", "", "S = \"abc\"\n%Print S\n", "", true, "",
       [](const BasicRun& r) { EXPECT_EQ(r.sim->Output(), "abc\r\n"); }},
      {"PrintNumber", "", "%Print W ; \" \" ; B\n", "", true, "",
       [](const BasicRun& r) { EXPECT_EQ(r.sim->Output(), "1000 0\r\n"); }},
      {"InputText", "", "%Input S\n", "", true, "xyz\r",
       [](const BasicRun& r) { EXPECT_EQ(Text(r, "s"), "xyz"); }},
      {"TextParameter", "Declare Sub P(X As String * 7)\n", "S = \"abc\"\n%P(S)\n",
       "Sub P(X As String * 7)\n%T = X + \"!\"\n%B = Len(X)\n%X = \"q\"\nEnd Sub\n", false, "",
       [](const BasicRun& r) {
         // Inside P, X holds the "abc" passed in: T = "abc" + "!" and Len(X) = 3.
         EXPECT_EQ(Text(r, "t"), "abc!");
         EXPECT_EQ(r.Byte("b"), 3);
       }},
      {"TextLocal", "Declare Sub P(N As Byte)\n", "S = \"abc\"\n%P(1)\n",
       "Sub P(N As Byte)\nLocal U As String * 5\n%U = S\n%U = U + \"d\"\n%T = U\nEnd Sub\n", false, "",
       [](const BasicRun& r) { EXPECT_EQ(Text(r, "t"), "abcd"); }},
      {"Mid", "", "S = \"abcde\"\n%T = Mid(S, 2, 3)\n", "", false, "",
       [](const BasicRun& r) { EXPECT_EQ(Text(r, "t"), "bcd"); }},
      {"LeftRight", "", "S = \"abcde\"\n%T = Left(S, 2) + Right(S, 2)\n", "", false, "",
       [](const BasicRun& r) { EXPECT_EQ(Text(r, "t"), "abde"); }},
      {"Instr", "", "S = \"abcde\"\n%B = Instr(S, \"cd\")\n", "", false, "",
       [](const BasicRun& r) { EXPECT_EQ(r.Byte("b"), 3); }},
      {"CompareTexts", "", "S = \"abc\"\nT = \"abc\"\n%If S = T Then B = 5\n%If Mid(S, 2, 1) = \"b\" Then B = B + 1\n",
       "", false, "", [](const BasicRun& r) { EXPECT_EQ(r.Byte("b"), 6); }},
      {"ByteList", "Dim Arr(3) As Byte\n", "%Arr = (7 , 9)\n", "", false, "",
       [](const BasicRun& r) {
         // The list fills the array from element 0 in order; elements 2 and 3 are not checked.
         EXPECT_EQ(r.Byte("arr", 0), 7);
         EXPECT_EQ(r.Byte("arr", 1), 9);
       }},
      {"TextList", "Dim Sa(3) As String * 3\n", "%Sa = (\"x\" , \"yy\")\n", "", false, "",
       [](const BasicRun& r) {
         // Each String * 3 element takes 4 bytes, so Sa(1) starts at offset 4.
         EXPECT_EQ(Text(r, "sa", 0), "x");
         EXPECT_EQ(Text(r, "sa", 4), "yy");
       }},
      {"TextElement", "Dim Sa(3) As String * 3, I As Byte\n", "I = 2\nS = \"ab\"\n%Sa(I) = S\n%T = Sa(I) + \"c\"\n",
       "", false, "",
       [](const BasicRun& r) {
         // Sa(2) starts at 2 × 4 = 8.
         EXPECT_EQ(Text(r, "sa", 8), "ab");
         EXPECT_EQ(Text(r, "t"), "abc");
       }},
      {"NumberText", "", "%T = Str(W)\n%S = Hex(B)\n", "", false, "",
       [](const BasicRun& r) {
         // W is 1000 from kDirty's first statement; Hex of B = 0 gives two digits.
         EXPECT_EQ(Text(r, "t"), "1000");
         EXPECT_EQ(Text(r, "s"), "00");
       }},
      {"TextNumber", "", "S = \"1234\"\n%W = Val(S)\n", "", false, "",
       [](const BasicRun& r) { EXPECT_EQ(r.Word("w"), 1234); }},
      {"TextCase", "", "S = \"aBc\"\n%T = UCase(S)\n%S = LCase(S)\n", "", false, "",
       [](const BasicRun& r) {
         EXPECT_EQ(Text(r, "t"), "ABC");
         EXPECT_EQ(Text(r, "s"), "abc");
       }},
      {"Asc", "", "S = \"abc\"\n%B = Asc(S, 2)\n", "", false, "", [](const BasicRun& r) { EXPECT_EQ(r.Byte("b"), 'b'); }},
      {"PeekPoke", "", "B = 0\n%Poke(VarPtr(B) , 42)\n%W = Peek(VarPtr(B))\n", "", false, "",
       [](const BasicRun& r) {
         EXPECT_EQ(r.Byte("b"), 42);
         // Peek reads one byte, so only W's low byte is checked against the 42 that Poke stored.
         EXPECT_EQ(r.Word("w") & 0xFF, 42);
       }},
      {"MemoryBlocks", "Dim Arr(4) As Byte, C(4) As Byte\n",
       "%MemFill(VarPtr(Arr), 4, 5)\n%MemCopy(4, VarPtr(Arr), VarPtr(C))\n%B = Crc8(C, 4)\n", "", false, "",
       [](const BasicRun& r) {
         // MemFill puts 5 in all four bytes of Arr and MemCopy moves them to C; the first and last
         // bytes of C are checked.
         EXPECT_EQ(r.Byte("c", 0), 5);
         EXPECT_EQ(r.Byte("c", 3), 5);
       }},
      {"SortAndLoad", "Dim Arr(4) As Byte\n", "%MemLoad(VarPtr(Arr), 3, 9, 1, 5)\n%Sort(Arr, 4)\n%B = Crc8(VarPtr(Arr) + 1, 2)\n",
       "", false, "",
       [](const BasicRun& r) {
         // MemLoad stores 3, 9, 1, 5; after Sort the check expects 9, 5, 3, 1.
         EXPECT_EQ(r.Byte("arr", 0), 9);
         EXPECT_EQ(r.Byte("arr", 1), 5);
         EXPECT_EQ(r.Byte("arr", 2), 3);
         EXPECT_EQ(r.Byte("arr", 3), 1);
       }},
      {"SelectText", "", "S = \"bb\"\n%Select Case S\nCase \"aa\"\nB = 1\nCase \"bb\"\nB = 2\nEnd Select\n", "", false,
       "", [](const BasicRun& r) { EXPECT_EQ(r.Byte("b"), 2); }},
      {"TextParameterParts", "Declare Sub P(X As String * 7)\n", "S = \"abcde\"\n%P(S)\n",
       "Sub P(X As String * 7)\n%T = Mid(X, 2, 2) + Right(X, 1)\n%B = Instr(X, \"d\")\nEnd Sub\n", false, "",
       [](const BasicRun& r) {
         // With X = "abcde": Mid(X, 2, 2) = "bc", Right(X, 1) = "e", and "d" is found at position
         // 4.
         EXPECT_EQ(Text(r, "t"), "bce");
         EXPECT_EQ(r.Byte("b"), 4);
       }},
      {"InputElement", "Dim Wa(3) As Word\n", "%Input Wa(1)\n", "", true, "1234\r",
       [](const BasicRun& r) { EXPECT_EQ(r.Word("wa", 2), 1234); }},
      {"PrintBinBlock", "Dim Arr(3) As Byte\n", "Arr(0) = 65\nArr(1) = 66\n%PrintBin Arr, 2\n", "", true, "",
       [](const BasicRun& r) { EXPECT_EQ(r.sim->Output(), "AB"); }},
      {"FloatText", "Dim F As Float\n", "F = 1.5\n%S = Str(F)\n", "", false, "",
       [](const BasicRun& r) { EXPECT_EQ(Text(r, "s"), " 1.5000"); }},
  };
  return cases;
}

// One chip paired with one case; both pointers point into static storage (kChips and the vector in
// Cases).
struct Run {
  const Chip* chip;
  const PointerCase* c;
};

// Lets gtest print a parameter as "device_case" in failure messages.
void PrintTo(const Run& r, std::ostream* os) { *os << r.chip->device << "_" << r.c->name; }

// Pairs every chip with every case, skipping a case that needs a UART on a chip without one.
std::vector<Run> Runs() {
  std::vector<Run> runs;
  for (const Chip& chip : kChips)
    for (const PointerCase& c : Cases())
      if (!c.uart || chip.uart) runs.push_back({&chip, &c});
  return runs;
}

class SmallRamPointers : public ::testing::TestWithParam<Run> {};

// Builds the program from the chip's header, the shared Dim line, the case's declarations, the
// body and, after End, the procedures.
TEST_P(SmallRamPointers, HoldTheWholeAddress) {
  const Chip& chip = *GetParam().chip;
  const PointerCase& c = *GetParam().c;
  // $baud is added only for a chip with a UART.
  std::string src = std::string("$device = ") + chip.device + "\n$clock = 8\n$stack = 24\n";
  if (chip.uart) src += "$baud = 9600\n";
  src += "Dim W As Word, B As Byte, S As String * 7, T As String * 7\n";
  src += c.declarations;
  // B is set to 0 before the body, which the checks for PrintNumber ("1000 0") and NumberText (Hex
  // gives "00") rely on.
  src += "B = 0\n" + Expand(c.body) + "End\n" + Expand(c.procedures);
  SimOptions options;
  options.mcu = chip.mcu;
  options.frequency = 8000000;
  options.max_cycles = 5'000'000;
  std::vector<UartInput> input;
  // A case with an empty `input` string sends nothing to the UART.
  if (*c.input != 0) input.push_back({c.input, 0});
  auto run = RunBasicWith(src, options, input);
  // Stops the case when the simulation did not end with `ok`, printing the stop reason and the
  // diagnostics.
  ASSERT_TRUE(run->ok) << SimStopName(run->stop) << "\n" << run->Diagnostics();
  c.check(*run);
}

INSTANTIATE_TEST_SUITE_P(Chips, SmallRamPointers, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<Run>& p) {
                           // Test names join device and case, e.g. "tn2313_PrintText"; a UART case
                           // appears only under tn2313.
                           return std::string(p.param.chip->device) + "_" + p.param.c->name;
                         });

}  // namespace
}  // namespace qbc::test
