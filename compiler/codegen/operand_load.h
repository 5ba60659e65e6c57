#pragma once
// Loading operands into the registers of the expression model (see expression_parser.h):
// named operands, global variables by type, numeric constants, and variable addresses.
#include <string>

#include "compiler/base/state.h"

namespace qbc {

// The operand named by the current token (variable, local, I/O register, $def alias, and
// their single bits "name.bit") loaded as `wanted` into the registers at `into`; steps past
// the name and any bit suffix. Returns the type the expression goes on in (`wanted`, or
// with none wanted a variable's own type), the type the value was left in and a string's
// declared length.
Operand EmitLoadOperand(CompilerState& st, std::uint8_t wanted, Place into);

// When `wanted` is an integer type (below 6) and the value just compiled was left as a
// float (`held`), converts it (call _Fxsf) and moves the integer into the integer
// registers at `into`; for a bit its low byte, whose bit 0 the bit takes. Otherwise
// writes nothing. Returns the type the value is held in after it.
std::uint8_t EmitConvertFromFloat(CompilerState& st, std::uint8_t held, std::uint8_t wanted, Place into);
// The type a value held as `held` is left in after EmitConvertFromFloat(wanted): a Float
// wanted as an integer lies in that integer's registers (a Bit's in a Byte's).
std::uint8_t HeldAfterFloatConversion(std::uint8_t wanted, std::uint8_t held);

// The left operand of a one-operator expression or of a simple comparison waits in
// r24:r25 (and r16:r17) instead of on the stack, while a float variable wanted as an
// integer is loaded and converted in r22..r25. True when the current token names such a
// variable (a global or a local of type float) and `wanted` is an integer type: the
// caller then keeps r24:r25 on the stack around the operand.
bool FloatVariableNext(CompilerState& st, std::uint8_t wanted);

// The tokens from `at` as one operand whose load reads nothing that code run meanwhile
// could change in the other order and writes only the registers of its own value: a
// number (with its sign or exponent), a numeric Const, or a variable or local held in data
// memory of the kind named. A Float loads into either register set (A, or B as the left
// registers) without touching the other; a whole number wanted as a byte writes zl
// alone. Returns the token after it, or -1 when the tokens are anything else (a Float
// wanted as an integer or an integer as a Float is converted through A, a bit through T
// and zh, a call or an element reaches further).
enum class LoneVariable : std::uint8_t { kFloat, kWholeNumber };
int LoneOperandEnd(CompilerState& st, int at, LoneVariable kind);

// The whole address of the variable or local named by the current token into Z ("z") or
// X (any other letter); steps past the name. A bit
// variable has no address: compile error.
void EmitLoadVarAddress(CompilerState& st, const std::string& reg);
void EmitLoadStaticAddress(CompilerState& st, const std::string& name, const std::string& reg);
void EmitLoadFrameAddress(CompilerState& st, int localIndex, const std::string& reg);

// The value of global variable `name`, of type `own`, converted to `wanted`, into the
// registers at `into`. Returns the type the expression goes on in (`wanted`, or with none
// wanted the variable's type) and the type the value was left in.
Operand EmitLoadVariable(CompilerState& st, const std::string& name, std::uint8_t own, std::uint8_t wanted,
                         Place into);

// A numeric constant (decimal, or a lone sign "-"/"+" that takes the number at TokenIndex
// and steps past it; a text ending in "e" takes the exponent's two tokens after
// TokenIndex) loaded as `wanted` (0: its own type) into the registers at `into`; float
// texts are converted at compile time. `own`: its own type where its digits were no
// decimal ones (an &H pattern's), 0: the type of the decimal text. Returns the type it was
// left in: its own, or the integer a Float literal wanted as one was loaded as.
std::uint8_t EmitLoadConstant(CompilerState& st, const std::string& text, std::uint8_t wanted, Place into,
                              std::uint8_t own = 0);

}  // namespace qbc
