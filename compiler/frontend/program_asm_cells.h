#pragma once
// Where the program's own assembler lines ($asm blocks, $includeasm files) lie in the
// output: output anchors at the start and past the end of each. The compiler's readers of
// its output take them as the program's, not its own (a move of Y there is the program's).
#include <cstddef>
#include <utility>
#include <vector>

namespace qbc {

struct ProgramAsmCells {
  std::vector<std::pair<std::size_t, std::size_t>> Blocks;
};

}  // namespace qbc
