/*
 * Maps each numeric type to the registers that hold its bytes and writes AVR instruction lines
 * over them, one line per byte: pushes and pops, moves between register sets, widening, reads from
 * memory, and the T flag turned into a number. CurrentValue, LeftValue and IntegerValue take the
 * byte count from NumericTypeBytes and pair it with a register set. EmitEachByte and EmitByteChain
 * turn that pairing into lines. Push and pop orders both come from PushOrder, so a popped value
 * lands byte for byte where it was pushed.
 */
#include "compiler/codegen/type_registers.h"

#include "compiler/base/pair_move.h"
#include "compiler/codegen/emit_lines.h"
#include "compiler/codegen/integer_to_float.h"

namespace qbc {

// The 0 for a type that is not numeric gives a ValueRegisters with no bytes, so every per-byte
// writer emits nothing for it.
int NumericTypeBytes(std::uint8_t type) {
  switch (type) {
    case kTypeBit:
    case kTypeByte: return 1;
    case kTypeInteger:
    case kTypeWord: return 2;
    case kTypeLong:
    case kTypeFloat: return 4;
    default: return 0;
  }
}

// A string, for example, gets 0 from NumericTypeBytes and so 1 here.
int VarTypeBytes(std::uint8_t type) {
  const int bytes = NumericTypeBytes(type);
  return bytes == 0 ? 1 : bytes;
}

// Every type code from kTypeByte to kTypeLong counts as a whole number type.
bool IsWholeNumberType(std::uint8_t type) { return type >= kTypeByte && type <= kTypeLong; }

std::string ByteAddress(std::string_view base, int k) {
  std::string address(base);
  // Byte 0 is the bare base: ("x", 0) gives "x", and ("x", 2) gives "x+2".
  if (k != 0) address += "+" + std::to_string(k);
  return address;
}

ValueRegisters CurrentValue(std::uint8_t type) {
  return {NumericTypeBytes(type), type == kTypeFloat ? kFloatRegisters : kWorkRegisters};
}

ValueRegisters LeftValue(std::uint8_t type) {
  return {NumericTypeBytes(type), type == kTypeFloat ? kFloatLeftRegisters : kLeftRegisters};
}

ValueRegisters IntegerValue(std::uint8_t type, bool left) {
  return {NumericTypeBytes(type), left ? kLeftRegisters : kWorkRegisters};
}

ByteOperands PairedWith(const RegisterSet& other) {
  return [other](std::string_view reg, int k) { return std::string(reg) + "," + std::string(other[k]); };
}

void EmitEachByte(CompilerState& st, std::string_view mnemonic, const ValueRegisters& v, ByteOrder order,
                  const ByteOperands& operands) {
  for (int i = 0; i < v.bytes; ++i) {
    // With HighFirst and 4 bytes, k runs 3, 2, 1, 0. The operands still get the real byte index k.
    const int k = order == ByteOrder::LowFirst ? i : v.bytes - 1 - i;
    st.out.Instr(Sep::kWide, mnemonic, operands(v.regs[k], k));
  }
}

void EmitEachByte(CompilerState& st, std::string_view mnemonic, const ValueRegisters& v, ByteOrder order) {
  EmitEachByte(st, mnemonic, v, order, [](std::string_view reg, int) { return std::string(reg); });
}

void EmitByteChain(CompilerState& st, std::string_view first, std::string_view rest, const ValueRegisters& v,
                   const ByteOperands& operands) {
  // Low byte first, so the carry from `first` ("add", "cp") feeds each following `rest` ("adc",
  // "cpc").
  for (int k = 0; k < v.bytes; ++k) st.out.Instr(Sep::kWide, k == 0 ? first : rest, operands(v.regs[k], k));
}

bool EmitLeftWithWork(CompilerState& st, std::uint8_t type, std::string_view first, std::string_view rest) {
  if (type < kTypeBit || type > kTypeLong) return false;
  EmitByteChain(st, first, rest, LeftValue(type), PairedWith(kWorkRegisters));
  return true;
}

namespace {
// Integer types go on the stack high byte first, a float low byte first.
ByteOrder PushOrder(std::uint8_t type) { return type == kTypeFloat ? ByteOrder::LowFirst : ByteOrder::HighFirst; }
ByteOrder Reversed(ByteOrder order) {
  return order == ByteOrder::LowFirst ? ByteOrder::HighFirst : ByteOrder::LowFirst;
}
}  // namespace

void EmitPushValue(CompilerState& st, std::uint8_t type) {
  const ValueRegisters v = CurrentValue(type);
  for (int i = 0; i < v.bytes; ++i) {
    // A Long pushes bytes 3, 2, 1, 0. The last byte pushed is byte 0, so the reversed order
    // (LowFirst) pops it first into byte 0.
    const int k = PushOrder(type) == ByteOrder::LowFirst ? i : v.bytes - 1 - i;
    st.out.Instr(Sep::kNarrow, "push", v.regs[k]);
  }
}

void EmitPopLeft(CompilerState& st, std::uint8_t type) {
  EmitEachByte(st, "pop", LeftValue(type), Reversed(PushOrder(type)));
}

void EmitPopValue(CompilerState& st, std::uint8_t type) {
  EmitEachByte(st, "pop", CurrentValue(type), Reversed(PushOrder(type)));
}

namespace {

// A value copied from one set of registers into the other: a register pair at a time (one
// movw where the chip has it), a lone byte by a mov.
void MoveValue(CompilerState& st, const ValueRegisters& to, const RegisterSet& from) {
  int k = 0;
  // Four bytes take two pair moves (k = 0, 2), two bytes take one, and one byte skips the loop and
  // takes the mov below.
  for (; k + 1 < to.bytes; k += 2) MovePair(st, st.out.MnemonicIndent, Sep::kWide, to.regs[k], from[k]);
  if (k < to.bytes) st.out.Instr(Sep::kWide, "mov", std::string(to.regs[k]) + "," + std::string(from[k]));
}

}  // namespace

void EmitMoveLeftToCurrent(CompilerState& st, std::uint8_t type) { MoveValue(st, CurrentValue(type), LeftValue(type).regs); }

void EmitMoveCurrentToLeft(CompilerState& st, std::uint8_t type) { MoveValue(st, LeftValue(type), CurrentValue(type).regs); }

void EmitIntegerFromFloatRegisters(CompilerState& st, std::uint8_t type, bool left, bool upperWordFirst) {
  if (type < kTypeByte || type > kTypeLong) return;
  const ValueRegisters v = IntegerValue(type, left);
  auto move = [&](int k) {
    st.out.Instr(Sep::kWide, "mov", std::string(v.regs[k]) + "," + std::string(kFloatRegisters[k]));
  };
  static constexpr int kLowFirst[] = {0, 1, 2, 3};
  // For the left registers, r24:r25 are both the targets of bytes 0 and 1 and the sources of bytes
  // 2 and 3. Moving k = 2, 3 first (r16 from r24, r17 from r25) saves them before r24 and r25 are
  // overwritten from r22 and r23.
  static constexpr int kUpperWordFirst[] = {2, 3, 0, 1};
  // A byte or word skips indexes 2 and 3, so either order moves only its low bytes.
  for (int k : upperWordFirst ? kUpperWordFirst : kLowFirst)
    if (k < v.bytes) move(k);
}

int EmitSoftStackPush(CompilerState& st, std::uint8_t type) {
  const ValueRegisters v = CurrentValue(type);
  // "st -Y" decrements before it stores, so storing high byte first leaves the low byte at the
  // lowest address.
  EmitEachByte(st, "st", v, ByteOrder::HighFirst, [](std::string_view reg, int) { return "-Y," + std::string(reg); });
  return v.bytes;
}

void EmitClearBytes(CompilerState& st, const ValueRegisters& v, int from, int to) {
  // The bound of 4 keeps k inside the four-entry register set.
  for (int k = from; k < to && k < 4; ++k) st.out.Instr(Sep::kWide, "clr", v.regs[k]);
}

void EmitWidenInteger(CompilerState& st, const RegisterSet& regs, std::uint8_t from, std::uint8_t to) {
  if (!IsWholeNumberType(from) || !IsWholeNumberType(to)) return;
  const int have = NumericTypeBytes(from);
  const int want = NumericTypeBytes(to);
  if (want <= have) return;
  // regs[2] is both the fill and byte 2. sbrc skips the com when bit 7 is clear. For -128
  // (0xFF80), bit 7 of 0xFF is set, the fill becomes 0xFF, and the Long is 0xFFFFFF80.
  if (from == kTypeInteger) {
    // 0x00 or 0xff by bit 7 of the high byte
    const std::string fill(regs[2]);
    st.out.Instr(Sep::kWide, "clr", fill);
    st.out.Instr(Sep::kNarrow, "sbrc", std::string(regs[1]) + ",7");
    st.out.Instr(Sep::kWide, "com", fill);
    st.out.Instr(Sep::kWide, "mov", std::string(regs[3]) + "," + fill);
    return;
  }
  // Byte to word clears byte 1; word to long clears bytes 2 and 3.
  EmitClearBytes(st, {want, regs}, have, want);
}

void EmitWidenedRead(CompilerState& st, std::string_view mnemonic, const RegisterSet& dest, int stored, int wanted,
                     const std::function<std::string(int k)>& address) {
  // When fewer bytes are wanted than stored, only the low `wanted` bytes are read. The loop stops
  // at `stored`, and the bytes past it are cleared.
  for (int k = 0; k < wanted && k < stored; ++k)
    st.out.Instr(Sep::kWide, mnemonic, std::string(dest[k]) + "," + address(k));
  EmitClearBytes(st, {wanted, dest}, stored, wanted);
}

bool BitGivenAs(std::uint8_t wanted) {
  return (wanted >= kTypeBit && wanted <= kTypeLong) || wanted == kTypeFloat || wanted == kTypeString;
}

void EmitBitAsNumber(CompilerState& st, const RegisterSet& regs, std::uint8_t wanted) {
  if (wanted == kTypeString) wanted = kTypeBit;
  if (wanted == kTypeFloat) {
    // 0.0 or 1.0: the bit as the Byte it counts as, converted as a Byte is; as the left
    // operand of a float operator it then lies in B
    st.out.Instr(Sep::kWide, "clr", "zl");
    // bld copies T into bit 0 of the cleared zl, giving the Byte 0 or 1 that is converted. The
    // _Fba call follows only if the conversion was written.
    st.out.Instr(Sep::kWide, "bld", "zl,0");
    if (EmitIntegerToFloat(st, kTypeByte, IntegerInWorkRegisters()) && regs[0] == kLeftRegisters[0])
      EmitCall(st, "_Fba");
    return;
  }
  // a bit wanted as a bit is 0 or 1 in the low byte too, whatever reads it there
  if (wanted < kTypeBit || wanted > kTypeLong) return;
  const std::string lo(regs[0]);
  st.out.Instr(Sep::kWide, "clr", lo);
  st.out.Instr(Sep::kWide, "bld", lo + ",0");
  // Bytes 1 up to the width of `wanted` are cleared: none for a bit or byte, bytes 1 to 3 for a
  // long.
  EmitClearBytes(st, {4, regs}, 1, NumericTypeBytes(wanted));
}

}  // namespace qbc
