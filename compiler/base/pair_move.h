#pragma once
// The one place that writes the copy of a register pair into another: one movw where the
// device has it, else two byte moves. Routine text names such a copy with a line
// "@movw to,from", so that the choice is made as the line is written.
#include <string_view>

#include "compiler/base/state.h"

namespace qbc {

// A register pair copied: `to` and `from` name the low registers as the lines write them
// (r0 .. r30 even, xl, yl, zl). One movw where the device has it, else a mov of the low
// registers and one of the high ones (named as the low ones are: zl and zh, r24 and
// r25). `lead` opens the first line (an indent, or a label and its gap); the second opens
// with the indent. Sep::kColumn pads each mnemonic to the column; the TAB styles take the
// gap of the mnemonic's length (GapByLength). Two moves right after a skip would leave
// the second to run whatever the skip decides: refused (std::logic_error).
void MovePair(CompilerState& st, std::string_view lead, Sep sep, std::string_view to, std::string_view from);

// Routine text as AsmWriter::Text writes it, each line "[lead]@movw<gap>to,from" a
// MovePair: a TAB after "@movw" ("\t" in the text) gives the TAB style, spaces the column
// style.
void PairMoveText(CompilerState& st, std::string_view block);

}  // namespace qbc
