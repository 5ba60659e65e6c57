#include "compiler/codegen/division/reciprocal.h"

namespace qbc {

namespace {

using Wide = WideProduct;

}  // namespace

bool ReciprocalIsExact(std::uint64_t divisor, std::uint64_t m, int p, std::uint64_t largest, Wide added) {
  // With x = q d + r and m d = 2^p + e, x m / 2^p = q + (r + x e / 2^p) / d: the floor is
  // q while r 2^p + x e < d 2^p, and for every v up to `added` above x m while
  // r 2^p + x e + added d < d 2^p. Of the x that leave the same r the largest is the worst,
  // and over r that sum grows with r inside each run of x between two multiples of d: the
  // two worst x are the largest (r = largest mod d) and the largest below it leaving d - 1.
  const Wide scale = Wide{1} << p;
  if (Wide{m} * divisor < scale) return false;
  const Wide e = Wide{m} * divisor - scale;
  const Wide limit = Wide{divisor} * scale;
  auto fits = [&](std::uint64_t x) { return Wide{x % divisor} * scale + Wide{x} * e + added * divisor < limit; };
  if (!fits(largest)) return false;
  const std::uint64_t run = largest % divisor;
  return largest == run || fits(largest - run - 1);
}

std::vector<Reciprocal> Reciprocals(std::uint64_t divisor, int bits, std::uint64_t largest, int extraBits) {
  std::vector<Reciprocal> found;
  for (int shift = 0; shift <= 2 * bits; ++shift) {
    const int p = bits + shift;
    const Wide scale = Wide{1} << p;
    const Wide m = (scale + divisor - 1) / divisor;
    if (m >> (bits + extraBits) != 0) break;
    if (ReciprocalIsExact(divisor, static_cast<std::uint64_t>(m), p, largest)) {
      found.push_back({static_cast<std::uint64_t>(m), shift});
      if (found.front().shift + bits <= shift) break;
    }
  }
  return found;
}

}  // namespace qbc
