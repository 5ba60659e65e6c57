// A statement asks whether a token is one of the language's words wherever its question
// stands: alone, on the right of `||`, in a loop's condition. Built by clang at -O1, a
// word made where the question stood was read as empty in the last two, so `Print Chr(..)`
// and `Local` in a procedure were refused or crashed the compiler.
#include <gtest/gtest.h>

#include <string>

#include "compiler/base/source_names.h"

namespace qbc {
namespace {

TokenRecord Token(const char* text, std::uint8_t kind) {
  TokenRecord t;
  t.Text = text;
  t.Kind = kind;
  return t;
}

[[gnu::noinline]] bool HexOrChr(const TokenRecord& t) {
  return IsLanguageWord(t, "hex"_word) || IsLanguageWord(t, "chr"_word);
}

[[gnu::noinline]] int LeadingLocals(const TokenRecord* tokens, int count) {
  int n = 0;
  while (n < count && IsLanguageWord(tokens[n], "local"_word)) ++n;
  return n;
}

TEST(LanguageWords, AWordIsReadWhereverTheQuestionStands) {
  EXPECT_TRUE(HexOrChr(Token("hex", kTokKeyword)));
  EXPECT_TRUE(HexOrChr(Token("chr", kTokKeyword)));
  EXPECT_FALSE(HexOrChr(Token("chr", kTokString)));  // a string literal is never the word
  EXPECT_FALSE(HexOrChr(Token("chrx", kTokKeyword)));

  // "local" is read inside statements: any token but a string literal
  const TokenRecord tokens[] = {Token("local", kTokKeyword), Token("local", kTokName), Token("local", kTokString)};
  EXPECT_EQ(LeadingLocals(tokens, 3), 2);
}

TEST(LanguageWords, AWordKnowsItsClass) {
  EXPECT_EQ("print"_word.wordClass, WordClass::kStatement);
  EXPECT_EQ("then"_word.wordClass, WordClass::kInner);
  EXPECT_EQ(std::string("elseif"_word), "elseif");
}

}  // namespace
}  // namespace qbc
