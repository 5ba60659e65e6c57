/*
 * Answers questions about the chip by looking up names in what the device loader stored: the
 * symbol map, which says whether a name is defined and gives its value, and the numbered register
 * table, whose order settles which of several names the file gave first. Timer, UART, sleep, ADC,
 * JTAG and pin facts are each built from scratch on every call and keep no state of their own. A
 * name that the file does not define simply leaves the matching fact at its default, so a chip
 * only gains features its file actually names.
 */
#include "compiler/frontend/device_facts.h"

#include <cctype>
#include <initializer_list>

#include "compiler/base/decl_text.h"
#include "compiler/base/symbols.h"

namespace qbc {

namespace {

// A name counts as defined whatever its value is. Every probe in this file passes lower-case
// names, and upper-casing happens only when a name is returned.
bool Defines(const CompilerState& st, const std::string& name) { return DeviceSymbolValue(st, name).has_value(); }

// The record of a register in the file's order (0: not defined).
long RecordOf(const CompilerState& st, const std::string& lower) {
  // Record 0 is skipped because the loader fills the table from record 1. The scan returns the
  // first match, so a name listed twice resolves to its earlier record.
  for (std::size_t i = 1; i < st.sym.IoRegisters.size(); ++i)
    if (st.sym.IoRegisters[static_cast<long>(i)].Name == lower) return static_cast<long>(i);
  return 0;
}

// Of the names a register may have, the one the device file defines first: the chip's own
// name comes before the aliases the build adds. Upper case; empty when none is defined.
std::string OwnName(const CompilerState& st, std::initializer_list<std::string> names) {
  long best = 0;
  std::string name;
  for (const std::string& n : names) {
    const long r = RecordOf(st, n);
    // The lowest record wins. For example, with ucsra at record 12 and ucsr0a not defined, the
    // result is "UCSRA".
    if (r != 0 && (best == 0 || r < best)) {
      best = r;
      name = n;
    }
  }
  return UpperText(name);
}

}  // namespace

TimerFacts TimerOf(const CompilerState& st, int timer) {
  TimerFacts t;
  const std::string n = std::to_string(timer);
  t.present = Defines(st, "tcnt" + n) || Defines(st, "tcnt" + n + "l");
  if (!t.present) return t;
  t.sixteenBit = Defines(st, "tcnt" + n + "h");
  // TCCRnB is tried first so that a timer with split control finds its clock select in B rather
  // than in the mode register A.
  for (const std::string& reg : {"tccr" + n + "b", "tccr" + n, "tccr" + n + "a"})
    if (Defines(st, reg)) {
      t.clockRegister = UpperText(reg);
      break;
    }
  for (const std::string& reg : {"tccr" + n + "a", "tccr" + n})
    if (Defines(st, reg)) {
      t.modeRegister = UpperText(reg);
      break;
    }
  t.splitControl = Defines(st, "tccr" + n + "a") && Defines(st, "tccr" + n + "b");
  t.capture = Defines(st, "icr" + n + "l") || Defines(st, "icr" + n);
  for (const char channel : {'a', 'b', 'c'})
    if (Defines(st, "com" + n + channel + "0") || (channel == 'a' && Defines(st, "com" + n + "0")))
      t.outputs += static_cast<char>(channel - 'a' + 'A');
  t.pwmPerOutput = Defines(st, "pwm" + n + "a");
  if (t.pwmPerOutput && Defines(st, "pwm" + n + "b"))
    t.outputBRegister = Defines(st, "tccr" + n + "a") ? "TCCR" + n + "A" : (Defines(st, "gtccr") ? "GTCCR" : "");
  t.fastPwm = Defines(st, "wgm" + n + "1");
  t.clockInput = FunctionPin(st, "t" + n).has_value();
  if (t.pwmPerOutput && Defines(st, "ocr" + n + "c")) t.topRegister = "OCR" + n + "C";
  // A 16-bit timer keeps WGMn1 among its PWM mode bits, so its clear-on-match bit is WGMn2. CTCn
  // is used only when the WGM bit is missing.
  t.clearBit = DeviceBitNumber(st, "wgm" + n + (t.sixteenBit ? "2" : "1"));
  if (!t.clearBit) t.clearBit = DeviceBitNumber(st, "ctc" + n);
  if (Defines(st, "assr")) t.asyncBit = DeviceBitNumber(st, "as" + n);
  // A four-bit select (CSn3) is checked first, so it takes precedence even for an asynchronous
  // 8-bit timer.
  if (Defines(st, "cs" + n + "3"))
    t.prescalers = Prescalers::kPowersOfTwo;
  else if (!t.sixteenBit && t.asyncBit)
    t.prescalers = Prescalers::kAsync;
  else
    t.prescalers = Prescalers::kSystem;
  return t;
}

// The code is the divisor's position in its table plus one. For example, kAsync with 32 is at
// index 2, giving code 3; kPowersOfTwo with 16 = 1<<4 gives code 5. A divisor that is not listed,
// zero, negative or kNone gives 0.
int ClockSelectCode(Prescalers set, long divisor) {
  static const long kSystem[] = {1, 8, 64, 256, 1024};
  static const long kAsync[] = {1, 8, 32, 64, 128, 256, 1024};
  switch (set) {
    case Prescalers::kSystem:
      for (int i = 0; i < 5; ++i)
        if (kSystem[i] == divisor) return i + 1;
      break;
    case Prescalers::kAsync:
      for (int i = 0; i < 7; ++i)
        if (kAsync[i] == divisor) return i + 1;
      break;
    case Prescalers::kPowersOfTwo:
      for (int k = 0; k <= 14; ++k)
        if ((1L << k) == divisor) return k + 1;
      break;
    case Prescalers::kNone:
      break;
  }
  return 0;
}

UartFacts UartOf(const CompilerState& st, int uart) {
  UartFacts u;
  const std::string n = std::to_string(uart);
  if (uart == 0) {
    u.control = OwnName(st, {"ucsr0b", "ucsrb", "ucr"});
    u.status = OwnName(st, {"ucsr0a", "ucsra", "usr"});
    u.data = OwnName(st, {"udr0", "udr"});
    u.frame = OwnName(st, {"ucsr0c", "ucsrc"});
    u.baudLow = OwnName(st, {"ubrr0l", "ubrrl", "ubrr0", "ubrr"});
    u.baudHigh = OwnName(st, {"ubrr0h", "ubrrh"});
  } else {
    u.control = OwnName(st, {"ucsr" + n + "b"});
    u.status = OwnName(st, {"ucsr" + n + "a"});
    u.data = OwnName(st, {"udr" + n});
    u.frame = OwnName(st, {"ucsr" + n + "c"});
    u.baudLow = OwnName(st, {"ubrr" + n + "l", "ubrr" + n});
    u.baudHigh = OwnName(st, {"ubrr" + n + "h"});
  }
  u.present = !u.control.empty();
  // Without a control register, every name found so far is dropped and the whole result returns
  // empty.
  if (!u.present) return UartFacts{};
  if (!u.frame.empty() && !u.baudHigh.empty())
    u.frameSelect = DeviceSymbolValue(st, LowerText(u.frame)) == DeviceSymbolValue(st, LowerText(u.baudHigh));
  return u;
}

namespace {

// The name of the register at `address`: the first of the file's definitions with that
// value after its memory sizes (the registers come first, their other names after them).
std::string RegisterAt(const CompilerState& st, std::int32_t address) {
  for (std::size_t i = 1; i < st.sym.IoRegisters.size(); ++i) {
    const IoRegisterRecord& r = st.sym.IoRegisters[static_cast<long>(i)];
    // The scan stops at the first empty record, which is where the loader's filled records end.
    if (r.Name.empty()) break;
    // Memory sizes are skipped because their values can equal a register address.
    if (r.Name == "ramend" || r.Name == "ramstart" || r.Name == "xramend" || r.Name == "e2end" ||
        r.Name == "eepromend" || r.Name == "flashend")
      continue;
    if (r.Value == address) return UpperText(r.Name);
  }
  return {};
}

// Where reference select bit REFSk lies in ADMUX.
std::optional<int> ReferenceBit(const CompilerState& st, int k) {
  return DeviceBitNumber(st, "refs" + std::to_string(k));
}

SleepBits& SleepRegister(std::vector<SleepBits>& regs, const std::string& reg) {
  for (SleepBits& r : regs)
    if (r.reg == reg) return r;
  // A new register is appended with nothing set. The caller uses the returned reference before the
  // next call, since emplace_back may move the elements.
  return regs.emplace_back(SleepBits{reg, 0, 0});
}

}  // namespace

std::vector<SleepBits> SleepModeBits(const CompilerState& st, SleepMode mode) {
  static const char* const kModes[] = {"idle", "powerdown", "powersave", "standby", "extstandby"};
  // The mode's enum value indexes kModes, so the two orders must match.
  const auto code = DeviceSymbolValue(st, std::string("sleep_") + kModes[static_cast<int>(mode)]);
  const auto enable = DeviceBitNumber(st, "se");
  if (!code || !enable) return {};
  // SE's register opens the list with SE both masked and set. It is SMCR where defined, otherwise
  // MCUCR.
  std::vector<SleepBits> regs{{Defines(st, "smcr") ? "SMCR" : "MCUCR", 1 << *enable, 1 << *enable}};
  // Counting down lists a register found for SM2 before one found for SM0. For example, code 2
  // (binary 010) sets only the SM1 bit, while SM0 and SM2 are masked and cleared.
  for (int k = 2; k >= 0; --k) {
    const std::string n = std::to_string(k);
    auto bit = DeviceBitNumber(st, "sm" + n);
    if (!bit && k == 0) bit = DeviceBitNumber(st, "sm");
    if (!bit) {
      if ((*code >> k & 1) != 0) return {};  // (the build writes no code a chip cannot hold)
      continue;
    }
    std::string reg = regs.front().reg;
    // An address given for a mode bit is turned back into a register name. An address matching no
    // register yields an empty list.
    if (const auto at = DeviceSymbolValue(st, "sleep_sm" + n + "_register")) {
      reg = RegisterAt(st, *at);
      if (reg.empty()) return {};
    }
    SleepBits& r = SleepRegister(regs, reg);
    r.mask |= 1 << *bit;
    if ((*code >> k & 1) != 0) r.set |= 1 << *bit;
  }
  return regs;
}

std::optional<JtagDisable> JtagDisableBit(const CompilerState& st) {
  const auto bit = DeviceBitNumber(st, "jtd");
  if (!bit) return std::nullopt;
  // OwnName returns the upper-case name of whichever of the two the file defines first, so only a
  // file whose own name is MCUCSR picks it.
  const std::string reg = OwnName(st, {"mcucsr", "mcusr"}) == "MCUCSR" ? "MCUCSR" : "MCUCR";
  if (!Defines(st, LowerText(reg))) return std::nullopt;
  return JtagDisable{reg, *bit};
}

bool SleepRegisterIsOwn(const SleepBits& first) { return first.reg == "SMCR"; }

std::optional<int> AdcReferenceBits(const CompilerState& st, std::string_view reference) {
  const auto code = DeviceSymbolValue(st, "adc_ref_" + std::string(reference));
  if (!code || !Defines(st, "admux")) return std::nullopt;
  int bits = 0;
  // Bit k of the reference code is placed on REFSk's position. For example, code 3 with REFS0 at 6
  // and REFS1 at 7 gives 0xC0. A code bit whose REFS bit is missing makes the reference
  // unavailable.
  for (int k = 0; k <= 2; ++k) {
    if ((*code >> k & 1) == 0) continue;
    const auto bit = ReferenceBit(st, k);
    if (!bit) return std::nullopt;
    bits |= 1 << *bit;
  }
  return bits;
}

int AdcReferenceMask(const CompilerState& st) {
  int mask = 0;
  for (int k = 0; k <= 2; ++k)
    if (const auto bit = ReferenceBit(st, k)) mask |= 1 << *bit;
  return mask;
}

std::optional<PortPin> FunctionPin(const CompilerState& st, const std::string& function) {
  const auto port = DeviceSymbolValue(st, function + "_port");
  const auto bit = DeviceBitNumber(st, function + "_bit");
  if (!port || !bit) return std::nullopt;
  // The port is identified by matching FUNCTION_PORT's value against the values of PORTA to PORTL.
  // An address that none of them has gives no pin.
  for (char letter = 'a'; letter <= 'l'; ++letter)
    if (DeviceSymbolValue(st, std::string("port") + letter) == port)
      return PortPin{static_cast<char>(letter - 'a' + 'A'), *bit};
  return std::nullopt;
}

std::uint8_t PortPins(const CompilerState& st, char letter) {
  // An empty symbol map means no device file has been read, so every pin is allowed.
  if (st.sym.DeviceSymbols.empty()) return 0xFF;
  const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  std::uint8_t pins = 0;
  for (int bit = 0; bit <= 7; ++bit) {
    const std::string b(1, static_cast<char>('0' + bit));
    // A bit counts when any of the four spellings is defined, for example "pb3" for port B bit 3.
    for (const char* prefix : {"port", "pin", "dd", "p"})
      if (Defines(st, prefix + std::string(1, l) + b)) {
        pins = static_cast<std::uint8_t>(pins | 1 << bit);
        break;
      }
  }
  return pins;
}

PortRegisters PortRegistersOf(const CompilerState& st, char letter) {
  if (st.sym.DeviceSymbols.empty()) return {};
  const std::string l(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
  return {Defines(st, "port" + l), Defines(st, "ddr" + l), Defines(st, "pin" + l)};
}

PortRegisters PortRegistersOf(const CompilerState& st, std::string_view port) {
  const char letter = PortLetter(port);
  if (letter == 0) return {};  // no port named: nothing to refuse
  return PortRegistersOf(st, letter);
}

}  // namespace qbc
