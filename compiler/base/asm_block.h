#pragma once
// The program's own assembler lines: a "$asm" line opens a block of them and the first
// line that holds "$end" (in any case, anywhere on it) closes it. The lines between are
// copied as they stand, never read as BASIC; the closing line is not copied.
#include <string_view>

namespace qbc {

// Whether `line`, inside a "$asm" block, closes it.
bool ClosesAsmBlock(std::string_view line);

}  // namespace qbc
