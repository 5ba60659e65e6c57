#pragma once
// The operand stack and the binary operators. Each operator takes the left operand from
// `left`, the place it was loaded into: from the left registers where it was loaded there,
// else it was pushed and is popped into them. The result is left in the working
// registers; `width`, as OperatorWidth gives it, chooses the width.
#include <cstdint>

#include "compiler/base/state.h"

namespace qbc {

// The width an operator works in: the wanted type, or the type the operand was left in
// where none is wanted or the wanted one is a text (a string context takes the operand's
// type).
constexpr std::uint8_t OperatorWidth(std::uint8_t wanted, std::uint8_t held) {
  return wanted == kTypeNone || wanted == kTypeString ? held : wanted;
}

void EmitPushOperand(CompilerState& st, std::uint8_t width);
void EmitAddOperator(CompilerState& st, std::uint8_t width, Place left);
void EmitSubOperator(CompilerState& st, std::uint8_t width, Place left);
void EmitMulOperator(CompilerState& st, std::uint8_t width, Place left);
void EmitDivOperator(CompilerState& st, std::uint8_t width, Place left);
// The call of an integer type's division routine (the dividend in the left registers, the
// divisor in the working ones), with the flag that links it.
void CallDivisionRoutine(CompilerState& st, std::uint8_t type);
// The remainder the division routine left (of a byte in r22, of the wider types in the
// left registers) into the working registers.
void EmitRemainderToCurrent(CompilerState& st, std::uint8_t type);
void EmitAndOperator(CompilerState& st, std::uint8_t width, Place left);
void EmitOrOperator(CompilerState& st, std::uint8_t width, Place left);
void EmitXorOperator(CompilerState& st, std::uint8_t width, Place left);

}  // namespace qbc
