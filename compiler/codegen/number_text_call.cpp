// The call that turns a number in the work registers into text, shared by every statement
// that prints or stores a number as text.
#include "compiler/base/flags/core_flags.h"
#include "compiler/codegen/statement_kit.h"

namespace qbc::kit {

std::optional<YBytes> EmitNumberToText(CompilerState& st, std::uint8_t type, LongTextLabel spelling) {
  std::string_view label;
  switch (type) {
    // (a bit is 0 or 1 in the low byte: the text of that Byte)
    case kTypeBit:
    case kTypeByte: label = "_B2Str"; CallLibrary(st, label, NeedByteToStr); break;
    case kTypeInteger: label = "_I2Str"; CallLibrary(st, label, NeedIntToStr); break;
    case kTypeWord: label = "_W2Str"; CallLibrary(st, label, NeedIntToStr); break;
    case kTypeLong:
      label = spelling == LongTextLabel::kAsLabelled ? "_S2str" : "_S2Str";
      CallLibrary(st, label, NeedLongToStr);
      break;
    default: return std::nullopt;
  }
  // (the routine's text, as long as the widest format makes it)
  return YBytes{0, {std::string(label)}};
}

}  // namespace qbc::kit
