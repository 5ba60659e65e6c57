#include "compiler/statements/math/function_result.h"

#include "compiler/codegen/integer_to_float.h"
#include "compiler/codegen/operand_load.h"
#include "compiler/codegen/expression_parser.h"
#include "compiler/codegen/statement_kit.h"
#include "compiler/codegen/string_lines.h"
#include "compiler/codegen/type_registers.h"
#include "compiler/base/compile_error.h"

namespace qbc {

FunctionResult::FunctionResult(CompilerState& st, std::uint8_t wanted)
    : st_(st), wanted_(wanted), place_(st, kTypeNone) {}

Operand FunctionResult::Yield(std::uint8_t type) {
  const bool integer = type >= kTypeByte && type <= kTypeLong;
  // (held in its own type unless converted below)
  Operand result = wanted_;
  result.held = type;
  if (type != kTypeFloat && !integer) return result;
  if (wanted_ == kTypeNone) return type;
  if (type == kTypeFloat) {
    // as a float variable read into an integer (_Fxsf)
    if (wanted_ >= kTypeBit && wanted_ <= kTypeLong) EmitConvertFromFloat(st_, type, wanted_, Place::kWorkRegisters);
    result.held = HeldAfterFloatConversion(wanted_, kTypeFloat);
    return result;
  }
  if (wanted_ == kTypeFloat) {
    EmitIntegerToFloat(st_, type, IntegerInWorkRegisters());
  } else if (wanted_ > type && type != kTypeLong) {
    strlines::WidenResult(st_, type == kTypeByte ? 1 : 2, type == kTypeInteger, wanted_, Place::kWorkRegisters);
  }
  if (wanted_ == kTypeFloat || (wanted_ >= kTypeByte && wanted_ <= kTypeLong)) {
    return wanted_;
  }
  return result;
}

Operand CompileFirstArgument(CompilerState& st, std::uint8_t wanted) {
  ++st.src.TokenIndex;
  ExpectToken(st, "(");
  // (wanted as an integer, the argument is the place its value goes to: Msb(HexVal(S) / -2)
  // reads the Word's 16 bits, as W = HexVal(S) / -2 does)
  const StoreTypeScope place(st, wanted >= kTypeBit && wanted <= kTypeLong ? wanted : std::uint8_t{kTypeNone});
  return ParseExpression(st, wanted);
}

}  // namespace qbc
