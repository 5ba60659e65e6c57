#include "compiler/codegen/frame_vars.h"

#include "compiler/base/core_flash_read.h"
#include "compiler/base/source_names.h"
#include "compiler/base/flags/core_flags.h"
#include "compiler/base/flags/float_flags.h"
#include "compiler/codegen/bits_io.h"
#include "compiler/codegen/emit_lines.h"
#include "compiler/codegen/operand_load.h"
#include "compiler/codegen/operand_store.h"
#include "compiler/codegen/procedures.h"
#include "compiler/codegen/type_registers.h"
#include "compiler/codegen/integer_to_float.h"
#include "compiler/base/compile_error.h"
#include "compiler/base/compile_failure.h"
#include "compiler/base/decl_text.h"
#include "compiler/base/labels.h"
#include "compiler/base/symbols.h"

namespace qbc {

namespace {

constexpr int kFrameReach = 63;  // largest ldd/std displacement and adiw/sbiw operand

// Y moved by `bytes` (up where positive): adiw/sbiw as far as two of them go, else the
// subtraction of the count from the pair.
void MoveY(CompilerState& st, int bytes) {
  const int n = bytes < 0 ? -bytes : bytes;
  if (n <= 2 * kFrameReach) {
    EmitAdjustPair(st, bytes > 0 ? "adiw" : "sbiw", "yl", n);
    return;
  }
  st.out.Instr(Sep::kNarrow, "subi", "yl,byte1(" + Dec(-bytes) + ")");
  if (!st.dev.ByteAddresses()) st.out.Instr(Sep::kNarrow, "sbci", "yh,byte2(" + Dec(-bytes) + ")");
}

int ReadDisplacement(CompilerState& st, const LocalVarRecord& v) {
  const ProcRecord& p = st.sym.Procs[st.sym.CurrentSubIndex];
  return p.FrameSize - v.FrameOffset + st.expr.ArgStackOffset;
}

int WriteDisplacement(CompilerState& st, const LocalVarRecord& v) {
  const ProcRecord& p = st.sym.Procs[st.sym.CurrentSubIndex];
  const int d = p.FrameSize - v.FrameOffset;
  if (d < 0) {
    // a local the full frame had no room for: it has no place to be written
    ReportInPlace(st, UpperText(SourceName(v.Name)) + " has no place in its procedure's frame (too many parameters and locals)!");
    return 0;
  }
  return d;
}

std::string YOperand(int d) { return "y+" + Dec(d); }

}  // namespace

FrameReach::FrameReach(CompilerState& st, int first, int bytes, const char* keepFlagsIn)
    : st_(st), first_(first), keepFlagsIn_(keepFlagsIn) {
  const int last = first + (bytes > 0 ? bytes : 1) - 1;
  if (last <= kFrameReach) {
    back_ = true;
    return;
  }
  shift_ = last - kFrameReach;
  if (keepFlagsIn_ != nullptr) st_.out.Instr(Sep::kWide, "in", std::string(keepFlagsIn_) + ",0x3f");
  MoveY(st_, shift_);
}

std::string FrameReach::Y(int k) const { return YOperand(first_ - shift_ + k); }

void FrameReach::PutBack() {
  if (back_) return;
  back_ = true;
  MoveY(st_, -shift_);
  if (keepFlagsIn_ != nullptr) st_.out.Instr(Sep::kWide, "out", "0x3f," + std::string(keepFlagsIn_));
}

int FrameReadDisplacement(CompilerState& st, const LocalVarRecord& v) { return ReadDisplacement(st, v); }

bool HasNumberBits(const LocalVarRecord& v) {
  return v.Storage != kStorageFlash && v.VarType >= kTypeBit && v.VarType <= kTypeLong;
}

int FrameSlotBytes(const CompilerState& st, const LocalVarRecord& v) {
  // a flash table's whole address; a string's 16-bit one
  if (v.Storage == kStorageFlash) return FlashAddressBytes(st);
  if (v.VarType == kTypeString || v.VarType == kTypeFlashString) return 2;
  return NumericTypeBytes(v.VarType);
}

void EmitLoadFlashTableAddress(CompilerState& st, int localIndex, const RegisterSet& regs) {
  if (localIndex <= 0) return;
  const LocalVarRecord& v = st.sym.LocalVars[localIndex - 1];
  const int d = ReadDisplacement(st, v);
  const int bytes = FrameSlotBytes(st, v);
  const FrameReach reach(st, d, bytes);
  for (int k = 0; k < bytes; ++k) st.out.Instr(Sep::kWide, "ldd", std::string(regs[static_cast<std::size_t>(k)]) + "," + reach.Y(k));
}

Operand EmitLoadFrameVar(CompilerState& st, int localIndex, std::uint8_t wanted, Place into) {
  if (localIndex <= 0) return kTypeNone;
  const LocalVarRecord& v = st.sym.LocalVars[localIndex - 1];
  // (a text's context reads a number local as its own number)
  const std::uint8_t w = wanted == 0 || wanted == kTypeString ? v.VarType : wanted;

  const int d = ReadDisplacement(st, v);
  std::uint8_t t = v.Storage == kStorageFlash ? std::uint8_t{kTypeWord} : v.VarType;
  Operand loaded = t == kTypeString ? Operand{t, {v.StrLen, {}}} : Operand{t};
  // A bit parameter or local is a byte holding 0 or 1.
  const bool bitVar = t == kTypeBit;
  if (bitVar) t = kTypeByte;
  // (Y goes back before the conversion's call)
  FrameReach reach(st, d, FrameSlotBytes(st, v));

  auto ld = [&](const char* reg, int k) { st.out.Instr(Sep::kWide, "ldd", std::string(reg) + "," + reach.Y(k)); };
  auto floatBytes = [&](const RegisterSet& regs) {
    EmitEachByte(st, "ldd", {4, regs}, ByteOrder::LowFirst,
                 [&](std::string_view reg, int k) { return std::string(reg) + "," + reach.Y(k); });
  };

  const bool skip = into == Place::kLeftRegisters;
  const ValueRegisters regs = IntegerValue(w, skip);
  const bool integerSource = t >= kTypeByte && t <= kTypeLong;
  auto widened = [&](int bytes) {
    EmitWidenedRead(st, "ldd", regs.regs, NumericTypeBytes(t), bytes, [&](int k) { return reach.Y(k); });
  };
  if (t == kTypeFloat && w >= kTypeBit && w <= kTypeLong) {
    st.used.Set(NeedFloatCore);
    floatBytes(kFloatRegisters);
  } else if (w == kTypeBit) {
    // a bit is bit 0 of the low byte, in either register set; a bit local's goes to T
    // where it is the value itself
    if (integerSource) widened(1);
    if (bitVar && !skip) st.out.Instr(Sep::kWide, "bst", "zl,0");
  } else if (w == kTypeByte) {
    if (integerSource) widened(1);
  } else if (w == kTypeInteger || w == kTypeWord) {
    // as the left operand a long keeps all four bytes
    if (integerSource) widened(skip && t == kTypeLong ? 4 : 2);
  } else if (w == kTypeLong && t == kTypeInteger) {
    // an integer widened to a long keeps its sign
    widened(2);
    EmitWidenInteger(st, regs.regs, kTypeInteger, kTypeLong);
  } else if (w == kTypeLong) {
    if (integerSource) widened(4);
  } else if (w == kTypeFloat) {
    if (t == kTypeFloat) {
      st.used.Set(NeedFloatCore);
      floatBytes(skip ? kFloatLeftRegisters : kFloatRegisters);
    } else if (EmitIntegerToFloat(st, t, {"ldd", [&](int k) { return reach.Y(k); }, true, [&] { reach.PutBack(); }}) &&
               skip) {
      // The second operand of a float operator lies in r18..r21.
      EmitCall(st, "_Fba");
    }
  } else if (w == kTypeString && !skip) {
    ld("zl", 0);
    ld("zh", 1);
  }
  reach.PutBack();

  loaded.held = EmitConvertFromFloat(st, loaded.held, wanted, into);
  return loaded;
}

void EmitLoadFrameVarBit(CompilerState& st, int localIndex, const std::string& bit, std::uint8_t wanted,
                         Place into) {
  if (localIndex <= 0) return;
  const LocalVarRecord& v = st.sym.LocalVars[localIndex - 1];
  if (!HasNumberBits(v)) {
    CompileError(st, "Must by Byte!");
    return;
  }
  const int d = ReadDisplacement(st, v);
  EmitLoadBitOf(st, FrameSlotBytes(st, v), bit, [&](const std::string& reg, int byteIndex) {
    const FrameReach reach(st, d + byteIndex, 1);
    st.out.Instr(Sep::kWide, "ldd", reg + "," + reach.Y(0));
  }, wanted, into);
}

void EmitStoreFrameVar(CompilerState& st, const std::string& name, const std::string& reg, std::uint8_t type,
                       std::uint8_t held) {
  const int k = FindLocalVar(st, name);
  if (k == 0) return;
  const LocalVarRecord& v = st.sym.LocalVars[k - 1];
  const int d = WriteDisplacement(st, v);
  FrameReach reach(st, d, FrameSlotBytes(st, v));
  const std::uint8_t w = type;
  switch (w) {
    case kTypeBit:
    case kTypeByte:
    case kTypeInteger:
    case kTypeWord:
    case kTypeLong:
    case kTypeFloat: {
      // from the registers a global of the type is stored from
      const RegisterSet from = StoredRegisters(w, held, reg);
      EmitEachByte(st, "std", {NumericTypeBytes(w), from}, ByteOrder::LowFirst,
                   [&](std::string_view r, int b) { return reach.Y(b) + "," + std::string(r); });
      break;
    }
    case kTypeString: {
      // The slot holds the address of the string's text: copy the text at Z there, at most
      // the declared length.
      st.out.Instr(Sep::kWide, "ldd", "xl," + reach.Y(0));
      st.out.Instr(Sep::kWide, "ldd", "xh," + reach.Y(1));
      reach.PutBack();
      st.out.Instr(Sep::kWide, "ldi", "r20," + Dec(v.StrLen));
      if (held == kTypeFlashString) {
        st.used.Set(NeedStoreStrConst);
        EmitCall(st, "_StStC");
      } else {
        st.used.Set(NeedStoreStr);
        EmitCall(st, "_StStr");
      }
      break;
    }
    default: break;
  }
}

void EmitStoreFrameVarBit(CompilerState& st, const std::string& name, const std::string& bit) {
  const int k = FindLocalVar(st, name);
  if (k == 0) return;
  const LocalVarRecord& v = st.sym.LocalVars[k - 1];
  const int d = WriteDisplacement(st, v);
  const int n = BitTextValue(st, bit);
  const bool wide = v.VarType >= kTypeInteger && v.VarType <= kTypeLong && n >= 0 && n < 8 * VarTypeBytes(v.VarType);
  const int byte = wide ? n / 8 : 0;
  const FrameReach reach(st, d + byte, 1);
  st.out.Instr(Sep::kWide, "ldd", "zl," + reach.Y(0));
  st.out.Instr(Sep::kWide, "bld", "zl," + (wide ? Dec(n % 8) : bit));
  st.out.Instr(Sep::kWide, "std", reach.Y(0) + ",zl");
}

}  // namespace qbc
