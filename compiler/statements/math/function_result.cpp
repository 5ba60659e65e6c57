#include "compiler/statements/math/function_result.h"

#include "compiler/codegen/function_yield.h"
#include "compiler/codegen/expression_parser.h"
#include "compiler/codegen/statement_kit.h"
#include "compiler/codegen/type_registers.h"
#include "compiler/base/compile_error.h"

namespace qbc {

FunctionResult::FunctionResult(CompilerState& st, std::uint8_t wanted) : st_(st), wanted_(wanted) {}

Operand FunctionResult::Yield(std::uint8_t type) {
  // (with none wanted a number goes on in its own type)
  if (wanted_ == kTypeNone && (IsWholeNumberType(type) || type == kTypeFloat)) return type;
  Operand result = wanted_;
  result.held = type;
  return HandOnYield(st_, result);
}

Operand CompileFirstArgument(CompilerState& st, std::uint8_t wanted) {
  ++st.src.TokenIndex;
  ExpectToken(st, "(");
  // (wanted as an integer, the argument is the place its value goes to: Msb(HexVal(S) / -2)
  // reads the Word's 16 bits, as W = HexVal(S) / -2 does)
  return ParseExpression(st, wanted);
}

}  // namespace qbc
