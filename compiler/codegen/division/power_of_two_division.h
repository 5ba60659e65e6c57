#pragma once
// Division and Mod by a constant power of two, without the division routines.
#include <cstdint>

#include "compiler/base/state.h"

namespace qbc {

// x / 2^k (`remainder`: x mod 2^k) of x where `dividend` says (the working registers or
// the left registers) without a division: shifts right, or a mask (2^0: the value, or 0).
// A signed x (an integer or a long) gives what the division routines give: the quotient
// cut toward zero, the remainder that of the magnitudes (never negative). A `negative`
// divisor (-2^k, of a signed type) negates the quotient and leaves the remainder as it is.
// The result is in the working registers.
void EmitPowerOfTwoDivision(CompilerState& st, std::uint8_t type, int k, bool negative, bool remainder,
                            Place dividend);

}  // namespace qbc
