#pragma once
// Division and Mod by a constant power of two, without the division routines.
#include <cstdint>

#include "compiler/base/state.h"

namespace qbc {

// x / 2^k (`remainder`: x mod 2^k) of x where `dividend` says (the working registers or
// the left registers) without a division: shifts right, or a mask. A signed x (an
// integer or a long) gives what the division routines give: the quotient cut toward zero,
// the remainder that of the magnitudes (never negative). The result is in the working
// registers.
void EmitPowerOfTwoDivision(CompilerState& st, std::uint8_t type, int k, bool remainder, Place dividend);

}  // namespace qbc
