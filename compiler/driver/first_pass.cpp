/*
 * Reads the head of the program one statement at a time: meta statements, Dim, Declare and Const,
 * until the first statement of any other kind. Then it reports a missing device, clock or stack.
 * $asm and $include end the scan unread and return before those checks. DeclarationsEnded tells
 * the caller whether the scan stopped at a statement rather than at the end of the tokens.
 */
#include "compiler/driver/first_pass.h"

#include "compiler/base/source_names.h"
#include "compiler/base/compile_error.h"
#include "compiler/base/decl_text.h"
#include "compiler/driver/meta_statement.h"
#include "compiler/driver/statement_loop.h"
#include "compiler/frontend/const_statement.h"
#include "compiler/frontend/dim_parser.h"
#include "compiler/frontend/proc_declarations.h"
#include "compiler/frontend/source_reader.h"
#include "compiler/base/reserved_words.h"

namespace qbc {

void ScanDeclarations(CompilerState& st) {
  // This is set before any meta statement is read, so only a $source = off in this head turns
  // listing off.
  st.cfg.ListSourceInAsm = true;
  for (;;) {
    HoldOnLine(st);
    const std::string t = st.TokText();
    if (t.empty()) return;
    if (t == "<EOL>") {
      CheckStatementEnd(st);
    } else if (IsWord(st.Tok(), ":")) {
      ++st.src.TokenIndex;
    } else if (t == "$") {
      const std::string word = st.Tok(1).Text;
      if (word == "asm"_word || word == "include") {
        st.src.DeclarationsEnded = true;
        return;
      }
      ParseMetaStatement(st);
    } else if (BeginsWithRefusedName(st)) {
      // (Dim = 1, where a variable was refused the name Dim: the first statement)
      st.src.DeclarationsEnded = true;
      break;
    } else if (t == "dim"_word) {
      ParseDimList(st);
    } else if (t == "declare"_word) {
      const std::string kind = st.Tok(1).Text;
      if (kind == "sub"_word) {
        ParseDeclareSub(st);
      } else if (kind == "function"_word) {
        ParseDeclareFunction(st);
      } else if (kind == "interrupt"_word) {
        ParseDeclareInterrupt(st);
      } else {
        CompileError(st, "Sub, Function or Interrupt!");
        // The current token becomes a line end, so the next turn takes the line-end branch and the
        // rest of the Declare line is passed over.
        st.Tok().Text = "<EOL>";
        st.Tok().Kind = kTokEol;
      }
    } else if (t == "const"_word) {
      CompileConstStatement(st);
    } else {
      st.src.DeclarationsEnded = true;
      break;
    }
  }

  // The checks report against the first statement's line but must not move the statement
  // loop's starting point.
  if (st.dev.DeviceName.empty()) ReportInPlace(st, "No Device specified!");
  // A clock that $clock refused was already reported as out of range, so it gets no second "No
  // Clock" error.
  if (st.cfg.CrystalFrequency == 0.0f && !st.cfg.ClockRefused) ReportInPlace(st, "No Clock specified!");
  if (st.cfg.StackSize.empty()) ReportInPlace(st, "No Stack specified!");
  st.sym.CurrentSubName.clear();
}

}  // namespace qbc
