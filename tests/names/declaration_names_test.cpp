// A reserved word declared as a name of the program: in each form a name is declared, one
// compile error at the declaration that names the word, and nothing after it (its uses
// read it as the declaration meant it); and a keyword's own statement or function beside
// a Sub or a Function refused for its name compiles as it would without it. The whole
// sweep over every reserved word runs in scripts/declaration-sweep.sh; here a table of
// words of each kind: statements and functions, the words that close a block, a word the
// handlers are named by, the words statements read inside their lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/names/declaration_programs.h"
#include "tests/support/basic_program.h"

namespace qbc::test {
namespace {

constexpr const char* kWords[] = {"print", "abs", "chr",  "hex",   "key",    "start", "timer0", "goto", "end",
                                  "next",  "loop", "wend", "int0", "sub",    "function", "return", "dim",
                                  "declare", "const", "else", "elseif", "case", "to", "step", "then", "not",
                                  "mod", "local", "as", "true", "on"};

void ExpectOneErrorAtTheDeclaration(DeclarationForm form) {
  for (const char* word : kWords) {
    int line = 0;
    const std::string program = DeclarationProgram(word, form, line);
    const CompiledBasic c = CompileBasic(program);
    EXPECT_EQ(DeclarationFault(word, form, line, c.error_count, c.report), "")
        << word << " as " << FormName(form) << "\n" << program;
  }
}

TEST(DeclarationNames, AVariable) { ExpectOneErrorAtTheDeclaration(DeclarationForm::kVariable); }
TEST(DeclarationNames, AConstant) { ExpectOneErrorAtTheDeclaration(DeclarationForm::kConstant); }
TEST(DeclarationNames, ASub) { ExpectOneErrorAtTheDeclaration(DeclarationForm::kSub); }
TEST(DeclarationNames, AFunction) { ExpectOneErrorAtTheDeclaration(DeclarationForm::kFunction); }
TEST(DeclarationNames, ALabel) { ExpectOneErrorAtTheDeclaration(DeclarationForm::kLabel); }
TEST(DeclarationNames, AParameter) { ExpectOneErrorAtTheDeclaration(DeclarationForm::kParameter); }
TEST(DeclarationNames, ALocal) { ExpectOneErrorAtTheDeclaration(DeclarationForm::kLocal); }
TEST(DeclarationNames, AnAlias) { ExpectOneErrorAtTheDeclaration(DeclarationForm::kAlias); }

// After "Declare Sub Print(v As Byte)", refused for its name, every Print gave "Unknown
// identifier print", "Missing "="" and "Unknown error! (faktor)"; after a refused Function
// Abs, every Abs failed and the end reported Abs as declared but never defined.
void ExpectTheKeywordsOwnUseCompiles(DeclarationForm kind) {
  for (const char* keyword : {"print", "waitms", "incr", "decr", "toggle", "set", "reset", "goto", "if", "for",
                              "do", "while", "select", "asc", "abs", "chr", "len", "waitus", "peek", "swap", "str",
                              "disable", "enable", "rnd", "readee", "end"}) {
    const KeywordUse* use = nullptr;
    for (const KeywordUse& u : KeywordUses())
      if (u.keyword == keyword) use = &u;
    ASSERT_NE(use, nullptr) << keyword;
    int line = 0;
    const std::string program = RefusedProcedureProgram(keyword, kind, use->use, line);
    const CompiledBasic c = CompileBasic(program);
    EXPECT_EQ(RefusedProcedureFault(line, c.error_count, c.report), "") << program;
  }
}

TEST(DeclarationNames, AKeywordsStatementBesideASubOfItsName) {
  ExpectTheKeywordsOwnUseCompiles(DeclarationForm::kSub);
}
TEST(DeclarationNames, AKeywordsStatementBesideAFunctionOfItsName) {
  ExpectTheKeywordsOwnUseCompiles(DeclarationForm::kFunction);
}

}  // namespace
}  // namespace qbc::test
