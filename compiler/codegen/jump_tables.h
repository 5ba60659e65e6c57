#pragma once
// The tables of jumps that the indexed jumps of On .. Goto and On .. Sub go through, noted
// where they are written: the walks over the finished text (asm_reading/code_map.h) take
// each entry as a way such a jump may go, which the text alone does not say.
#include <cstddef>
#include <string>
#include <vector>

#include "compiler/base/state.h"
#include "compiler/codegen/asm_reading/code_map.h"

namespace qbc {

struct JumpTableCells {
  struct Table {
    std::size_t Anchor = 0;  // where the line of the indirect jump begins (an output anchor)
    std::string Label;
    int Entries = 0;
    int EntryWords = 0;
  };
  std::vector<Table> Tables;
};

// The tables, where they stand in the output now.
std::vector<JumpTable> JumpTableFacts(const CompilerState& st);

}  // namespace qbc
