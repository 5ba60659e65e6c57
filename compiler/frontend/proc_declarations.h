#pragma once
// Declarations of Subs, Functions and interrupt handlers.
#include <cstdint>
#include <string>

#include "compiler/base/state.h"

namespace qbc {

// Each is entered on "declare", with the procedure kind after it.
void ParseDeclareSub(CompilerState& st);
void ParseDeclareFunction(CompilerState& st);
void ParseDeclareInterrupt(CompilerState& st);

// The declaration a Sub or Function line that was never declared stands for, read from
// the definition's line with the token index on the procedure's name.
void DeclareSubAtItsName(CompilerState& st);
void DeclareFunctionAtItsName(CompilerState& st);


// Enters one parameter or local of the current procedure (CurrentSubIndex/CurrentSubName)
// and reads its type clause; returns the bytes it takes in the frame.
std::uint8_t DeclareLocalVar(CompilerState& st, const std::string& name);

}  // namespace qbc
