#pragma once
// Division and Mod by a constant that is no power of two, on a chip with the multiplier:
// the quotient is the high part of the dividend times the divisor's reciprocal, shifted
// (reciprocal.h beside this file), and the remainder the dividend less the quotient times
// the divisor. A signed dividend is divided as its magnitude, so that the quotient is cut
// toward zero and the remainder is that of the magnitudes, as the division routines give
// them.
#include <cstdint>
#include <functional>
#include <vector>

#include "compiler/base/state.h"
#include "compiler/codegen/division/reciprocal_product.h"

namespace qbc {

// x / d (`remainder`: x mod d) of x where `dividend` says (the working registers or the
// left registers) of `type` (byte, integer, word or long) by `divisor` as the type
// holds it (|d| at least 3 and no power of two). The result is in the working registers;
// the lines change r0, r1 and the registers the type's division routine changes, no others.
void EmitReciprocalDivision(CompilerState& st, std::uint8_t type, std::int64_t divisor, bool remainder,
                            Place dividend);

// The plan of the product the lines of a word's, an integer's or a long's division take
// the quotient from.
ProductPlan DivisionProductPlan(std::uint8_t type, std::int64_t divisor, bool remainder, Place dividend);

// Whether the program divides this way anywhere.
bool HasConstantDivisionSites(const CompilerState& st);

// Once the program is written: a division whose lines stand at more than one site may take
// less flash as one routine the sites call (the dividend moved to where the routine takes
// it). A lone site stays inline, and so do the sites of a division whose lines take at most
// a word more a site than the routine's call; the others call a routine of their own. Only
// to spare the words SpareDivisionWords asked for, and never inside an interrupt handler,
// do Long sites take their product from a routine they share, and then, where that is not
// enough, divisions call the division routines of their types (`routineWords` gives what
// the routines of the types named would add, 0 for one the program links anyway): the
// plan of division_fit.h. The sites that call a routine are written over, and the routines
// written at the end of the text.
void ShareConstantDivisions(CompilerState& st,
                            const std::function<int(const std::vector<std::uint8_t>& types)>& routineWords);

// Before a compilation: the words the divisions by constants are to spare, for the program
// to fit the flash (an earlier compilation of it found it that much too large).
void SpareDivisionWords(CompilerState& st, int words);

// Once the divisions are shared: how many more words they could spare by the plan (0:
// none). Worked out when asked, from what the sharing found: only a program that does not
// fit asks.
int ConstantDivisionsMostSparable(CompilerState& st);

}  // namespace qbc
