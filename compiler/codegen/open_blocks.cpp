/*
 * Keeps the open block words as a stack in the state's OpenBlockCells: each OpenBlock pushes its
 * word when built and pops the top when destroyed, so nested blocks end in reverse order of
 * opening, and InnermostOpenBlock reads the top.
 */
#include "compiler/codegen/open_blocks.h"

#include "compiler/base/compile_error.h"
#include "compiler/base/decl_text.h"
#include "compiler/base/line_errors.h"

namespace qbc {

OpenBlock::OpenBlock(CompilerState& st, std::string_view word)
    : st_(st), word_(word), file_(st.src.IncludeStack[st.src.IncludeLevel].FileName), line_(st.src.SourceLineNumber) {
  st_.Cells<OpenBlockCells>().Words.push_back(word);
}

// The file and line kept at construction let an unclosed block be reported where it began, not
// where the source ran out.
bool OpenBlock::ExpectClose(std::initializer_list<std::string_view> words) const {
  if (st_.Tok().Kind == kTokEndOfSource) {
    std::string closing;
    for (std::string_view w : words) closing += (closing.empty() ? "" : " ") + UpperText(std::string(w));
    CompileErrorAt(st_, file_, line_,
                   "Missing \"" + closing + "\"! The " + std::string(word_) + " of this line is never closed");
    return false;
  }
  for (std::string_view w : words) ExpectToken(st_, w);
  return true;
}

OpenBlock::~OpenBlock() {
  std::vector<std::string_view>& words = st_.Cells<OpenBlockCells>().Words;
  if (!words.empty()) words.pop_back();
}

std::string_view InnermostOpenBlock(const CompilerState& st) {
  const std::vector<std::string_view>& words = st.Cells<OpenBlockCells>().Words;
  return words.empty() ? std::string_view() : words.back();
}

}  // namespace qbc
