// The metastatements whose lines run in the start-up code write registers and bits that
// some chips lack. What a chip lacks is refused at the program's line; a chip that has it
// takes the line, and the start-up code assembles and runs. (Found from the device files:
// a chip "lacks" an option where its file does not name what the option writes.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/basic_program.h"
#include "tests/support/sim_runner.h"

namespace qbc::test {
namespace {

std::string Program(const std::string& device, const std::string& line, const std::string& rest = "") {
  return "$device = " + device + "\n$clock = 8\n$stack = 16\n" + line + "\n" + rest + "End\n";
}

// Each start-up option on chips that lack what it writes (refused at its line, line 4)
// and on chips that have it (the program assembles and runs).
TEST(StartUpOptions, RefusedAtTheLineWhereTheChipLacksWhatTheyWrite) {
  struct Option {
    const char* line;
    const char* message;
    std::vector<const char*> lacking;
    std::vector<const char*> having;
  };
  const std::vector<Option> options = {
      // JTD (the AT90S8515's file names no MCUCSR either: the assembler failed on it)
      {"$jtag", "No JTAG interface on this device!", {"8515", "m8", "m88", "tn13", "tn2313"}, {"m16", "m644", "m128", "m2560"}},
      {"$baud = 9600", "No UART available!", {"tn13", "tn45", "tn84"}, {"m8", "tn2313"}},
      {"$baud1 = 9600", "Not second UART available!", {"m8", "m88"}, {"m128", "m2560"}},
      {"$timer0 = timer , clear", "Unexisting feature!", {"m8", "8515", "tn26"}, {"m16", "m88", "tn13", "tn88"}},
      {"$timer0 = timer , compare = toggle", "Unexisting feature!", {"m8", "tn88"}, {"m16", "m88"}},
      {"$timer0 = timer , async", "Invalid settings!", {"m8", "m88"}, {"m128"}},
      {"$timer1 = timer , compare = toggle", "No Timer1 available!", {"tn13", "2343"}, {"m8", "tn2313"}},
      {"$timer2 = timer , clear", "No Timer2 available!", {"tn2313", "m8515"}, {"m8", "m88"}},
      {"$timer2 = timer , async", "Invalid settings!", {"m128", "m64"}, {"m8", "m88"}},
      {"$watchdog = 2048", "Not valid setting!", {"m88", "tn13"}, {"m8", "m16"}},
      {"$watchdog = 2", "Not valid setting!", {"m8", "m16"}, {"m88", "tn13"}},
      {"$spi = 16 , msb , master , low , low", "No SPI available!", {"tn13", "tn2313"}, {"m8", "m88"}},
      {"$i2c twi , master", "No TWI available!", {"m8515", "m162"}, {"m8", "m88"}},
      {"$dtmf = portb.1 , 10", "No OVF1 interrupt on this device!", {"tn13"}, {"m8"}},
      {"Dim X As Xram Byte", "No external memory bus on this device!", {"m8", "m88"}, {"m8515", "m128"}},
  };
  for (const Option& o : options) {
    for (const char* device : o.lacking) {
      SCOPED_TRACE(std::string(o.line) + " on " + device);
      const CompiledBasic refused = CompileBasic(Program(device, o.line));
      EXPECT_EQ(refused.error_count, 1) << refused.report;
      EXPECT_TRUE(refused.StartsWithError(o.message, 4)) << refused.report;
    }
    for (const char* device : o.having) {
      SCOPED_TRACE(std::string(o.line) + " on " + device);
      const CompiledBasic taken = CompileBasic(Program(device, o.line));
      ASSERT_EQ(taken.error_count, 0) << taken.report;
      const AsmResult assembled = AssembleAsmFile(taken.asm_path);
      EXPECT_TRUE(assembled.ok) << assembled.output;
    }
  }
}

// $jtag before $device is refused at its own line too, once the device is known.
TEST(StartUpOptions, JtagBeforeTheDeviceIsRefusedAtItsLine) {
  const CompiledBasic refused = CompileBasic("$jtag\n$device = 8515\n$clock = 8\n$stack = 16\nEnd\n");
  EXPECT_EQ(refused.error_count, 1) << refused.report;
  EXPECT_TRUE(refused.StartsWithError("No JTAG interface on this device!", 1)) << refused.report;
}

// JTD lies in MCUCSR on the chips whose control and status register holds it (ATmega16 ..
// 128) and in MCUCR on the newer ones (whose MCUSR holds the reset flags alone): the
// start-up code sets it there and leaves the other register as it was. (The start-up code
// wrote MCUCSR on every chip: on the ATmega644 and 2560 that is MCUSR, the reset flags.)
TEST(StartUpOptions, JtagSwitchesJtagOffInTheRegisterThatHoldsJtd) {
  struct Chip {
    const char* device;
    const char* own;    // the register holding JTD
    const char* other;  // the register beside it
  } chips[] = {{"m16", "MCUCSR", "MCUCR"}, {"m128", "MCUCSR", "MCUCR"}, {"m644", "MCUCR", "MCUSR"},
               {"m2560", "MCUCR", "MCUSR"}};
  for (const Chip& c : chips) {
    SCOPED_TRACE(c.device);
    auto run = RunBasic(Program(c.device, "$jtag", std::string("Dim A As Byte , B As Byte\nA = ") + c.own + "\nB = " +
                                                       c.other + "\n"),
                        c.device);
    ASSERT_TRUE(run->ok) << run->Diagnostics();
    EXPECT_EQ(run->Byte("a") & 0x80, 0x80) << c.own;
    EXPECT_EQ(run->Byte("b") & 0x80, 0) << c.other;
  }
}

// Every device file: each start-up option is taken (and its start-up code assembles) or
// refused at its own line; none reaches the assembler as a register the chip lacks.
TEST(StartUpOptions, EveryDeviceTakesOrRefusesEachOptionAtItsLine) {
  const std::vector<std::string> lines = {
      "$jtag",
      "$baud = 9600",
      "$baud1 = 9600",
      "$watchdog = 256",
      "$timer0 = timer , prescale = 8 , clear , compare = toggle",
      "$timer1 = timer , prescale = 8 , clear , compare = toggle",
      "$timer2 = timer , prescale = 8 , clear , compare = toggle",
      "$spi = 16 , msb , master , low , low",
      "$i2c twi , master",
  };
  int devices = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(QBC_BIN_DIR) + "/inc")) {
    const std::string file = entry.path().filename().string();
    if (file.size() <= 7 || file.substr(file.size() - 7) != "def.inc") continue;
    const std::string device = file.substr(0, file.size() - 7);
    SCOPED_TRACE(device);
    std::string head = "$device = " + device + "\n$clock = 8\n$stack = 16\n";
    const CompiledBasic all = CompileBasic(head + [&] {
      std::string text;
      for (const std::string& l : lines) text += l + "\n";
      return text;
    }() + "End\n");
    if (all.report.find("Unsupported Device!") != std::string::npos) continue;
    ++devices;
    // The lines refused: each at its own line (4 and on), with one message each.
    std::string taken;
    int refused = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::string at = "--> Line  " + std::to_string(4 + k) + ")";
      if (all.report.find(at) != std::string::npos)
        ++refused;
      else
        taken += lines[k] + "\n";
    }
    EXPECT_EQ(all.error_count, refused) << all.report;
    const CompiledBasic rest = CompileBasic(head + taken + "End\n");
    ASSERT_EQ(rest.error_count, 0) << rest.report;
    const AsmResult assembled = AssembleAsmFile(rest.asm_path);
    EXPECT_TRUE(assembled.ok) << assembled.output;
  }
  EXPECT_GT(devices, 50);
}

}  // namespace
}  // namespace qbc::test
