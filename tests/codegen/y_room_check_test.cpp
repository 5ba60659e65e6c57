// The room below Y each body's code takes is read from the finished text and held against
// what the generators noted for it (every program the tests compile is checked so). Here a
// note is taken away after the compilation, as a generator that forgot it would have left
// the count, and the check run again over the program's text: each is caught. Programs
// whose code the walk of Y follows whole come out with their count exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "compiler/base/compile_failure.h"
#include "compiler/base/report.h"
#include "compiler/base/state.h"
#include "compiler/codegen/call_graph.h"
#include "compiler/codegen/handlers/handler_finish.h"
#include "compiler/codegen/y_room.h"
#include "compiler/codegen/y_room_check.h"
#include "compiler/driver/driver.h"
#include "tests/support/run_command.h"
#include "tests/support/test_dirs.h"

namespace qbc::test {
namespace {

struct Kept {
  std::unique_ptr<CompilerState> st = std::make_unique<CompilerState>();
  ReportSink report;
};

void Compile(Kept& k, const std::string& source) {
  const std::string dir = MakeTempDir("y_room_check");
  const std::string install = dir + "/install";
  std::filesystem::create_directories(install);
  std::error_code ec;
  std::filesystem::create_directory_symlink(BinDir() + "/inc", install + "/inc", ec);
  WriteFile(install + "/tmp.tmp", source);
  WriteFile(dir + "/prog.bas", source);
  k.st->report = &k.report;
  k.st->env.CheckYRoom = true;
  CompileProgram(*k.st, dir + "/prog.bas", install + "/");
}

// The check over the program's text as it was written: the failure's words, empty for none.
std::string CheckAgain(CompilerState& st) {
  const CodeMap code = ProgramCodeMap(st);
  try {
    CheckYRoomAgainstText(st, code);
  } catch (const CompileFailure& failure) {
    return failure.what();
  }
  return "";
}

const std::string kHead = "$device = m88\n$clock = 8\n$baud = 9600\n$stack = 32\n";

TEST(YRoomCheck, ANoteTakenAwayIsCaught) {
  struct Case {
    const char* what;
    std::string source;
    std::function<void(CompilerState&)> forget;
    const char* failure;
  };
  const Case cases[] = {
      {"the scratch of a string assignment that reads its target",
       kHead + "Dim S As String * 100\nS = \"ab\"\nS = \"x\" + S\nEnd\n",
       [](CompilerState& st) { st.Cells<YRoomCells>().Own.erase(kMainProgram); },
       "Internal error: the room below Y of the main program is counted as 0 bytes, its code takes 101"},
      {"the arguments pushed below a call inside another call's arguments",
       kHead + "Declare Function F(a As Long, b As Long) As Long\nDeclare Function G(n As Long) As Long\n"
               "Dim R As Long\nR = F(100000, G(5))\nEnd\n"
               "Function F(a As Long, b As Long) As Long\n  Return a + b\nEnd Function\n"
               "Function G(n As Long) As Long\n  Local t As Long\n  t = n\n  Return t\nEnd Function\n",
       [](CompilerState& st) {
         for (CallGraphCells::Call& c : st.Cells<CallGraphCells>().Calls) c.YBelow = 0;
       },
       "Internal error: the room below Y of the main program at its call of G is counted as 4 bytes, its code "
       "takes 8"},
      {"the copies of two Mid terms compared",
       kHead + "Dim S1 As String * 20, S2 As String * 20\nS1 = \"abc\"\nS2 = S1\n"
               "If Mid(S1, 1, 2) = Mid(S2, 2) Then S1 = \"\"\nEnd\n",
       [](CompilerState& st) { st.Cells<YRoomCells>().Moves.clear(); },
       "Internal error: the room below Y of the main program cannot be read from its code (a move of Y by a "
       "register's count the compiler did not note: sub\t\tyl,r20)"},
      {"the text a number routine leaves below a Sub's Y",
       kHead + "Declare Sub P(v As Long)\nP(-5)\nEnd\nSub P(v As Long)\n  Print v\nEnd Sub\n",
       [](CompilerState& st) { st.Cells<YRoomCells>().Own.clear(); },
       "Internal error: the room below Y of P is counted as 0 bytes, its code takes 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kept k;
    Compile(k, c.source);
    ASSERT_EQ(k.st->ErrorCount, 0) << k.report.Text();
    // As compiled: the code takes no more than the count.
    EXPECT_EQ(CheckAgain(*k.st), "");
    EXPECT_EQ(k.st->Cells<YRoomCells>().WalkedOwn.count(kMainProgram), 1u);
    EXPECT_EQ(RoomBelowY(*k.st, kMainProgram), YRoom(*k.st, kMainProgram));
    c.forget(*k.st);
    EXPECT_EQ(CheckAgain(*k.st), c.failure);
  }
}

// The calls an On .. Sub makes through its table are walked as the others are (the walk
// ended at the table's jump: what they take below Y was held against no count), in the
// main program and in a Sub whose frame lies below its Y.
TEST(YRoomCheck, TheCallsThroughAnOnSubTableAreWalked) {
  Kept k;
  Compile(k, kHead + "Declare Sub P()\nDeclare Sub Q()\nDeclare Sub R()\nDim K As Byte\nK = 1\nOn K P(), Q()\n"
                     "R()\nEnd\nSub P()\n  K = 0\nEnd Sub\nSub Q()\n  Local t As Byte\n  t = K\nEnd Sub\n"
                     "Sub R()\n  Local u As Long\n  u = K\n  On K Q(), P()\nEnd Sub\n");
  ASSERT_EQ(k.st->ErrorCount, 0) << k.report.Text();
  const std::vector<CallGraphCells::Call>& calls = k.st->Cells<CallGraphCells>().Calls;
  ASSERT_EQ(calls.size(), 5u);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(k.st->Cells<YRoomCells>().WalkedCalls.count(static_cast<int>(i)), 1u);
  }
}

// The program's own lines that move Y ($asm) leave the room below Y unknown to the
// compiler: the build report says so, as for a write of SP (the program below wrote 36
// bytes over an array and compiled "OK" with no note). Lines that only read Y, or write a
// frame's bytes at or above it, change nothing.
TEST(YRoomCheck, TheProgramsOwnLinesThatMoveYLeaveTheDepthUnknown) {
  const std::string head = kHead + "Declare Sub A()\nDim Arr(40) As Byte, K As Byte\nA()\nEnd\nSub A()\n  Local t As Byte\n";
  const std::string moves[] = {"  sbiw yl,40\n  st Y,r16\n  adiw yl,40\n", "  st -Y,r16\n  ld r16,Y+\n",
                               "  push yl\n  pop yl\n", "  subi yl,40\n  sbci yh,0\n  subi yl,-40\n  sbci yh,-1\n",
                               // (a name of the program's own for one of Y's registers)
                               ".def ylow = r28\n  push ylow\n  pop ylow\n"};
  for (const std::string& m : moves) {
    SCOPED_TRACE(m);
    Kept k;
    Compile(k, head + "$asm\n" + m + "$end asm\n  t = 1\nEnd Sub\n");
    EXPECT_EQ(k.st->ErrorCount, 0) << k.report.Text();
    EXPECT_NE(k.report.Text().find("stack depth not known: $stack not checked\r\n"), std::string::npos)
        << k.report.Text();
  }
  const std::string reads[] = {"  mov r16,yl\n  ldd r16,Y+0\n  std Y+0,r16\n", "  movw r16,yl\n  st Y,r16\n"};
  for (const std::string& r : reads) {
    SCOPED_TRACE(r);
    Kept k;
    Compile(k, head + "$asm\n" + r + "$end asm\n  t = 1\nEnd Sub\n");
    EXPECT_EQ(k.st->ErrorCount, 0) << k.report.Text();
    EXPECT_EQ(k.report.Text().find("not known"), std::string::npos) << k.report.Text();
  }
}

// The check holds the compiler's counts, never the program's own lines: a line of $asm that
// names Y first and is no instruction (a word avra refuses, also from a macro) is left to
// the assembler, which refuses it as it does without the check, and a multiplication of
// Y's registers (which writes r0:r1 alone) changes nothing below Y.
TEST(YRoomCheck, TheProgramsOwnLinesAreNeverTheCompilersFault) {
  const std::string head = kHead + "Declare Sub A()\nDim K As Byte\nA()\nEnd\nSub A()\n  Local t As Byte\n";
  struct Case {
    const char* lines;
    bool assembles;
  } cases[] = {
      {"  foo r28\n", false},
      {"  foo r29, r16\n", false},
      {"here_a: bar yl\n", false},
      {".def ylow = r28\n  foo ylow\n", false},
      {".macro twice\n  foo @0\n  foo @0\n.endm\n  twice r28\n", false},
      {"  mul r28, r16\n  mul r16, yh\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const std::string source = head + "$asm\n" + c.lines + "$end asm\n  t = 1\nEnd Sub\n";
    Kept k;
    Compile(k, source);
    EXPECT_EQ(k.st->ErrorCount, 0) << k.report.Text();
    EXPECT_EQ(k.report.Text().find("Internal error"), std::string::npos) << k.report.Text();
    if (c.assembles) {
      EXPECT_EQ(k.report.Text().find("not known"), std::string::npos) << k.report.Text();
    }

    // The build: the assembler's word, with the check as without it.
    const std::string dir = MakeTempDir("y_room_asm");
    WriteFile(dir + "/prog.bas", source);
    const CommandResult run = RunShell("QBC_CHECK_Y_ROOM=1 \"" + BinDir() + "/qbc\" \"" + dir + "/prog.bas\"");
    EXPECT_EQ(run.status == 0, c.assembles) << run.output;
    EXPECT_EQ(run.output.find("Internal error"), std::string::npos) << run.output;
    if (!c.assembles) {
      EXPECT_NE(run.output.find("Unknown mnemonic/macro"), std::string::npos) << run.output;
    }
  }
}

}  // namespace
}  // namespace qbc::test
