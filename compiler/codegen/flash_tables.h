#pragma once
// Flash tables: globals of storage class "flash" whose elements lie in program memory
// under the variable's label (byte address = label * 2), read through Z (and RAMPZ).
#include <cstdint>
#include <string>

#include "compiler/base/state.h"

namespace qbc {

// Writes the current element's text (no line end; a string literal ends the line) and
// steps past it, staying on the last element of the line.
void EmitTableElement(CompilerState& st, std::uint8_t elementType);
// The index is in zl, zh (r18 with RAMPZ); reads the element (of type `element`) into the
// working registers, as `wanted`; returns the type it was left in (a text's: in flash).
std::uint8_t EmitTableRead(CompilerState& st, const std::string& name, std::uint8_t element, std::uint8_t wanted);
// The same for a table whose address a procedure was handed in its parameter
// `localIndex` (1-based, as FindLocalVar gives it).
std::uint8_t EmitTableReadAtIndex(CompilerState& st, int localIndex, std::uint8_t element, std::uint8_t wanted);
// The whole address of the flash table `name` (a global table, or one the current
// procedure was handed) into zl, zh (r18 where the flash reaches beyond 64 KB), as a call
// hands it on; false, writing nothing, when the name is no flash table.
bool EmitLoadTableAddress(CompilerState& st, const std::string& name);
// A table's index at TokenIndex (up to the ")"), into zl, zh (and r18, its third byte,
// where the flash reaches beyond 64 KB).
void ParseTableIndex(CompilerState& st);
// The number of elements of the flash table `v`.
int TableElementCount(const GlobalVarRecord& v);
// find16(value, table) and find8(value, table): the 1-based index of the first equal
// element, 0 when none.
Operand CompileFind16Function(CompilerState& st, std::uint8_t wanted);
Operand CompileFind8Function(CompilerState& st, std::uint8_t wanted);

}  // namespace qbc
