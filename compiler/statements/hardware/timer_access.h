#pragma once
// Timer0 .. Timer5 (Counter0 .. Counter5) as a value and as the target of an assignment,
// and Capture1, Capture3 .. Capture5 as values: the count and input capture registers.
#include "compiler/base/state.h"

namespace qbc {

// Entered on the keyword. In an expression the register's value is left `into` the place
// asked for, widened to the type the expression wants; at the start of a statement "=" and
// the value follow, whose first operand goes `into` the place asked for.
Operand CompileTimerAccess(CompilerState& st, int timer, std::uint8_t wanted, Place into);
Operand CompileCaptureFunction(CompilerState& st, int timer, std::uint8_t wanted);

}  // namespace qbc
