#include "compiler/codegen/function_yield.h"

#include "compiler/codegen/emit_lines.h"
#include "compiler/codegen/integer_to_float.h"
#include "compiler/codegen/operand_load.h"
#include "compiler/codegen/type_registers.h"

namespace qbc {

Operand HandOnYield(CompilerState& st, Operand value) {
  const std::uint8_t to = value.type;
  const std::uint8_t held = value.held;
  if ((!IsWholeNumberType(held) && held != kTypeFloat) || to == kTypeNone || to == held) return value;
  const bool left = value.place == Place::kLeftRegisters;
  if (held == kTypeFloat) {
    // as a Float variable read for a whole number (a Bit takes bit 0 of the whole number)
    value.held = EmitConvertFromFloat(st, held, to, value.place);
    return value;
  }
  if (to == kTypeFloat) {
    IntegerBytes from = IntegerInWorkRegisters();
    if (left) from = {"mov", [](int k) { return std::string(kLeftRegisters[static_cast<std::size_t>(k)]); }, false, {}};
    // (the float lies in A; the left operand's is B)
    if (EmitIntegerToFloat(st, held, from) && left) EmitCall(st, "_Fba");
    value.held = kTypeFloat;
  } else if (IsWholeNumberType(to)) {
    EmitWidenInteger(st, left ? kLeftRegisters : kWorkRegisters, held, to);
    value.held = to;
  }
  return value;
}

}  // namespace qbc
