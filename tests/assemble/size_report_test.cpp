// The report of the assembler step: error list or size line, in the report box's formats.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ide/pipeline/assembler_report.h"
#include "ide/pipeline/build_command.h"
#include "tests/support/compiler_fixture.h"
#include "tests/support/stub_assembler.h"
#include "tests/support/test_dirs.h"

namespace qbc {
namespace {

// A "[.cseg]" line as AvrAsm32 prints it: the byte count in the 7 characters that start
// 40 characters after the "[".
std::string SegmentLine(long bytes) {
  // The 64-byte buffer holds the 47 characters the format yields for counts of up to seven digits,
  // plus the terminator.
  char line[64];
  // The label is left-justified to 40 columns, so the count is right-aligned in the 7 columns
  // after it; for 1000 bytes those are "   1000".
  std::snprintf(line, sizeof line, "%-40s%7ld", "[.cseg] 0x000000 0x000000", bytes);
  return std::string(line) + "\r\n";
}

struct SizeCase {
  const char* what;
  long bytes;
  bool compiled;
  int flash, ramStart, ramEnd;
  const char* stack;
  int systemBytes, userBytes;
  const char* expected;  // appended to the report
};

// Worked rows: 1000 bytes give 500 words; (8192-1000)/8192 is 87.79%, shown as 87.8; the free SRAM
// is 607-96-32-10-20 = 449. The negative row gives 223-96-100-40-27 = -40.
TEST(SizeReport, Formats) {
  // 351/400 is 87.75% and 349/400 is 87.25%; their rows expect 87.8 and 87.2. With RamStart 0 the
  // row expects 607-97-10 = 500.
  const SizeCase cases[] = {
      {"the usual report", 1000, true, 8192, 96, 607, "32", 10, 20,
       "Code size        : 500 words, 87.8% FLASH free, aprox 449 SRAM bytes free"},
      {"odd byte count", 1001, false, 0, 0, 0, "", 0, 0, "Code size        : 500.5 words"},
      {"code that fills the flash exactly", 8192, true, 8192, 96, 1119, "32", 0, 0,
       "Code size        : 4096 words, 0% FLASH free, aprox 991 SRAM bytes free"},
      {"one byte more", 8193, true, 8192, 96, 1119, "32", 0, 0, "  --->  Ops, generated code  4096.5 is too big!"},
      {"too big only after a compilation", 8194, false, 8192, 96, 1119, "32", 0, 0,
       "Code size        : 4097 words, 0% FLASH free, aprox 991 SRAM bytes free"},
      {"negative free SRAM", 100, true, 8192, 96, 223, "100", 40, 27,
       "Code size        : 50 words, 98.8% FLASH free, aprox-40 SRAM bytes free"},
      {"87.25 rounds to even", 51, true, 400, 96, 607, "0", 0, 0,
       "Code size        : 25.5 words, 87.2% FLASH free, aprox 511 SRAM bytes free"},
      {"87.75 rounds to even", 49, true, 400, 96, 607, "0", 0, 0,
       "Code size        : 24.5 words, 87.8% FLASH free, aprox 511 SRAM bytes free"},
      {"no RAMSTART: SRAM from 97", 2, true, 8192, 0, 607, "10", 0, 0,
       "Code size        : 1 words, 100% FLASH free, aprox 500 SRAM bytes free"},
  };
  // Each row gets a fresh fixture, so no device or symbol value carries over from the row before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::CompilerFixture f;
    f.st.dev.FlashEnd = c.flash;
    f.st.dev.RamStart = c.ramStart;
    f.st.dev.RamEnd = c.ramEnd;
    f.st.cfg.StackSize = c.stack;
    f.st.sym.SystemVarBytes = static_cast<std::int16_t>(c.systemBytes);
    f.st.sym.UserVarBytes = static_cast<std::int16_t>(c.userBytes);
    ReportSink report;
    report.SetText("Assembling ....  : DONE\r\n");
    // Only the .cseg count decides the size line; the .dseg line's 12 bytes change nothing in the
    // expected texts.
    std::string output = "AvrAsm32 (avra) prog.asm\r\nSegment usage (bytes):\r\n" + SegmentLine(c.bytes) +
                         "[.dseg] 0x000000 0x000000                   12\r\n";
    ExtractResult r = ExtractErrors(f.st, c.compiled, output, report);
    // The size line is appended to the existing text with no line end after it.
    EXPECT_EQ(report.Text(), std::string("Assembling ....  : DONE\r\n") + c.expected);
    EXPECT_EQ(r.errorLines, 0);
    // tooBig must be true exactly for the rows whose expected text holds "too big", and only the
    // one with compiled true does.
    EXPECT_EQ(r.tooBig, std::string(c.expected).find("too big") != std::string::npos);
  }
}

// The free SRAM of the size line is the room the memory check leaves: a program at the
// check's limit has none. It left out the frames below Y, the handlers' stack and the cells
// the link step adds, and read "aprox 13 SRAM bytes free" where nothing was free.
TEST(SizeReport, FreeSramIsWhatTheMemoryCheckLeaves) {
  const std::string install = test::MakeTempDir("sram install");
  test::MakeInstallation(install);
  const std::string dir = test::MakeTempDir("sram document");
  const std::string head = "$device = tn2313\r\n$clock = 8\r\n$stack = 32\r\n$baud = 9600\r\n";
  // A Sub whose Long local it prints: its frame and the number's text lie below Y.
  const std::string sub = "Declare Sub Show()\r\nShow()\r\nEnd\r\nSub Show()\r\n  Local L As Long\r\n  L = 7\r\n"
                          "  Print L\r\nEnd Sub\r\n";
  // The arrays that fill the SRAM to the check's limit.
  constexpr int kPadLimit = 95;
  // The Sub's frame and the printed number's text take the 16 bytes between the two pad limits.
  constexpr int kPadSubLimit = 79;
  struct Case {
    const char* what;
    int pad;
    bool withSub;
    const char* free;
  };
  const Case cases[] = {
      {"at the limit", kPadLimit, false, "aprox 0 SRAM bytes free"},
      {"five bytes short of it", kPadLimit - 5, false, "aprox 5 SRAM bytes free"},
      {"frames and texts below Y, at the limit", kPadSubLimit, true, "aprox 0 SRAM bytes free"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same program with the pad size varied, so the limit case and the one-byte-over case
    // differ only in the array size.
    const auto program = [&](int pad) {
      return head + "Dim Pad(" + std::to_string(pad) + ") As Byte\r\nPad(1) = 1\r\n" +
             (c.withSub ? sub : std::string("End\r\n"));
    };
    test::CompilerFixture f;
    ReportSink report;
    // The report is streamed on failure to show why the build did not succeed.
    EXPECT_EQ(RunBuildCommand(f.st, {install, dir + "/p.bas"}, program(c.pad), report), 0) << report.Text();
    const std::string& text = report.Text();
    const std::string free = c.free;
    ASSERT_GE(text.size(), free.size()) << text;
    EXPECT_EQ(text.substr(text.size() - free.size()), free) << text;
    // Only rows at the limit also check that one more pad byte is refused.
    if (free != "aprox 0 SRAM bytes free") continue;
    // One byte more and the check refuses the program.
    test::CompilerFixture more;
    ReportSink refused;
    EXPECT_EQ(RunBuildCommand(more.st, {install, dir + "/p.bas"}, program(c.pad + 1), refused), 1);
    // The refusal names the byte count one over the limit the check keeps.
    EXPECT_NE(refused.Text().find("(129 of 128 bytes)!"), std::string::npos) << refused.Text();
  }
}

// Only lines holding ": error:" are listed, numbered from 1 and ended with CRLF even when the
// input used LF alone or had no line end; warnings are dropped. The size line is added after
// errors only when the code is too big.
TEST(SizeReport, ErrorLinesAreNumberedAndNoSizeFollows) {
  struct Case {
    const char* what;
    std::string output;
    std::string expected;
  } cases[] = {
      {"two errors, a size line after them",
       "AvrAsm32 (avra) p.asm\r\np.asm(3): error: Unknown mnemonic: frob\r\np.asm(4): warning: odd\r\n"
       "/x y/p.asm(9): error: Undefined symbol: zz\r\n" + SegmentLine(10),
       " 1.  p.asm(3): error: Unknown mnemonic: frob\r\n 2.  /x y/p.asm(9): error: Undefined symbol: zz\r\n"},
      {"an error on the first line", "p.asm(1): error: bad\r\nmore\r\n", " 1.  p.asm(1): error: bad\r\n"},
      {"an error line without a line end", "x\r\np.asm(2): error: last", " 1.  p.asm(2): error: last\r\n"},
      {"lines that end in LF alone", "p.asm(3): error: a\np.asm(4): error: b\nlast line\n",
       " 1.  p.asm(3): error: a\r\n 2.  p.asm(4): error: b\r\n"},
      {"code too big for the flash: the assembler's reason, then the size",
       "p.asm: error: Segment start above allowed high address: 0x1000 code\r\n" + SegmentLine(8194),
       " 1.  p.asm: error: Segment start above allowed high address: 0x1000 code\r\n"
       "  --->  Ops, generated code  4097 is too big!"},
      {"no error and no size line", "something else\r\n", " 1.  AvrAsm32: error: the assembler gave no result\r\n"},
      {"empty output (the assembler did not run)", "", " 1.  AvrAsm32: error: the assembler gave no result\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::CompilerFixture f;
    f.st.dev.FlashEnd = 8192;
    ReportSink report;
    ExtractResult r = ExtractErrors(f.st, true, c.output, report);
    EXPECT_EQ(report.Text(), c.expected);
    // Every row, including empty output, counts as failed: with no size line a single error of its
    // own is reported.
    EXPECT_GT(r.errorLines, 0);
  }
}

// WriteNumber puts a space before a non-negative number where the minus sign would go. ReadNumber
// skips leading blanks, ignores blanks between digits (so " \t-1 2.5x" reads as -12.5), stops at
// the first other character, and gives 0 when no digit is found.
TEST(SizeReport, NumbersAreWrittenAndReadAsTheReportBoxDoes) {
  EXPECT_EQ(WriteNumber(12), " 12");
  EXPECT_EQ(WriteNumber(-40), "-40");
  EXPECT_EQ(WriteNumber(0), " 0");
  EXPECT_EQ(WriteNumber(500.5), " 500.5");
  EXPECT_EQ(WriteNumber(87.8f), " 87.8");
  EXPECT_EQ(ReadNumber("     46"), 46);
  EXPECT_EQ(ReadNumber(" \t-1 2.5x"), -12.5);
  EXPECT_EQ(ReadNumber("abc"), 0);
  EXPECT_EQ(ReadNumber(""), 0);
}

}  // namespace
}  // namespace qbc
