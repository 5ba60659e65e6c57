// If ... Then ... [ElseIf ... Then ...] [Else ...] End If, and the single-line form whose
// statements follow Then on the same line.
#include "compiler/base/compile_error.h"
#include "compiler/base/reserved_words.h"
#include "compiler/base/source_names.h"
#include "compiler/base/labels.h"
#include "compiler/codegen/compare_negate.h"
#include "compiler/codegen/conditions.h"
#include "compiler/codegen/control_flow.h"
#include "compiler/codegen/open_blocks.h"
#include "compiler/frontend/source_reader.h"

namespace qbc {


namespace {

bool IsLineEnd(CompilerState& st) { return IsWord(st.Tok(), ":") || st.TokText() == "<EOL>"; }

// The condition up to and including "then".
void EmitIfCondition(CompilerState& st, const std::string& elseLabel, std::string& thenLabel, bool& needThenLabel) {
  EmitConditionChain(st, elseLabel, thenLabel, needThenLabel);
  ExpectToken(st, "then");
}

// A part of the If: its statements, unless the part is empty (End If follows at once).
void CompilePart(CompilerState& st) {
  if (st.TokText() == "end"_word && st.TokText(1) == "if"_word) return;
  st.entries.compileBlock(st);
}

}  // namespace

void CompileIfStatement(CompilerState& st) {
  const OpenBlock open(st, "IF");
  // A single-line If inside the statements of another keeps the outer one's flag.
  const bool outerSingleLine = st.sticky.SingleLineIf;
  ++st.src.TokenIndex;

  const std::string endLabel = NewLabel(st);
  std::string elseLabel = NewLabel(st);
  std::string thenLabel;
  bool needThenLabel = true;

  EmitIfCondition(st, elseLabel, thenLabel, needThenLabel);
  if (thenLabel.empty()) thenLabel = NewLabel(st);
  EmitLabel(st, thenLabel);

  bool singleLine = false;
  if (!IsLineEnd(st)) {
    singleLine = true;
    st.sticky.SingleLineIf = true;
    st.entries.compileBlock(st);
  } else {
    CheckStatementEnd(st);
    CompilePart(st);
  }

  for (;;) {
    const std::string word = st.TokText();
    if (word == "elseif"_word || word == "else"_word) st.out.Instr(Sep::kNarrow, "rjmp", endLabel);
    EmitLabel(st, elseLabel);
    if (word == "elseif"_word) {
      ++st.src.TokenIndex;
      elseLabel = NewLabel(st);
      thenLabel = NewLabel(st);
      needThenLabel = false;
      EmitIfCondition(st, elseLabel, thenLabel, needThenLabel);
      EmitLabel(st, thenLabel);
      if (IsLineEnd(st)) CheckStatementEnd(st);
      CompilePart(st);
      continue;
    }
    if (word == "else"_word) {
      ++st.src.TokenIndex;
      if (IsLineEnd(st)) CheckStatementEnd(st);
      CompilePart(st);
    }
    break;
  }

  EmitLabel(st, endLabel);
  if (!singleLine) {
    open.ExpectClose({"end", "if"});
  }
  st.sticky.SingleLineIf = outerSingleLine;
}

}  // namespace qbc
