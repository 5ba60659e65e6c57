/*
 * Builds the keyword lists from the reserved-word table by word class. Each list is built once, on
 * its first call, and kept in a function-local static.
 */
#include "compiler/driver/keyword_list.h"

#include "compiler/base/reserved_words.h"

namespace qbc {

namespace {

std::vector<std::string_view> WordsOf(bool (*wanted)(WordClass)) {
  std::vector<std::string_view> v;
  for (const ReservedWord& w : ReservedWords())
    if (wanted(w.wordClass)) v.push_back(w.text);
  return v;
}

}  // namespace

std::span<const std::string_view> SyntaxWords() {
  static const std::vector<std::string_view> words = WordsOf([](WordClass c) { return c == WordClass::kKeyword; });
  return words;
}

const std::vector<std::string_view>& KeywordList() {
  // Every class except kInner counts, so this list holds the syntax words as well as the words
  // with dispatch rows.
  static const std::vector<std::string_view> list = WordsOf([](WordClass c) { return c != WordClass::kInner; });
  return list;
}

bool IsKeyword(std::string_view word) { return IsKeywordWord(word); }

}  // namespace qbc
