#pragma once
// The product a division by a constant takes its quotient from, as its lines work it out:
// the dividend's magnitude x (bytes x_i) times the reciprocal's multiplier m, whose low
// bytes m_j are multiplied with mul (x_i m_j is the column i + j: its low byte adds into
// byte i + j of the sum, its high byte into the next) and whose top part above them (0 to
// 3) adds x itself that often; the quotient is the sum shifted right by p.
//
// The quotient needs only the sum's top bytes: the partial products of the lowest columns
// change them only through their carry. A plan leaves out the columns below `columns`
// (and, `lowHalves`, the low bytes of the next column as well) and adds a constant in
// their place instead: the parts left out are never more than a bound B, worked out from
// the largest x and m's bytes, so with a constant C of at least B the sum lies between
// x m and x m + C. Where the reciprocal is exact over that whole span (reciprocal.h), no
// dividend's quotient can change: the plan holds, and the multiplications it leaves out
// are spared.
#include <cstdint>
#include <vector>

#include "compiler/codegen/division/reciprocal.h"

namespace qbc {

struct ProductPlan {
  int xBytes = 0;                // the dividend's bytes
  std::uint64_t largest = 0;     // its largest magnitude
  std::uint64_t multiplier = 0;  // m
  int mBytes = 0;                // the bytes of m multiplied with mul; m >> 8 mBytes is the top part
  int p = 0;                     // the quotient is the sum shifted right by p
  int columns = 0;               // the columns left out whole
  bool lowHalves = false;        // the low bytes of the column `columns` left out too
  std::uint64_t constant = 0;    // added at the lowest byte the sum keeps (LowestByte)
};

// (these are asked for every part of every plan of every divisor while the plans are
// searched: they are inline)

// The largest value of the dividend's byte x_i.
inline std::uint64_t LargestByte(const ProductPlan& plan, int i) {
  const std::uint64_t byte = plan.largest >> (8 * i);
  return byte < 255 ? byte : 255;
}
// The bytes of m multiplied with mul (m_j), and the top part added as x.
inline unsigned MultiplierByte(const ProductPlan& plan, int j) {
  return j < plan.mBytes ? static_cast<unsigned>((plan.multiplier >> (8 * j)) & 0xFF) : 0;
}
inline unsigned TopPart(const ProductPlan& plan) { return static_cast<unsigned>(plan.multiplier >> (8 * plan.mBytes)); }

// What a partial product x_i m_j gives to the sum.
enum class ProductPart : std::uint8_t { kNone, kHigh, kWhole };
inline ProductPart PartOf(const ProductPlan& plan, int i, int j) {
  const int column = i + j;
  if (MultiplierByte(plan, j) == 0 || LargestByte(plan, i) == 0 || column < plan.columns) return ProductPart::kNone;
  return column == plan.columns && plan.lowHalves ? ProductPart::kHigh : ProductPart::kWhole;
}

// The lowest byte of the sum the lines keep: below it every part is left out.
inline int LowestByte(const ProductPlan& plan) { return plan.columns + (plan.lowHalves ? 1 : 0); }
// The highest byte the sum can reach.
int TopByte(const ProductPlan& plan);

// The largest sum the parts left out can have for a magnitude up to `largest`.
WideProduct LeftOutBound(const ProductPlan& plan);

// Every plan for the reciprocals of `divisor`, for magnitudes of `bits` bits up to
// `largest` with multipliers of at most bits + `extraBits` bits (their top part added as
// x; the Long's multiplier always fits its 32 bits): each reciprocal whole, and with as
// many of its lowest parts left out as the bound allows, each with the least constant.
std::vector<ProductPlan> ProductPlans(std::uint64_t divisor, int bits, std::uint64_t largest, int extraBits);

}  // namespace qbc
