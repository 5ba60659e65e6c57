/*
 * Emits the code that reads and writes single bits and device registers. A bit read is put into
 * the T flag with bst, and EmitBitAsNumber turns it into 0 or 1 where a number is wanted. A stored
 * bit goes back from T, either with bld into a variable's byte or with a branch on T that chooses
 * between setting and clearing a register bit. Bit numbers written as constants are read from the
 * tokens (ReadBitNumber, BitConstantText). A number held in zl at run time is turned into an
 * address and mask by EmitVarBitPointer and EmitBitMaskOfNumber.
 */
#include "compiler/codegen/bits_io.h"

#include <cmath>

#include "compiler/base/flags/core_flags.h"
#include "compiler/codegen/emit_lines.h"
#include "compiler/codegen/io_access.h"
#include "compiler/codegen/type_registers.h"
#include "compiler/base/decl_text.h"
#include "compiler/base/compile_error.h"
#include "compiler/base/labels.h"
#include "compiler/frontend/meta_pins.h"
#include "compiler/frontend/numeric_constants.h"
#include "compiler/frontend/source_reader.h"
#include "compiler/base/symbols.h"

namespace qbc {

namespace {

// The byte of variable `name` that holds bit `bit` (its address text) and the bit's number
// within that byte; a bit text that is no number stays as written.
void VarBitByte(CompilerState& st, const std::string& name, const std::string& bit, std::string& addr,
                std::string& b) {
  // v is -1 where the bit text is no number. Bit 13 gives byte name+1 and bit 5, while bit 3 stays
  // at byte name; only numbers 8 to 31 move the address on.
  const int v = BitTextValue(st, bit);
  addr = name;
  b = v >= 0 ? Dec(v % 8) : bit;
  if (v >= 8 && v <= 31) addr = name + "+" + Dec(v / 8);
}

}  // namespace

void EmitVarBitPointer(CompilerState& st, const std::string& label, int frameDisplacement, int bytes) {
  auto hex = [](int v) { return "0x" + Hex2(static_cast<std::uint8_t>(v & 0xFF)); };
  // The number is masked to the variable's bits (0x0F for a word) and shifted right three times to
  // give the byte index: zl = 13 in a word gives xl = 1.
  st.out.Instr(Sep::kWide, "andi", "zl," + hex(bytes * 8 - 1));
  st.out.Instr(Sep::kWide, "mov", "xl,zl");
  for (int k = 0; k < 3; ++k) st.out.Instr(Sep::kWide, "lsr", "xl");
  st.out.Instr(Sep::kWide, "clr", "xh");
  if (label.empty()) {
    st.out.Instr(Sep::kWide, "add", "xl,yl");
    st.out.Instr(Sep::kWide, "adc", "xh,yh");
    // For a frame variable, X is Y plus the byte index plus the displacement, added by subtracting
    // its negation. A displacement of 3 subtracts 0xFFFD, which adds 3.
    const int minus = -frameDisplacement;
    st.out.Instr(Sep::kWide, "subi", "xl," + hex(minus));
    st.out.Instr(Sep::kWide, "sbci", "xh," + hex(minus >> 8));
  } else {
    // adds the label's address: subtracting its negation needs no spare register
    st.out.Instr(Sep::kWide, "subi", "xl,byte1(-(" + label + "))");
    st.out.Instr(Sep::kWide, "sbci", "xh,byte2(-(" + label + "))");
  }
  EmitBitMaskOfNumber(st);
}

void EmitBitMaskOfNumber(CompilerState& st) {
  st.out.Instr(Sep::kWide, "andi", "zl,0x07");
  CallLibrary(st, "_VaBit", NeedBitMask);
}

void EmitLoadBitVar(CompilerState& st, const std::string& name, std::uint8_t wanted, Place into) {
  // A global bit variable's Size holds its bit number, copied into T from r3 or r4: bit 10 is bit
  // 2 of r4.
  if (int g = FindGlobalVar(st, name); g != 0) {
    const int b = st.sym.GlobalVars[g].Size;
    if (b >= 0 && b <= 7)
      st.out.Instr(Sep::kWide, "bst", "r3," + Dec(b));
    else if (b >= 8 && b <= 15)
      st.out.Instr(Sep::kWide, "bst", "r4," + Dec(b - 8));
  }
  const std::uint8_t w = wanted;
  if (w == kTypeLong) {
    CompileError(st, "Not allowed for Long!");
    return;
  }
  EmitBitAsNumber(st, into == Place::kLeftRegisters ? kLeftRegisters : kWorkRegisters, w);
}

void EmitLoadBitOf(CompilerState& st, int bytes, const std::string& bit, const VarByteLoader& loadByte,
                   std::uint8_t wanted, Place into) {
  // wanted in no particular type: the bit itself
  const std::uint8_t w = wanted == 0 ? std::uint8_t{kTypeBit} : wanted;
  const bool s = into == Place::kLeftRegisters;
  const std::string lo = s ? "r24" : "zl";

  const int v = BitTextValue(st, bit);
  // The report does not stop the load. An out-of-range number, or one written as a name (v = -1),
  // reads byte 0. Bit 10 of a word loads byte 1 and stores its bit 2 into T.
  if (v >= 8 * bytes) {
    // beyond the variable the bit would be read from the next one
    ReportInPlace(st, "From 0 to 7!");
  }
  if (BitGivenAs(w)) {
    loadByte(lo, v >= 8 && v < 8 * bytes ? v / 8 : 0);
    st.out.Instr(Sep::kWide, "bst", lo + "," + (v >= 0 ? Dec(v % 8) : bit));
    EmitBitAsNumber(st, s ? kLeftRegisters : kWorkRegisters, w);
  }
}

void EmitLoadVarBit(CompilerState& st, const std::string& name, const std::string& bit, std::uint8_t wanted,
                    Place into) {
  const int g = FindGlobalVar(st, name);
  // A name FindGlobalVar does not find (it gives 0) is taken as four bytes, so bit numbers up to
  // 31 pass the range check.
  const int bytes = g != 0 ? VarTypeBytes(st.sym.GlobalVars[g].VarType) : 4;
  EmitLoadBitOf(st, bytes, bit, [&](const std::string& reg, int byteIndex) {
    st.out.Instr(Sep::kWide, "lds", reg + "," + ByteAddress(name, byteIndex));
  }, wanted, into);
}

void EmitLoadIoRegister(CompilerState& st, const std::string& name, std::uint8_t wanted, Place into) {
  // wanted in no particular type: the register's byte
  const std::uint8_t w = wanted == 0 ? std::uint8_t{kTypeByte} : wanted;
  const bool s = into == Place::kLeftRegisters;
  if (w >= kTypeBit && w <= kTypeLong) {
    // The register is read into the low byte of the wanted type's registers, and the bytes above
    // are cleared, so a Word gets the value zero-extended. Types outside Bit to Long emit nothing.
    const ValueRegisters v = IntegerValue(w, s);
    EmitRegisterRead(st, UpperText(name), std::string(v.regs[0]), Reach::kInOut);
    EmitClearBytes(st, v, 1, v.bytes);
  }
}

void EmitLoadPortBit(CompilerState& st, const std::string& name, const std::string& bit, std::uint8_t wanted,
                     Place into) {
  const std::string b = BitOperand(st, bit);
  RegisterBitOnDevice(st, name, BitTextValue(st, bit));
  // wanted in no particular type (a Select Case selector): the bit itself
  const std::uint8_t w = wanted == 0 ? std::uint8_t{kTypeBit} : wanted;
  if (!BitGivenAs(w)) return;
  const bool s = into == Place::kLeftRegisters;
  const std::string lo = s ? "r24" : "zl";
  EmitRegisterRead(st, UpperText(name), lo, Reach::kInOut);
  st.out.Instr(Sep::kWide, "bst", lo + "," + b + st.out.CommentIndent + ";store zl,bit " + b + " to T flag");
  EmitBitAsNumber(st, s ? kLeftRegisters : kWorkRegisters, w);
}

void EmitStoreIoRegister(CompilerState& st, const std::string& name, Place from) {
  EmitRegisterWrite(st, UpperText(name), from == Place::kLeftRegisters ? "r24" : "zl", Reach::kInOut);
}

void EmitStoreBit(CompilerState& st, const std::string& name, const std::string& bit) {
  const std::string b = BitOperand(st, bit);
  const IoBit target = BitOf(UpperText(name), b, BitTextValue(st, b), MaskText::kHex);
  const std::string la = NewLabel(st);
  const std::string lb = NewLabel(st);
  // brtc jumps to la when T is clear, and there the bit is cleared. With T set, the bit is set and
  // rjmp passes over the clear, so the register bit ends equal to T.
  st.out.Instr(Sep::kNarrow, "brtc", la);
  EmitBitChange(st, target, true, Flags::kMayChange, "zl");
  st.out.Instr(Sep::kNarrow, "rjmp", lb);
  EmitLabel(st, la);
  EmitBitChange(st, target, false, Flags::kMayChange, "zl");
  EmitLabel(st, lb);
}

void EmitStoreVarBit(CompilerState& st, const std::string& name, const std::string& bit) {
  std::string addr;
  std::string b;
  VarBitByte(st, name, bit, addr, b);
  // This is a read-modify-write of one byte: bld copies T into bit b, and the byte's other bits
  // stay as they were.
  st.out.Instr(Sep::kWide, "lds", "zl," + addr);
  st.out.Instr(Sep::kWide, "bld", "zl," + b);
  st.out.Instr(Sep::kWide, "sts", addr + ",zl");
}

std::optional<WrittenBitNumber> ReadBitNumber(CompilerState& st, int at) {
  const std::optional<WrittenConstant> w = ReadWrittenConstant(st, at);
  // A signed constant, or no constant at all, gives nothing.
  if (!w || w->sign != 0) return std::nullopt;
  // (a 1-Wire word is written as a number: "1wread")
  if (w->form == WrittenConstant::Form::kNumber && w->text.size() >= 2 && w->text[1] == 'w') return std::nullopt;
  const double v = w->Value();
  // (the highest bit of any operand is 31: beyond, every place reports its range)
  const bool whole = std::isfinite(v) && v == std::trunc(v) && v >= 0 && v <= 255;
  return WrittenBitNumber{whole ? static_cast<int>(v) : -1, w->tokens};
}

std::optional<std::string> BitConstantText(CompilerState& st) {
  const TokenRecord& t = st.Tok();
  // Each accepted form steps past exactly its own tokens: one for a number or a Const name, two
  // for & and the pattern word after it.
  if (t.Kind == kTokNumber) {
    std::string text = t.Text;
    ++st.src.TokenIndex;
    return text;
  }
  if (const int c = t.Kind == kTokName ? FindConst(st, t.Text) : 0; c != 0) {
    ++st.src.TokenIndex;
    return st.sym.Constants[c].Value;
  }
  if (t.Kind == kTokAmpersand && st.src.TokenIndex + 1 < st.src.TokenCount) {
    const std::optional<std::int32_t> v = PatternConstantValue(st.src.Tokens[st.src.TokenIndex + 1].Text);
    // An & whose next word is no readable pattern gives nothing and leaves the token index where
    // it was.
    if (!v) return std::nullopt;
    st.src.TokenIndex = static_cast<std::int16_t>(st.src.TokenIndex + 2);
    return std::to_string(*v);
  }
  return std::nullopt;
}

}  // namespace qbc
