#pragma once
// Host model of _Fstr, the float-to-text routine, in the chip's own integer steps: the
// exponent product that gives the decimal exponent k and the shift delta, the table entry
// of 10^-k, the 24 x 56-bit product, the bytes kept of it and the shift that puts its
// integer part into a byte of its own, the digits taken off by multiplying the 56-bit
// fraction by ten, and the rounding from the fraction behind them. Running it
// over every float against exact decimal rounding proves the method; the simulator tests
// prove that the chip's text is the model's.
#include <cstdint>
#include <cstring>
#include <string>

#include "compiler/library/core/float_text_scale.h"

namespace qbc::test::ftext {

// 128-bit integers for the product and the exact reference (a GCC and Clang extension).
__extension__ typedef unsigned __int128 u128;

// A text of at most 13 characters and its 0 byte, as _Fstr leaves it in _s1tmp.
struct Text {
  char c[14] = {};
  int n = 0;
  void Put(char ch) { c[n++] = ch; }
  std::string Str() const { return std::string(c, static_cast<size_t>(n)); }
  bool operator==(const Text& o) const { return n == o.n && std::memcmp(c, o.c, static_cast<size_t>(n)) == 0; }
};

// The decimal exponent's table index and delta from the exponent field (1 .. 254): the
// fraction of the exponent product less the scale as often as it goes.
struct Scale {
  int index;  // k - kFloatTextFirstPower
  int delta;
};
inline Scale ScaleOf(std::uint32_t field) {
  const std::uint32_t x = (field * kFloatTextLog2Scale - kFloatTextLog2Offset) & 0xFFFFFF;
  int delta = 0;
  for (std::uint32_t f = x & 0xFFFF; f >= kFloatTextLog2Scale; f -= kFloatTextLog2Scale) ++delta;
  return {static_cast<int>(x >> 16), delta};
}

// How the model came to its rounding, for the exhaustive run: the fraction behind the
// digits written (56 bits), or behind the units digit where a "1" was written for an
// integer part of 10 .. 19 and no decimals follow (`units` that digit).
struct Decision {
  std::uint64_t frac = 0;
  bool special = false;
  unsigned units = 0;
};

// The text _Fstr writes for the float with bit pattern `bits` and `decimals` (more than 6
// taken as 6).
inline Text FstrModel(std::uint32_t bits, unsigned decimals, Decision* how = nullptr) {
  Text t;
  int d = decimals >= 7 ? 6 : static_cast<int>(decimals);
  const std::uint32_t field = (bits >> 23) & 0xFF;
  if (field == 0) {  // zero and the subnormals
    t.Put(' ');
    t.Put('0');
    if (d) {
      t.Put('.');
      for (int i = 0; i < d; ++i) t.Put('0');
    }
    for (char ch : {'E', '+', '0', '0'}) t.Put(ch);
    return t;
  }
  if (field == 0xFF) {
    for (char ch : {'E', 'r', 'r'}) t.Put(ch);
    return t;
  }
  t.Put(bits >> 31 ? '-' : ' ');
  const std::uint32_t m = (bits & 0x7FFFFF) | 0x800000;
  const Scale s = ScaleOf(field);
  int index = s.index;

  // The product m * entry (80 bits); its bytes 2 .. 9 are kept.
  const u128 product = static_cast<u128>(m) * kFloatTextPowers[static_cast<size_t>(index)];
  // Shifted up by 2 + delta into a ninth byte: the integer part, and the fraction in the
  // seven bytes below it (the bits of byte 2 that are left are dropped).
  const u128 shifted = static_cast<u128>(static_cast<std::uint64_t>(product >> 16)) << (2 + s.delta);
  unsigned digit = static_cast<unsigned>(shifted >> 64);
  std::uint64_t frac = static_cast<std::uint64_t>(shifted >> 8) & 0xFFFFFFFFFFFFFFull;

  bool up = false;
  Decision decided;
  if (digit >= 10) {  // 10 .. 19: the first digit is 1, the decimal exponent one more
    ++index;
    t.Put('1');
    if (d == 0) {  // the units digit decides
      decided = {frac, true, digit - 10};
      up = digit - 10 >= 5;
    } else {
      t.Put('.');
      t.Put(static_cast<char>('0' + digit - 10));
      d -= 1;
    }
  } else {
    t.Put(static_cast<char>('0' + digit));
    if (d) t.Put('.');
  }
  if (!decided.special) {
    // each further digit is what multiplying the fraction by ten carries out of it
    for (int i = 0; i < d; ++i) {
      const u128 x = static_cast<u128>(frac) * 10;
      t.Put(static_cast<char>('0' + static_cast<unsigned>(x >> 56)));
      frac = static_cast<std::uint64_t>(x) & 0xFFFFFFFFFFFFFFull;
    }
    // the value is never below the float's: a half or more rounds up
    up = frac >> 55;
    decided = {frac, false, 0};
  }
  if (how) *how = decided;
  if (up) {
    int i = t.n - 1;
    for (;;) {
      if (t.c[i] == '.') {
        --i;
        continue;
      }
      if (t.c[i] != '9') {
        ++t.c[i];
        break;
      }
      t.c[i] = '0';
      if (i == 1) {  // carried out of the first digit
        t.c[1] = '1';
        ++index;
        break;
      }
      --i;
    }
  }
  int k = index + kFloatTextFirstPower;
  t.Put('E');
  t.Put(k < 0 ? '-' : '+');
  if (k < 0) k = -k;
  t.Put(static_cast<char>('0' + k / 10));
  t.Put(static_cast<char>('0' + k % 10));
  return t;
}

inline std::string Fstr(std::uint32_t bits, unsigned decimals) { return FstrModel(bits, decimals).Str(); }

}  // namespace qbc::test::ftext
