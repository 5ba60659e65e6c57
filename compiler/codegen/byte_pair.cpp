// Two byte arguments that end as one word: the first in zh, the second in zl.
#include "compiler/codegen/operand_load.h"
#include "compiler/codegen/statement_kit.h"

namespace qbc::kit {

void LoadBytePair(CompilerState& st) {
  LoadValue(st, kTypeByte);
  ExpectComma(st);
  const int end = LoneOperandEnd(st, st.src.TokenIndex, LoneVariable::kWholeNumber);
  if (end > 0 && EndsArgument(st, end - st.src.TokenIndex)) {
    // a variable or a number loads into zl alone
    st.out.Instr(Sep::kWide, "mov", "zh,zl");
    LoadValue(st, kTypeByte);
    return;
  }
  // any other expression may use zh on its way: the first waits on the stack
  st.out.Instr(Sep::kNarrow, "push", "zl");
  LoadValue(st, kTypeByte);
  st.out.Instr(Sep::kWide, "pop", "zh");
}

}  // namespace qbc::kit
