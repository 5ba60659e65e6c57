/*
 * Helpers shared by the expression and statement generators write assembly lines through st.out:
 * flash addresses into Z, library calls that mark their routine used, pointer high bytes, bit
 * operands and data-segment cells. BitOperand asks BitTextValue, which tries digits, then a named
 * constant, then IoRegisterValue.
 */
#include "compiler/codegen/emit_lines.h"

#include "compiler/base/decl_text.h"
#include "compiler/base/symbols.h"
#include "compiler/codegen/y_room.h"

namespace qbc {

void EmitLoadFlashLabelZ(CompilerState& st, const std::string& label) {
  // Z takes a byte address, so the label is doubled, the form the header names as the label's byte
  // address.
  st.out.Instr(Sep::kWide, "ldi", "zl,byte1(" + label + "*2)");
  st.out.Instr(Sep::kWide, "ldi", "zh,byte2(" + label + "*2)");
  if (st.dev.NeedRampz) {
    // out takes a register, not a constant, so the third byte passes through r18, which these
    // lines overwrite.
    st.out.Instr(Sep::kWide, "ldi", "r18,byte3(" + label + "*2)");
    st.out.Instr(Sep::kWide, "out", "RAMPZ,r18");
  }
}

void EmitCall(CompilerState& st, std::string_view label) {
  st.out.Instr(Sep::kNarrow, st.mn.CallMnemonic, label);
  // (a routine that leaves its text below Y takes that room where it is called)
  if (LeavesYText(label)) NoteYRoom(st, {0, {std::string(label)}});
}

void CallLibrary(CompilerState& st, std::string_view label, UsedFlag flag) {
  EmitCall(st, label);
  st.used.Set(flag);
}

void EmitAddressHigh(CompilerState& st, Sep sep, std::string_view high, std::string_view op,
                     std::string_view source) {
  // With byte addresses the value has no high byte: `op` and `source` are ignored and the high
  // register is cleared.
  if (st.dev.ByteAddresses()) {
    st.out.Instr(Sep::kWide, "clr", high);
    return;
  }
  st.out.Instr(sep, op, source.empty() ? std::string(high) : std::string(high) + "," + std::string(source));
}

int IoRegisterValue(CompilerState& st, std::string_view name) {
  int k = FindIoRegister(st, LowerText(name));
  // A lookup in lower case comes first, then the name as written; 0 means not found.
  if (k == 0) k = FindIoRegister(st, name);
  if (k == 0) return -1;
  return st.sym.IoRegisters[k].Value;
}

namespace {
bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

int BitTextValue(CompilerState& st, std::string_view bit) {
  // More than five digits gives -1; "7" gives 7.
  if (AllDigits(bit)) return bit.size() > 5 ? -1 : std::stoi(std::string(bit));
  if (int c = FindConst(st, bit); c != 0) {
    const std::string& v = st.sym.Constants[c].Value;
    if (AllDigits(v) && v.size() <= 5) return std::stoi(v);
    return -1;
  }
  if (bit.empty()) return -1;
  const int reg = IoRegisterValue(st, bit);
  return reg;
}

std::string BitOperand(CompilerState& st, const std::string& bit) {
  const int v = BitTextValue(st, bit);
  return v >= 0 ? Dec(v) : bit;
}

std::string BitMaskText(int bit) {
  // A bit outside 0 to 7 gives mask 0; bit 3 gives 0x08.
  const unsigned mask = (bit >= 0 && bit < 8) ? (1u << bit) : 0u;
  return Hex2(mask, HexForm::Prefixed0xUpper);
}

std::string Dec(long value) { return std::to_string(value); }

void EmitDataCell(CompilerState& st, const std::string& label, int bytes) {
  st.out.Line();
  st.out.Instr(".DSEG");
  st.out.InstrAfter(label + ":" + st.out.Gap(Sep::kWide), Sep::kNarrow, ".byte", std::to_string(bytes));
  st.out.Instr(".CSEG");
  // The cell's bytes count with the system variables, held in a 16-bit field.
  st.sym.SystemVarBytes = static_cast<std::int16_t>(st.sym.SystemVarBytes + bytes);
}

}  // namespace qbc
