#include "compiler/codegen/division/reciprocal_product.h"

#include <algorithm>

namespace qbc {

namespace {

using Wide = WideProduct;

}  // namespace

std::uint64_t LargestByte(const ProductPlan& plan, int i) { return std::min<std::uint64_t>(255, plan.largest >> (8 * i)); }

unsigned MultiplierByte(const ProductPlan& plan, int j) {
  return j < plan.mBytes ? static_cast<unsigned>((plan.multiplier >> (8 * j)) & 0xFF) : 0;
}

unsigned TopPart(const ProductPlan& plan) { return static_cast<unsigned>(plan.multiplier >> (8 * plan.mBytes)); }

ProductPart PartOf(const ProductPlan& plan, int i, int j) {
  const int column = i + j;
  if (MultiplierByte(plan, j) == 0 || LargestByte(plan, i) == 0 || column < plan.columns) return ProductPart::kNone;
  return column == plan.columns && plan.lowHalves ? ProductPart::kHigh : ProductPart::kWhole;
}

int LowestByte(const ProductPlan& plan) { return plan.columns + (plan.lowHalves ? 1 : 0); }

int TopByte(const ProductPlan& plan) {
  const Wide most = Wide{plan.largest} * plan.multiplier + (Wide{plan.constant} << (8 * LowestByte(plan)));
  int top = 0;
  while ((most >> (8 * (top + 1))) != 0) ++top;
  return top;
}

WideProduct LeftOutBound(const ProductPlan& plan) {
  Wide bound = 0;
  for (int i = 0; i < plan.xBytes; ++i) {
    for (int j = 0; j < plan.mBytes; ++j) {
      const int column = i + j;
      const std::uint64_t most = LargestByte(plan, i) * MultiplierByte(plan, j);
      if (column < plan.columns)
        bound += Wide{most} << (8 * column);
      else if (column == plan.columns && plan.lowHalves)
        bound += Wide{std::min<std::uint64_t>(most, 255)} << (8 * column);
    }
  }
  return bound;
}

std::vector<ProductPlan> ProductPlans(std::uint64_t divisor, int bits, std::uint64_t largest, int extraBits) {
  std::vector<ProductPlan> plans;
  for (const Reciprocal& r : Reciprocals(divisor, bits, largest, extraBits)) {
    ProductPlan plan{bits / 8, largest, r.multiplier, bits / 8, bits + r.shift, 0, false, 0};
    plans.push_back(plan);
    // Each further level leaves out one more half of a column: the bound and the constant
    // that stands in for it only grow, so the first level that fails ends the search.
    for (int level = 1; level < 2 * (plan.xBytes + plan.mBytes); ++level) {
      plan.columns = level / 2;
      plan.lowHalves = level % 2 != 0;
      const Wide unit = Wide{1} << (8 * LowestByte(plan));
      const Wide bound = LeftOutBound(plan);
      const Wide constant = (bound + unit - 1) / unit;
      if (constant > 0xFFFF || !ReciprocalIsExact(divisor, r.multiplier, plan.p, largest, constant * unit)) break;
      plan.constant = static_cast<std::uint64_t>(constant);
      plans.push_back(plan);
    }
  }
  return plans;
}

}  // namespace qbc
