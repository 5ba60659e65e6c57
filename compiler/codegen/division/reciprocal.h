#pragma once
// The multipliers that divide by a constant: x / d is floor(x * m / 2^p) for every x up to
// a bound, with m a little above 2^p / d. A chip with a multiplier divides that way in a
// few multiplications where the division routine takes one pass per quotient bit.
#include <cstdint>
#include <vector>

namespace qbc {

// A product of a dividend and a multiplier, with room above it.
__extension__ typedef unsigned __int128 WideProduct;

// q = floor(x * multiplier / 2^(bits + shift)): the product's bytes from `bits` on, shifted
// right by `shift`. The multiplier may take one bit more than `bits`: its top bit is then x
// itself added to those bytes.
struct Reciprocal {
  std::uint64_t multiplier = 0;
  int shift = 0;
};

// Whether floor(v / 2^p) is x / d (cut) for every x from 0 to `largest` and every v from
// x * m to x * m + `added` (the product with up to `added` more: see reciprocal_product.h).
bool ReciprocalIsExact(std::uint64_t divisor, std::uint64_t m, int p, std::uint64_t largest,
                       WideProduct added = 0);

// Every exact reciprocal of `divisor` (at least 2) for dividends of `bits` bits up to
// `largest`, whose multiplier takes at most bits + `extraBits` bits: shift 0 upwards, as
// far as `bits` further shifts (the least shift that is exact first).
std::vector<Reciprocal> Reciprocals(std::uint64_t divisor, int bits, std::uint64_t largest, int extraBits = 1);

}  // namespace qbc
