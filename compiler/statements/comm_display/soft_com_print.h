#pragma once
// Print # and PrintBin # on the bit-timed software UARTs Com1 to Com4. Entered on "#".
#include <cstdint>

#include "compiler/base/state.h"

namespace qbc {

void CompileSoftPrintStatement(CompilerState& st);
void CompileSoftPrintBinStatement(CompilerState& st);

// The value just compiled (`item`, as its parse returned it) as text on channel `com`,
// without a line end.
void EmitSoftPrintValue(CompilerState& st, int com, const Operand& item);

}  // namespace qbc
