#pragma once
// A line the environment puts into a document (the LCD designer's "DefLcdChar" line) stands
// on a line of its own where it is read as code: never glued to the end of the caret's line
// (where it would become part of a statement, or of a comment), never splitting a line the
// user did not select, never inside a block comment, among assembler lines or within a
// list that goes on over lines.
#include <cstddef>
#include <string>
#include <string_view>

namespace qbc {

// Replace [from, to) of the document's text by `text`.
struct TextEdit {
  std::size_t from = 0;
  std::size_t to = 0;
  std::string text;
};

// Where `line` goes for the selection [from, to) of `document` (from == to: the caret),
// given the document's line end `eol`:
// - at the start of a line: in place of the selection, followed by a line end (what stood
//   after it goes on on the next line);
// - after text on the caret's line: after the line when the caret is at its end, before
//   it when the caret stands inside it;
// - in place of a selection that begins after text on its line: on a line of its own
//   there, the text after the selection going on on the next line;
// - where that place is not code, read as the editor colours the text (inside a block
//   comment "'(" ... ")'", inside a "$asm" block of assembler lines, or after a line whose
//   code ends with ",", which the next line goes on): before the first line of that
//   comment, block or list, the selection left as it is.
TextEdit PlaceOwnLine(std::string_view document, std::size_t from, std::size_t to, std::string_view line,
                      std::string_view eol);

}  // namespace qbc
