// The integer divide routines run on the simulator against host arithmetic: quotients
// truncated towards zero, remainders of the magnitudes, and the documented results of a
// division by zero. Each routine runs in both forms (register pairs moved with movw, and
// byte by byte for the chips without it) over the edge values of its type paired with each
// other and thousands of random pairs whose divisors take each width the routine tells
// apart; the registers outside its contract must come back as they were.
// QBC_EXHAUSTIVE_TESTS=1 runs Div8u over every pair.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "compiler/library/core/int_divide.h"
#include "tests/library_core/routine_fixture.h"

namespace qbc {
namespace {

using test::GetLe;
using test::RoutineRig;
using test::RunRoutineCases;

using test::Pairs;

// The routine text as the link step writes it, with movw or without.
std::string Text(void (*emit)(CompilerState&), bool movw) {
  CompilerState st;
  st.ResetCompilerGlobals();
  st.dev.MovwInstruction = movw;
  emit(st);
  // (Di16s divides through Di16u, which the link step writes with it)
  if (emit == EmitDi16sRoutine) EmitDi16uRoutine(st);
  return st.out.Str();
}

// Host model of the signed routines: quotient truncated towards zero (wrapping for the
// most negative value divided by -1), remainder of the magnitudes; by zero -1 for a
// non-negative dividend and 1 for a negative one, with |dividend| as remainder.
struct SignedResult {
  std::int64_t quotient;
  std::int64_t remainder;
};
SignedResult SignedDivision(std::int64_t a, std::int64_t b, int bits) {
  const std::int64_t mask = (std::int64_t{1} << bits) - 1;
  std::int64_t ma = a < 0 ? -a : a;
  std::int64_t mb = b < 0 ? -b : b;
  if (b == 0) return {(a < 0 ? 1 : -1) & mask, ma & mask};
  std::int64_t q = ma / mb;
  if ((a < 0) != (b < 0)) q = -q;
  return {q & mask, (ma % mb) & mask};
}

// Random pairs whose divisors take 1 to `bytes` bytes in turn (and a random sign for the
// signed types), the dividends spread over the whole type.
template <typename T>
void AddRandomPairs(std::vector<std::pair<T, T>>& pairs, int bytes, int count, unsigned seed) {
  std::mt19937_64 rng(seed);
  for (int i = 0; i < count; ++i) {
    const int width = 8 * (1 + i % bytes);
    const std::uint64_t divisor = (rng() & ((std::uint64_t{1} << width) - 1)) >> (rng() % 8);
    pairs.push_back({static_cast<T>(rng()), static_cast<T>(divisor)});
    if (std::is_signed_v<T> && (rng() & 1)) pairs.back().second = static_cast<T>(-pairs.back().second);
  }
}

void ExpectKept(const std::vector<std::uint8_t>& result, std::size_t outputs, std::size_t kept, const char* what) {
  for (std::size_t k = 0; k < kept; ++k) EXPECT_EQ(result[outputs + k], test::kKeptMark) << what << ": kept register " << k;
}

TEST(IntArithDivide, Div8uQuotientAndRemainder) {
  std::vector<std::uint32_t> v = {0, 1, 2, 3, 7, 9, 10, 100, 127, 128, 129, 200, 254, 255};
  auto pairs = Pairs(v);
  if (std::getenv("QBC_EXHAUSTIVE_TESTS")) {
    pairs.clear();
    for (std::uint32_t a = 0; a < 256; ++a)
      for (std::uint32_t b = 0; b < 256; ++b) pairs.push_back({a, b});
  } else {
    AddRandomPairs(pairs, 1, 2000, 5);
    for (auto& p : pairs) p = {p.first & 0xFF, p.second & 0xFF};
  }
  const auto cases = test::PairCases(pairs, 1);
  for (bool movw : {false, true}) {
    RoutineRig rig{.device = "m88", .inputs = {"r24", "zl"}, .outputs = {"zl", "r24", "r22"},
                   .kept = {"zh", "r20", "r21", "r25"}, .label = "Div8u", .routine_text = Text(EmitDiv8uRoutine, movw)};
    auto r = RunRoutineCases(rig, cases);
    ASSERT_EQ(r.size(), cases.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
      auto [a, b] = pairs[i];
      std::uint32_t q = b ? a / b : 255, rem = b ? a % b : a;
      EXPECT_EQ(r[i][0], q) << a << " / " << b;
      EXPECT_EQ(r[i][1], q) << a << " / " << b << " (r24)";
      EXPECT_EQ(r[i][2], rem) << a << " mod " << b;
      ExpectKept(r[i], 3, 4, "Div8u");
    }
  }
}

TEST(IntArithDivide, Di16uQuotientAndRemainder) {
  std::vector<std::uint32_t> v = {0, 1, 2, 3, 7, 10, 128, 255, 256, 257, 0x7FFF, 0x8000, 0x8001, 40000, 0xFFFE, 0xFFFF};
  auto pairs = Pairs(v);
  AddRandomPairs(pairs, 2, 3000, 6);
  for (auto& p : pairs) p = {p.first & 0xFFFF, p.second & 0xFFFF};
  const auto cases = test::PairCases(pairs, 2);
  for (bool movw : {false, true}) {
    RoutineRig rig{.device = "m88", .inputs = {"r24", "r25", "zl", "zh"}, .outputs = {"zl", "zh", "r24", "r25"},
                   .kept = {"r16", "r17", "r18", "r19", "r21"}, .label = "Di16u",
                   .routine_text = Text(EmitDi16uRoutine, movw)};
    auto r = RunRoutineCases(rig, cases);
    ASSERT_EQ(r.size(), cases.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
      auto [a, b] = pairs[i];
      std::uint32_t q = b ? a / b : 0xFFFF, rem = b ? a % b : a;
      EXPECT_EQ(GetLe(r[i], 0, 2), q) << a << " / " << b;
      EXPECT_EQ(GetLe(r[i], 2, 2), rem) << a << " mod " << b;
      ExpectKept(r[i], 4, 5, "Di16u");
    }
  }
}

TEST(IntArithDivide, Di16sTruncatesTowardsZeroWithTheRemainderOfTheMagnitudes) {
  std::vector<std::int64_t> v = {-32768, -32767, -12345, -256, -255, -7, -2, -1, 0, 1, 2, 3, 7, 255, 256, 12345, 32767};
  auto pairs = Pairs(v);
  AddRandomPairs(pairs, 2, 3000, 7);
  for (auto& p : pairs) p = {static_cast<std::int16_t>(p.first), static_cast<std::int16_t>(p.second)};
  const auto cases = test::PairCases(pairs, 2);
  for (bool movw : {false, true}) {
    RoutineRig rig{.device = "m88", .inputs = {"r24", "r25", "zl", "zh"}, .outputs = {"zl", "zh", "r24", "r25"},
                   .kept = {"r16", "r17", "r18", "r19"}, .label = "Di16s",
                   .routine_text = Text(EmitDi16sRoutine, movw)};
    auto r = RunRoutineCases(rig, cases);
    ASSERT_EQ(r.size(), cases.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
      auto [a, b] = pairs[i];
      SignedResult want = SignedDivision(a, b, 16);
      EXPECT_EQ(static_cast<std::int64_t>(GetLe(r[i], 0, 2)), want.quotient) << a << " / " << b;
      EXPECT_EQ(static_cast<std::int64_t>(GetLe(r[i], 2, 2)), want.remainder) << a << " mod " << b;
      ExpectKept(r[i], 4, 4, "Di16s");
    }
  }
}

TEST(IntArithDivide, Div32TruncatesTowardsZeroWithTheRemainderOfTheMagnitudes) {
  std::vector<std::int64_t> v = {INT32_MIN, INT32_MIN + 1, -0x12345678, -16777216, -65536, -256, -7, -2, -1, 0,
                                 1, 2, 3, 7, 10, 255, 256, 65535, 65536, 16777215, 16777216, 0x12345678, INT32_MAX};
  auto pairs = Pairs(v);
  AddRandomPairs(pairs, 4, 4000, 8);
  for (auto& p : pairs) p = {static_cast<std::int32_t>(p.first), static_cast<std::int32_t>(p.second)};
  const auto cases = test::PairCases(pairs, 4);
  for (bool movw : {false, true}) {
    RoutineRig rig{.device = "m88", .inputs = {"r24", "r25", "r16", "r17", "zl", "zh", "r18", "r19"},
                   .outputs = {"zl", "zh", "r18", "r19", "r24", "r25", "r16", "r17"}, .kept = {"r27", "r6", "r8"},
                   .label = "Div32", .routine_text = Text(EmitDiv32Routine, movw)};
    auto r = RunRoutineCases(rig, cases);
    ASSERT_EQ(r.size(), cases.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
      auto [a, b] = pairs[i];
      SignedResult want = SignedDivision(a, b, 32);
      EXPECT_EQ(static_cast<std::int64_t>(GetLe(r[i], 0, 4)), want.quotient) << a << " / " << b;
      EXPECT_EQ(static_cast<std::int64_t>(GetLe(r[i], 4, 4)), want.remainder) << a << " mod " << b;
      ExpectKept(r[i], 8, 3, "Div32");
    }
  }
}

}  // namespace
}  // namespace qbc
