#include "compiler/statements/math/string_keywords.h"

#include <string>

#include "compiler/codegen/statement_kit.h"
#include "compiler/statements/math/function_result.h"

namespace qbc {

namespace {

// The string term code converts a term that begins with LCase or UCase as it copies it
// (StringTermCase); anywhere else the text would go on unconverted.
Operand CompileCaseTerm(CompilerState& st, StringCase mode, std::uint8_t wanted) {
  const std::string word = UpperText(st.TokText());
  const bool inTerm = st.expr.StringTermCase == mode;
  ++st.src.TokenIndex;
  ExpectToken(st, "(");
  const Operand text = ParseFactor(st, wanted);
  if (!inTerm) ReportInPlace(st, "Not supported yet: " + word + " outside a string assignment");
  ExpectToken(st, ")");
  Operand operand = text.type;
  operand.held = text.held;
  return operand;
}

}  // namespace

Operand CompileAscFunction(CompilerState& st, std::uint8_t wanted) {
  FunctionResult result(st, wanted);
  ++st.src.TokenIndex;
  ExpectToken(st, "(");
  const std::uint8_t type = ParseSum(st, kTypeNone).held;
  if (st.TokText() == ",") {
    ++st.src.TokenIndex;
    // the text's address waits while the position is computed (an element may use X, a
    // flash table read RAMPZ); the text may lie in flash, where its address takes two
    // bytes on every chip, so the position is a word and its sum takes the carry
    const bool page = type == kTypeFlashString && st.dev.NeedRampz;
    if (page) {
      st.out.Instr(Sep::kWide, "in", "r24,RAMPZ");
      st.out.Instr(Sep::kNarrow, "push", "r24");
    }
    st.out.Instr(Sep::kNarrow, "push", "zl");
    st.out.Instr(Sep::kNarrow, "push", "zh");
    kit::LoadValue(st, kTypeWord);
    st.out.Instr(Sep::kWide, "pop", "r25");
    st.out.Instr(Sep::kWide, "pop", "r24");
    st.out.Instr(Sep::kWide, "add", "zl,r24");
    st.out.Instr(Sep::kWide, "adc", "zh,r25");
    // position 1 is the first character
    if (page) {
      // A text across 64 KB: the carry of the sum and the borrow of the step back go into
      // the page (pop leaves the flags alone).
      st.out.Instr(Sep::kWide, "pop", "r24");
      st.out.Instr(Sep::kNarrow, "brcc", "PC+0x02");
      st.out.Instr(Sep::kWide, "inc", "r24");
      st.out.Instr(Sep::kNarrow, "sbiw", "zl,0x01");
      st.out.Instr(Sep::kNarrow, "brcc", "PC+0x02");
      st.out.Instr(Sep::kWide, "dec", "r24");
      st.out.Instr(Sep::kWide, "out", "RAMPZ,r24");
    } else {
      st.out.Instr(Sep::kNarrow, "sbiw", "zl,0x01");
    }
  }
  switch (type) {
    case kTypeString:
    case kTypeSubstring:
      st.out.Instr(Sep::kWide, "ld", "zl,Z");
      break;
    case kTypeFlashString:
      st.out.Instr(st.mn.LpmMnemonic);
      st.out.Instr(Sep::kWide, "mov", "zl,r0");
      break;
    default:
      ReportInPlace(st, "Must be String!");
      break;
  }
  ExpectToken(st, ")");
  return result.Yield(kTypeByte);
}

Operand CompileLCaseFunction(CompilerState& st, std::uint8_t wanted) {
  return CompileCaseTerm(st, kCaseLower, wanted);
}

Operand CompileUCaseFunction(CompilerState& st, std::uint8_t wanted) {
  return CompileCaseTerm(st, kCaseUpper, wanted);
}

}  // namespace qbc
