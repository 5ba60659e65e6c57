// $timer0 and $timer2 on the classic and the newer megas, assembled and run: the control
// registers are the device's own (TCCR0A/TCCR0B, TCCR2A/TCCR2B beyond the I/O space on
// the newer chips), the waveform and output bits land where the chip has them, and the
// clock select the configuration gives makes the timer count at that prescale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

struct Chip {
  const char* device;
  const char* mcu;
  bool split;  // TCCR2A/TCCR2B instead of TCCR2
};

const Chip kChips[] = {{"m8", "atmega8", false},        {"m48", "atmega48", true},     {"m88", "atmega88", true},
                       {"m168", "atmega168", true},     {"m644", "atmega644", true},   {"m1280", "atmega1280", true},
                       {"m2560", "atmega2560", true}};

// Timer2 in phase-correct PWM with OC2(A) on: the bit count 9 selects clk/8, 10 clk/32. The
// simulator does not count in phase-correct PWM, so the program then clears the waveform
// bits (normal mode, the clock select kept), runs a short loop and reads TCNT2, well before
// the count overflows: the count follows the cycles run at the configured prescale.
TEST(MetaTimerSim, Timer2CountsAtItsPrescaleOnEveryChip) {
  struct Setting {
    const char* bits;
    int prescale;
    std::uint8_t classic, a, b;  // TCCR2 on the classic chips; TCCR2A, TCCR2B on the newer ones
  } settings[] = {{"9", 8, 0x62, 0x81, 0x02}, {"10", 32, 0x63, 0x81, 0x03}};
  for (const Chip& c : kChips) {
    for (const Setting& s : settings) {
      SCOPED_TRACE(std::string(c.device) + " pwm " + s.bits);
      const std::string normalMode = c.split ? "TCCR2A = 0\n" : "TCCR2 = TCCR2 And 7\n";
      auto run = RunBasic(std::string("$device = ") + c.device + "\n$clock = 8\n$stack = 32\n$timer2 = pwm, " + s.bits +
                              ", normal\nDim t As Byte, i As Byte, a As Byte, b As Byte\n" +
                              (c.split ? "a = TCCR2A : b = TCCR2B\n" : "a = TCCR2\n") + normalMode +
                              "For i = 1 To 40\nNext\nt = TCNT2\nEnd\n",
                          c.mcu);
      ASSERT_TRUE(run->ok) << run->Diagnostics();
      if (c.split) {
        EXPECT_EQ(run->Byte("a"), s.a);
        EXPECT_EQ(run->Byte("b"), s.b);
      } else {
        EXPECT_EQ(run->Byte("a"), s.classic);
      }
      // (simavr's ATmega8 Timer2 does not divide by 32: its register value is checked above)
      if (!c.split && s.prescale == 32) continue;
      // (the start-up code and the register reads before the switch take under 60 cycles)
      const long expected = static_cast<long>(run->sim->Cycles() / static_cast<std::uint64_t>(s.prescale));
      ASSERT_LT(expected, 250) << "the count must not have overflowed";
      EXPECT_LE(std::labs(static_cast<long>(run->Byte("t")) - expected), 60 / s.prescale + 1)
          << "TCNT2 " << static_cast<int>(run->Byte("t")) << " after " << run->sim->Cycles() << " cycles";
    }
  }
}

// Timer0's waveform and output bits go to TCCR0A where the chip has no TCCR0.
TEST(MetaTimerSim, Timer0ControlRegisterOnTheNewerMegas) {
  for (const Chip& c : kChips) {
    if (std::string(c.device) == "m8") continue;  // no PWM on its Timer0
    SCOPED_TRACE(c.device);
    auto run = RunBasic(std::string("$device = ") + c.device +
                            "\n$clock = 8\n$stack = 32\n$timer0 = fastpwm, pwma = normal, pwmb = inverted\n"
                            "Dim a As Byte\na = TCCR0A\nEnd\n",
                        c.mcu);
    ASSERT_TRUE(run->ok) << run->Diagnostics();
    EXPECT_EQ(run->Byte("a"), 179);
  }
}

// On the chips with TCCR0A/TCCR0B the mode and compare-output bits of the classic layout
// land in TCCR0A (WGM01 WGM00, OC0A's pair) and the clock select in TCCR0B.
TEST(MetaTimerSim, Timer0BitsWhereTheNewerMegasHaveThem) {
  struct Setting {
    const char* line;
    std::uint8_t a, b;
  } settings[] = {
      {"timer, compare = toggle, clear", 0x42, 0}, {"pwm, normal", 0x81, 0},
      {"pwm, inverted, clear", 0xC3, 0},           {"pwm, normal, compare = disconnect", 0x01, 0},
      {"counter, falling, compare = set", 0xC0, 2}, {"fastpwm, pwma = normal, pwmb = inverted", 0xB3, 0},
  };
  for (const char* chip : {"m88", "m2560"}) {
    for (const Setting& s : settings) {
      SCOPED_TRACE(std::string(chip) + ": " + s.line);
      auto run = RunBasic(std::string("$device = ") + chip + "\n$clock = 8\n$stack = 32\n$timer0 = " + s.line +
                              "\nDim a As Byte, b As Byte\na = TCCR0A : b = TCCR0B\nEnd\n",
                          chip);
      ASSERT_TRUE(run->ok) << run->Diagnostics();
      EXPECT_EQ(run->Byte("a"), s.a);
      EXPECT_EQ(run->Byte("b"), s.b);
    }
  }
}

// The classic chips keep Timer0's mode, output and clock bits in TCCR0 itself (FOC0 WGM00
// COM01 COM00 WGM01 CS02..CS00): fast PWM is WGM00 and WGM01, and pwma is the output mode of
// OC0, their only output.
TEST(MetaTimerSim, Timer0BitsWhereTheClassicMegasHaveThem) {
  struct Setting {
    const char* line;
    std::uint8_t tccr0;
  } settings[] = {
      {"fastpwm, pwma = normal", 0x68}, {"fastpwm, pwma = inverted", 0x78}, {"fastpwm", 0x48},
      {"pwm, normal", 0x60},            {"timer, compare = toggle, clear", 0x18},
  };
  for (const char* chip : {"m16", "m32"}) {
    for (const Setting& s : settings) {
      SCOPED_TRACE(std::string(chip) + ": " + s.line);
      auto run = RunBasic(std::string("$device = ") + chip + "\n$clock = 8\n$stack = 32\n$timer0 = " + s.line +
                              "\nDim a As Byte\na = TCCR0\nEnd\n",
                          std::string("atmega") + (chip + 1));
      ASSERT_TRUE(run->ok) << run->Diagnostics();
      EXPECT_EQ(run->Byte("a"), s.tccr0);
    }
  }
}

// Timer0 set to clear on compare match, then given a clock: it counts from 0 to OCR0A and
// starts again, raising the compare flag. (simavr also raises the overflow flag at that
// wrap, so the flag does not tell the modes apart; the count does.)
TEST(MetaTimerSim, Timer0ClearsOnCompareMatchOnTheNewerMegas) {
  for (const Chip& c : kChips) {
    if (!c.split) continue;
    SCOPED_TRACE(c.device);
    auto run = RunBasic(std::string("$device = ") + c.device +
                            "\n$clock = 8\n$stack = 32\n$timer0 = timer, compare = toggle, clear\n"
                            "Dim t As Byte, m As Byte, f As Byte, i As Byte\n"
                            "OCR0A = 99 : TIFR0 = 255 : TCCR0B = 1\n"
                            "m = 0\nFor i = 1 To 200\n  t = TCNT0\n  If t > m Then m = t\nNext\nf = TIFR0\nEnd\n",
                        c.mcu);
    ASSERT_TRUE(run->ok) << run->Diagnostics();
    ASSERT_GT(run->sim->Cycles(), 1000u) << "the loop ran past several compare periods";
    EXPECT_LE(run->Byte("m"), 99) << "the count went past OCR0A";
    EXPECT_GE(run->Byte("m"), 80);
    EXPECT_EQ(run->Byte("f") & 0x02, 0x02) << "OCF0A set";
  }
}

// A compare interrupt meant for 1 kHz: 8 MHz / 64 / 125, the count clearing at the
// compare value 124. It comes 10 times in 10.5 ms; a timer that never cleared would raise
// it every 256 counts, 5 times (the line's "clear" was taken and its bit never written).
// (simavr's ATmega16 and 32 do not clear Timer0 at OCR0 in that mode: the classic layout
// runs on the ATmega128's; the ATmega16's bytes are checked above.)
TEST(MetaTimerSim, ACompareInterruptComesAtTheCompareValue) {
  struct Case {
    const char* device;
    int timer;
    const char* vector;  // the handler's name, and the Enable word of its interrupt
    const char* enable;
    const char* compareRegister;
  } cases[] = {{"m128", 0, "Oc0", "Oc0", "OCR0"},    {"m88", 0, "Oc0a", "Oc0", "OCR0A"},
               {"m8", 2, "Oc2", "Oc2", "OCR2"},      {"m88", 2, "Oc2a", "Oc2", "OCR2A"},
               {"m16", 1, "Oc1a", "Oc1a", "OCR1AL"}, {"m88", 1, "Oc1a", "Oc1a", "OCR1AL"}};
  for (const Case& c : cases) {
    const std::string n = std::to_string(c.timer);
    SCOPED_TRACE(std::string(c.device) + " Timer" + n);
    const std::string program = std::string("$device = ") + c.device + "\n$clock = 8\n$stack = 32\n$timer" + n +
                                " = timer , prescale = 64 , clear\nDim Ticks As Byte\nDeclare Interrupt " + c.vector +
                                "()\nTicks = 0\n" + c.compareRegister + " = 124\nEnable " + c.enable +
                                "\nEnable Interrupts\nStart Timer" + n + "\nWaitms 10\nWaitus 250\nWaitus 250\nDisable Interrupts\nEnd\n"
                                "Interrupt " + c.vector + "()\n  Incr Ticks\nEnd Interrupt\n";
    auto run = RunBasic(program, c.device);
    ASSERT_TRUE(run->ok) << run->Diagnostics();
    EXPECT_EQ(run->Byte("ticks"), 10);
  }
}

// "clear" on a timer without a clear-on-compare mode (Timer0 of the ATmega8 and of the
// AT90S8515 counts up and overflows, nothing else) is refused at its line, not dropped.
TEST(MetaTimerSim, ClearIsRefusedWhereTheTimerCannotClear) {
  for (const char* device : {"m8", "8515", "tn26"}) {
    SCOPED_TRACE(device);
    const CompiledBasic refused = CompileBasic(std::string("$device = ") + device +
                                               "\n$clock = 8\n$stack = 32\n$timer0 = timer , prescale = 64 , clear\n"
                                               "Start Timer0\nEnd\n");
    EXPECT_EQ(refused.error_count, 1) << refused.report;
    EXPECT_TRUE(refused.StartsWithError("Unexisting feature!", 4)) << refused.report;
  }
}

// A counter counts the edges of its timer's clock input and nothing else: with no edge on
// any pin, each counter of the m328p reads 0 after a millisecond. Timer0 and Timer1 count
// T0 (PD4) and T1 (PD5): clock select 7, rising edges. Timer2 has no clock input, and its
// clock select 7 divides the clock by 1024 (Counter2 read 7): its counter is refused at
// its line.
TEST(MetaTimerSim, ACounterCountsItsClockInputOnly) {
  struct Case {
    int timer;
    const char* clockRegister;  // data address of its clock select
    bool input;                 // the timer has a clock input
  } cases[] = {{0, "0x45", true}, {1, "0x81", true}, {2, "0xB1", false}};
  for (const Case& c : cases) {
    const std::string n = std::to_string(c.timer);
    SCOPED_TRACE("Timer" + n);
    const std::string program = "$device = m328p\n$clock = 8\n$stack = 32\n$timer" + n +
                                " = counter, rising\nDim Quiet As Word, Clocksel As Byte\nCounter" + n + " = 0\nStart Timer" +
                                n + "\nWaitms 1\nQuiet = Counter" + n + "\n$asm\n  lds r16," + c.clockRegister +
                                "\n  sts clocksel,r16\n$end asm\nEnd\n";
    if (!c.input) {
      const CompiledBasic refused = CompileBasic(program);
      EXPECT_EQ(refused.error_count, 1) << refused.report;
      EXPECT_TRUE(refused.StartsWithError("Unexisting feature!", 4)) << refused.report;
      continue;
    }
    auto run = RunBasic(program, "atmega328p");
    ASSERT_TRUE(run->ok) << run->Diagnostics();
    EXPECT_EQ(run->Word("quiet"), 0);
    EXPECT_EQ(run->Byte("clocksel") & 0x07, 7);
  }
}

// Each option of a timer's line sets its own bits, in whatever order the line gives them:
// every order of the options, each line followed by Start, leaves the timer's registers
// as the data sheet has them for those options. The prescale keeps the clear-on-compare
// bit of a "clear" before it (TCCR1B read 0x02 for "clear, prescale = 8"), and the input
// capture's edge and noise canceller go to register B alone (they shared one byte with
// register A's output bits). "clear" alone beside the clock sets its bit too (an 8-bit
// timer's TCCR0 read 0x03 for "prescale = 64, clear": Start writes the clock select
// alone, and the line wrote its mode only with a PWM or compare option).
TEST(MetaTimerSim, EveryOrderOfATimersOptionsGivesTheSameRegisters) {
  struct Register {
    const char* address;  // data address
    int value;
  };
  struct Case {
    const char* device;
    const char* mcu;
    int timer;
    const char* mode;
    std::vector<std::string> options;
    std::vector<Register> registers;
  };
  const std::vector<Case> cases = {
      // TCCR1A: COM1A0; TCCR1B: ICNC1, ICES1, WGM12, CS11
      {"m8", "atmega8", 1, "timer", {"clear", "prescale = 8", "compare = toggle", "capture = rising", "noisecancel"},
       {{"0x4F", 0x40}, {"0x4E", 0xCA}}},
      {"m2560", "atmega2560", 3, "timer", {"clear", "prescale = 8", "compare3a = toggle", "capture = rising", "noisecancel"},
       {{"0x90", 0x40}, {"0x91", 0xCA}}},
      // TCCR1A: COM1A0, WGM11, WGM10 (10-bit PWM); TCCR1B: ICES1, WGM12 (fast), CS11
      {"m88", "atmega88", 1, "pwm , 10", {"fast", "prescale = 8", "pwma = normal", "capture = rising"},
       {{"0x80", 0x83}, {"0x81", 0x4A}}},
      // TCCR0A: COM0A0, WGM01; TCCR0B: CS01
      {"m88", "atmega88", 0, "timer", {"clear", "prescale = 8", "compare = toggle"}, {{"0x44", 0x42}, {"0x45", 0x02}}},
      // TCCR0 and TCCR2 of the classic chips: COMn0, WGMn1 (CTC), CSn1
      {"m16", "atmega16", 0, "timer", {"clear", "prescale = 8", "compare = toggle"}, {{"0x53", 0x1A}}},
      {"m8", "atmega8", 2, "timer", {"clear", "prescale = 8", "compare = toggle"}, {{"0x45", 0x1A}}},
      // TCCR1 of the tiny85: CTC1, COM1A0 and the four-bit select of CK/8
      {"tn85", "attiny85", 1, "timer", {"clear", "prescale = 8", "compare = toggle"}, {{"0x50", 0x94}}},
      // "clear" beside the clock select alone: WGM01 (TCCR0 bit 3, TCCR0A bit 1), WGM21,
      // WGM12 (TCCR1B bit 3), and CS01 CS00 (64) or CS22 (64 of the asynchronous Timer2)
      {"m16", "atmega16", 0, "timer", {"prescale = 64", "clear"}, {{"0x53", 0x0B}}},
      {"m88", "atmega88", 0, "timer", {"prescale = 64", "clear"}, {{"0x44", 0x02}, {"0x45", 0x03}}},
      {"m16", "atmega16", 2, "timer", {"prescale = 64", "clear"}, {{"0x45", 0x0C}}},
      {"m8", "atmega8", 2, "timer", {"prescale = 64", "clear"}, {{"0x45", 0x0C}}},
      {"m88", "atmega88", 2, "timer", {"prescale = 64", "clear"}, {{"0xB0", 0x02}, {"0xB1", 0x04}}},
      {"m8", "atmega8", 1, "timer", {"prescale = 64", "clear"}, {{"0x4F", 0x00}, {"0x4E", 0x0B}}},
      {"m16", "atmega16", 1, "timer", {"prescale = 64", "clear"}, {{"0x4F", 0x00}, {"0x4E", 0x0B}}},
      {"m88", "atmega88", 1, "timer", {"prescale = 64", "clear"}, {{"0x80", 0x00}, {"0x81", 0x0B}}},
      // a counter's edge beside it: CS02..CS00 = 7 (T0 rising) with WGM01
      {"m16", "atmega16", 0, "counter , rising", {"clear"}, {{"0x53", 0x0F}}},
  };
  for (const Case& c : cases) {
    const std::string n = std::to_string(c.timer);
    SCOPED_TRACE(std::string(c.device) + " Timer" + n);
    std::vector<std::size_t> order(c.options.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::vector<std::string> lines;
    do {
      std::string line = "$timer" + n + " = " + c.mode;
      for (const std::size_t i : order) line += " , " + c.options[i];
      lines.push_back(line);
    } while (std::next_permutation(order.begin(), order.end()));
    const std::string count = std::to_string(lines.size());
    std::string p = std::string("$device = ") + c.device + "\n$clock = 8\n$stack = 16\n";
    p += "Dim Reg0(" + count + ") As Byte, Reg1(" + count + ") As Byte\n";
    for (std::size_t k = 0; k < lines.size(); ++k) {
      p += lines[k] + "\nStart Timer" + n + "\n$asm\n";
      for (std::size_t r = 0; r < c.registers.size(); ++r)
        p += std::string("  lds r16,") + c.registers[r].address + "\n  sts reg" + std::to_string(r) + "+" +
             std::to_string(k) + ",r16\n";
      p += "$end asm\nStop Timer" + n + "\n";
    }
    p += "End\n";
    auto run = RunBasic(p, c.mcu);
    ASSERT_TRUE(run->ok) << run->Diagnostics().substr(0, 3000);
    for (std::size_t k = 0; k < lines.size(); ++k)
      for (std::size_t r = 0; r < c.registers.size(); ++r)
        EXPECT_EQ(run->Byte("reg" + std::to_string(r), static_cast<int>(k)), c.registers[r].value)
            << lines[k] << ": register at " << c.registers[r].address;
  }
}

}  // namespace
}  // namespace qbc::test
