#include "compiler/codegen/division/reciprocal_product.h"

#include <algorithm>
#include <array>
#include <bit>

namespace qbc {

namespace {

using Wide = WideProduct;

// The largest sums of each column's parts x_i m_j (i + j the column), whole and of their low
// bytes alone: what the columns a plan leaves out can add.
struct ColumnMost {
  std::array<Wide, 16> whole{}, lows{};
};
ColumnMost ColumnsOf(const ProductPlan& plan) {
  ColumnMost c;
  for (int i = 0; i < plan.xBytes; ++i)
    for (int j = 0; j < plan.mBytes; ++j) {
      const std::uint64_t most = LargestByte(plan, i) * MultiplierByte(plan, j);
      c.whole.at(static_cast<std::size_t>(i + j)) += most;
      c.lows.at(static_cast<std::size_t>(i + j)) += std::min<std::uint64_t>(most, 255);
    }
  return c;
}

WideProduct LeftOutBound(const ProductPlan& plan, const ColumnMost& c) {
  Wide bound = 0;
  for (int column = 0; column < plan.columns; ++column)
    bound += c.whole[static_cast<std::size_t>(column)] << (8 * column);
  if (plan.lowHalves) bound += c.lows[static_cast<std::size_t>(plan.columns)] << (8 * plan.columns);
  return bound;
}

}  // namespace

int TopByte(const ProductPlan& plan) {
  const Wide most = Wide{plan.largest} * plan.multiplier + (Wide{plan.constant} << (8 * LowestByte(plan)));
  // (the byte of its highest bit)
  const auto high = static_cast<std::uint64_t>(most >> 64);
  const int bits = high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(most));
  return bits == 0 ? 0 : (bits - 1) / 8;
}

WideProduct LeftOutBound(const ProductPlan& plan) { return LeftOutBound(plan, ColumnsOf(plan)); }

std::vector<ProductPlan> ProductPlans(std::uint64_t divisor, int bits, std::uint64_t largest, int extraBits) {
  std::vector<ProductPlan> plans;
  for (const Reciprocal& r : Reciprocals(divisor, bits, largest, extraBits)) {
    ProductPlan plan{bits / 8, largest, r.multiplier, bits / 8, bits + r.shift, 0, false, 0};
    plans.push_back(plan);
    // (the columns' sums are the same at every level: worked out once)
    const ColumnMost columns = ColumnsOf(plan);
    // Each further level leaves out one more half of a column: the bound and the constant
    // that stands in for it only grow, so the first level that fails ends the search.
    for (int level = 1; level < 2 * (plan.xBytes + plan.mBytes); ++level) {
      plan.columns = level / 2;
      plan.lowHalves = level % 2 != 0;
      const Wide unit = Wide{1} << (8 * LowestByte(plan));
      const Wide bound = LeftOutBound(plan, columns);
      const Wide constant = (bound + unit - 1) / unit;
      if (constant > 0xFFFF || !ReciprocalIsExact(divisor, r.multiplier, plan.p, largest, constant * unit)) break;
      plan.constant = static_cast<std::uint64_t>(constant);
      plans.push_back(plan);
    }
  }
  return plans;
}

}  // namespace qbc
