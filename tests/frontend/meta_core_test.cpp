/*
 * Checks how one "$" configuration line is read. Most tests build a fresh CompilerFixture, load
 * the line as the whole source and call ParseMetaStatement. They then inspect the configuration
 * fields, the number-format and UART cells, the start-up lines in cfg.InitCodeLines, the error
 * count and the report text. The watchdog tests load a real device file first, because the
 * prescaler bits and the control register depend on the chip. Where a test reads TokText() as
 * "<EOL>", the parse must have consumed the rest of the line. The last test fills the 33-line
 * start-up table and expects compilation to stop.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "compiler/base/compile_failure.h"
#include "compiler/driver/meta_statement.h"
#include "compiler/frontend/device_loader.h"
#include "compiler/frontend/number_format_cells.h"
#include "compiler/frontend/uart_cells.h"
#include "tests/support/basic_program.h"
#include "tests/support/compiler_fixture.h"
#include "tests/support/test_dirs.h"
#include "tests/support/sim_runner.h"

namespace qbc {
namespace {

// Parses one "$" line (the fixture reads it as the first line of the source).
void Meta(test::CompilerFixture& f, const std::string& line) {
  // The line is the entire source, so the parse starts at its first token.
  f.LoadSource(line + "\n");
  ParseMetaStatement(f.st);
}

std::vector<std::string> InitLines(const CompilerState& st) {
  std::vector<std::string> lines;
  // The table holds 33 entries, and an empty entry ends the lines written so far. Reading stops at
  // the first gap, so the result lists only what has been written.
  for (int i = 0; i < 33 && !st.cfg.InitCodeLines[i].empty(); ++i) lines.push_back(st.cfg.InitCodeLines[i]);
  return lines;
}

TEST(MetaCore, ClockStackAndSimpleWords) {
  struct Case {
    const char* line;
    float clock;
  } clocks[] = {{"$clock = 8", 8.0f}, {"$clock = 7.3728", 7.3728f}, {"$clock = 7,3728", 7.3728f}, {"$clock = x", 0.0f}};
  // Each case gets its own fixture, so one clock line cannot leave state behind for the next. A
  // decimal comma ("7,3728") is read like a point, and a non-number ("x") leaves the frequency at
  // 0.
  for (const Case& c : clocks) {
    test::CompilerFixture f;
    Meta(f, c.line);
    EXPECT_FLOAT_EQ(f.st.cfg.CrystalFrequency, c.clock) << c.line;
    EXPECT_EQ(f.st.TokText(), "<EOL>") << c.line;
  }
  test::CompilerFixture s;
  Meta(s, "$stack = 32");
  EXPECT_EQ(s.st.cfg.StackSize, "32");
  EXPECT_EQ(s.st.TokText(), "<EOL>");
  test::CompilerFixture bad;
  Meta(bad, "$stack = nothing");
  EXPECT_NE(bad.report.Text().find("Must be numeric constant"), std::string::npos);
  EXPECT_EQ(bad.st.cfg.StackSize, "");

  test::CompilerFixture j;
  Meta(j, "$jtag");
  EXPECT_TRUE(j.st.cfg.JtagOff);
  test::CompilerFixture a;
  Meta(a, "$angles = degrees");
  EXPECT_NE(a.report.Text().find("Deegrees or Radians!"), std::string::npos);
  test::CompilerFixture u;
  Meta(u, "$frobnicate = 5, 6");
  EXPECT_NE(u.report.Text().find("Unknown settings!"), std::string::npos);
  EXPECT_EQ(u.st.TokText(), "<EOL>");  // the rest of the line is not taken for a statement
}

// A stack size is a whole number of bytes: a fraction or an exponent is refused at its
// line, once. Each compiled OK and the assembler then refused the start-up's "sbiw yl,40.5",
// naming no line of the source.
TEST(MetaCore, AStackOfNoWholeNumberIsRefusedAtItsLine) {
  for (const char* stack : {"40.5", "1.5E1", "15e0", "S"}) {
    const test::CompiledBasic c = test::CompileBasic(std::string("$device = m88\n$clock = 8\nConst S = 20.5\n$stack = ") +
                                                     stack + "\nDim B As Byte\nB = 1\nEnd\n");
    EXPECT_EQ(c.error_count, 1) << stack << "\n" << c.report;
    EXPECT_TRUE(c.StartsWithError("Must be numeric constant: a whole number of bytes", 4)) << stack << "\n" << c.report;
  }
}

// For a period the device lacks, such as 2 on the m8 or 2048 on the m88, the four lines are still
// written with prescaler bits 0, and one error is counted.
TEST(MetaCore, WatchdogLines) {
  struct Case {
    bool newMega;
    const char* period;
    const char* first;
    const char* second;
    bool error;
  } cases[] = {
      {false, "2048", "zl,0x1f", "zl,0x17", false},
      {false, "16", "zl,0x18", "zl,0x10", false},
      {false, "2", "zl,0x18", "zl,0x10", true},
      {true, "2", "zl,0x18", "zl,0x10", false},
      {true, "256", "zl,0x1f", "zl,0x17", false},
      // WDP3 is bit 5 of WDTCSR: 512 is WDP3 alone, 1024 is WDP3 and WDP0.
      {true, "512", "zl,0x38", "zl,0x30", false},
      {true, "1024", "zl,0x39", "zl,0x31", false},
      {true, "2048", "zl,0x18", "zl,0x10", true},
  };
  for (const Case& c : cases) {
    // the m88's watchdog has WDP3, the m8's three prescaler bits
    test::CompilerFixture f;
    f.st.env.InstallDir = test::BinDir();
    ASSERT_TRUE(LoadDeviceFile(f.st, c.newMega ? "m88" : "m8"));
    f.st.out.Clear();
    Meta(f, std::string("$watchdog = ") + c.period);
    // The m88 writes WDTCSR with sts and the m8 writes WDTCR with out; the test expects both
    // writes of each pair to use the same instruction.
    const std::string store = c.newMega ? "\t\tsts\t\tWDTCSR,zl" : "\t\tout\t\tWDTCR,zl";
    // The two values of each pair differ only in bit 0x08. For example, 1024 on the m88 gives 0x18
    // | WDP3 (0x20) | WDP0 (0x01) = 0x39, then 0x31.
    EXPECT_EQ(InitLines(f.st), (std::vector<std::string>{std::string("\t\tldi\t\t") + c.first, store,
                                                        std::string("\t\tldi\t\t") + c.second, store}))
        << c.period;
    EXPECT_EQ(f.st.ErrorCount, c.error ? 1 : 0) << c.period;
    // A single $watchdog line takes four start-up lines.
    EXPECT_EQ(f.st.expr.ConfigScratch, 4);
  }
}

// The watchdog's prescaler bits and register come from the device file: WDP3 (ten periods,
// WDTCSR) on the m328p and the ATtiny2313 too, three bits in WDTCR on the m325 family;
// each register written where it lies.
TEST(MetaCore, WatchdogWhereTheFilePutsIt) {
  struct Case {
    const char* device;
    const char* period;
    const char* store;
  } cases[] = {
      {"m328p", "1024", "\t\tldi\t\tzl,0x39\r\n\t\tsts\t\tWDTCSR,zl\r\n"},
      {"tn2313", "512", "\t\tldi\t\tzl,0x38\r\n\t\tout\t\tWDTCSR,zl\r\n"},
      {"m325", "2048", "\t\tldi\t\tzl,0x1f\r\n\t\tsts\t\tWDTCR,zl\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    const test::BasResult r = test::CompileBas("$device = " + std::string(c.device) +
                                               "\n$clock = 8\n$stack = 16\n$watchdog = " + c.period + "\nEnd\n");
    ASSERT_TRUE(r.ok) << r.report;
    std::ifstream in(r.asm_path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The assembly file uses CRLF line endings, so the expected load-and-store pair is matched as
    // one string containing "\r\n".
    EXPECT_NE(text.find(c.store), std::string::npos) << text;
  }
}

TEST(MetaCore, LeadCharAndFormat) {
  test::CompilerFixture f;
  Meta(f, "$leadchar = \" \"");
  EXPECT_EQ(f.st.Cells<NumberFormatCells>().LeadChar, 32);
  EXPECT_EQ(f.st.Cells<NumberFormatCells>().FormatDigits, 0);
  test::CompilerFixture g;
  Meta(g, "$leadchar = \"0\", format(scientific, 3)");
  EXPECT_EQ(g.st.Cells<NumberFormatCells>().LeadChar, '0');
  // In scientific format the digit count stays 0, and only the number of decimals (3) is stored.
  EXPECT_EQ(g.st.Cells<NumberFormatCells>().FormatDigits, 0);
  EXPECT_EQ(g.st.Cells<NumberFormatCells>().FormatDecimals, 3);
  EXPECT_EQ(g.st.ErrorCount, 0) << g.report.Text();
  test::CompilerFixture h;
  Meta(h, "$leadchar = \"*\", format(5, 2)");
  EXPECT_EQ(h.st.Cells<NumberFormatCells>().FormatDigits, 5);
  EXPECT_EQ(h.st.Cells<NumberFormatCells>().FormatDecimals, 2);
  EXPECT_EQ(h.st.TokText(), "<EOL>");
  // places beyond a byte are refused (300 was 44)
  for (const char* line : {"$leadchar = \"*\", format(300, 2)", "$leadchar = \"*\", format(5, &H100)"}) {
    test::CompilerFixture beyond;
    Meta(beyond, line);
    // 300 and &H100 (256) are each one more than a byte can hold in some form and are refused with
    // one error.
    EXPECT_EQ(beyond.st.ErrorCount, 1) << line << beyond.report.Text();
    EXPECT_NE(beyond.report.Text().find("Must be from 0 to 255!"), std::string::npos) << line;
  }
  test::CompilerFixture e;
  Meta(e, "$leadchar = \"\"");
  EXPECT_NE(e.report.Text().find("Must be one Char String!"), std::string::npos);
}

TEST(MetaCore, TerminatorsAreTwoHexDigits) {
  struct Case {
    const char* line;
    const char* digits;
  } cases[] = {{"$inputtermchar = (&h0D)", "0D"}, {"$inputtermchar = (&hd)", "0D"}, {"$inputtermchar = (13)", "0D"},
               {"$inputtermchar = (\"#\")", "23"},   {"$inputtermchar = (&b1010)", "0A"},
               {"$inputtermchar = (&h00FF)", "FF"}};
  // The terminator is stored as two uppercase hex digits, whatever form the line gives it in. &hd
  // and 13 both give "0D", "#" gives its ASCII code 0x23, &b1010 gives "0A", and &h00FF drops its
  // leading zeros to give "FF".
  for (const Case& c : cases) {
    test::CompilerFixture f;
    Meta(f, c.line);
    EXPECT_EQ(f.st.Cells<UartCells>().InputTermChar, c.digits) << c.line;
    EXPECT_TRUE(f.st.Cells<UartCells>().InputTermCharSet);
    EXPECT_EQ(f.st.ErrorCount, 0) << c.line << f.report.Text();
  }
  test::CompilerFixture p;
  Meta(p, "$printtermchar = (&h0A)");
  EXPECT_EQ(p.st.Cells<UartCells>().PrintTermChar, "0A");
  EXPECT_TRUE(p.st.Cells<UartCells>().PrintTermCharSet);
  // Each terminator has its own flag, so setting the print terminator leaves the input one unset.
  EXPECT_FALSE(p.st.Cells<UartCells>().InputTermCharSet);
  test::CompilerFixture bad;
  Meta(bad, "$inputtermchar = (x)");
  EXPECT_FALSE(bad.st.Cells<UartCells>().InputTermCharSet);
  EXPECT_EQ(bad.st.ErrorCount, 1);
  // A code beyond a byte is no character (its low byte was taken), nor is &x (it was 0).
  for (const char* line : {"$inputtermchar = (&h10D)", "$inputtermchar = (269)", "$inputtermchar = (&hFFFF)",
                           "$inputtermchar = (&x0D)"}) {
    test::CompilerFixture beyond;
    Meta(beyond, line);
    EXPECT_FALSE(beyond.st.Cells<UartCells>().InputTermCharSet) << line;
    EXPECT_EQ(beyond.st.ErrorCount, 1) << line << beyond.report.Text();
  }
}

TEST(MetaCore, FullStartUpTableEndsTheCompilation) {
  test::CompilerFixture f;
  // All eight lines go through one fixture, so the start-up lines add up: 8 × 4 = 32 of the 33
  // entries are used.
  for (int i = 0; i < 8; ++i) {
    Meta(f, "$watchdog = 16");
  }
  EXPECT_EQ(f.st.expr.ConfigScratch, 32);
  // A ninth $watchdog needs four more entries but only one is free, so it throws instead of
  // writing.
  EXPECT_THROW(Meta(f, "$watchdog = 16"), CompilationStopped);
  // " 1." requires this to be the first error in the report, which means the first eight lines
  // were accepted without error.
  EXPECT_NE(f.report.Text().find(" 1. Too many $watchdog, $spi and $timer settings (33 start-up lines)! ("),
            std::string::npos)
      << f.report.Text();
}

}  // namespace
}  // namespace qbc
