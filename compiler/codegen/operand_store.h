#pragma once
// Stores the working registers into a global variable by its type.
#include <cstdint>
#include <string>

#include "compiler/base/state.h"
#include "compiler/codegen/type_registers.h"

namespace qbc {

// Where a value an expression left for a store, held as `held`, has its low byte: "r24"
// when it lies in the left registers (`from`), "r22" for a float's, else "zl".
std::string StoredLowRegister(std::uint8_t held, Place from);

// The registers a value of the stored type `w`, held as `held`, is stored from, its low
// byte in `reg`: a float result converted to an integer lies in r22.. (its low byte in
// `reg`), an integer in the work registers (the low word in r24:r25 when `reg` names r24),
// a float in A, or in B when `reg` names r24 (the left registers). Global variables and
// locals are stored from the same registers.
RegisterSet StoredRegisters(std::uint8_t w, std::uint8_t held, const std::string& reg);

// `reg` names where the low byte is: "zl" (working registers), "r24" (left registers) or
// "r22" (an integer left by a float conversion). A bit variable takes T.
// The value is of `type` (0: `held`, the type it was left in), the variable's type.
void EmitStoreVariable(CompilerState& st, const std::string& name, const std::string& reg, std::uint8_t type,
                       std::uint8_t held);

// Whether a statement may change global `v` (a whole variable, an element or a bit of it).
// A flash table may not: its elements lie in the program memory, and a store would reach
// the SRAM cell or I/O register at the table's address. That is reported at the current
// token ("Flash table T can not be changed!"), which stays, and the result is false. (The
// table's list of values, T = 1, 2, ..., is no change: it writes the table.)
bool WritableGlobal(CompilerState& st, const GlobalVarRecord& v);

}  // namespace qbc
