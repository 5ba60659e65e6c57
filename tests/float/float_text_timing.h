#pragma once
// _Fstr and avr-libc's dtostre timed per call on the simulated chips (float_timing.h), on
// the same floats with the same decimals, and the floats they are compared on. Each figure
// is from the call instruction to the end of the return with the arguments in their
// registers: dtostre is reached through a jump that loads its text address, decimals and
// flags, and those instructions' cycles are taken off.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "compiler/base/state.h"
#include "compiler/library/core/float_text.h"
#include "tests/float/float_timing.h"
#include "tests/support/routine_bench.h"

namespace qbc::test::ftext {

struct TextChip {
  const char* name;  // device file
  const char* mcu;   // avr-gcc
  const floattime::TimingChip& timing;
  std::int32_t ram_start, ram_end;
  bool multiplier;
  bool mega_core, tiny_lpm;
};

// The ATmega8 (classic mega), the ATmega88 (newer mega) and the ATtiny85 (no multiplier;
// its code runs on the simulated ATmega88, whose instructions take the same cycles).
inline const TextChip kTextChips[] = {
    {"m8", "atmega8", floattime::kMega8, 0x60, 0x45F, true, true, false},
    {"m88", "atmega88", floattime::kMega88, 0x100, 0x4FF, true, true, false},
    {"tn85", "attiny85", floattime::kTiny85, 0x60, 0x25F, false, false, true},
};

// The text buffer: above the timing loop's results, below the stack it measures.
inline constexpr std::uint32_t kTimedText = 0x3E0;

// _Fstr as the emitter writes it for the chip.
inline std::string FstrRoutine(const TextChip& chip) {
  CompilerState st;
  st.ResetCompilerGlobals();
  bench::SetChipProfile(st, {.ram_start = chip.ram_start,
                             .ram_end = chip.ram_end,
                             .flash_bytes = 8192,
                             .mega_core = chip.mega_core,
                             .tiny_lpm = chip.tiny_lpm,
                             .multiplier = chip.multiplier});
  st.dev.MovwInstruction = true;
  EmitFloatStrRoutine(st);
  return st.out.Str();
}

inline floattime::Operands TimedOperands(const std::vector<std::uint32_t>& values, std::uint32_t second) {
  floattime::Operands ops;
  for (std::uint32_t v : values) ops.push_back({v, second});
  return ops;
}

// `routine` (an _Fstr) over the floats: the float in r25..r22, the decimals in r19.
inline floattime::Timed TimeFstr(const TextChip& chip, const std::string& routine,
                                 const std::vector<std::uint32_t>& values, int decimals) {
  const std::string library = "\n.equ _s1tmp = " + std::to_string(kTimedText) + "\n" + routine;
  return floattime::RunOurs(library, "_Fstr", TimedOperands(values, static_cast<std::uint32_t>(decimals) << 8),
                            chip.timing);
}

// dtostre(value, text, decimals, 0) over the floats: the jump sets the text address in
// r21:r20, the decimals in r18 and the flags in r16 (4 cycles, and 2 for the jump).
inline floattime::Timed TimeDtostre(const TextChip& chip, const std::vector<std::uint32_t>& values, int decimals) {
  const std::string text = std::to_string(kTimedText);
  const std::string wrapper = "dtostre_args:\n\tldi\tr20,lo8(" + text + ")\n\tldi\tr21,hi8(" + text +
                              ")\n\tldi\tr18," + std::to_string(decimals) + "\n\tclr\tr16\n\trjmp\tdtostre\n";
  floattime::Timed t = floattime::RunAvrLibc("dtostre_args", TimedOperands(values, 0), wrapper, chip.timing);
  for (int& c : t.cycles) c -= 6;
  return t;
}

inline std::uint32_t BitsOfFloat(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// 100 everyday floats: random signs and significands, magnitudes 1e-6 .. 1e6.
inline std::vector<std::uint32_t> EverydayFloats() {
  std::mt19937 rng(46);
  std::vector<std::uint32_t> v;
  while (v.size() < 100) {
    const float f = std::pow(10.0f, static_cast<float>(rng() % 1200000) / 100000.0f - 6.0f);
    v.push_back(BitsOfFloat(f) ^ (static_cast<std::uint32_t>(rng()) & 0x8000003Fu));  // a sign and a few low bits
  }
  return v;
}

// A float of every exponent (random significand and sign), zero, subnormals, the largest
// and the smallest, exact halves at six decimals, values whose text carries through every
// digit, powers of ten and their neighbours.
inline std::vector<std::uint32_t> RangeFloats() {
  std::mt19937 rng(4646);
  std::vector<std::uint32_t> v;
  for (std::uint32_t field = 1; field < 255; ++field)
    v.push_back((static_cast<std::uint32_t>(rng()) & 0x807FFFFFu) | field << 23);
  for (std::uint32_t bits : {0x00000000u, 0x80000000u, 0x00000001u, 0x807FFFFFu, 0x00800000u, 0x7F7FFFFFu,
                             0xFF7FFFFFu})
    v.push_back(bits);
  for (float f : {1048575.5f, 2097152.5f, -8388607.5f, 9.9999995f, 99999.995f, -9.99999999e-5f, 9.9999999e37f})
    v.push_back(BitsOfFloat(f));
  for (float p = 1e-37f; p < 1e38f; p *= 1e5f)
    for (std::uint32_t b : {BitsOfFloat(p) - 1, BitsOfFloat(p), BitsOfFloat(p) + 1}) v.push_back(b);
  return v;
}

}  // namespace qbc::test::ftext
