#pragma once
// Interrupt vectors by name: the one lookup shared by the handler declarations, the handler
// definitions and Enable/Disable, so all agree on the vector (and so on the "IntN" label):
// a source whose vector cannot have a handler cannot be switched on either.
#include <string_view>
#include <vector>

#include "compiler/base/state.h"

namespace qbc {

// The number of vectors the table holds: the device file's, at most the table's bound.
int InterruptVectorCount(const CompilerState& st);

// The vector index (1 .. the vector count) whose device-file key, cut before its "addr",
// equals `name` in upper case (so int0 finds INT0addr); 0 when none matches.
int FindInterruptVector(const CompilerState& st, std::string_view name);

// Whether the device file has the vector `name` (its key cut before "addr", any letter
// case) in the table, so that a handler can be written for it.
bool HasInterruptVector(const CompilerState& st, std::string_view name);

// The vectors the program's vector table holds, in the order of their addresses: every
// vector up to the highest one the program uses. Where the table holds a vector without
// an address (no device file read), the file's order.
std::vector<int> VectorTableRows(const CompilerState& st);

}  // namespace qbc
