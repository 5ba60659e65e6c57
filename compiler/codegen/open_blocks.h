#pragma once
// The blocks open where a statement is compiled, outermost first: each block statement
// (If, Select Case, Do, While, For, Sub, Function, Interrupt) holds its word here while
// its body is compiled. A procedure is defined only where none is open: the code around
// it would run on into the procedure's return with the block's values still saved.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/base/state.h"

namespace qbc {

struct OpenBlockCells {
  std::vector<std::string_view> Words;  // "FOR", "IF", ...
};

// Holds `word` among the open blocks for as long as it lives, and the line that opened it.
class OpenBlock {
 public:
  OpenBlock(CompilerState& st, std::string_view word);
  ~OpenBlock();
  OpenBlock(const OpenBlock&) = delete;
  OpenBlock& operator=(const OpenBlock&) = delete;

  // Expects the words that close the block at the current token, each as ExpectToken
  // does ("end", "if"). Where the source ends before them, the block is never closed: one
  // compile error says so at the line that opened it.
  // False when the source ended before them.
  bool ExpectClose(std::initializer_list<std::string_view> words) const;

 private:
  CompilerState& st_;
  std::string_view word_;
  std::string file_;
  std::int32_t line_;
};

// The innermost open block's word, empty where none is open.
std::string_view InnermostOpenBlock(const CompilerState& st);

}  // namespace qbc
