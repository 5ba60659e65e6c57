/*
 * Reports whether a line holds a '$' whose next three characters, passed through LowerText, read
 * "end".
 */
#include "compiler/base/asm_block.h"

#include "compiler/base/decl_text.h"

namespace qbc {

bool ClosesAsmBlock(std::string_view line) {
  for (std::size_t i = 0; i + 4 <= line.size(); ++i)
    if (line[i] == '$' && LowerText(line.substr(i + 1, 3)) == "end") return true;
  return false;
}

}  // namespace qbc
