#include "ide/core/own_line.h"

#include <algorithm>
#include <string>

#include "compiler/base/asm_block.h"
#include "compiler/base/decl_text.h"
#include "ide/core/basic_highlighter.h"

namespace qbc {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || IsLineEnd(c); }

// The start of the line after the one that holds `pos` (its line end LF, CR LF or CR).
std::size_t NextLineStart(std::string_view document, std::size_t pos) {
  while (pos < document.size() && !IsLineEnd(document[pos])) ++pos;
  if (pos < document.size() && document[pos] == '\r') ++pos;
  if (pos < document.size() && document[pos] == '\n') ++pos;
  return pos;
}

// Whether `code` (a line's code, its comments left out) opens a "$asm" block: its last
// statement is "$" and the word asm, as the compiler reads it.
bool OpensAsmBlock(std::string_view code) {
  const std::size_t colon = code.rfind(':');
  if (colon != std::string_view::npos) code.remove_prefix(colon + 1);
  std::size_t k = code.find_first_not_of(" \t");
  if (k == std::string_view::npos || code[k] != '$') return false;
  k = code.find_first_not_of(" \t", k + 1);
  if (k == std::string_view::npos || code.size() - k < 3) return false;
  const std::size_t rest = code.find_first_not_of(" \t\r\n", k + 3);
  return LowerText(code.substr(k, 3)) == "asm" && rest == std::string_view::npos;
}

// How the text read so far stands for what comes next, read as the editor colours it:
// inside a block comment or not, inside a "$asm" block (assembler lines) or not, and the
// last character of code (a "," goes on on the next line that holds code: a list of values
// over several lines).
struct Reading {
  bool inBlockComment = false;
  bool inAsmBlock = false;
  char lastCode = 0;

  // Reads on over `text`, a whole line or the start of one.
  void Over(std::string_view text) {
    if (inAsmBlock) {
      if (ClosesAsmBlock(text)) inAsmBlock = false;
      return;
    }
    const StyledLine styled = StyleLine(text, inBlockComment);
    std::string code;
    for (std::size_t k = 0; k < text.size(); ++k) {
      if (styled.styles[k] == TextStyle::kComment) continue;
      code += text[k];
      if (!IsBlank(text[k])) lastCode = text[k];
    }
    inBlockComment = styled.endsInBlockComment;
    inAsmBlock = OpensAsmBlock(code);
  }

  // A line that starts here is read as a statement of its own.
  bool StartsOwnLine() const { return !inBlockComment && !inAsmBlock && lastCode != ','; }
};

// Where `line` goes by the caret's or the selection's place on its line alone.
TextEdit PlaceOnTheLine(std::string_view document, std::size_t lineStart, std::size_t from, std::size_t to,
                        const std::string& own, std::string_view eol) {
  const bool textBefore = lineStart < from;
  const bool textAfter = to < document.size() && !IsLineEnd(document[to]);
  if (!textBefore) return {from, to, own + std::string(eol)};
  if (from == to && textAfter) return {lineStart, lineStart, own + std::string(eol)};
  return {from, to, std::string(eol) + own + (textAfter ? std::string(eol) : std::string())};
}

}  // namespace

TextEdit PlaceOwnLine(std::string_view document, std::size_t from, std::size_t to, std::string_view line,
                      std::string_view eol) {
  to = std::min(to, document.size());
  from = std::min(from, to);
  std::size_t lineStart = from;
  while (lineStart > 0 && !IsLineEnd(document[lineStart - 1])) --lineStart;

  // The lines before the caret's: the last line start where a line of its own is code.
  Reading reading;
  std::size_t lastCodeStart = 0;
  for (std::size_t start = 0; start < lineStart;) {
    const std::size_t next = NextLineStart(document, start);
    reading.Over(document.substr(start, next - start));
    start = next;
    if (reading.StartsOwnLine()) lastCodeStart = start;
  }

  const std::string own(line);
  TextEdit edit = PlaceOnTheLine(document, lineStart, from, to, own, eol);
  // The line after a line end put in at the selection: read there, up to where it starts.
  if (edit.from > lineStart) reading.Over(document.substr(lineStart, edit.from - lineStart));
  if (reading.StartsOwnLine()) return edit;
  // Inside a block comment or a list that goes on: before the first line of it, the
  // selection left as it stands.
  return {lastCodeStart, lastCodeStart, own + std::string(eol)};
}

}  // namespace qbc
