#pragma once
// Division and Mod by a constant that is no power of two, on a chip with the multiplier:
// the quotient is the high part of the dividend times the divisor's reciprocal, shifted
// (reciprocal.h beside this file), and the remainder the dividend less the quotient times
// the divisor. A signed dividend is divided as its magnitude, so that the quotient is cut
// toward zero and the remainder is that of the magnitudes, as the division routines give
// them.
#include <cstdint>

#include "compiler/base/state.h"

namespace qbc {

// x / d (`remainder`: x mod d) of x in the working registers (`leftHeld`: in the left
// operand's registers) of `type` (byte, integer, word or long) by `divisor` as the type
// holds it (|d| at least 3 and no power of two). The result is in the working registers;
// the lines change r0, r1 and the registers the type's division routine changes, no others.
void EmitReciprocalDivision(CompilerState& st, std::uint8_t type, std::int64_t divisor, bool remainder,
                            bool leftHeld);

}  // namespace qbc
