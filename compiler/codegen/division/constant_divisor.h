#pragma once
// Division and Mod by a constant: which divisors skip the division routine, and how.
//
// A power of two the type holds, 1 among them, is a shift (or a mask), and so is a signed
// type's negative one, -1 among them, with the quotient negated; a divisor of a byte or a
// word above half its range leaves a quotient of 0 or 1, a comparison; on a chip with the
// multiplier any other divisor of magnitude 3 or more is a multiplication by its
// reciprocal; everything else (a divisor of 0, or no constant at all) calls the division
// routine of the type.
#include <cstdint>

#include "compiler/base/state.h"

namespace qbc {

enum class DivisorPath : std::uint8_t { kRoutine, kShift, kCompare, kReciprocal };

struct ConstantDivisor {
  DivisorPath path = DivisorPath::kRoutine;
  std::int64_t value = 0;  // the divisor as the type's registers hold it (signed for an
                           // integer or a long)
  int k = 0;               // kShift: the divisor is 2^k, or -2^k where it is negative
  int tokens = 0;          // the tokens the operand takes
};

// The path for a divisor `value` (as the type holds it) of `type` (byte, integer, word or
// long; any other type divides through its routine).
DivisorPath PathForDivisor(std::int64_t value, std::uint8_t type, bool multiplier);

// The operand after the "/" or "mod" at TokenIndex, when it is a constant: a number (with
// a sign), a named number or an &H / &B number that fits the type, and its path.
ConstantDivisor ReadConstantDivisor(CompilerState& st, std::uint8_t type);

// x / d (`remainder`: x mod d) of x where `dividend` says (the working registers or the
// left registers) by a divisor whose path is not the routine, with the division
// routines' results: a signed quotient cut toward zero, a signed remainder that of the
// magnitudes (never negative). The result is in the working registers.
void EmitConstantDivision(CompilerState& st, std::uint8_t type, const ConstantDivisor& divisor, bool remainder,
                          Place dividend);

}  // namespace qbc
