#pragma once
// The expression parser: recursive descent over the token table from TokenIndex, writing
// the code of each level as it reads it (no tree, no second pass). The value ends in the
// working registers of its type:
//   bit, byte: zl          integer, word: zl, zh        long: zl, zh, r18, r19
//   float: r22..r25        strings: the address in Z
// The left operand of a binary operator is pushed on the hardware stack and popped by the
// operator into the left registers (r24, r25, r16, r17; float r18..r21), unless it was
// loaded straight into those registers: the caller passes where the first operand goes
// (`into`: the left registers for the left operand of a line's one operator), each level
// hands it to its first operand, and the operand returned says where the value was left.
// An operator's right operand, and every load nested in an operand (an index, an
// argument), goes to the working registers.
//
// The wanted type is passed in: the type the caller wants the value in (0: none, the
// operands' own; kTypeAnyNumber to ParseExpression and ParseSum: a number in its own type,
// where a text is refused as it is where a number type is wanted), with the place the
// value goes to (Wanted: an integer type named alone is its own place). Each level returns the
// operand it compiled: the type the expression goes on in (the wanted type, or with none
// wanted the type the value was left in: the first operand's, or the type the typer chose
// for operands joined by operators), the type its value was left in, and the most
// characters its text holds (of operands joined by operators, the last one's). On return
// TokenIndex stands on the first token that is not part of the expression.
#include <cstdint>

#include "compiler/base/state.h"

namespace qbc {

// or / xor level: a whole expression
Operand ParseExpression(CompilerState& st, Wanted wanted, Place into = Place::kWorkRegisters);
Operand ParseAndLevel(CompilerState& st, Wanted wanted, Place into);
Operand ParseNotLevel(CompilerState& st, Wanted wanted, Place into);
// an arithmetic expression, without the logic levels
Operand ParseSum(CompilerState& st, Wanted wanted, Place into = Place::kWorkRegisters);
// the rest of a term after its first factor `first` (wanted in its type, for `place`);
// returns the term's value: where it lies and the type it was left in
Operand ParseTerm(CompilerState& st, Operand first, std::uint8_t place);
Operand ParseFactor(CompilerState& st, Wanted wanted, Place into = Place::kWorkRegisters);  // one operand
// The operators below take the operand `left` compiled before them: its type is the one
// they are wanted in, they take it from its place (see binary_operators.h), and return
// their right operand, as the value goes on; `place` is the place the expression goes to.
Operand ParseAddition(CompilerState& st, const Operand& left, std::uint8_t place);
Operand ParseSubtraction(CompilerState& st, const Operand& left, std::uint8_t place);
Operand ParseMultiplication(CompilerState& st, const Operand& left, std::uint8_t place);
Operand ParseDivision(CompilerState& st, const Operand& left, std::uint8_t place);
Operand ParseOrOperation(CompilerState& st, const Operand& left, std::uint8_t place);
Operand ParseXorOperation(CompilerState& st, const Operand& left, std::uint8_t place);
Operand ParseUnaryMinus(CompilerState& st, Wanted wanted, Place into);

// True when the current token is the operator "not" or "!" (no text).
bool AtNotOperator(CompilerState& st);

// True when the current token is "^", "|", "and", "&", "or" or "xor".
bool IsLogicalOperator(CompilerState& st);

}  // namespace qbc
