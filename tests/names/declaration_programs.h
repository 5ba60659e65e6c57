#pragma once
// Programs that declare a reserved word of the language as a name of their own, in each
// form a name is declared (a variable, a constant, a Sub, a Function, a label, a
// parameter, a Local and a $def alias) and use it after: each must give one compile error,
// at its declaration, naming the word ("Const true", false, on and off compile); and
// programs that use a keyword's own statement or function after a Sub or a Function
// refused for its name: each must compile.
//
// The suite runs a table of them (declaration_names_test.cpp); scripts/declaration-sweep.sh
// runs all of them.
#include <string>
#include <string_view>
#include <vector>

namespace qbc::test {

// The forms a name is declared in.
enum class DeclarationForm { kVariable, kConstant, kSub, kFunction, kLabel, kParameter, kLocal, kAlias };

std::vector<DeclarationForm> AllDeclarationForms();
std::string_view FormName(DeclarationForm form);

// A whole program (its device lines first) that declares `word` in `form` and uses it;
// `line` is set to the declaration's line.
std::string DeclarationProgram(std::string_view word, DeclarationForm form, int& line);

// Whether the form may take the word: Const true, false, on and off.
bool DeclarationAllowed(std::string_view word, DeclarationForm form);

// A program whose procedure of `kind` (kSub or kFunction) is refused for the keyword's name,
// and which then uses the keyword's own statement or function, `use` (a line of a program
// for the ATmega8 with an LCD, a UART and the keypad configured); the declaration is
// line `line`.
std::string RefusedProcedureProgram(std::string_view keyword, DeclarationForm kind, std::string_view use, int& line);

// Lines that use a keyword's own statement or function, one per keyword: the keywords the
// table covers, each with a line the program above compiles.
struct KeywordUse {
  std::string_view keyword;
  std::string_view use;
};
const std::vector<KeywordUse>& KeywordUses();

// What a compilation of such a program gave, held against what it must give: empty when
// it gave that, else why not.
std::string DeclarationFault(std::string_view word, DeclarationForm form, int line, int errorCount,
                             const std::string& report);
std::string RefusedProcedureFault(int line, int errorCount, const std::string& report);

}  // namespace qbc::test
