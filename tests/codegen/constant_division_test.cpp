// Division and Mod by a constant that is no power of two, on a chip with the multiplier: a
// multiplication by the reciprocal, which must give what the division routine gives for
// every dividend. Each program runs a table of dividends through X / c and X Mod c (with
// the dividend loaded for the operator, and worked out first), checks each result against
// the routine's division by the same number held in a variable, and folds every result
// into a hash that the host works out from its own arithmetic. The default suite takes the
// dividends where a reciprocal goes wrong first: the ends of the type, zero and the sign
// boundary, and each side of multiples of the divisor spread over the range;
// QBC_EXHAUSTIVE_TESTS=1 takes every Byte, Word and Integer and a few million Longs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

bool Exhaustive() { return std::getenv("QBC_EXHAUSTIVE_TESTS") != nullptr; }

struct Type {
  const char* name;
  int bits;
  bool isSigned;
};
constexpr Type kByte{"Byte", 8, false};
constexpr Type kWord{"Word", 16, false};
constexpr Type kInteger{"Integer", 16, true};
constexpr Type kLong{"Long", 32, true};

// The value as the type holds it.
long long Held(const Type& t, long long v) {
  const unsigned long long mask = (1ULL << t.bits) - 1;
  unsigned long long u = static_cast<unsigned long long>(v) & mask;
  long long h = static_cast<long long>(u);
  if (t.isSigned && (u >> (t.bits - 1)) != 0) h -= 1LL << t.bits;
  return h;
}

// A run of dividends: first, first + step, ... (`count` of them, wrapping in the type).
struct Segment {
  long long first;
  long long count;
  long long step;
};

// The host's results, as the division routines give them: the quotient cut toward zero,
// the remainder that of the magnitudes.
long long Quotient(long long x, long long d) { return x / d; }
long long Remainder(long long x, long long d) { return std::llabs(x) % std::llabs(d); }

// The hash the program folds its results into: h = h * 31 + r over the results' low 32
// bits, in a Long (every single wrong result changes it).
std::uint32_t Fold(std::uint32_t h, long long r) { return h * 31u + static_cast<std::uint32_t>(r); }

std::string Program(const Type& t, const std::string& divisor, const std::vector<Segment>& segments) {
  const std::string ty = t.name;
  std::string src = "$device = m128\n$clock = 8\n$stack = 64\n";
  src += "Dim X As " + ty + " , D As " + ty + " , R As " + ty + " , Q As " + ty + "\n";
  src += "Dim N As Long , Bad As Word , H As Long , W As Long\n";
  src += "Bad = 0 : H = 0 : D = " + divisor + "\n";
  for (const Segment& s : segments) {
    src += "X = " + std::to_string(Held(t, s.first)) + " : N = " + std::to_string(s.count) + "\nDo\n";
    src += "  R = X / " + divisor + " : Q = X / D : If R <> Q Then Incr Bad\n";
    src += "  W = R : H = H * 31 : H = H + W\n";
    // (the dividend worked out first, in the working registers)
    src += "  R = 0 + X / " + divisor + " : If R <> Q Then Incr Bad\n";
    src += "  R = X Mod " + divisor + " : Q = X Mod D : If R <> Q Then Incr Bad\n";
    src += "  W = R : H = H * 31 : H = H + W\n";
    src += "  R = 0 + X Mod " + divisor + " : If R <> Q Then Incr Bad\n";
    src += "  X = X + " + std::to_string(s.step) + " : N = N - 1\nLoop While N <> 0\n";
  }
  src += "End\n";
  return src;
}

void Expect(const Type& t, long long divisor, const std::vector<Segment>& segments) {
  const std::string text = std::to_string(divisor);
  long long cycles = 0;
  for (const Segment& s : segments) cycles += s.count;
  auto run = RunBasic(Program(t, text, segments), "m128", 200'000'000 + 4'000ULL * static_cast<unsigned long long>(cycles));
  ASSERT_TRUE(run->ok) << t.name << " / " << divisor << "\n" << run->Diagnostics();
  const long long d = Held(t, divisor);
  std::uint32_t h = 0;
  for (const Segment& s : segments) {
    long long x = Held(t, s.first);
    for (long long n = 0; n < s.count; ++n) {
      h = Fold(h, Held(t, Quotient(x, d)));
      h = Fold(h, Held(t, Remainder(x, d)));
      x = Held(t, x + s.step);
    }
  }
  EXPECT_EQ(run->Word("bad"), 0) << t.name << " / " << divisor;
  EXPECT_EQ(run->Long("h"), h) << t.name << " / " << divisor;
}

// The dividends where a reciprocal fails first: both ends of the type, zero, the sign
// boundary, and around multiples of the divisor (q d - 1, q d, q d + 1) for quotients
// spread over the range.
std::vector<Segment> Sharp(const Type& t, long long divisor) {
  const long long lo = t.isSigned ? -(1LL << (t.bits - 1)) : 0;
  const long long hi = t.isSigned ? (1LL << (t.bits - 1)) - 1 : (1LL << t.bits) - 1;
  const long long d = std::llabs(Held(t, divisor));
  std::vector<Segment> s{{lo, 4, 1}, {hi - 3, 4, 1}, {-3, 7, 1}};
  std::mt19937_64 rng(static_cast<unsigned long long>(divisor) * 977 + static_cast<unsigned long long>(t.bits));
  const long long most = hi / d;
  for (int i = 0; i < 12; ++i) {
    long long q = i < 4 ? std::max(0LL, most - i) : static_cast<long long>(rng() % static_cast<unsigned long long>(most + 1));
    for (long long sign : {1LL, -1LL}) {
      if (sign < 0 && !t.isSigned) continue;
      s.push_back({sign * q * d - 1, 3, 1});
    }
  }
  return s;
}

const long long kTable[] = {3, 5, 7, 10, 60, 100, 255, 1000, 10000, 32767, -3, -10, -1000};

// The table's divisors a type holds (a Byte's 255 and below, the negative ones only for the
// signed types).
std::vector<long long> Divisors(const Type& t) {
  std::vector<long long> v;
  for (long long d : kTable) {
    if (t.bits == 8 && (d < 0 || d > 255)) continue;
    if (!t.isSigned && d < 0) continue;
    v.push_back(d);
  }
  return v;
}

TEST(ConstantDivision, ByteAroundMultiplesOfEachDivisor) {
  for (long long d : Divisors(kByte)) Expect(kByte, d, Sharp(kByte, d));
}

TEST(ConstantDivision, WordAroundMultiplesOfEachDivisor) {
  for (long long d : Divisors(kWord)) Expect(kWord, d, Sharp(kWord, d));
}

TEST(ConstantDivision, IntegerAroundMultiplesOfEachDivisor) {
  for (long long d : Divisors(kInteger)) Expect(kInteger, d, Sharp(kInteger, d));
}

TEST(ConstantDivision, LongAroundMultiplesOfEachDivisor) {
  for (long long d : Divisors(kLong)) Expect(kLong, d, Sharp(kLong, d));
  // divisors of every length, up to the largest magnitude that is no power of two
  for (long long d : {641LL, 65537LL, 6700417LL, 1000000007LL, 2147483647LL, -2147483647LL})
    Expect(kLong, d, Sharp(kLong, d));
}

TEST(ConstantDivision, EveryByteWordAndInteger) {
  if (!Exhaustive()) GTEST_SKIP() << "set QBC_EXHAUSTIVE_TESTS=1 to run (minutes)";
  for (long long d : Divisors(kByte)) Expect(kByte, d, {{0, 256, 1}});
  for (long long d : Divisors(kWord)) Expect(kWord, d, {{0, 65536, 1}});
  for (long long d : Divisors(kInteger)) Expect(kInteger, d, {{-32768, 65536, 1}});
}

// A few million Longs across the table's divisors: for each a stride through the whole
// range that meets every residue, and every dividend around zero and both ends.
class LongDividends : public testing::TestWithParam<long long> {};

TEST_P(LongDividends, AgreeWithTheHost) {
  if (!Exhaustive()) GTEST_SKIP() << "set QBC_EXHAUSTIVE_TESTS=1 to run (minutes)";
  Expect(kLong, GetParam(), {{-2147483648LL, 300'000, 14316557}, {-50000, 100000, 1}, {-2147483648LL, 25000, 1},
                             {2147483647LL - 24999, 25000, 1}});
}

INSTANTIATE_TEST_SUITE_P(ConstantDivision, LongDividends, testing::ValuesIn(Divisors(kLong)),
                         [](const testing::TestParamInfo<long long>& p) {
                           return (p.param < 0 ? "minus_" : "by_") + std::to_string(std::llabs(p.param));
                         });

}  // namespace
}  // namespace qbc::test
