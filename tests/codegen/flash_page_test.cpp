// Flash reads on chips whose flash reaches past 64 KB go through RAMPZ. Every read sets it
// for itself, and an interrupt handler gives the interrupted code its RAMPZ back: the main
// program copies a text from a table above 64 KB while a Timer0 handler reads and searches
// tables in the first 64 KB; searches and character reads find their entries whatever an
// earlier read left in RAMPZ.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "compiler/base/report.h"
#include "compiler/base/state.h"
#include "compiler/driver/driver.h"
#include "tests/support/basic_program.h"
#include "tests/support/sim_runner.h"
#include "tests/support/test_dirs.h"

namespace qbc::test {
namespace {

// Places everything after it above the first 64 KB of flash (word address 0x8100).
const char* kFarPage = "$asm\n.ORG 0x8100\n$end asm\n";

// `handler`: whether the Timer0 overflow interrupt is enabled (the same program without
// it must give the same results).
std::string CopyWhileHandlerReads(const std::string& device, bool handler) {
  std::string p = "$device = " + device + "\n$clock = 8\n$stack = 64\n";
  p += "Dim Nm(3) As Flash String, Lowb(4) As Flash Byte, Loww(3) As Flash Word\n";
  p += "Dim S As String * 20, Want As String * 20, Bad As Word, N As Word, Ticks As Word\n";
  p += "Dim Hb As Byte, Hf As Word, Hw As Word, Hbad As Word\n";
  p += "Declare Interrupt Ovf0()\n$timer0 = timer, prescale = 8\n";
  p += "Want = \"far away text\"\nBad = 0\nTicks = 0\nHbad = 0\n";
  if (handler) p += "Enable Ovf0\n";
  p += "Enable Interrupts\nStart Timer0\n";
  p += "For N = 1 To 1500\n  S = Nm(1)\n  If S <> Want Then Bad = Bad + 1\nNext\n";
  p += "Disable Interrupts\nEnd\n";
  p += "Interrupt Ovf0(), Save All\n  Ticks = Ticks + 1\n  Hb = Lowb(2)\n  Hf = Find8(44, Lowb)\n";
  p += "  Hw = Find16(3000, Loww)\n  If Hb <> 33 Then Hbad = Hbad + 1\n  If Hf <> 4 Then Hbad = Hbad + 1\n";
  p += "  If Hw <> 2 Then Hbad = Hbad + 1\nEnd Interrupt\n";
  p += "Lowb = 11, 22, 33, 44\nLoww = 1000, 3000, 5000\n";
  p += kFarPage;
  p += "Nm = \"first\", \"far away text\", \"third\"\n";
  return p;
}

TEST(FlashPage, MainCopiesAFarTextWhileTheHandlerReadsLowTables) {
  for (const char* device : {"m2560", "m128"}) {
    for (bool handler : {true, false}) {
      SCOPED_TRACE(std::string(device) + (handler ? " with the handler" : " without the handler"));
      auto run = RunBasic(CopyWhileHandlerReads(device, handler), device, 40'000'000);
      ASSERT_TRUE(run->ok) << run->Diagnostics();
      EXPECT_EQ(run->Word("bad"), 0);
      EXPECT_EQ(run->Word("hbad"), 0);
      EXPECT_EQ(run->Word("n"), 1501);
      if (handler) {
        EXPECT_GT(run->Word("ticks"), 300);  // the handler fired all through the copies
      } else {
        EXPECT_EQ(run->Word("ticks"), 0);
      }
    }
  }
}

// Each search follows a read of a table on the other side of 64 KB, which leaves RAMPZ
// pointing at the wrong page for it.
TEST(FlashPage, SearchesSetTheirOwnPage) {
  for (const char* device : {"m2560", "m128"}) {
    SCOPED_TRACE(device);
    std::string p = std::string("$device = ") + device + "\n$clock = 8\n$stack = 64\n";
    p += "Dim Far8(3) As Flash Byte, Far16(3) As Flash Word, Low8(3) As Flash Byte, Low16(3) As Flash Word\n";
    p += "Dim B As Byte, W As Word, Res1 As Word, Res2 As Word, Res3 As Word, Res4 As Word\n";
    p += "B = Low8(0)\nRes1 = Find8(165, Far8)\n";
    p += "W = Low16(0)\nRes2 = Find16(43981, Far16)\n";
    p += "B = Far8(0)\nRes3 = Find8(90, Low8)\n";
    p += "W = Far16(0)\nRes4 = Find16(4660, Low16)\n";
    p += "End\n";
    p += "Low8 = 60, 75, 90\nLow16 = 1111, 4660, 2222\n";
    p += kFarPage;
    p += "Far8 = 12, 13, 165\nFar16 = 43981, 9, 10\n";
    auto run = RunBasic(p, device);
    ASSERT_TRUE(run->ok) << run->Diagnostics();
    EXPECT_EQ(run->Word("res1"), 3);
    EXPECT_EQ(run->Word("res2"), 1);
    EXPECT_EQ(run->Word("res3"), 3);
    EXPECT_EQ(run->Word("res4"), 2);
  }
}

// Asc of a text above 64 KB at a position read from a table below it.
TEST(FlashPage, AscKeepsTheTextsPageWhileThePositionIsRead) {
  for (const char* device : {"m2560", "m128"}) {
    SCOPED_TRACE(device);
    std::string p = std::string("$device = ") + device + "\n$clock = 8\n$stack = 64\n";
    p += "Dim Far As Flash String, Pos(3) As Flash Byte, A As Byte, B As Byte, K As Byte\n";
    p += "A = Asc(Far, Pos(1))\nK = 2\nB = Asc(Far, Pos(K))\nEnd\n";
    p += "Pos = 1, 3, 4\n";
    p += kFarPage;
    p += "Far = \"xyzw\"\n";
    auto run = RunBasic(p, device);
    ASSERT_TRUE(run->ok) << run->Diagnostics();
    EXPECT_EQ(run->Byte("a"), 'z');
    EXPECT_EQ(run->Byte("b"), 'w');
  }
}

// Asc of a text that runs across 64 KB: the characters after the boundary are read from
// the next page (the text starts four bytes below it).
TEST(FlashPage, AscReadsOnAcrossTheBoundary) {
  for (const char* device : {"m2560", "m128"}) {
    SCOPED_TRACE(device);
    std::string p = std::string("$device = ") + device + "\n$clock = 8\n$stack = 64\n";
    p += "Dim Far As Flash String, A As Byte, B As Byte, C As Byte, D As Byte, K As Byte\n";
    p += "A = Asc(Far, 4)\nB = Asc(Far, 5)\nK = 8\nC = Asc(Far, K)\nD = Asc(Far, 1)\nEnd\n";
    p += "$asm\n.ORG 0x7FFE\n$end asm\n";
    p += "Far = \"abcdefgh\"\n";
    auto run = RunBasic(p, device);
    ASSERT_TRUE(run->ok) << run->Diagnostics();
    EXPECT_EQ(run->Byte("a"), 'd');
    EXPECT_EQ(run->Byte("b"), 'e');
    EXPECT_EQ(run->Byte("c"), 'h');
    EXPECT_EQ(run->Byte("d"), 'a');
  }
}

// ---- the m103: elpm without Z+ --------------------------------------------------------
//
// The ATmega103 reads flash with the bare elpm (into r0) only, Z stepped by adiw, which
// carries into no RAMPZ. simavr has no m103; its instruction set is that of an ATmega128
// without mul, movw, lpm Rd,Z+ and elpm Rd,Z+, and RAMPZ is the same I/O register 0x3B on
// both. So each program is compiled for the m103 (and assembled: avra refuses every
// instruction the m103 lacks) and for an m128 whose definition file says it has that core
// ("m128core"): the flash reads of the two are the same lines (the outputs differ only in
// the chip's name and where its SRAM starts), and the m128core program runs on the
// simulator's ATmega128 with the object read lying across 64 KB.

// An installation folder whose inc/ holds the build's definition files and m128core's.
std::string InstallWithM103Core() {
  static const std::string install = [] {
    const std::string dir = MakeTempDir("m103core") + "/install";
    std::filesystem::create_directories(dir + "/inc");
    for (const auto& f : std::filesystem::directory_iterator(BinDir() + "/inc"))
      std::filesystem::create_symlink(f.path(), dir + "/inc/" + f.path().filename().string());
    std::string text = ReadFile(BinDir() + "/inc/m128def.inc");
    for (const char* core : {"MUL", "MOVW", "LPM_ZINC", "ELPM_ZINC"}) {
      const std::string has = std::string(".equ CORE_") + core + " = (1)";
      const std::size_t at = text.find(has);
      EXPECT_NE(at, std::string::npos) << has;
      if (at != std::string::npos) text.replace(at, has.size(), std::string(".equ CORE_") + core + " = (0)");
    }
    WriteFile(dir + "/inc/m128coredef.inc", text);
    return dir;
  }();
  return install;
}

struct Compiled {
  int errors = 0;
  std::string report;
  std::string asmPath;
  std::string text;
};

Compiled CompileWithM103Core(const std::string& source) {
  const std::string install = InstallWithM103Core();
  const std::string dir = MakeTempDir("m103prog");
  WriteFile(install + "/tmp.tmp", source);
  WriteFile(dir + "/prog.bas", source);
  auto st = std::make_unique<CompilerState>();
  ReportSink report;
  st->report = &report;
  CompileProgram(*st, dir + "/prog.bas", install + "/");
  Compiled c{st->ErrorCount, report.Text(), dir + "/prog.asm", ReadFile(dir + "/prog.asm")};
  return c;
}

// The flash reads of an output: each elpm line with the six lines after it.
std::vector<std::string> FlashReads(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<std::string> reads;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].find("elpm") == std::string::npos) continue;
    std::string read;
    for (std::size_t j = k; j < std::min(lines.size(), k + 7); ++j) read += lines[j] + "\n";
    reads.push_back(read);
  }
  return reads;
}

// Objects that start below 64 KB and end above it: a Long and a Float element, the entries
// Find8 and Find16 step through, a text copied, measured, compared and searched for among
// others, the table of texts it lies in. `org` is the word address the object starts at.
TEST(FlashPage, M103ReadsObjectsAcrossTheBoundaryWhole) {
  struct Want {
    const char* variable;
    int offset;
    int bytes;  // 1, 2 or 4, read low byte first
    std::uint32_t value;
  };
  struct Case {
    const char* what;
    const char* org;
    std::string dims;
    std::string work;
    std::string data;
    std::vector<Want> want;
  };
  const std::string texts = "Dim S As String * 12, N As Byte, Hit As Byte\n";
  const Case cases[] = {
      {"a Long element", "0x7FFF", "Dim Tl(2) As Flash Long, L As Long, M As Long, K As Byte\n",
       "K = 0\nL = Tl(K)\nM = Tl(1)\n", "Tl = 305419896, -2\n", {{"l", 0, 4, 305419896u}, {"m", 0, 4, 0xFFFFFFFEu}}},
      {"a Float element", "0x7FFF", "Dim Tf(2) As Flash Float, F As Float, G As Float, K As Byte\n",
       "K = 0\nF = Tf(K)\nG = Tf(1)\n", "Tf = 1.5, -2.25\n", {{"f", 0, 4, 0x3FC00000u}, {"g", 0, 4, 0xC0100000u}}},
      {"Find16 entries", "0x7FFD", "Dim Tw(5) As Flash Word, A As Word, B As Word\n",
       "A = Find16(4660, Tw)\nB = Find16(77, Tw)\n", "Tw = 1, 2, 3, 4660, 77\n", {{"a", 0, 2, 4}, {"b", 0, 2, 5}}},
      {"Find8 entries", "0x7FFF", "Dim Tb(4) As Flash Byte, A As Word, B As Word\n",
       "A = Find8(3, Tb)\nB = Find8(4, Tb)\n", "Tb = 1, 2, 3, 4\n", {{"a", 0, 2, 3}, {"b", 0, 2, 4}}},
      {"a text", "0x7FFE", "Dim Far As Flash String\n" + texts,
       "S = Far\nN = Len(Far)\nHit = 0\nIf S = Far Then Hit = 1\n", "Far = \"abcdefgh\"\n",
       {{"s", 0, 4, 0x64636261u}, {"s", 4, 4, 0x68676665u}, {"s", 8, 1, 0}, {"n", 0, 1, 8}, {"hit", 0, 1, 1}}},
      {"a table of texts", "0x7FFE", "Dim Nm(3) As Flash String\n" + texts, "S = Nm(2)\nN = Len(Nm(1))\n",
       "Nm = \"abc\", \"defgh\", \"ijkl\"\n", {{"s", 0, 4, 0x6C6B6A69u}, {"s", 4, 1, 0}, {"n", 0, 1, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto program = [&](const char* device) {
      return std::string("$device = ") + device + "\n$clock = 8\n$stack = 64\n" + c.dims + c.work + "End\n$asm\n.ORG " +
             c.org + "\n$end asm\n" + c.data;
    };
    const CompiledBasic m103 = CompileBasic(program("m103"));
    ASSERT_EQ(m103.error_count, 0) << m103.report;
    const AsmResult assembled103 = AssembleAsmFile(m103.asm_path);
    ASSERT_TRUE(assembled103.ok) << assembled103.output;

    const Compiled core = CompileWithM103Core(program("m128core"));
    ASSERT_EQ(core.errors, 0) << core.report;
    EXPECT_EQ(FlashReads(core.text), FlashReads(m103.asm_text));
    EXPECT_FALSE(FlashReads(core.text).empty());
    const AsmResult assembled = AssembleAsmFile(core.asmPath);
    ASSERT_TRUE(assembled.ok) << assembled.output;
    SimRunner sim(SimOptions{.mcu = "atmega128", .frequency = 8000000});
    ASSERT_TRUE(sim.Load(assembled.hex_path, assembled.map_path)) << sim.Error();
    ASSERT_EQ(sim.Run(), SimStop::EndLoop);
    for (const Want& w : c.want) {
      const auto at = sim.Symbol(w.variable);
      ASSERT_TRUE(at.has_value()) << w.variable;
      const std::uint32_t address = *at + static_cast<std::uint32_t>(w.offset);
      const std::uint32_t got = w.bytes == 4 ? sim.SramLong(address) : w.bytes == 2 ? sim.SramWord(address) : sim.Sram(address);
      EXPECT_EQ(got, w.value) << w.variable << "+" << w.offset;
    }
  }
}

}  // namespace
}  // namespace qbc::test
