// The products a division by a constant takes its quotient from, with the partial products
// of the lowest columns left out where their bound allows, held to every dividend on the
// host: a model written from each plan's fields (tests/support/product_model.h) against
// exact division. The lines that work the plans out are proven on the simulator
// (constant_division_test.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "compiler/base/state.h"
#include "compiler/codegen/division/reciprocal_division.h"
#include "compiler/codegen/division/reciprocal_product.h"
#include "tests/support/product_model.h"

namespace qbc {
namespace {

// The divisors a program divides by most (the magnitudes of the negative ones are among them).
const std::uint64_t kCommon[] = {3, 5, 7, 10, 60, 100, 255, 1000, 3600, 10000, 32767, 86400, 1000000};

std::string Describe(const ProductPlan& p) {
  return "m " + std::to_string(p.multiplier) + " >> " + std::to_string(p.p) + ", columns " + std::to_string(p.columns) +
         (p.lowHalves ? " and a half" : "") + " left out, constant " + std::to_string(p.constant);
}

// Every plan of a Word and an Integer holds for every dividend, for every divisor up to 300
// and some above: the bound never lets a plan leave out what changes a quotient.
TEST(ReciprocalProduct, EveryWordPlanHoldsForEveryDividend) {
  std::vector<std::uint64_t> divisors;
  for (std::uint64_t d = 3; d <= 300; ++d) divisors.push_back(d);
  std::mt19937 rng(83);
  for (int i = 0; i < 40; ++i) divisors.push_back(301 + rng() % 32000);
  int leftOut = 0;
  for (const std::uint64_t largest : {65535ULL, 32768ULL}) {
    for (const std::uint64_t d : divisors) {
      if ((d & (d - 1)) == 0) continue;
      for (const ProductPlan& plan : ProductPlans(d, 16, largest, 2)) {
        leftOut += plan.columns > 0 || plan.lowHalves;
        ASSERT_EQ(test::FirstWrongMagnitude(plan, d), -1) << d << " up to " << largest << ": " << Describe(plan);
      }
    }
  }
  EXPECT_GT(leftOut, 100) << "plans that leave parts out";
}

// The plans a Long's division takes for the common divisors, as quotient and remainder,
// with the dividend in either place, against every magnitude up to 2^31 (every Long).
TEST(ReciprocalProduct, EveryLongDividendOfTheCommonDivisors) {
  std::set<std::tuple<std::uint64_t, std::uint64_t, int, int, bool, std::uint64_t>> tried;
  for (const std::uint64_t d : kCommon) {
    for (const bool remainder : {false, true}) {
      for (const Place dividend : {Place::kWorkRegisters, Place::kLeftRegisters}) {
        const ProductPlan plan = DivisionProductPlan(kTypeLong, static_cast<std::int64_t>(d), remainder, dividend);
        if (!tried.insert({d, plan.multiplier, plan.p, plan.columns, plan.lowHalves, plan.constant}).second) continue;
        EXPECT_EQ(test::FirstWrongMagnitude(plan, d), -1) << d << ": " << Describe(plan);
      }
    }
  }
  // (the common divisors' Long products leave the lowest columns out, and without the
  // constant in their place some quotients come out one too small)
  ProductPlan plan = DivisionProductPlan(kTypeLong, 10, false, Place::kLeftRegisters);
  EXPECT_GE(plan.columns, 2);
  plan.constant = 0;
  EXPECT_NE(test::FirstWrongMagnitude(plan, 10), -1) << Describe(plan);
}

// The Long plans of divisors of every length: each one the bound allows holds at the
// dividends where a quotient goes wrong first (the largest, the largest below it that
// leaves d - 1, and around multiples of d) and at random ones.
TEST(ReciprocalProduct, LongPlansOfEveryLengthHoldWhereTheyFailFirst) {
  std::mt19937_64 rng(830);
  std::vector<std::uint64_t> divisors{641, 65537, 6700417, 1000000007, 2147483647};
  for (int i = 0; i < 60; ++i) divisors.push_back(3 + rng() % (1ULL << (2 + rng() % 30)));
  for (const std::uint64_t d : divisors) {
    if ((d & (d - 1)) == 0) continue;
    const std::uint64_t largest = 0x80000000ULL;
    for (const ProductPlan& plan : ProductPlans(d, 32, largest, 0)) {
      std::vector<std::uint64_t> xs{largest, largest - largest % d - 1, 0, 1, d - 1, d};
      for (int k = 0; k < 2000; ++k) {
        const std::uint64_t q = rng() % (largest / d + 1);
        for (const std::uint64_t x : {q * d - 1, q * d, q * d + d - 1}) xs.push_back(x);
        xs.push_back(rng() % (largest + 1));
      }
      for (const std::uint64_t x : xs) {
        if (x > largest) continue;
        // (the parts the plan keeps: the columns from `columns` on, the first of them only
        // its high bytes where the plan halves it)
        WideProduct sum = WideProduct{plan.constant} << (8 * (plan.columns + (plan.lowHalves ? 1 : 0)));
        for (int i = 0; i < 4; ++i)
          for (int j = 0; j < 4; ++j) {
            const std::uint64_t product = ((x >> (8 * i)) & 0xFF) * ((plan.multiplier >> (8 * j)) & 0xFF);
            if (i + j < plan.columns) continue;
            if (i + j == plan.columns && plan.lowHalves)
              sum += WideProduct{product >> 8} << (8 * (i + j + 1));
            else
              sum += WideProduct{product} << (8 * (i + j));
          }
        ASSERT_EQ(static_cast<std::uint64_t>(sum >> plan.p), x / d) << x << " / " << d << ": " << Describe(plan);
      }
    }
  }
}

}  // namespace
}  // namespace qbc
