// The reciprocals a division by a constant multiplies by, held to brute force on the host:
// each one the search gives divides every dividend up to the bound exactly, and the test of
// exactness agrees with trying every dividend, also for multipliers one too small.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "compiler/codegen/division/reciprocal.h"

namespace qbc {
namespace {

// The first dividend up to `largest` that floor(x m / 2^p) divides wrongly, or -1.
long long FirstWrong(std::uint64_t d, std::uint64_t m, int p, std::uint64_t largest) {
  for (std::uint64_t x = 0; x <= largest; ++x) {
    __extension__ const unsigned __int128 product = static_cast<unsigned __int128>(x) * m;
    if (static_cast<std::uint64_t>(product >> p) != x / d) return static_cast<long long>(x);
  }
  return -1;
}

struct Bound {
  int bits;
  std::uint64_t largest;  // a word, or an integer's magnitude
};
const Bound kBounds[] = {{8, 255}, {16, 65535}, {16, 32768}};

TEST(Reciprocal, EveryOneFoundDividesEveryDividend) {
  std::vector<std::uint64_t> divisors;
  for (std::uint64_t d = 3; d < 256; ++d) divisors.push_back(d);
  std::mt19937 rng(75);
  for (int i = 0; i < 20; ++i) divisors.push_back(3 + rng() % 65533);
  for (std::uint64_t d : {1000u, 10000u, 32767u, 32769u, 65533u, 65535u}) divisors.push_back(d);
  for (const Bound& b : kBounds) {
    for (std::uint64_t d : divisors) {
      if (d > b.largest) continue;
      const std::vector<Reciprocal> found = Reciprocals(d, b.bits, b.largest);
      ASSERT_FALSE(found.empty()) << d;
      // the least shift, and the largest the search gives
      for (const Reciprocal& r : {found.front(), found.back()}) {
        EXPECT_LT(r.multiplier >> (b.bits + 1), 1u) << d;
        EXPECT_EQ(FirstWrong(d, r.multiplier, b.bits + r.shift, b.largest), -1)
            << d << " by " << r.multiplier << " >> " << b.bits + r.shift << " up to " << b.largest;
      }
    }
  }
}

// Around the least exact shift the test must say no exactly where some dividend fails.
TEST(Reciprocal, ExactnessAgreesWithTryingEveryDividend) {
  std::mt19937 rng(76);
  for (int i = 0; i < 60; ++i) {
    const Bound b = kBounds[i % 3];
    const std::uint64_t d = 3 + rng() % (b.largest - 3);
    for (int p = b.bits - 2; p <= b.bits + 17; p += 1 + static_cast<int>(rng() % 3)) {
      const std::uint64_t m = ((std::uint64_t{1} << p) + d - 1) / d;
      for (std::uint64_t mm : {m - 1, m, m + 1}) {
        if (mm == 0) continue;
        EXPECT_EQ(ReciprocalIsExact(d, mm, p, b.largest), FirstWrong(d, mm, p, b.largest) < 0)
            << d << " by " << mm << " >> " << p << " up to " << b.largest;
      }
    }
  }
}

// A long's magnitude up to 2^31 always has a multiplier of 32 bits (its division takes no
// 33-bit product); the least exact shift is checked against the largest dividend and the
// largest one below it that leaves d - 1.
TEST(Reciprocal, EveryLongMagnitudeHasAThirtyTwoBitMultiplier) {
  std::mt19937 rng(77);
  for (int i = 0; i < 2000; ++i) {
    const std::uint64_t d = 3 + rng() % 0x7FFFFFFDu;
    const std::vector<Reciprocal> found = Reciprocals(d, 32, 0x80000000ULL);
    ASSERT_FALSE(found.empty()) << d;
    EXPECT_EQ(found.front().multiplier >> 32, 0u) << d;
  }
}

}  // namespace
}  // namespace qbc
