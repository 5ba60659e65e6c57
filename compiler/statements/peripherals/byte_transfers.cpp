/*
 * Emits the per-byte calls of the transfer statements. Sending takes a ";" list, calls the routine
 * once per byte and starts with zl. Receiving fixes the type first, then calls the routine once
 * per byte and gathers the earlier bytes upward.
 */
#include "compiler/statements/peripherals/byte_transfers.h"

#include "compiler/codegen/statement_kit.h"

namespace qbc {

namespace {

constexpr const char* kTypeMessage = "Must be Byte, Integer, Word or Long!";

// Bytes of an integer type, 0 for any other.
int ValueBytes(std::uint8_t type) {
  switch (type) {
    case kTypeByte: return 1;
    case kTypeInteger:
    case kTypeWord: return 2;
    case kTypeLong: return 4;
    default: return 0;
  }
}

}  // namespace

void EmitSendValues(CompilerState& st, std::string_view routine) {
  static constexpr const char* kNextByte[] = {"zl,zh", "zl,r18", "zl,r19"};
  for (;;) {
    const Operand item = ParseExpression(st, kTypeNone);
    const int bytes = ValueBytes(item.TypeOrHeld());
    // Any other type is reported and nothing is sent for it, but the list goes on.
    if (bytes == 0) {
      ReportInPlace(st, kTypeMessage);
    } else {
      EmitCall(st, routine);
      for (int i = 1; i < bytes; ++i) {
        // For example, a word sends zl, moves zh into zl and sends again; a long goes on with r18
        // and then r19.
        st.out.Instr(Sep::kWide, "mov", kNextByte[i - 1]);
        EmitCall(st, routine);
      }
    }
    if (st.TokText() != ";") return;
    ++st.src.TokenIndex;
  }
}

std::optional<std::uint8_t> ReceivedType(CompilerState& st, std::uint8_t wanted) {
  // A read with no wanted type is a single byte.
  if (wanted == kTypeNone) return kTypeByte;
  if (ValueBytes(wanted) != 0) return wanted;
  ReportInPlace(st, kTypeMessage);
  return std::nullopt;
}

void EmitReceiveValue(CompilerState& st, std::string_view routine, std::uint8_t type) {
  // The bytes before the last, most significant first, into the registers that hold them.
  static constexpr const char* kLong[] = {"r19,zl", "r18,zl", "zh,zl"};
  const int bytes = ValueBytes(type);
  // For a long, i runs 0..2, so the first three bytes land in r19, r18 and zh and the last call
  // leaves its byte in zl. For a word, i starts at 2 (zh only). For a byte, or a type worth 0
  // bytes, only the final call is made.
  for (int i = 4 - bytes; i < 3 && bytes > 1; ++i) {
    EmitCall(st, routine);
    st.out.Instr(Sep::kWide, "mov", kLong[i]);
  }
  EmitCall(st, routine);
}

}  // namespace qbc
