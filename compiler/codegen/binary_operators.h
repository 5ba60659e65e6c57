#pragma once
// The operand stack and the binary operators. Each operator takes the left operand from
// `left`, the place it was loaded into: from the left registers where it was loaded there,
// else it was pushed and is popped into them. The result is left in the working
// registers; the wanted type (0 or 6: OperandType) chooses the width.
#include <cstdint>

#include "compiler/base/state.h"

namespace qbc {

void EmitPushOperand(CompilerState& st, std::uint8_t wanted);
void EmitAddOperator(CompilerState& st, std::uint8_t wanted, Place left);
void EmitSubOperator(CompilerState& st, std::uint8_t wanted, Place left);
void EmitMulOperator(CompilerState& st, std::uint8_t wanted, Place left);
void EmitDivOperator(CompilerState& st, std::uint8_t wanted, Place left);
// The call of an integer type's division routine (the dividend in the left registers, the
// divisor in the working ones), with the flag that links it.
void CallDivisionRoutine(CompilerState& st, std::uint8_t type);
// The remainder the division routine left (of a byte in r22, of the wider types in the
// left registers) into the working registers.
void EmitRemainderToCurrent(CompilerState& st, std::uint8_t type);
void EmitAndOperator(CompilerState& st, std::uint8_t wanted, Place left);
void EmitOrOperator(CompilerState& st, std::uint8_t wanted, Place left);
void EmitXorOperator(CompilerState& st, std::uint8_t wanted, Place left);

}  // namespace qbc
