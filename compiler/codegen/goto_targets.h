#pragma once
// The labels the program's jumps name, checked once the whole program is read: a Goto or
// On ... Goto to a label the program never defines (in its BASIC lines or its assembler
// lines) is reported at the jump's line, not by the assembler at a line of the .asm.
#include <map>
#include <string>
#include <vector>

#include "compiler/base/state.h"

namespace qbc {

struct GotoTargetCells {
  struct Use {
    std::string Target;  // the label as the tokenizer holds it
    std::string FileName;
    std::int32_t LineNumber = 0;
    bool Keyword = false;  // a keyword: a label only where the program declares it so
  };
  std::vector<Use> Uses;
  std::map<std::string, bool> AsmLabels;  // lower case
};

// Whether a Goto's token can name its label: a name, or a keyword that a line of the
// program declares as a label (refused there; a keyword no line declares is reported at
// the Goto once the whole program is read).
bool IsJumpTarget(const TokenRecord& token);

// Records the label a Goto or On ... Goto jumps to, at the current line.
void NoteGotoTarget(CompilerState& st, const std::string& label);

// Records the label an assembler line of the program defines ("name:" at its start).
void NoteAsmLabel(CompilerState& st, const std::string& line);

}  // namespace qbc
