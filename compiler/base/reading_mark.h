#pragma once
// A statement compiled once more in another reading: where the first reading of a line's
// statement failed, the line is taken back to where it stood and read again. What the
// first reading wrote to the output stays (a program with a compile error is never
// assembled); its compile errors, its token index and the line's tokens are taken back.
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/base/state.h"

namespace qbc {

class ReadingMark {
 public:
  // Marks the current line, its token index and the errors reported so far.
  explicit ReadingMark(const CompilerState& st);

  // Whether an error was reported since the mark, and whether the compilation still
  // stands on the marked line (a statement that read further lines cannot be taken back).
  bool ErrorsSince(const CompilerState& st) const { return st.ErrorCount != errorCount_; }
  bool OnTheLine(const CompilerState& st) const;

  // Takes the line's tokens, the token index and the report back to the mark.
  void TakeBack(CompilerState& st) const;

 private:
  std::vector<TokenRecord> tokens_;
  std::int16_t tokenIndex_ = 0;
  std::int16_t tokenCount_ = 0;
  std::int16_t errorCount_ = 0;
  std::string report_;
  std::int32_t line_ = 0;
  std::uint8_t includeLevel_ = 0;
  int sourceFile_ = 0;
};

}  // namespace qbc
