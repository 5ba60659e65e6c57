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
// // where a text is refused as it is where a number type is wanted). Each level returns the
// operand it compiled: the type the expression goes on in (the wanted type, or with none
// wanted the type the value was left in: the first operand's, or the type the typer chose
// for operands joined by operators), and the most characters its text holds (of operands
// joined by operators, the last one's). On return TokenIndex stands on the first token
// that is not part of the expression and OperandType holds the type of what was compiled.
#include <cstdint>

#include "compiler/base/state.h"

namespace qbc {

// or / xor level: a whole expression
Operand ParseExpression(CompilerState& st, std::uint8_t wanted, Place into = Place::kWorkRegisters);
Operand ParseAndLevel(CompilerState& st, std::uint8_t wanted, Place into);
Operand ParseNotLevel(CompilerState& st, std::uint8_t wanted, Place into);
// an arithmetic expression, without the logic levels
Operand ParseSum(CompilerState& st, std::uint8_t wanted, Place into = Place::kWorkRegisters);
// the rest of a term after its first factor, which lies at `at`; returns where the term's
// value lies
Place ParseTerm(CompilerState& st, std::uint8_t wanted, Place at);
Operand ParseFactor(CompilerState& st, std::uint8_t wanted, Place into = Place::kWorkRegisters);  // one operand
// The operators below take the left operand from `left` (see binary_operators.h).
Operand ParseAddition(CompilerState& st, std::uint8_t wanted, Place left);
Operand ParseSubtraction(CompilerState& st, std::uint8_t wanted, Place left);
void ParseMultiplication(CompilerState& st, std::uint8_t wanted, Place left);
void ParseDivision(CompilerState& st, std::uint8_t wanted, Place left);
Operand ParseOrOperation(CompilerState& st, std::uint8_t wanted, Place left);
Operand ParseXorOperation(CompilerState& st, std::uint8_t wanted, Place left);
Operand ParseUnaryMinus(CompilerState& st, std::uint8_t wanted, Place into);

// True when the current token is "^", "|", "and", "&", "or" or "xor".
bool IsLogicalOperator(CompilerState& st);

}  // namespace qbc
