#pragma once
// Comparison of the saved left operand with the working value, negation, logical not, and
// the jump lines of the block statements.
#include <cstdint>
#include <string>

#include "compiler/base/state.h"

namespace qbc {

// Pops the left operand (unless `left` says it was loaded into the left registers) and
// compares; strings call _StrCmp or _StCCp; a float only pops into r18..r21 (the caller
// writes the float compare). `wanted` is the type compared (0: none); `right` the type
// the right operand was held in (a text in flash is compared as one, whatever the type
// wanted).
void EmitCompareOperator(CompilerState& st, std::uint8_t wanted, Place left, std::uint8_t right = kTypeNone);
// Two's complement of the working value (unary minus), of the type `value` goes on in.
void EmitNegate(CompilerState& st, const Operand& value);
// Logical not: a bit is inverted (T and bit 0 of zl; a bit wanted of a byte, bit 0 of
// zl), integers get their one's complement, a float its sign flipped; of the type `value`
// goes on in. `ofBits`: the
// operand is bits alone (0 or 1 in whatever integer it is worked in), whose complement is
// a bit too: 1 for 0 and 0 for 1, not the integer's other bits set.
void EmitNegateWithBit(CompilerState& st, const Operand& value, bool ofBits = false);

}  // namespace qbc
