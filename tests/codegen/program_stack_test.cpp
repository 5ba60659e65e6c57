// Every program's $stack bytes, with or without interrupt handlers: the main program's
// deepest calls and pushes (the library's routines with theirs), the handlers' on top and
// the copies of the string arguments of main's calls, which begin at RAMEND - $stack and
// grow towards the pushes. A program whose known need exceeds $stack is refused; one given
// the bytes the refusal names runs right, and the deepest the stack went on the chip is
// within them. The line buffer of a number's Input is a cell of its own.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "tests/support/basic_program.h"
#include "tests/support/soft_uart_peer.h"

namespace qbc::test {
namespace {

std::string Head(int stack) {
  return "$device = m88\n$clock = 8\n$baud = 9600\n$stack = " + std::to_string(stack) + "\n";
}

// The bytes "$stack too small: calls and interrupts need N bytes!" names; 0 when the
// program is not refused so.
int NeededBytes(const CompiledBasic& c) {
  std::smatch m;
  static const std::regex need(R"(\$stack too small: calls and interrupts need (\d+) bytes!)");
  return std::regex_search(c.report, m, need) ? std::stoi(m[1].str()) : 0;
}

struct Case {
  std::string what;
  int stack;          // a $stack that compiled "OK" and ran wrong
  std::string body;
  const char* output;  // what the program prints with enough $stack
  int argCopies;       // bytes of string argument copies at its deepest
};

// Each program compiled "OK" at its small $stack and printed something else (return
// addresses on a Sub's parameter or Locals, the float functions' pushes on a Sub's Locals,
// the copy of a string argument under the pushes).
TEST(ProgramStack, TooSmallIsRefusedAndWhatItNamesRuns) {
  // A Sub with a Float parameter and two Locals calling a float function: $stack = 32 was
  // enough for the functions before their exact reduction (Exp, Log10, Sin, Atan2 and Pow
  // need less again: 16 and 24 are too little for them).
  const auto inSub = [](const std::string& call) {
    return "Declare Sub P(x As Float)\nP(1.5)\nEnd\nSub P(x As Float)\n  Local a As Byte, b As Byte\n  a = 11\n"
           "  b = 22\n  x = " + call + "\n  Print a ; b\nEnd Sub\n";
  };
  const std::string nested =
      "Declare Sub A(n As Byte)\nDeclare Sub B(n As Byte)\nA(5)\nEnd\n"
      "Sub A(n As Byte)\n  Local t As Byte\n  t = n\n  B(t)\n  Print n ; t\nEnd Sub\n"
      "Sub B(n As Byte)\n  Local u As Byte\n  u = n + 1\nEnd Sub\n";
  // The same Sub called through the tables of On .. Sub and On .. Goto, also from an
  // interrupt handler (Timer0's overflow, once): their depth was not known, and a $stack too
  // small for them compiled "OK".
  const std::string sinSub = "Sub Q()\n  Local a As Byte, b As Byte\n  a = 11\n  b = 22\n  F = Sin(0.5)\n"
                             "  Print a ; b\nEnd Sub\nSub P()\n  K = 0\nEnd Sub\n";
  const std::string onHead = "Declare Sub P()\nDeclare Sub Q()\nDim K As Byte, F As Float, Done As Byte\nK = 1\n";
  const std::string inHandler =
      "Declare Interrupt Ovf0()\n" + onHead + "Done = 0\n"
      "$asm\n  ldi r16,0xfe\n  out TCNT0,r16\n  ldi r16,0x01\n  sts TIMSK0,r16\n  out TCCR0B,r16\n  sei\n$end asm\n"
      "While Done = 0\nWend\nEnd\n" + sinSub +
      "Interrupt Ovf0()\n$asm\n  clr r16\n  out TCCR0B,r16\n$end asm\n  On K P(), Q()\n  Done = 1\n"
      "End Interrupt\n";
  const Case cases[] = {
      {"On .. Sub into a Sub with Locals calling Sin", 16, onHead + "On K P(), Q()\nEnd\n" + sinSub, "1122\r\n", 0},
      {"On .. Goto to a call of that Sub", 16, onHead + "On K Goto La, Lb\nLa:\nEnd\nLb:\nQ()\nEnd\n" + sinSub,
       "1122\r\n", 0},
      {"On .. Sub in a handler", 24, inHandler, "1122\r\n", 0},
      // (no $stack at all turned the check off: the run jumped to 0)
      {"nested Subs with Locals, $stack = 0", 0, nested, "55\r\n", 0},
      {"nested Subs with Locals", 2,
       "Declare Sub A(n As Byte)\nDeclare Sub B(n As Byte)\nA(5)\nEnd\n"
       "Sub A(n As Byte)\n  Local t As Byte\n  t = n\n  B(t)\n  Print n ; t\nEnd Sub\n"
       "Sub B(n As Byte)\n  Local u As Byte\n  u = n + 1\nEnd Sub\n",
       "55\r\n", 0},
      {"Sin in the main program", 8, "Dim F As Float\nF = Sin(0.5)\nPrint F\nEnd\n", " 4.794255E-01\r\n", 0},
      {"Pow in a Sub with Locals", 24, inSub("Pow(x, x)"), "1122\r\n", 0},
      {"Exp in a Sub with Locals", 16, inSub("Exp(x)"), "1122\r\n", 0},
      {"Log10 in a Sub with Locals", 24, inSub("Log10(x)"), "1122\r\n", 0},
      {"Sin in a Sub with Locals", 16, inSub("Sin(x)"), "1122\r\n", 0},
      {"Atan2 in a Sub with Locals", 16, inSub("Atan2(x, x)"), "1122\r\n", 0},
      {"a string argument's copy", 16,
       "Declare Sub P(s As String * 15)\nP(\"abcdefghijklmno\")\nEnd\nSub P(s As String * 15)\n  Print s\nEnd Sub\n",
       "abcdefghijklmno\r\n", 16},
      {"a string argument passed on from a Sub", 32,
       "Declare Sub A(s As String * 30)\nDeclare Sub B(s As String * 30)\n"
       "A(\"abcdefghijklmnopqrstuvwxyz0123\")\nEnd\n"
       "Sub A(s As String * 30)\n  B(\"ABCDEFGHIJKLMNOPQRSTUVWXYZ4567\")\n  Print s\nEnd Sub\n"
       "Sub B(s As String * 30)\n  Print s\nEnd Sub\n",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ4567\r\nabcdefghijklmnopqrstuvwxyz0123\r\n", 62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CompiledBasic small = CompileBasic(Head(c.stack) + c.body);
    EXPECT_EQ(small.error_count, 1) << small.report;
    const int need = NeededBytes(small);
    ASSERT_GT(need, c.stack) << small.report;
    // (refused at the $stack line, where it is mended)
    EXPECT_TRUE(small.StartsWithError("$stack too small: calls and interrupts need " + std::to_string(need) + " bytes!", 4))
        << small.report;
    // One byte less than named is refused too: the figure is the need, not a guess above it.
    EXPECT_EQ(NeededBytes(CompileBasic(Head(need - 1) + c.body)), need);
    SimOptions o;
    o.mcu = "atmega88";
    o.frequency = 8'000'000;
    auto run = RunBasicWith(Head(need) + c.body, o);
    ASSERT_TRUE(run->ok) << run->Diagnostics().substr(0, 800);
    EXPECT_EQ(run->compiled.report.find("not checked"), std::string::npos) << run->compiled.report;
    EXPECT_EQ(run->sim->Output(), c.output);
    // (the copies lie below the pushes: what the pushes took and they add up to the need)
    EXPECT_LE(static_cast<int>(run->sim->DeepestStack()) + c.argCopies, need);
  }
}

// A Sub without string parameters of its own began its calls' copies where the area
// begins, over the copies its callers had made and still had to read: the caller's
// parameter came back holding the callee's argument. Its calls' copies go past every copy
// a chain from the main program may hold when it runs (also in a program with a handler,
// where a procedure first asks whether a handler runs it).
TEST(ProgramStack, CopiesMadeInASubWithoutStringParametersLeaveItsCallersCopies) {
  const std::string subs =
      "Sub A(s As String * 5)\n  B(1)\n  Print s\nEnd Sub\n"
      "Sub B(n As Byte)\n  C(\"XXXXX\")\nEnd Sub\n"
      "Sub C(t As String * 5)\n  Print t\nEnd Sub\n";
  const std::string declare =
      "Declare Sub A(s As String * 5)\nDeclare Sub B(n As Byte)\nDeclare Sub C(t As String * 5)\n";
  // The handler runs once, from the overflow of Timer0 started just below it.
  const std::string handler =
      "Declare Interrupt Ovf0()\n" + declare + "Dim Done As Byte\nDone = 0\n"
      "$asm\n  ldi r16,0xfe\n  out TCNT0,r16\n  ldi r16,0x01\n  sts TIMSK0,r16\n  out TCCR0B,r16\n  sei\n$end asm\n"
      "While Done = 0\nWend\n$asm\n  cli\n$end asm\nA(\"hello\")\nEnd\n" + subs +
      "Interrupt Ovf0()\n$asm\n  clr r16\n  out TCCR0B,r16\n$end asm\n  A(\"howdy\")\n  Done = 1\nEnd Interrupt\n";
  const struct {
    std::string src;
    const char* output;
  } programs[] = {
      {declare + "A(\"hello\")\nB(1)\nEnd\n" + subs, "XXXXX\r\nhello\r\nXXXXX\r\n"},
      {handler, "XXXXX\r\nhowdy\r\nXXXXX\r\nhello\r\n"},
  };
  for (const auto& p : programs) {
    SimOptions o;
    o.mcu = "atmega88";
    o.frequency = 8'000'000;
    auto run = RunBasicWith(Head(64) + p.src, o);
    ASSERT_TRUE(run->ok) << run->Diagnostics().substr(0, 800);
    EXPECT_EQ(run->sim->Output(), p.output);
  }
}

// A program that fits is not refused, and says nothing of its stack.
TEST(ProgramStack, AProgramThatFitsCompilesAsBefore) {
  const CompiledBasic c = CompileBasic(Head(32) + "Dim B As Byte\nB = 3\nPrint B\nEnd\n");
  EXPECT_EQ(c.error_count, 0) << c.report;
  EXPECT_EQ(c.report.find("stack"), std::string::npos) << c.report;
}

// Where the depth is not known in a program without handlers (an indirect jump of its own
// lines, not into a table the compiler wrote), the report says so instead of passing in
// silence.
TEST(ProgramStack, AnUnknownDepthIsSaidWithoutHandlers) {
  const CompiledBasic c = CompileBasic(Head(32) + "Dim K As Byte\nK = 1\n$asm\n  ldi zl,0\n  ldi zh,0\n  ijmp\n$end asm\n"
                                                  "K = 2\nEnd\n");
  EXPECT_EQ(c.error_count, 0) << c.report;
  EXPECT_NE(c.report.find("stack depth not known: $stack not checked\r\n"), std::string::npos) << c.report;
}

// The line buffer of a number's Input lay at RAMEND - $stack, under the pushes and over
// the copies of a Sub's string arguments: "-12345" came back as -123 under $stack = 8 and
// from four nested Subs under $stack = 16 (with 14 the chip restarted), and in a Sub its
// string parameter held the typed digits.
TEST(ProgramStack, InputsLineBufferHasItsOwnCell) {
  SimOptions o;
  o.mcu = "atmega88";
  o.frequency = 8'000'000;
  const std::string nested = "Declare Sub A()\nDeclare Sub B()\nDeclare Sub C()\nDeclare Sub D()\n"
                             "Dim N As Integer\nA()\nEnd\nSub A()\n  B()\nEnd Sub\nSub B()\n  C()\nEnd Sub\n"
                             "Sub C()\n  D()\nEnd Sub\nSub D()\n  Input N\nEnd Sub\n";
  const struct {
    int stack;
    std::string src;
  } reads[] = {{8, "Dim N As Integer\nInput N\nEnd\n"}, {16, nested}, {14, nested}};
  for (const auto& r : reads) {
    SCOPED_TRACE(r.stack);
    auto run = RunBasicWith(Head(r.stack) + r.src, o, {{"-12345\r"}});
    ASSERT_TRUE(run->ok) << run->Diagnostics().substr(0, 800);
    EXPECT_EQ(run->Integer("n"), -12345);
    EXPECT_LE(run->sim->DeepestStack(), static_cast<unsigned>(r.stack));
  }
  const std::string inSub =
      "Declare Sub A(s As String * 5)\nDim N As Integer\nA(\"hello\")\nEnd\n"
      "Sub A(s As String * 5)\n  Input N\n  Print s\nEnd Sub\n";
  auto run = RunBasicWith(Head(64) + inSub, o, {{"-12345\r"}});
  ASSERT_TRUE(run->ok) << run->Diagnostics().substr(0, 800);
  EXPECT_EQ(run->Integer("n"), -12345);
  EXPECT_EQ(run->sim->Output(), "hello\r\n");
}

// The software UART's Input fills the same buffer: it read -1 in the main program under
// $stack = 8 and at the end of four nested Subs under $stack = 16, and in a Sub with a
// string parameter it wrote the digits over the parameter's copy.
TEST(ProgramStack, SoftwareInputsLineBufferHasItsOwnCell) {
  const std::string open = "Open com = portb.0, 9600 For Input As #1\n";
  const std::string vars = "Dim N As Integer, T As String * 5\n";
  const std::string programs[] = {
      "$stack = 8\n" + vars + open + "Input #1, N\nT = \"hello\"\nEnd\n",
      "$stack = 16\nDeclare Sub A()\nDeclare Sub B()\nDeclare Sub C()\nDeclare Sub D()\n" + vars + open +
          "A()\nT = \"hello\"\nEnd\nSub A()\n  B()\nEnd Sub\nSub B()\n  C()\nEnd Sub\nSub C()\n  D()\nEnd Sub\n"
          "Sub D()\n  Input #1, N\nEnd Sub\n",
      "$stack = 64\nDeclare Sub A(s As String * 5)\n" + vars + "A(\"hello\")\nEnd\n"
      "Sub A(s As String * 5)\n  " + open + "  Input #1, N\n  T = s\nEnd Sub\n",
  };
  for (const std::string& p : programs) {
    std::unique_ptr<SoftUartSender> tx;
    auto run = RunBasic("$device = m88\n$clock = 8\n" + p, "m88", 30'000'000, [&](SimRunner& sim) {
      tx = std::make_unique<SoftUartSender>(sim, 'B', 0, 8e6 / 9600, 0.0);
      tx->Queue("-12345\r", 0);
      tx->StartOnPullUp(2);
    });
    ASSERT_TRUE(run->ok) << run->Diagnostics().substr(0, 800);
    EXPECT_EQ(run->Integer("n"), -12345);
    std::string t;
    for (int i = 0; i < 5 && run->Byte("t", i) != 0; ++i) t.push_back(static_cast<char>(run->Byte("t", i)));
    EXPECT_EQ(t, "hello");
  }
}

// A write of SP that the start-up does not make moves the hardware stack where the depth
// walk cannot follow: a Sub that took 24 bytes that way compiled "OK" under $stack = 4 and
// overwrote its caller's Local. The depth is not known then, as after an indirect jump:
// the report says so (in the main program's code and in a handler's).
TEST(ProgramStack, AWriteOfSpMakesTheDepthUnknown) {
  struct Form {
    const char* what;
    const char* line;  // the write, from r16 (SPL) or r17 (SPH)
  };
  const Form forms[] = {
      {"out SPL", "out SPL,r16"},
      {"out SPH", "out SPH,r17"},
      {"out by address", "out 0x3D,r16"},
      {"sts by data address", "sts 0x5D,r16"},
      {"sts SPL + 0x20", "sts SPL+0x20,r16"},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.what);
    const std::string write = "$asm\n  in r16,SPL\n  in r17,SPH\n  subi r16,24\n  " + std::string(f.line) + "\n$end asm\n";
    const std::string inSub = "Declare Sub A()\nDim K As Byte\nA()\nEnd\nSub A()\n  Local t As Byte\n" + write +
                              "  t = 1\nEnd Sub\n";
    const std::string inHandler =
        "Declare Interrupt Ovf0()\nDim K As Byte\nK = 1\nEnd\nInterrupt Ovf0()\n" + write + "End Interrupt\n";
    for (const std::string& body : {inSub, inHandler}) {
      const CompiledBasic c = CompileBasic(Head(4) + body);
      EXPECT_EQ(c.error_count, 0) << c.report;
      EXPECT_NE(c.report.find("stack depth not known: $stack not checked\r\n"), std::string::npos) << c.report;
    }
  }
  // The start-up's own writes leave it known; a port written by its name is no write of SP.
  const CompiledBasic plain =
      CompileBasic(Head(32) + "Dim K As Byte\n$asm\n  ldi r16,0x20\n  out SPCR,r16\n  out PORTB,r16\n$end asm\nEnd\n");
  EXPECT_EQ(plain.error_count, 0) << plain.report;
  EXPECT_EQ(plain.report.find("not known"), std::string::npos) << plain.report;
}

// With recursion the depth has no bound the compiler knows, and the report names the
// routine and what one level of it takes on each stack: the user sizes $stack (and the
// SRAM) for the depth expected. One level more takes just that on the chip.
TEST(ProgramStack, RecursionNamesTheRoutineAndWhatALevelTakes) {
  const auto program = [](int n) {
    return Head(120) + "Declare Function Fact(n As Long) As Long\nDim R As Long\nR = Fact(" + std::to_string(n) +
           ")\nPrint R\nEnd\nFunction Fact(n As Long) As Long\n  Local m As Long\n  If n <= 1 Then\n"
           "    Return 1\n  Else\n    m = n - 1\n    Return n * Fact(m)\n  End If\nEnd Function\n";
  };
  const CompiledBasic c = CompileBasic(program(5));
  EXPECT_EQ(c.error_count, 0) << c.report;
  std::smatch m;
  static const std::regex note(
      R"(stack depth not known: \$stack not checked \(recursive FACT takes (\d+) bytes of \$stack and (\d+) bytes below Y at each level\)\r\n)");
  ASSERT_TRUE(std::regex_search(c.report, m, note)) << c.report;
  const int hardware = std::stoi(m[1].str()), frames = std::stoi(m[2].str());
  // (n and m: a frame of 8 bytes)
  EXPECT_EQ(frames, 8);
  SimOptions o;
  o.mcu = "atmega88";
  o.frequency = 8'000'000;
  struct Used {
    int hardware, frames;
  };
  const auto used = [&](int n) {
    auto run = RunBasicWith(program(n), o);
    EXPECT_TRUE(run->ok) << run->Diagnostics().substr(0, 600);
    EXPECT_EQ(run->sim->Output(), n == 5 ? "120\r\n" : "720\r\n");
    const std::uint32_t y = run->sim->RamEnd() - 120;
    const auto lowest = run->sim->LowestWritten(y - 200, y - 1);
    return Used{static_cast<int>(run->sim->DeepestStack()), lowest ? static_cast<int>(y - *lowest) : 0};
  };
  const Used five = used(5), six = used(6);
  EXPECT_EQ(six.hardware - five.hardware, hardware);
  EXPECT_EQ(six.frames - five.frames, frames);
}

// With several recursive routines the note names each, with what one level of it takes on
// each stack (it named one: FACT at 1 byte below Y a level, where RSUM takes 8). Each
// routine's figures are those one level more takes on the chip.
TEST(ProgramStack, RecursionNamesEachRecursiveRoutine) {
  struct Routine {
    const char* name;
    const char* call;  // with N for the depth: its result in R (N = 4, then 5)
    long four, five;
    // One level more takes what the note says (FIB's second call pushes its first result
    // but goes two levels less deep: the note's level is the most a level takes)
    bool exact = true;
  };
  const Routine routines[] = {
      {"FACT", "R = Fact(N)\n", 24, 120},  {"RSUM", "R = Rsum(N)\n", 10, 15},
      {"FIB", "R = Fib(N)\n", 3, 5, false}, {"POWR", "R = Powr(3, N)\n", 81, 243},
      {"CNT", "G = 0\nCnt(N)\nR = G\n", 4, 5}, {"FALL", "Fall(N)\nR = F\n", 4, 5},
  };
  const std::string procedures =
      "Function Fact(n As Byte) As Long\n  If n <= 1 Then\n    Return 1\n  Else\n    Return n * Fact(n - 1)\n"
      "  End If\nEnd Function\n"
      "Function Rsum(n As Long) As Long\n  Local m As Long\n  If n = 0 Then\n    Return 0\n  Else\n    m = n - 1\n"
      "    Return n + Rsum(m)\n  End If\nEnd Function\n"
      "Function Fib(n As Byte) As Word\n  If n < 2 Then\n    Return n\n  Else\n    Return Fib(n - 1) + Fib(n - 2)\n"
      "  End If\nEnd Function\n"
      "Function Powr(b As Word, e As Byte) As Word\n  Local t As Word\n  If e = 0 Then\n    Return 1\n  Else\n"
      "    t = Powr(b, e - 1)\n    Return t * b\n  End If\nEnd Function\n"
      "Sub Cnt(n As Byte)\n  If n > 0 Then\n    Incr G\n    Cnt(n - 1)\n  End If\nEnd Sub\n"
      "Sub Fall(n As Integer)\n  Local x As Float, y As Integer\n  y = n\n  If y > 0 Then\n    F = F + 1\n"
      "    Fall(y - 1)\n  End If\nEnd Sub\n";
  const std::string declarations =
      "Declare Function Fact(n As Byte) As Long\nDeclare Function Rsum(n As Long) As Long\n"
      "Declare Function Fib(n As Byte) As Word\nDeclare Function Powr(b As Word, e As Byte) As Word\n"
      "Declare Sub Cnt(n As Byte)\nDeclare Sub Fall(n As Integer)\n"
      "Dim R As Long, G As Byte, F As Integer, N As Byte\nF = 0\n";
  auto program = [&](const std::string& calls, int n) {
    return Head(120) + declarations + "N = " + std::to_string(n) + "\n" + calls + "End\n" + procedures;
  };
  std::string all;
  for (const Routine& r : routines) all += r.call;
  const CompiledBasic c = CompileBasic(program(all, 4));
  EXPECT_EQ(c.error_count, 0) << c.report;
  ASSERT_NE(c.report.find("stack depth not known: $stack not checked (recursive "), std::string::npos) << c.report;
  SimOptions o;
  o.mcu = "atmega88";
  o.frequency = 8'000'000;
  for (const Routine& r : routines) {
    SCOPED_TRACE(r.name);
    std::smatch m;
    const std::regex figures(std::string("recursive ") + r.name +
                             R"( takes (\d+) bytes of \$stack and (\d+) bytes below Y at each level[;)])");
    ASSERT_TRUE(std::regex_search(c.report, m, figures)) << c.report;
    const int hardware = std::stoi(m[1].str()), frames = std::stoi(m[2].str());
    struct Used {
      int hardware, frames;
    };
    const auto used = [&](int n) {
      auto run = RunBasicWith(program(r.call, n), o);
      EXPECT_TRUE(run->ok) << run->Diagnostics().substr(0, 600);
      EXPECT_EQ(static_cast<long>(run->Long("r")), n == 4 ? r.four : r.five);
      const std::uint32_t y = run->sim->RamEnd() - 120;
      const auto lowest = run->sim->LowestWritten(y - 300, y - 1);
      return Used{static_cast<int>(run->sim->DeepestStack()), lowest ? static_cast<int>(y - *lowest) : 0};
    };
    const Used four = used(4), five = used(5);
    EXPECT_LE(five.hardware - four.hardware, hardware);
    EXPECT_LE(five.frames - four.frames, frames);
    if (r.exact) {
      EXPECT_EQ(five.hardware - four.hardware, hardware);
      EXPECT_EQ(five.frames - four.frames, frames);
    }
  }
}

// A vector the library's own handler takes ($com1's INT0 and OVF0, $rc5's OVF0, $dtmf's
// OVF1) failed in the assembler ("Can't redefine label IntN6") with no source line; it is
// refused at the program's handler declaration, whichever line comes first.
TEST(ProgramStack, AVectorTheLibraryTakesIsRefusedAtItsLine) {
  struct Claim {
    const char* what;
    const char* device;
    const char* lines;
    const char* message;
    int line;
  };
  const Claim claims[] = {
      {"$com1 then OVF0", "tn2313", "$com1 = portb.1, 9600\nDeclare Interrupt Ovf0()\n",
       "Interrupt OVF0 already used by $com1!", 5},
      {"INT0 then $com1", "tn2313", "Declare Interrupt Int0()\n$com1 = portb.1, 9600\n",
       "Interrupt INT0 already used by $com1!", 4},
      {"$rc5 then OVF0", "m8", "$rc5 = portd.2\nDeclare Interrupt Ovf0()\n", "Interrupt OVF0 already used by $rc5!", 5},
      {"OVF1 then $dtmf", "m8", "Declare Interrupt Ovf1()\n$dtmf = portb.1, 20\n",
       "Interrupt OVF1 already used by $dtmf!", 4},
  };
  for (const Claim& c : claims) {
    SCOPED_TRACE(c.what);
    const std::string src = std::string("$device = ") + c.device + "\n$clock = 8\n$stack = 32\n" + c.lines +
                            "Dim K As Byte\nK = 1\nEnd\n";
    const CompiledBasic r = CompileBasic(src);
    EXPECT_TRUE(r.StartsWithError(c.message, c.line)) << r.report;
  }
}

}  // namespace
}  // namespace qbc::test
