// The float-to-text method on the host: the table of powers of ten and the exponent
// product behind it, and the model of the routine's integer steps against exact decimal
// rounding, for a million sampled floats and decimal counts and for the values whose
// rounding is hard. Every positive finite float at every decimal count runs when
// QBC_EXHAUSTIVE_TESTS is set (some minutes on eight cores).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "compiler/library/core/float_text_scale.h"
#include "tests/float/float_text_exact.h"
#include "tests/float/float_text_reference.h"

namespace qbc::test::ftext {
namespace {

std::uint32_t BitsOf(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// 2^a / 10^k for k >= 0 by long division (10^38 < 2^127): the quotient, and whether the
// remainder is half the divisor or more.
struct Quotient {
  u128 q;
  bool half_or_more;
};
Quotient PowerOfTwoOverTen(int a, int k) {
  const u128 den = Pow5(k) << k;
  u128 q = 0, r = 1;
  for (int i = 0; i < a; ++i) {
    r <<= 1;
    q <<= 1;
    if (r >= den) {
      r -= den;
      q |= 1;
    }
  }
  return {q, 2 * r >= den};
}

// The least binary exponent whose floor(e2 * log10 2) is k.
int LeastExponentOf(int k) {
  for (int e2 = -126; e2 <= 127; ++e2)
    if (DecimalExponent(0x800000, e2) == k) return e2;
  return 999;
}

// Each entry is 10^-k * 2^a plus 3/2, cut: more than 1/2 and at most 3/2 above the power.
TEST(FloatTextModel, TableEntriesArePowersOfTenAndAHalfTo56Bits) {
  for (int i = 0; i < kFloatTextPowerCount; ++i) {
    const int k = i + kFloatTextFirstPower;
    const int a = 55 + LeastExponentOf(k);  // the entry is floor(10^-k * 2^a + 3/2)
    Quotient power;
    if (k <= 0) {
      const u128 p = Pow5(-k) << -k;  // 10^-k
      power = a >= 0 ? Quotient{p << a, false} : Quotient{p >> -a, ((p >> (-a - 1)) & 1) != 0};
    } else {
      power = PowerOfTwoOverTen(a, k);
    }
    const u128 want = power.q + 1 + (power.half_or_more ? 1 : 0);
    EXPECT_EQ(static_cast<std::uint64_t>(want), kFloatTextPowers[static_cast<size_t>(i)]) << "k = " << k;
    EXPECT_GE(kFloatTextPowers[static_cast<size_t>(i)] >> 55, 1u) << "k = " << k;
    EXPECT_EQ(kFloatTextPowers[static_cast<size_t>(i)] >> 56, 0u) << "k = " << k;
  }
}

// The exponent product gives floor(e2 * log10 2) and e2 less the least exponent with the
// same decimal exponent, for every exponent field of a normal float.
TEST(FloatTextModel, ExponentProductGivesDecimalExponentAndShift) {
  for (std::uint32_t field = 1; field < 255; ++field) {
    const int e2 = static_cast<int>(field) - 127;
    const int k = DecimalExponent(0x800000, e2);
    const Scale s = ScaleOf(field);
    EXPECT_EQ(s.index + kFloatTextFirstPower, k) << "field " << field;
    EXPECT_EQ(s.delta, e2 - LeastExponentOf(k)) << "field " << field;
  }
}

void ExpectExact(std::uint32_t bits, unsigned d) {
  const Text model = FstrModel(bits, d), exact = ExactText(bits, d);
  char what[40];
  std::snprintf(what, sizeof what, "0x%08X with %u decimals", bits, d);
  EXPECT_EQ(model.Str(), exact.Str()) << what;
}

TEST(FloatTextModel, KnownTexts) {
  const struct {
    float f;
    unsigned d;
    const char* text;
  } known[] = {
      // printed 5.000001E+02, 6.553501E+04, 9.999989E+04, 9.999979E+09, 9.999002E+01 before
      {500.0f, 6, " 5.000000E+02"},
      {65535.0f, 6, " 6.553500E+04"},
      {100000.0f, 6, " 1.000000E+05"},
      {1e10f, 6, " 1.000000E+10"},
      {99.99f, 6, " 9.999000E+01"},
      {64.0f, 6, " 6.400000E+01"},
      // exact halves take the digits further from zero
      {2.5f, 0, " 3E+00"},
      {-2.5f, 0, "-3E+00"},
      {0.125f, 1, " 1.3E-01"},
      {25.0f, 0, " 3E+01"},
      {6351.5f, 3, " 6.352E+03"},
      // close to a half: 0.35f is 0.3499999940..., 0.15f 0.1500000059...
      {0.35f, 0, " 3E-01"},
      {0.15f, 0, " 2E-01"},
      // carries to the next power of ten
      {9.96f, 1, " 1.0E+01"},
      {99.99f, 1, " 1.0E+02"},
      {9999999.0f, 5, " 1.00000E+07"},
      // the ends of the range
      {3.4028235e38f, 6, " 3.402823E+38"},
      {1.17549435e-38f, 6, " 1.175494E-38"},
      {1.17549435e-38f, 0, " 1E-38"},
      {1e-38f, 2, " 0.00E+00"},  // a subnormal: the zero text, as before
  };
  for (const auto& k : known) {
    EXPECT_EQ(Fstr(BitsOf(k.f), k.d), k.text) << k.f << " with " << k.d << " decimals";
    ExpectExact(BitsOf(k.f), k.d);
  }
  EXPECT_EQ(Fstr(0x7F800000u, 2), "Err");
  EXPECT_EQ(Fstr(0x80000000u, 2), " 0.00E+00");
  EXPECT_EQ(Fstr(BitsOf(1.5f), 200), " 1.500000E+00");
}

// A million sampled floats and decimal counts (bit patterns of every exponent, so the
// whole range), then all the exact halves of 24-bit integers and the float neighbours
// of every power of ten.
TEST(FloatTextModel, SampledMillionMatchesExactRounding) {
  std::mt19937 rng(4646);
  for (int i = 0; i < 1000000; ++i) {
    const std::uint32_t bits = static_cast<std::uint32_t>(rng());
    const unsigned field = (bits >> 23) & 0xFF;
    if (field == 0 || field == 0xFF) continue;
    ExpectExact(bits, static_cast<unsigned>(i % 7));
    if (HasFailure()) return;
  }
  for (std::uint32_t n = 1; n < (1u << 22); n = n * 3 + 1) {
    const std::uint32_t half = BitsOf(static_cast<float>(n) + 0.5f);
    for (unsigned d = 0; d < 7; ++d) ExpectExact(half, d);
  }
  for (int k = -37; k <= 38; ++k) {
    const std::uint32_t p = BitsOf(std::stof("1e" + std::to_string(k)));
    for (std::uint32_t b = p - 2; b <= p + 2; ++b)
      for (unsigned d = 0; d < 7; ++d) ExpectExact(b, d);
  }
}

// The two references agree: exact rounding in 128-bit integers (the exhaustive run's) and
// MPFR's decimal expansion rounded on its digits, for sampled floats of every exponent.
TEST(FloatTextModel, ExactRoundingAgreesWithMpfr) {
  std::mt19937 rng(8383);
  for (int i = 0; i < 100000; ++i) {
    const std::uint32_t bits = static_cast<std::uint32_t>(rng());
    const unsigned d = static_cast<unsigned>(i % 8);
    ASSERT_EQ(ExactText(bits, d).Str(), ReferenceText(bits, d)) << std::hex << "0x" << bits << " with " << std::dec << d;
  }
}

// Every positive normal float at every decimal count: no text differs from exact
// rounding. It also shows the margin the rounding stands on: how close to the half, in
// units of the last digit written, the fraction behind the digits comes of a value that
// rounds down, and how many exact halves there are (each just above its half).
TEST(FloatTextModel, EveryPositiveFloatAtEveryDecimalCount) {
  if (!std::getenv("QBC_EXHAUSTIVE_TESTS")) GTEST_SKIP() << "set QBC_EXHAUSTIVE_TESTS=1 to run (minutes)";
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::uint64_t> wrong{0}, halves{0};
  std::atomic<std::uint32_t> first_wrong{0};
  std::mutex lock;
  double closest = 1;
  std::uint32_t closest_bits = 0;
  unsigned closest_d = 0;
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      std::uint64_t my_wrong = 0, my_halves = 0;
      double my_closest = 1;
      std::uint32_t my_bits = 0;
      unsigned my_d = 0;
      for (std::uint32_t bits = 0x00800000u + t; bits < 0x7F800000u; bits += threads) {
        for (unsigned d = 0; d < 7; ++d) {
          Decision how;
          if (!(FstrModel(bits, d, &how) == ExactText(bits, d))) {
            if (my_wrong++ == 0) first_wrong = bits;
          }
          // How far below the half, in units of the last digit written (none: at or above it).
          double below = 0;
          if (!how.special && how.frac < (1ull << 55))
            below = std::ldexp(static_cast<double>((1ull << 55) - how.frac), -56);
          else if (how.special && how.units < 5)
            below = (4 - how.units + std::ldexp(static_cast<double>((1ull << 56) - how.frac), -56)) / 10;
          if (below > 0 && below < my_closest) {
            my_closest = below;
            my_bits = bits;
            my_d = d;
          }
          // (an exact half comes out just above its half)
          const bool just_above = how.special ? how.units == 5 && how.frac < (1ull << 36)
                                              : how.frac >= (1ull << 55) && how.frac - (1ull << 55) < (1ull << 36);
          if (just_above) {
            const std::uint32_t field = (bits >> 23) & 0xFF;
            my_halves += RoundExact((bits & 0x7FFFFF) | 0x800000, static_cast<int>(field) - 127, static_cast<int>(d)).tie;
          }
        }
      }
      wrong += my_wrong;
      halves += my_halves;
      const std::lock_guard<std::mutex> hold(lock);
      if (my_closest < closest) {
        closest = my_closest;
        closest_bits = my_bits;
        closest_d = my_d;
      }
    });
  }
  for (std::thread& th : pool) th.join();
  std::printf("  %llu exact halves; the closest to a half that rounds down: 2^%.2f of the last digit below it"
              " (0x%08X with %u decimals)\n",
              static_cast<unsigned long long>(halves.load()), std::log2(closest), closest_bits, closest_d);
  EXPECT_EQ(wrong.load(), 0u) << "the first: 0x" << std::hex << first_wrong.load();
}

}  // namespace
}  // namespace qbc::test::ftext
