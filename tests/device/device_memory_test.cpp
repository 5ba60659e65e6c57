// Every device file's memory against what the build's assembler (AvrAsm32, which runs avra
// with the file's ".device") takes for the chip: the whole flash, SRAM and EEPROM the file
// gives assemble, also where the file is included by its name alone, a word or a byte
// beyond any of them is refused, and on a chip of up to 4096 words an rcall round the end
// of the flash is written as the chip runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "compiler/frontend/device_loader.h"
#include "tests/support/compiler_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/sim_runner.h"
#include "tests/support/test_dirs.h"

namespace qbc {
namespace {

struct Assembled {
  bool ok = false;
  std::string output;
  std::string hex;  // the .hex's text
};

// AvrAsm32 on `text` as <dir>/<name>.asm.
Assembled AvrAsm32(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string base = dir + "/" + name;
  test::WriteFile(base + ".asm", text);
  const test::CommandResult r =
      test::RunShell("cd \"" + dir + "\" && \"" + test::BinDir() + "/inc/AvrAsm32\" -w \"" + name + ".asm\" 2>&1");
  Assembled a;
  a.output = r.output;
  a.ok = r.status == 0 && std::filesystem::exists(base + ".hex");
  if (a.ok) a.hex = test::ReadFile(base + ".hex");
  return a;
}

// The words of an Intel hex text by their addresses (in words).
std::map<long, long> HexWords(const std::string& hex) {
  std::map<long, long> words;
  long upper = 0;
  for (std::size_t at = hex.find(':'); at != std::string::npos; at = hex.find(':', at + 1)) {
    auto byte = [&](long i) { return std::stol(hex.substr(at + 1 + 2 * static_cast<std::size_t>(i), 2), nullptr, 16); };
    const long count = byte(0), offset = byte(1) << 8 | byte(2), type = byte(3);
    if (type == 2) upper = (byte(4) << 8 | byte(5)) << 4;
    if (type == 0)
      for (long i = 0; i + 1 < count; i += 2) words[(upper + offset + i) / 2] = byte(5 + i) << 8 | byte(4 + i);
  }
  return words;
}

// An rcall's offset; none for another word.
std::optional<long> RcallOffset(long word) {
  if ((word & 0xf000) != 0xd000) return std::nullopt;
  return (word & 0x800) != 0 ? (word & 0xfff) - 0x1000 : word & 0xfff;
}

// The chip's memory as the compiler reads its device file.
struct Chip {
  std::string name;
  long flashWords = 0;
  long ramStart = 0, ramEnd = 0;  // RamEnd 0: no SRAM
  long eepromBytes = 0;
};

// What is wrong with the assembler's take on the chip's memory; empty when nothing is.
std::string Probe(const Chip& c, const std::string& dir) {
  std::string wrong;
  const bool ram = c.ramEnd > 0;
  // (a compiled program includes the device file by its path, a user's document by its
  // name: both are the installation's file, with its symbols)
  const std::string head = ".include \"" + test::BinDir() + "/inc/" + c.name + "def.inc\"\n.cseg\n.org 0\n";
  const std::string shortHead = ".include \"" + c.name + "def.inc\"\n.equ sizes = FLASHEND + RAMSTART + RAMEND\n"
                                ".cseg\n.org 0\n";
  // The whole of each memory. An rcall from the first word to the last reaches it round
  // the end of a flash of up to 4096 words.
  const bool wraps = c.flashWords <= 4096;
  std::string whole = shortHead + (wraps ? "first: rcall last\n" : "first: nop\n") + ".org " +
                      std::to_string(c.flashWords - 1) + "\nlast: nop\n";
  if (ram) whole += ".dseg\n.org " + std::to_string(c.ramStart) + "\n.byte " + std::to_string(c.ramEnd - c.ramStart + 1) + "\n";
  if (c.eepromBytes > 0) whole += ".eseg\n.org 0\n.byte " + std::to_string(c.eepromBytes) + "\n";
  const Assembled fits = AvrAsm32(dir, c.name + "-whole", whole);
  if (!fits.ok) {
    wrong += "its whole memory is refused: flash " + std::to_string(c.flashWords) + " words, SRAM " +
             std::to_string(c.ramStart) + ".." + std::to_string(c.ramEnd) + ", EEPROM " + std::to_string(c.eepromBytes) +
             " bytes\n" + fits.output;
  } else if (wraps) {
    // (the program counter runs round at the end of the flash)
    const std::optional<long> k = RcallOffset(HexWords(fits.hex)[0]);
    if (!k || ((1 + *k) % c.flashWords + c.flashWords) % c.flashWords != c.flashWords - 1)
      wrong += "the rcall round the end of the flash does not reach its last word\n";
  }
  // One word or byte beyond.
  const std::pair<const char*, std::string> beyond[] = {
      {"flash", head + "nop\n.org " + std::to_string(c.flashWords) + "\nnop\n"},
      {"SRAM", head + "nop\n.dseg\n.org " + std::to_string(ram ? c.ramStart : 0x60) + "\n.byte " +
                   std::to_string(ram ? c.ramEnd - c.ramStart + 2 : 1) + "\n"},
      {"EEPROM", head + "nop\n.eseg\n.org 0\n.byte " + std::to_string(c.eepromBytes + 1) + "\n"},
  };
  for (const auto& [what, text] : beyond) {
    const Assembled a = AvrAsm32(dir, c.name + "-beyond-" + what, text);
    if (a.ok || a.output.find(": error:") == std::string::npos)
      wrong += std::string("a byte or word beyond its ") + what + " is taken\n" + a.output;
  }
  return wrong;
}

TEST(DeviceMemory, TheAssemblerTakesEachChipsMemoryAndNoMore) {
  std::vector<Chip> chips;
  for (const std::string& name : test::InstalledDevices()) {
    if (name.rfind("90s", 0) == 0) continue;  // the same files as the AT90S parts' by number
    test::CompilerFixture f;
    f.st.env.InstallDir = test::BinDir();
    ASSERT_TRUE(LoadDeviceFile(f.st, name)) << name;
    const DeviceProfile& p = f.st.dev;
    chips.push_back({name, p.FlashEnd / 2, p.RamStart, p.RamEnd, p.EepromEnd});  // (EepromEnd: its size)
  }
  ASSERT_GE(chips.size(), 60u);
  // (some 250 runs of the assembler: in a few threads)
  const std::string dir = test::MakeTempDir("memory");
  std::vector<std::string> wrong(chips.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < std::clamp(std::thread::hardware_concurrency(), 1u, 8u); ++t)
    threads.emplace_back([&] {
      for (std::size_t i; (i = next++) < chips.size();) wrong[i] = Probe(chips[i], dir);
    });
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < chips.size(); ++i) EXPECT_EQ(wrong[i], "") << chips[i].name;
}

// A chip's name as its maker writes it: the letters after its number in capitals (m328p ->
// m328P, tn2313a -> tn2313A, 90s2313 -> 90S2313).
std::string MakersSpelling(std::string name) {
  for (std::size_t i = name.find_first_of("0123456789"); i < name.size(); ++i)
    name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  return name;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// What is wrong with a document that includes the chip's device file by its name alone,
// written in each of `spellings`; empty when nothing is. Each reads the installation's file
// (its RAMSTART, an SRAM buffer there) and so gives one .hex, `run` (<dir>/<run>.hex); the
// memory check is made (a buffer one byte beyond is refused).
std::string ProbeSpellings(const Chip& c, const std::vector<std::string>& spellings, const std::string& dir,
                           std::string& run) {
  const bool ram = c.ramEnd > 0;
  const std::string body =
      ".equ sizes = FLASHEND + RAMSTART + RAMEND\n.cseg\n.org 0\n" +
      std::string(ram ? "  ldi r26, low(buf)\n  ldi r27, high(buf)\n  ldi r16, low(RAMSTART)\n  st X+, r16\n"
                        "  ldi r16, high(RAMSTART)\n  st X, r16\n"
                      : "") +
      "end: rjmp end\n" + (ram ? ".dseg\n.org RAMSTART\nbuf: .byte 2\n" : "");
  std::string wrong, hex;
  for (std::size_t i = 0; i < spellings.size(); ++i) {
    const std::string name = c.name + "-spelt-" + std::to_string(i);
    const Assembled a = AvrAsm32(dir, name, ".include \"" + spellings[i] + "\"\n" + body);
    if (!a.ok) {
      wrong += ".include \"" + spellings[i] + "\" is refused\n" + a.output;
    } else if (hex.empty()) {
      hex = a.hex;
      run = name;
    } else if (a.hex != hex) {
      wrong += ".include \"" + spellings[i] + "\" gives another .hex than \"" + spellings[0] + "\"\n";
    }
  }
  if (ram && !spellings.empty()) {
    const Assembled beyond = AvrAsm32(dir, c.name + "-spelt-beyond",
                                      ".include \"" + spellings[0] + "\"\n.cseg\n  nop\n.dseg\n.org RAMSTART\n.byte " +
                                          std::to_string(c.ramEnd - c.ramStart + 2) + "\n");
    if (beyond.ok || beyond.output.find(": error:") == std::string::npos)
      wrong += "a byte beyond its SRAM is taken after .include \"" + spellings[0] + "\"\n" + beyond.output;
  }
  return wrong;
}

// What is wrong with the program `run` of ProbeSpellings on the simulator: it must end in
// its loop with RAMSTART in its buffer, which lies at RAMSTART.
std::string RunSpelt(const Chip& c, const std::string& dir, const std::string& run) {
  test::SimRunner sim({.mcu = c.name});
  if (!sim.Load(dir + "/" + run + ".hex", dir + "/" + run + ".map")) return sim.Error() + "\n";
  const test::SimStop stop = sim.Run();
  const std::optional<std::uint32_t> buf = sim.Symbol("buf");
  if (stop != test::SimStop::EndLoop || buf != static_cast<std::uint32_t>(c.ramStart) ||
      sim.Sram(*buf) != (c.ramStart & 0xff) || sim.Sram(*buf + 1) != c.ramStart >> 8)
    return std::string("on the simulator: ") + test::SimStopName(stop) + ", the buffer not at RAMSTART holding it\n";
  return "";
}

// A device file included by its name alone, in capitals, as the chip's maker writes it
// (m328Pdef.inc, as avra's own file is named) or with a capital first letter, is the
// installation's file, on every chip.
TEST(DeviceMemory, AShortIncludeReadsTheInstallationsDeviceFileWhateverItsCase) {
  std::vector<std::pair<Chip, std::vector<std::string>>> chips;
  for (const std::string& name : test::InstalledDevices()) {
    test::CompilerFixture f;
    f.st.env.InstallDir = test::BinDir();
    ASSERT_TRUE(LoadDeviceFile(f.st, name)) << name;
    const DeviceProfile& p = f.st.dev;
    // (the maker's spelling, and it with a capital first letter, where it is not the name)
    const std::string makers = MakersSpelling(name);
    std::string capital = makers;
    capital[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capital[0])));
    std::vector<std::string> spellings{Upper(name) + "DEF.INC"};
    if (makers != name)
      for (const std::string& spelt : {makers + "def.inc", capital + "def.inc"})
        if (std::find(spellings.begin(), spellings.end(), spelt) == spellings.end()) spellings.push_back(spelt);
    chips.push_back({{name, p.FlashEnd / 2, p.RamStart, p.RamEnd, p.EepromEnd}, spellings});
  }
  ASSERT_GE(chips.size(), 60u);
  const auto spelt = [&](const std::string& file) {
    return std::any_of(chips.begin(), chips.end(), [&](const auto& c) {
      return std::find(c.second.begin(), c.second.end(), file) != c.second.end();
    });
  };
  // (the names the chips' makers write, as avra's own files are named)
  for (const char* file : {"m328Pdef.inc", "tn13Adef.inc", "tn2313Adef.inc", "tn24Adef.inc", "tn44Adef.inc",
                           "M16DEF.INC", "Tn13Adef.inc"})
    EXPECT_TRUE(spelt(file)) << file;
  const std::string dir = test::MakeTempDir("spelt");
  std::vector<std::string> wrong(chips.size()), runs(chips.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < std::clamp(std::thread::hardware_concurrency(), 1u, 8u); ++t)
    threads.emplace_back([&] {
      for (std::size_t i; (i = next++) < chips.size();)
        wrong[i] = ProbeSpellings(chips[i].first, chips[i].second, dir, runs[i]);
    });
  for (std::thread& t : threads) t.join();
  int simulated = 0;
  for (std::size_t i = 0; i < chips.size(); ++i) {
    const Chip& c = chips[i].first;
    if (!runs[i].empty() && c.ramEnd > 0 && test::SimulatorHasCore(c.name)) {
      wrong[i] += RunSpelt(c, dir, runs[i]);
      ++simulated;
    }
    EXPECT_EQ(wrong[i], "") << c.name;
  }
  EXPECT_GE(simulated, 20);
}

// A program of more than 2048 words for the ATmega8515 (4096 words): calls of a Sub from
// both ends of the flash, one of them reaching it only round the end, build with qbc and
// run (on the ATmega8's model: the same flash and program counter).
TEST(DeviceMemory, AnM8515ProgramCallsRoundTheEndOfItsFlash) {
  std::string source = "$device = m8515\n$clock = 8\n$stack = 32\nDim A As Byte , B As Word\nDeclare Sub Bump()\n"
                       "A = 0\nB = 0\nBump()\n";
  for (int i = 0; i < 200; ++i) source += "B = B + 1\n";
  source += "Bump()\nEnd\nSub Bump()\n  A = A + 1\nEnd Sub\n";
  const test::BasResult built = test::CompileBas(source);
  ASSERT_TRUE(built.ok) << built.report;

  // The calls as the .hex encodes them: one goes round the end of the flash.
  const std::map<long, long> words = HexWords(test::ReadFile(built.hex_path));
  int round = 0;
  for (const auto& [at, word] : words)
    if (const std::optional<long> k = RcallOffset(word); k && (at + 1 + *k < 0 || at + 1 + *k >= 4096)) ++round;
  ASSERT_FALSE(words.empty());
  EXPECT_GT(words.rbegin()->first, 2048);
  EXPECT_GE(round, 1);

  test::SimRunner sim({.mcu = "atmega8"});
  ASSERT_TRUE(sim.Load(built.hex_path, built.map_path)) << sim.Error();
  EXPECT_EQ(sim.Run(), test::SimStop::EndLoop);
  EXPECT_EQ(sim.Sram(*sim.Symbol("a")), 2);
  EXPECT_EQ(sim.Sram(*sim.Symbol("b")) | sim.Sram(*sim.Symbol("b") + 1) << 8, 200);
}

}  // namespace
}  // namespace qbc
