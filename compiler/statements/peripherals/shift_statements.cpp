#include "compiler/statements/peripherals/shift_statements.h"

#include <cstdint>

#include "compiler/base/flags/bus_flags.h"
#include "compiler/codegen/statement_kit.h"
#include "compiler/statements/math/function_result.h"
#include "compiler/statements/peripherals/block_operands.h"
#include "compiler/statements/peripherals/byte_transfers.h"
#include "compiler/statements/peripherals/shift_cells.h"

namespace qbc {

void CompileShiftOutStatement(CompilerState& st) {
  if (!st.Cells<ShiftCells>().ShiftOutDeclared) ReportInPlace(st, "$ShiftOut not set!");
  st.expr.StatementContext = true;
  ++st.src.TokenIndex;
  if (IsBlockForm(st)) {
    EmitBlockOperands(st);
    CallLibrary(st, "_SOAll", NeedShiftOutAll);
    return;
  }
  // _Sout is written with $shiftout: its call has no flag of its own.
  EmitSendValues(st, "_Sout");
}

Operand CompileShiftInFunction(CompilerState& st, std::uint8_t wanted) {
  if (!st.Cells<ShiftCells>().ShiftInDeclared) ReportInPlace(st, "$ShiftIn not set!");
  st.expr.StatementContext = true;
  ++st.src.TokenIndex;
  FunctionResult result(st, wanted);
  // It reads as many bytes as its place: a Float place a Float's four (its bits, the first
  // the most significant, as a Long's), a Bit one byte whose bit 0 is the bit.
  if (result.Wanted() == kTypeFloat) {
    // Straight into r25..r22: a Float's left operand waits in r18..r21. _Sin keeps r24
    // and may take r23 for the pin, so the third byte waits in zh.
    static constexpr const char* kInto[] = {"r25,zl", "r24,zl", "zh,zl", "r22,zl"};
    for (const char* into : kInto) {
      EmitCall(st, "_Sin");
      st.out.Instr(Sep::kWide, "mov", into);
    }
    st.out.Instr(Sep::kWide, "mov", "r23,zh");
    return result.Yield(kTypeFloat);
  }
  if (result.Wanted() == kTypeBit) {
    EmitReceiveValue(st, "_Sin", kTypeByte);
    st.out.Instr(Sep::kWide, "bst", "zl,0");
    return result.Yield(kTypeBit);
  }
  if (const auto type = ReceivedType(st, result.Wanted())) {
    EmitReceiveValue(st, "_Sin", *type);
    return result.Yield(*type);
  }
  return Operand::NothingLoaded(wanted);
}

}  // namespace qbc
