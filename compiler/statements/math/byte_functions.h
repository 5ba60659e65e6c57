#pragma once
// Bcd, FromBcd, MakeWord, Msb and Hex: byte and word conversions inside expressions.
#include "compiler/base/state.h"

namespace qbc {

// Entered on the keyword; each leaves the token index after ")".
Operand CompileBcdFunction(CompilerState& st, std::uint8_t wanted);
Operand CompileFromBcdFunction(CompilerState& st, std::uint8_t wanted);
Operand CompileMakeWordFunction(CompilerState& st, std::uint8_t wanted);
Operand CompileMsbFunction(CompilerState& st, std::uint8_t wanted);
Operand CompileHexFunction(CompilerState& st, std::uint8_t wanted);

}  // namespace qbc
