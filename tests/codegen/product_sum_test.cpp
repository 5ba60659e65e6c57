// The search for a division's cheapest lines passes a plan over without counting it where
// its bound says it surely takes more than the best so far, and counts a quotient's left
// shift only where it could take fewer cycles than the right one. Both shortcuts keep the
// lines chosen only while they never pass over what was the cheapest: held here against
// the counts themselves, in the registers the divisions use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/codegen/division/division_lines.h"
#include "compiler/codegen/division/product_sum.h"
#include "compiler/codegen/division/reciprocal_product.h"

namespace qbc::divlines {
namespace {

std::string PlanAndOrder(std::uint64_t d, const ProductPlan& p, bool topFirst) {
  return "divisor " + std::to_string(d) + ", m " + std::to_string(p.multiplier) + " >> " + std::to_string(p.p) +
         ", columns " + std::to_string(p.columns) + (p.lowHalves ? " and a half" : "") + " left out" +
         (topFirst ? ", top part first" : "");
}

// Every plan of each divisor, summed in each layout and order its registers allow: the
// bound of the plan never exceeds the count of its sum and its fewest shifts.
void ExpectBoundsWithinCounts(const std::vector<std::uint64_t>& divisors, int bits, std::uint64_t largest,
                              int extraBits, const std::vector<SumRegisters>& layouts, int& counted) {
  for (const std::uint64_t d : divisors) {
    const int need = BytesOf(largest / d);
    const int clears = bits / 8 - need;
    for (const ProductPlan& plan : ProductPlans(d, bits, largest, extraBits)) {
      const PlanShape shape = ShapeOf(plan, need, clears);
      for (const SumRegisters& layout : layouts)
        for (const bool topFirst : {false, true}) {
          const std::optional<Sum> sum =
              SumParts(plan, shape, layout, topFirst, false, std::numeric_limits<int>::max());
          if (!sum) continue;
          ++counted;
          const int most = sum->run.Cycles() + shape.extract;
          ASSERT_FALSE(SurelyMoreThan(plan, shape, most))
              << PlanAndOrder(d, plan, topFirst) << ": its sum takes " << sum->run.Cycles() << " cycles";
        }
    }
  }
}

TEST(ProductSum, APlansBoundNeverPassesItsCount) {
  std::mt19937 rng(1229);
  int counted = 0;
  // Words and Integers, the magnitude in the left registers: the two layouts of a Word's sum
  {
    std::vector<std::uint64_t> divisors;
    for (std::uint64_t d = 3; d <= 1200; ++d)
      if ((d & (d - 1)) != 0) divisors.push_back(d);
    for (int i = 0; i < 600; ++i)
      if (const std::uint64_t d = 1201 + rng() % 64000; (d & (d - 1)) != 0) divisors.push_back(d);
    const Regs x{"r24", "r25"}, m{"r22", "r23"};
    const std::vector<SumRegisters> layouts = {Numbered({x, m, {"", "r20", "zl", "zh", "r20"}, "r21", {}}),
                                               Numbered({x, m, {"", "r20", "r21", "zl", "zh"}, "", {}})};
    for (const std::uint64_t largest : {65535ULL, 32768ULL}) {
      std::vector<std::uint64_t> within;
      for (const std::uint64_t d : divisors)
        if (d < largest) within.push_back(d);
      ExpectBoundsWithinCounts(within, 16, largest, 2, layouts, counted);
    }
  }
  // Longs, the magnitude in the left registers, the sum's bytes in the working ones
  {
    std::vector<std::uint64_t> divisors = {3, 7, 10, 60, 100, 1000, 3600, 10000, 86400, 1000000, 2147483647};
    for (int i = 0; i < 400; ++i) {
      const std::uint64_t d = 3 + (rng() >> (rng() % 30));
      if ((d & (d - 1)) != 0 && d < 0x80000000ULL) divisors.push_back(d);
    }
    const Regs sumRegisters{"zl", "zh", "r18", "r19"};
    std::vector<std::string_view> bytes;
    for (std::size_t pos = 0; pos < 8; ++pos) bytes.push_back(sumRegisters[pos % 4]);
    const std::vector<SumRegisters> layouts = {
        Numbered({Regs{"r24", "r25", "r16", "r17"}, Regs{"r20", "r21", "r22", "r23"}, bytes, "r26", {}})};
    ExpectBoundsWithinCounts(divisors, 32, 0x80000000ULL, 0, layouts, counted);
  }
  EXPECT_GT(counted, 10000) << counted;
}

// The quotient taken out of a sum: Extract counts the left shift only where its shifts
// alone are fewer than the right shift's lines; it still takes the cheaper of the two.
TEST(DivisionLines, ExtractTakesTheCheaperOfItsTwoWays) {
  const Regs values[] = {{"r20"}, {"r20", "zl"}, {"r20", "zl", "zh"}, {"r20", "r21", "zl", "zh"},
                         {"r16", "r17", "r18", "r19", "r26"}};
  const Regs dest{"zl", "zh", "r18", "r19"};
  int compared = 0;
  for (const Regs& value : values)
    for (const bool carry : {false, true})
      for (int shift = carry ? 1 : 0; shift < 8 * static_cast<int>(value.size()); ++shift)
        for (int need = 1; need <= 4; ++need)
          for (const bool clearRest : {false, true}) {
            int cheapest = std::numeric_limits<int>::max();
            for (const ShiftWay way : {ShiftWay::kRight, ShiftWay::kLeft}) {
              if (way == ShiftWay::kLeft && (carry ? shift - 1 : shift) % 8 == 0) continue;
              try {
                const int cycles = ExtractBy(way, value, carry, shift, dest, need, clearRest, "r7", false).Cycles();
                cheapest = std::min(cheapest, cycles);
              } catch (const std::logic_error&) {
                if (way == ShiftWay::kRight) break;  // (Extract gives up where the right way does)
              }
            }
            if (cheapest == std::numeric_limits<int>::max()) continue;
            try {
              const int taken = Extract(value, carry, shift, dest, need, clearRest, "r7", false).Cycles();
              ++compared;
              EXPECT_EQ(taken, cheapest) << value.size() << " bytes" << (carry ? " and a carry" : "") << ", shift "
                                         << shift << ", " << need << " needed";
              EXPECT_EQ(Extract(value, carry, shift, dest, need, clearRest, "r7", true).Cycles(), taken);
            } catch (const std::logic_error&) {
              // (a right way that gives up makes Extract give up: counted above only where it did not)
            }
          }
  EXPECT_GT(compared, 500);
}

}  // namespace
}  // namespace qbc::divlines
