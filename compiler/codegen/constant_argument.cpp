// The value of an argument written as a constant, read before the argument is compiled:
// statements whose count or index has a range check it at compile time when they can.
#include <cmath>

#include "compiler/base/names.h"
#include "compiler/base/symbols.h"
#include "compiler/codegen/statement_kit.h"
#include "compiler/frontend/numeric_constants.h"

namespace qbc::kit {

bool EndsArgument(CompilerState& st, int offset) {
  const TokenRecord& t = st.Tok(offset);
  return t.Kind == kTokEol || t.Kind == kTokEndOfSource || t.Text == "<EOL>" || t.Text == ":" || t.Text == "," ||
         t.Text == ";" || t.Text == ")" || IsOneLineElse(st, t);
}

std::optional<std::int32_t> ConstantArgument(CompilerState& st, std::uint8_t place) {
  const std::optional<WrittenConstant> w = ReadWrittenConstant(st, 0);
  if (!w) return std::nullopt;
  // (a 1-Wire word is written as a number: "1wread")
  if (w->form == WrittenConstant::Form::kNumber && w->text.size() >= 2 && w->text[0] == '1' && w->text[1] == 'w')
    return std::nullopt;
  double value = place == kTypeWord || place == kTypeLong ? w->WordValue() : w->Value();
  if (!EndsArgument(st, w->tokens)) return std::nullopt;
  value = RoundHalfEven(value);
  if (!std::isfinite(value) || std::fabs(value) > 2147483647.0) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace qbc::kit
