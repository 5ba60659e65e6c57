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
#include "tests/support/refused_program.h"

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

// A keyword's own statement or function beside a variable or a Const refused for its
// name: the function in a condition was read as the constant ("Missing ")"", "Missing
// "THEN"" and three more), and a statement written "word = value" as an assignment to the
// variable ("Only numeric variables!").
TEST(DeclarationNames, AKeywordsOwnUseBesideAVariableOrConstOfItsName) {
  struct Case {
    const char* declaration;
    const char* uses;
    const char* message;
  };
  const Case cases[] = {
      {"Const Abs = 5", "If B <> (Abs(I) And B) Then B = 1\nIf B <> Abs(I) Then B = 2\nB = Abs + 1",
       "abs is ilegal name for Constant! ABS is a keyword and cannot name a constant"},
      {"Const Len = 2", "If Len(S) = B Then B = Len",
       "len is ilegal name for Constant! LEN is a keyword and cannot name a constant"},
      {"Dim Leadchar As Byte", "Leadchar = 1\nLeadChar = \"*\"\nLeadchar = Leadchar + 1",
       "leadchar is ilegal name for Variable! LEADCHAR is a keyword and cannot name a variable"},
  };
  for (const Case& c : cases)
    ExpectRefusedWith(std::string("$device = m88\n$clock = 8\n$stack = 32\n$baud = 9600\n") + c.declaration +
                          "\nDim B As Byte , I As Integer , S As String * 4\n" + c.uses + "\nEnd\n",
                      {{5, c.message}});
}

}  // namespace
}  // namespace qbc::test
