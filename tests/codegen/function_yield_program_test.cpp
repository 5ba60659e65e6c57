// Every function that yields a number, stored into every kind of target (a Bit, a Byte, an
// Integer, a Word, a Long, a Float; a Word, a Long and a Float local; a Word and a Long
// element) and taken as the left operand of a sum, on the simulator. Before each store the
// target holds 0xA5 bytes and so do r16..r27, r30 and r31: a value left unwidened in the
// registers, or stored in fewer bytes than the target's, shows as 0xA5 bytes. The devices
// the functions read (a DS18B20 on 1-Wire, a serial EEPROM on I2C, an SPI slave, a key of a
// matrix keypad, an ADC input, the EEPROM) give known values.
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/basic_program.h"
#include "tests/support/ds18b20_model.h"
#include "tests/support/i2c_eeprom_model.h"
#include "tests/support/keypad_model.h"
#include "tests/support/open_drain_line.h"
#include "tests/support/spi_models.h"

namespace qbc::test {
namespace {

// What a function yields, as the program's Byte target reads it or as a number.
enum class YieldKnown : std::uint8_t {
  kValue,        // `value`
  kByteTarget,   // the byte the Byte target read (a flash byte)
  kAddressOfPv,  // the SRAM address of Pv
  kScratchpad,   // the thermometer's first scratchpad byte
};

struct YieldCase {
  const char* call;
  double value;
  const char* before = "";  // statements before each read (a bus transfer begun)
  const char* after = "";
  // Read in as many bytes as the target takes (ReadEE): a Float reads the four bytes the
  // EEPROM holds, not the number.
  bool anyWidth = false;
  YieldKnown known = YieldKnown::kValue;
};

void PrintTo(const YieldCase& c, std::ostream* os) { *os << c.call; }

constexpr std::uint8_t kYieldDeviceByte = 0x91;  // every byte the devices answer with

// The statements that leave junk in `target` (a global or local of `type`) and then in
// the registers the stores and the functions use.
std::string YieldJunk(const std::string& target, const std::string& type) {
  std::string text;
  if (type == "Bit") {
    // (set before, to the other value than the one the case yields where that is known)
  } else if (type == "Float") {
    text = target + " = -1234.5\n";
  } else {
    const std::string bytes = type == "Byte" ? "&HA5" : type == "Long" ? "&HA5A5A5A5" : "&HA5A5";
    text = target + " = " + bytes + "\n";
  }
  text += "$asm\n";
  for (const char* r : {"r16", "r17", "r18", "r19", "r20", "r21", "r22", "r23", "r24", "r25", "r26", "r27", "r30",
                        "r31"})
    text += std::string("  ldi ") + r + ",0xA5\n";
  return text + "$end asm\n";
}

std::string YieldRead(const YieldCase& c, const std::string& target, const std::string& type, const std::string& tail = "") {
  return YieldJunk(target, type) + c.before + target + " = " + c.call + tail + "\n" + c.after;
}

std::string YieldProgram(const YieldCase& c) {
  std::string p =
      "$device = m8\n$clock = 8\n$stack = 48\n"
      "$1wire = portd.7\n$i2c sda = portc.1 , scl = portc.0\n$spi = 16, msb, master, low, low\n"
      "$key rows = portc &h3C, cols = portd &h0F\n"
      "Dim Seed As Byte, Bt As Bit, B As Byte, I As Integer, W As Word, L As Long, F As Float\n"
      "Dim Aw(4) As Word, Al(4) As Long, Sw As Word, Sl As Long, Cw As Word, Cl As Long, Cf As Float\n"
      "Dim Pv As Long, Sb As Byte, Si As Integer, Fv As Float, KeyBeep As Byte, S As String * 8, Hx As String * 4\n"
      "Dim Sq As Long, Tb(4) As Flash Byte, Tw(3) As Flash Word\n"
      "Declare Sub Locals()\n"
      "Tb = 11, 22, 33, 44\nTw = 1000, 2000, 3000\n"
      "Seed = 77 : Pv = &H91 : Sb = &H25 : Si = -300 : Fv = 7.75 : S = \"hello\" : Hx = \"1F4\"\n"
      "Sq = 90000\n"
      "Timer0 = 145 : Timer1 = 300\nStart Adc\nADMUX = &H40\n"
      "$asm\n  ldi r16,0x01\n  out ICR1H,r16\n  ldi r16,0x2C\n  out ICR1L,r16\n$end asm\n";
  p += YieldRead(c, "B", "Byte");
  // the bit the case does not yield, so that a store that takes nothing shows
  const bool odd = c.known == YieldKnown::kValue && (static_cast<std::int64_t>(c.value) & 1) != 0;
  p += std::string("Bt = ") + (odd ? "0" : "1") + "\n" + YieldRead(c, "Bt", "Bit");
  p += YieldRead(c, "I", "Integer") + YieldRead(c, "W", "Word") + YieldRead(c, "L", "Long") + YieldRead(c, "F", "Float");
  p += YieldRead(c, "Aw(2)", "Word") + YieldRead(c, "Al(3)", "Long");
  p += YieldRead(c, "Sw", "Word", " + 1") + YieldRead(c, "Sl", "Long", " + 1");
  p += "Locals()\nEnd\n";
  p += "Sub Locals()\n  Local X As Word, Y As Long, Z As Float\n";
  p += YieldRead(c, "X", "Word") + "Cw = X\n" + YieldRead(c, "Y", "Long") + "Cl = Y\n" + YieldRead(c, "Z", "Float") + "Cf = Z\n";
  return p + "End Sub\n";
}

std::uint32_t YieldFloatBits(float f) { return std::bit_cast<std::uint32_t>(f); }

const YieldCase kYieldCases[] = {
    // the 1-Wire words: presence, and the first scratchpad byte (the temperature's low byte)
    {"1wreset", 1},
    {"1wread", 0, "1wreset\n1wwrite &HCC\n1wwrite &HBE\n", "", false, YieldKnown::kScratchpad},
    {"I2CRead , Nack", kYieldDeviceByte, "I2CStart &HA1\n", "I2CStop\n"},
    {"Spi(&H11)", kYieldDeviceByte},
    {"Key()", 13},
    {"Adc(7)", 1023 * 2000 / 5000},
    {"Adc8(7)", (1023 * 2000 / 5000) >> 2},
    {"ReadEE(10)", kYieldDeviceByte, "", "", true},
    {"Peek(VarPtr(Pv))", kYieldDeviceByte},
    {"Cpeek(0)", 0, "", "", false, YieldKnown::kByteTarget},
    {"VarPtr(Pv)", 0, "", "", false, YieldKnown::kAddressOfPv},
    {"Find8(44, Tb)", 4},
    {"Find16(3000, Tw)", 3},
    {"Asc(S)", 'h'},
    {"Len(S)", 5},
    {"Instr(S, \"ll\")", 3},
    {"Val(\"-300\")", -300},
    {"HexVal(Hx)", 500},
    {"Chr(65)", 65},
    // (its seed the address of Seed, the first variable, which keeps its value)
    {"Rnd()", 0, "Randomize(0)\n", "", false, YieldKnown::kByteTarget},
    {"Abs(Si)", 300},
    {"Bcd(45)", 0x45},
    {"FromBcd(&H45)", 45},
    {"Msb(&H1234)", 0x12},
    {"MakeWord(1, 44)", 300},
    {"Crc8(VarPtr(Pv), 3)", 0, "", "", false, YieldKnown::kByteTarget},
    {"Shift(left, 2, Sb)", 0x94},
    {"Rotate(right, 1, Sb)", 0x92},
    {"Int(Fv)", 7},
    {"Sqr(7)", 49},
    {"Sqrt(Sq)", 300},
    {"Timer0", 145},
    {"Counter1", 300},
    {"Capture1", 300},
};

class FunctionYield : public ::testing::TestWithParam<YieldCase> {};

TEST_P(FunctionYield, EveryTargetTakesTheWholeValue) {
  const YieldCase& c = GetParam();
  KeypadModel pad;
  pad.MatrixKey({'C', 4}, {'D', 1}).ClosedFrom(0);
  std::unique_ptr<OpenDrainLine> wire;
  Ds18b20Model thermometer{0x0000A1B2C3D4, 0x0191};
  I2cEepromModel eeprom({.sda_port = 'C', .sda_bit = 1, .scl_port = 'C', .scl_bit = 0, .mhz = 8});
  eeprom.Memory().fill(kYieldDeviceByte);
  std::unique_ptr<SpiSlaveModel> slave;
  auto run = RunBasic(YieldProgram(c), "atmega8", 40'000'000, [&](SimRunner& sim) {
    pad.Attach(sim);
    wire = std::make_unique<OpenDrainLine>(sim, 'D', 7);
    thermometer.Attach(sim, *wire, 'D', 7, 0, 8);
    eeprom.Attach(sim);
    slave = std::make_unique<SpiSlaveModel>(sim, std::vector<std::uint8_t>(40, kYieldDeviceByte));
    sim.SetAdcReferences(5000, 2500);
    sim.SetAdcInput(7, 2000);
    sim.SetEeprom({kYieldDeviceByte, 0, 0, 0}, 10);
  });
  ASSERT_TRUE(run->ok) << run->Diagnostics();

  double v = c.value;
  if (c.known == YieldKnown::kByteTarget) v = run->Byte("b");
  if (c.known == YieldKnown::kAddressOfPv) v = run->Address("pv");
  if (c.known == YieldKnown::kScratchpad) v = thermometer.Scratchpad()[0];
  const auto whole = static_cast<std::int64_t>(v);
  const auto u32 = static_cast<std::uint32_t>(whole);
  const std::uint32_t floatBits = c.anyWidth ? u32 : YieldFloatBits(static_cast<float>(v));

  EXPECT_EQ(run->Byte("b"), u32 & 0xFF);
  EXPECT_EQ(run->Register(3) & 1, u32 & 1) << "a Bit (bit 0 of r3)";
  EXPECT_EQ(run->Integer("i"), static_cast<std::int16_t>(u32 & 0xFFFF));
  EXPECT_EQ(run->Word("w"), u32 & 0xFFFF);
  EXPECT_EQ(run->Long("l"), u32);
  EXPECT_EQ(run->FloatBits("f"), floatBits);
  EXPECT_EQ(run->Word("aw", 2 * 2), u32 & 0xFFFF) << "Aw(2)";
  EXPECT_EQ(run->Long("al", 3 * 4), u32) << "Al(3)";
  EXPECT_EQ(run->Word("sw"), (u32 + 1) & 0xFFFF) << "a sum worked as a Word";
  EXPECT_EQ(run->Long("sl"), u32 + 1) << "a sum worked as a Long";
  EXPECT_EQ(run->Word("cw"), u32 & 0xFFFF) << "a Word local";
  EXPECT_EQ(run->Long("cl"), u32) << "a Long local";
  EXPECT_EQ(run->FloatBits("cf"), floatBits) << "a Float local";
  for (const std::string& f : thermometer.Faults()) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Functions, FunctionYield, ::testing::ValuesIn(kYieldCases),
                         [](const ::testing::TestParamInfo<YieldCase>& p) {
                           std::string name;
                           for (const char ch : std::string(p.param.call)) {
                             if (ch == '(' || ch == ' ' || ch == ',') break;
                             if (std::isalnum(static_cast<unsigned char>(ch)) != 0) name += ch;
                           }
                           return name;
                         });

}  // namespace
}  // namespace qbc::test
