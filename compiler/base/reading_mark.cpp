/*
 * Snapshots the line's tokens, its token index, the error count and the report text, so that a
 * failed reading of the line can be restored and the line read again.
 */
#include "compiler/base/reading_mark.h"

namespace qbc {

ReadingMark::ReadingMark(const CompilerState& st)
    : tokenIndex_(st.src.TokenIndex),
      tokenCount_(st.src.TokenCount),
      errorCount_(st.ErrorCount),
      line_(st.src.SourceLineNumber),
      includeLevel_(st.src.IncludeLevel),
      sourceFile_(st.src.SourceFileNumber) {
  // Only the first TokenCount records are kept; TakeBack writes back exactly these and leaves the
  // records after them alone.
  for (long i = 0; i < st.src.TokenCount; ++i) tokens_.push_back(st.src.Tokens[i]);
  if (st.report != nullptr) report_ = st.report->Text();
}

bool ReadingMark::OnTheLine(const CompilerState& st) const {
  // The token count is compared as well, so a line tokenized again to a different length no longer
  // counts as the marked one.
  return st.src.SourceLineNumber == line_ && st.src.IncludeLevel == includeLevel_ &&
         st.src.SourceFileNumber == sourceFile_ && st.src.TokenCount == tokenCount_;
}

void ReadingMark::TakeBack(CompilerState& st) const {
  for (std::size_t i = 0; i < tokens_.size(); ++i) st.src.Tokens[static_cast<long>(i)] = tokens_[i];
  st.src.TokenIndex = tokenIndex_;
  st.ErrorCount = errorCount_;
  if (st.report != nullptr && st.report->Text() != report_) st.report->SetText(report_);
}

}  // namespace qbc
