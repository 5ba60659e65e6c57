/*
 * Chooses the registers an expression's result is stored from and writes it into a global.
 * StoredLowRegister names the low byte's register, StoredRegisters the whole set for the stored
 * type, and EmitStoreVariable emits one sts per byte, low byte first, or a bld into r3 or r4 for a
 * bit variable.
 */
#include "compiler/codegen/operand_store.h"

#include "compiler/codegen/emit_lines.h"
#include "compiler/codegen/type_registers.h"
#include "compiler/base/compile_error.h"
#include "compiler/base/decl_text.h"
#include "compiler/base/source_names.h"
#include "compiler/base/symbols.h"

namespace qbc {

std::string StoredLowRegister(std::uint8_t held, Place from) {
  if (from == Place::kLeftRegisters) return "r24";
  return held == kTypeFloat ? "r22" : "zl";
}

RegisterSet StoredRegisters(std::uint8_t w, std::uint8_t held, const std::string& reg) {
  const bool fromFloat = held == kTypeFloat;
  switch (w) {
    case kTypeBit:
    case kTypeByte: return {reg};
    case kTypeInteger:
    case kTypeWord:
      // A float converted to a 16-bit integer keeps its low byte in reg and its high byte in r23.
      if (fromFloat) return {reg, "r23"};
      return reg == "r24" ? kLeftRegisters : kWorkRegisters;
    case kTypeLong: return fromFloat ? kFloatRegisters : kWorkRegisters;
    default: return reg == "r24" ? kFloatLeftRegisters : kFloatRegisters;
  }
}

void EmitStoreVariable(CompilerState& st, const std::string& n, const std::string& reg, std::uint8_t type,
                       std::uint8_t held) {
  // A type of 0 stores in the type the value was left in, so a held Word with type 0 takes two
  // sts.
  const std::uint8_t w = type == 0 ? held : type;

  switch (w) {
    case kTypeBit: {
      const int g = FindGlobalVar(st, n);
      // A name that is no global stores nothing here.
      if (g == 0) break;
      const GlobalVarRecord& v = st.sym.GlobalVars[g];
      // Size holds the bit's number across r3 and r4: 0 to 7 in r3, 8 to 15 in r4, so 11 becomes
      // bit 3 of r4.
      const int b = static_cast<std::uint8_t>(v.Size);
      // Where the global's own type is above Bit, T first takes bit 0 of zl.
      if (v.VarType > kTypeBit) st.out.Instr(Sep::kWide, "bst", "zl,0");
      if (b <= 7)
        st.out.Instr(Sep::kWide, "bld", "r3," + Dec(b));
      else if (b <= 15)
        st.out.Instr(Sep::kWide, "bld", "r4," + Dec(b - 8));
      break;
    }
    case kTypeByte:
    case kTypeInteger:
    case kTypeWord:
    case kTypeLong:
    case kTypeFloat:
      EmitEachByte(st, "sts", {NumericTypeBytes(w), StoredRegisters(w, held, reg)}, ByteOrder::LowFirst,
                   [&](std::string_view r, int k) { return ByteAddress(n, k) + "," + std::string(r); });
      break;
    default:
      break;
  }
}

bool WritableGlobal(CompilerState& st, const GlobalVarRecord& v) {
  if (v.Storage != kStorageFlash) return true;
  ReportInPlace(st, "Flash table " + UpperText(SourceName(v.Name)) + " can not be changed!");
  return false;
}

}  // namespace qbc
