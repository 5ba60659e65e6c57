// Every reserved word of the language declared as a name in each form, and each keyword's
// own statement or function beside a Sub and a Function refused for its name
// (declaration_programs.h): compiles them all and prints what did not come out as it must.
//   declaration_sweep [--word WORD] [--show]
// Exit status 0 when every program came out as it must, 1 otherwise.
#include <cstring>
#include <iostream>
#include <string>

#include "compiler/base/reserved_words.h"
#include "tests/names/declaration_programs.h"
#include "tests/support/basic_program.h"

namespace qt = qbc::test;

int main(int argc, char** argv) {
  std::string only;
  bool show = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--word") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else if (std::strcmp(argv[i], "--show") == 0) {
      show = true;
    } else {
      std::cerr << "usage: declaration_sweep [--word WORD] [--show]\n";
      return 2;
    }
  }
  int programs = 0;
  int faults = 0;
  int allowed = 0;
  const auto report = [&](const std::string& what, const std::string& fault, const std::string& program) {
    ++programs;
    if (fault.empty()) return;
    ++faults;
    std::cout << what << ": " << fault << "\n";
    if (show) std::cout << program << "\n";
  };
  for (const qbc::ReservedWord& w : qbc::ReservedWords()) {
    if (!only.empty() && w.text != only) continue;
    for (qt::DeclarationForm form : qt::AllDeclarationForms()) {
      int line = 0;
      const std::string program = qt::DeclarationProgram(w.text, form, line);
      const qt::CompiledBasic c = qt::CompileBasic(program);
      if (qt::DeclarationAllowed(w.text, form)) ++allowed;
      report(std::string(w.text) + " as " + std::string(qt::FormName(form)),
             qt::DeclarationFault(w.text, form, line, c.error_count, c.report), program);
    }
  }
  const int declarations = programs;
  for (const qt::KeywordUse& use : qt::KeywordUses()) {
    if (!only.empty() && use.keyword != only) continue;
    for (qt::DeclarationForm kind : {qt::DeclarationForm::kSub, qt::DeclarationForm::kFunction}) {
      int line = 0;
      const std::string program = qt::RefusedProcedureProgram(use.keyword, kind, use.use, line);
      const qt::CompiledBasic c = qt::CompileBasic(program);
      report(std::string(use.keyword) + "'s own use beside a " + std::string(qt::FormName(kind)) + " of its name",
             qt::RefusedProcedureFault(line, c.error_count, c.report), program);
    }
  }
  std::cout << declarations << " declarations (" << allowed << " of them allowed), " << programs - declarations
            << " keyword uses beside a refused procedure: " << programs - faults << " as they must be, " << faults
            << " not\n";
  return faults == 0 ? 0 : 1;
}
