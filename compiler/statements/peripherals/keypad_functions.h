#pragma once
// Key() reads the keypad $key wires up (the key in zl, a byte; 0 for none); NoKey() waits
// until no key is down.
#include "compiler/base/state.h"

namespace qbc {

// Entered on the keyword; return after the ")".
Operand CompileKeyFunction(CompilerState& st, std::uint8_t wanted);
Operand CompileNoKeyFunction(CompilerState& st, std::uint8_t wanted);

}  // namespace qbc
