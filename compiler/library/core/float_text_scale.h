#pragma once
// The scaling facts of the float-to-text routine _Fstr, shared by its emitter and by the
// host model the tests prove it with.
//
// A float is m * 2^(e2 - 23) (m the 24-bit significand with its leading one, e2 the
// exponent field less 127). Its decimal exponent is k = floor(e2 * log10 2) or k + 1.
// The routine finds k and delta = e2 - e(k), e(k) being the least e2 with that k, from one
// product of the exponent field f:
//   x = f * kFloatTextLog2Scale - kFloatTextLog2Offset   (24 bits)
//   k - kFloatTextFirstPower = x >> 16
//   delta = how often kFloatTextLog2Scale goes into x & 0xFFFF   (0 .. 3)
// and multiplies m by the table entry of k, floor(10^-k * 2^(55 + e(k)) + 3/2), which lies
// in [2^55, 2^56): the entry is more than 1/2 and at most 3/2 above the exact power, so
// m * entry * 2^(delta - 78) is above the float times 10^-k (a number from 1 to 20) by more
// than the product's bits the routine drops (fewer than 2^22 of its 2^-78 units) and at
// most 2^-50.4. The digits are taken from a value never below the float's: an exact half,
// and a value that falls on a digit, come out just above it, and no float that is not
// exactly halfway between two texts lies within that excess below a half (the tests run
// the host model over every float at every decimal count).
#include <array>
#include <cstdint>

namespace qbc {

inline constexpr int kFloatTextFirstPower = -38;  // k of the first table entry
inline constexpr int kFloatTextPowerCount = 77;   // k = -38 .. 38
inline constexpr int kFloatTextPowerBytes = 7;    // 56-bit entries, lowest byte first in flash
inline constexpr std::uint32_t kFloatTextLog2Scale = 19729;   // log10 2 * 2^16, rounded up
inline constexpr std::uint32_t kFloatTextLog2Offset = 15215;  // 127 * scale - 38 * 2^16

extern const std::array<std::uint64_t, kFloatTextPowerCount> kFloatTextPowers;

}  // namespace qbc
