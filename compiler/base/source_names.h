#pragma once
// Tokens as the program wrote them: the language's own words and signs (never the text of
// a string literal), and names spelled as in the source for the messages that show them.
#include <string>
#include <string_view>

#include "compiler/base/reserved_words.h"
#include "compiler/base/state.h"

namespace qbc {

// Whether the token is the language's own word or sign `word`: a string literal holding
// the same text never is (Print ":" prints a colon).
inline bool IsWord(const TokenRecord& token, std::string_view word) {
  return token.Kind != kTokString && token.Text == word;
}

// Whether the token is the language's word `word` as a line reads it: the tokenizer's
// keyword for a word it makes one (a keyword a statement reads as the name of a refused
// declaration is none), never a string literal.
inline bool IsLanguageWord(const TokenRecord& token, LanguageWord word) {
  if (token.Text != word) return false;
  return word.wordClass == WordClass::kInner ? token.Kind != kTokString : token.Kind == kTokKeyword;
}

// A name token as the program wrote it (in lower case): the tokenizer appends "_" to the
// names x, y and z, which are register pairs to the assembler.
std::string SourceName(std::string_view tokenText);

// "Unknown identifier " and the name as the program wrote it.
std::string UnknownIdentifier(std::string_view tokenText);

}  // namespace qbc
