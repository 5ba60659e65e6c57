// Do ... Loop [While condition] (tested at the bottom) and While condition ... Wend (tested
// at the top). Both record their exit label by nesting depth for Exit Do / Exit While.
#include "compiler/codegen/compare_negate.h"
#include "compiler/base/source_names.h"
#include "compiler/codegen/conditions.h"
#include "compiler/codegen/control_flow.h"
#include "compiler/codegen/open_blocks.h"
#include "compiler/base/compile_error.h"
#include "compiler/base/labels.h"
#include "compiler/frontend/source_reader.h"
#include "compiler/base/reserved_words.h"

namespace qbc {

namespace {
// A colon or the end of the line ends the header, so the body starts at the next statement.
bool IsLineEnd(CompilerState& st) { return IsWord(st.Tok(), ":") || st.TokText() == "<EOL>"; }

}  // namespace

// Returns the new depth, from 1 up, which indexes the exit tables. At a depth of 31 this returns
// 32, and at 32 it reports the compiler limit instead.
std::uint8_t EnterNestedLoop(CompilerState& st, std::uint8_t& depth) {
  constexpr std::uint8_t kDeepestLoop = 32;
  if (depth >= kDeepestLoop) StopAtCompilerLimit(st, "Too many nested loops (32)!");
  return ++depth;
}

void CompileDoStatement(CompilerState& st) {
  const OpenBlock open(st, "DO");
  ++st.src.TokenIndex;
  const std::string topLabel = NewLabel(st);
  const std::string exitLabel = NewLabel(st);
  const std::uint8_t depth = EnterNestedLoop(st, st.nest.DoNestingDepth);
  // The exit label and the For nesting depth at this Do are stored under the same depth for Exit
  // Do.
  st.exits.DoExitLabels[depth] = exitLabel;
  st.exits.DoForDepth[depth] = st.nest.ForNestingDepth;
  EmitLabel(st, topLabel);
  if (IsLineEnd(st)) {
    CheckStatementEnd(st);
    // A colon after Do is stepped over so the block begins at the statement after it.
    if (IsWord(st.Tok(), ":")) ++st.src.TokenIndex;
  }
  st.entries.compileBlock(st);
  const bool closed = open.ExpectClose({"loop"});
  std::string bodyLabel;
  bool needBodyLabel = true;
  // A bare Loop, or a Loop that fails to close, adds no test, so the loop repeats until an Exit
  // Do.
  if (closed && !IsLineEnd(st)) {
    ExpectToken(st, "while");
    EmitConditionChain(st, exitLabel, bodyLabel, needBodyLabel);
  }
  // The label exists only when the chain named a true target; it stands before the jump back, so a
  // true condition repeats the loop.
  if (!bodyLabel.empty()) EmitLabel(st, bodyLabel);
  st.out.Instr(Sep::kNarrow, "rjmp", topLabel);
  EmitLabel(st, exitLabel);
  // The depth drops only after the exit label, so a later loop at the same nesting reuses this
  // slot.
  --st.nest.DoNestingDepth;
}

void CompileWhileStatement(CompilerState& st) {
  const OpenBlock open(st, "WHILE");
  ++st.src.TokenIndex;
  const std::string topLabel = NewLabel(st);
  const std::string exitLabel = NewLabel(st);
  const std::uint8_t depth = EnterNestedLoop(st, st.nest.WhileNestingDepth);
  st.exits.WhileExitLabels[depth] = exitLabel;
  st.exits.WhileForDepth[depth] = st.nest.ForNestingDepth;
  EmitLabel(st, topLabel);
  std::string bodyLabel;
  bool needBodyLabel = true;
  // With two tokens or fewer there is no condition: the error is reported and the loop is still
  // written.
  if (st.src.TokenCount <= 2) {
    ReportInPlace(st, "Condition missing");
  } else {
    EmitConditionChain(st, exitLabel, bodyLabel, needBodyLabel);
  }
  // A fresh label is made when the chain named none, so the body always has one.
  if (bodyLabel.empty()) bodyLabel = NewLabel(st);
  EmitLabel(st, bodyLabel);
  if (IsLineEnd(st)) {
    CheckStatementEnd(st);
    if (IsWord(st.Tok(), ":")) ++st.src.TokenIndex;
  }
  // A body that opens with End is reported and not compiled.
  if (st.TokText() == "end"_word) {
    ReportInPlace(st, "While not properly terminated!");
  } else {
    st.entries.compileBlock(st);
  }
  // The jump back reaches the top, where the condition is tested again; a false test leaves
  // through exitLabel.
  st.out.Instr(Sep::kNarrow, "rjmp", topLabel);
  EmitLabel(st, exitLabel);
  open.ExpectClose({"wend"});
  --st.nest.WhileNestingDepth;
}

}  // namespace qbc
