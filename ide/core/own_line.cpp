#include "ide/core/own_line.h"

#include <algorithm>

namespace qbc {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

TextEdit PlaceOwnLine(std::string_view document, std::size_t from, std::size_t to, std::string_view line,
                      std::string_view eol) {
  to = std::min(to, document.size());
  from = std::min(from, to);
  std::size_t lineStart = from;
  while (lineStart > 0 && !IsLineEnd(document[lineStart - 1])) --lineStart;
  const bool textBefore = lineStart < from;
  const bool textAfter = to < document.size() && !IsLineEnd(document[to]);
  const std::string own(line);
  if (!textBefore) return {from, to, own + std::string(eol)};
  if (from == to && textAfter) return {lineStart, lineStart, own + std::string(eol)};
  return {from, to, std::string(eol) + own + (textAfter ? std::string(eol) : std::string())};
}

}  // namespace qbc
