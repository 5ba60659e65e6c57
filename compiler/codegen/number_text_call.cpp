// The call that turns a number in the work registers into text, shared by every statement
// that prints or stores a number as text.
#include "compiler/base/flags/core_flags.h"
#include "compiler/codegen/statement_kit.h"
#include "compiler/codegen/y_room.h"

namespace qbc::kit {

bool EmitNumberToText(CompilerState& st, std::uint8_t type, LongTextLabel spelling) {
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
    default: return false;
  }
  // (the text's length bounds a copy made of it)
  st.Cells<YRoomCells>().TextBound = {0, {std::string(label)}};
  return true;
}

}  // namespace qbc::kit
