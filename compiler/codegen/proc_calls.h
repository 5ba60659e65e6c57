#pragma once
// Calls of Subs (statements) and Functions (inside expressions): the arguments are
// compiled in the caller's context, each with its parameter's type, and pushed on the
// software stack Y; string arguments are copied into the string argument area and their
// addresses pushed; after the call the caller releases the parameter bytes.
#include <cstdint>
#include <string>

#include "compiler/base/state.h"

namespace qbc {

// TokenIndex on the name (a call name token); compile the whole call.
void CompileSubCall(CompilerState& st, const std::string& name);
// The same inside an expression: the result ends in the registers of `wanted` (converted
// from the result type); returns the type it was left in: the result type, or the integer
// a Float result wanted as one was converted to.
std::uint8_t CompileFunctionCall(CompilerState& st, const std::string& name, std::uint8_t wanted);

// A call of a name that no procedure, variable or function has (yet), with the message
// that says so: it is reported at its line once the whole program is read, unless a Sub
// or Function of the name was defined meanwhile without its Declare (whose definition is
// reported, and declares it).
void NoteCallOfUndeclaredName(CompilerState& st, const std::string& name, const std::string& message);
void ReportCallsOfUndeclaredNames(CompilerState& st);

// "(" arguments ")" of the procedure at CurrentSubIndex; returns the number of arguments.
int ParseCallArgs(CompilerState& st, const std::string& callerName, std::uint8_t callerIndex);
// One argument, compiled in the caller's context as an assignment to a parameter of type
// `parameter` and pushed as that type (a global kept in flash as its address); returns the
// operand: the type its value was held in (a text in SRAM or flash is passed by the
// callers' string copies) and whether it lies in flash.
Operand CompileArgExpression(CompilerState& st, const std::string& callerName, std::uint8_t callerIndex,
                             std::uint8_t parameter);
// X on byte `offset` of the string argument area (which starts where Y starts at reset).
void EmitStringArgArea(CompilerState& st, int offset);
// The argument area loads of the calls made in procedures without string parameters,
// once every call is compiled.
void EmitProcArgAreaLoads(CompilerState& st);
// Pushes the area address in X and copies the string at Z there (at most length - 1
// characters and the zero byte): from SRAM / from flash.
void EmitStringVarArg(CompilerState& st, std::uint8_t length);
void EmitStringConstArg(CompilerState& st, std::uint8_t length);

}  // namespace qbc
