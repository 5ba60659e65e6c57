#pragma once
// Timer1 with the four-bit power-of-two prescaler (the tiny25/45/85 and the tiny26, whose
// device files name CS13): its clock select CS13..CS10 gives code k + 1 for CK / 2^k, and
// its clear-on-compare bit is CTC1, bit 7 of the same register. On the other chips a
// timer's select is three bits (1, 8, 64, 256, 1024), and a 16-bit timer's clear-on-compare
// bit lies beside it (WGMn2 or CTC1, bit 3).
#include "compiler/base/state.h"
#include "compiler/frontend/device_facts.h"

namespace qbc {

inline bool HasPowerOfTwoPrescaler(const CompilerState& st, int timer) {
  return TimerOf(st, timer).prescalers == Prescalers::kPowersOfTwo;
}

// The timer's clear-on-compare bit as a mask (WGM12 of a 16-bit Timer1, CTC1 of the
// tinies' Timer1, WGM01 of an 8-bit Timer0 ...: the device file's bit); 0 where the
// timer has none. "clear" and "fast" add it to a 16-bit timer's clock-select cell.
inline std::uint8_t ClearOnCompareSelectBit(const CompilerState& st, int timer) {
  if (st.sym.DeviceSymbols.empty()) return 0x08;  // (no device file read: the usual place)
  const auto bit = TimerOf(st, timer).clearBit;
  return bit ? static_cast<std::uint8_t>(1u << *bit) : std::uint8_t{0};
}

// The clock-select bits of the cell (CSn2..CSn0, or CS13..CS10 of the four-bit select):
// what a prescale or a counter's edge chooses, beside the clear-on-compare bit, which an
// option before or after it keeps.
inline std::uint8_t ClockSelectBits(const CompilerState& st, int timer) {
  return HasPowerOfTwoPrescaler(st, timer) ? 0x0F : 0x07;
}

}  // namespace qbc
