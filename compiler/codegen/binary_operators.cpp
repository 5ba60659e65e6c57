/*
 * Emits the machine code of the binary operators on numeric operands. Each operator first brings
 * the left operand into the left registers, popping it where it was pushed. It then combines that
 * operand with the right one in the working registers and leaves the result there. Integer widths
 * work byte by byte or call a library routine. Float addition and subtraction call _Fadd and mark
 * that routine as needed.
 */
#include "compiler/codegen/binary_operators.h"

#include "compiler/base/flags/arith_flags.h"
#include "compiler/base/flags/float_flags.h"
#include "compiler/codegen/emit_lines.h"
#include "compiler/codegen/float_use.h"
#include "compiler/codegen/type_registers.h"
#include "compiler/base/compile_error.h"
#include "compiler/base/decl_text.h"

namespace qbc {

namespace {

// The left operand into the left registers: popped, unless it was loaded there.
void Pops(CompilerState& st, std::uint8_t t, Place left) {
  // Where the left operand was loaded straight into the left registers, nothing was pushed for it,
  // so no pop may be emitted.
  if (left == Place::kLeftRegisters) return;
  EmitPopLeft(st, t);
}

// Numeric means a type code in the range Bit to Long, or Float.
bool IsNumeric(std::uint8_t t) { return (t >= kTypeBit && t <= kTypeLong) || t == kTypeFloat; }

void LogicOperator(CompilerState& st, const char* m, std::uint8_t width, Place left) {
  {
    const std::uint8_t t = width;
    // Only the widths Bit to Long emit code. Each further byte repeats the mnemonic on the next
    // register pair, so a Long Or emits four instructions: zl/r24, zh/r25, r18/r16, r19/r17.
    if (t >= kTypeBit && t <= kTypeLong) {
      Pops(st, t, left);
      st.out.Instr(Sep::kWide, m, "zl,r24");
      // A Bit result is also copied from bit 0 into the T flag, where bit values travel.
      if (t == kTypeBit) st.out.Instr(Sep::kWide, "bst", "zl,0");
      if (t == kTypeInteger || t == kTypeWord || t == kTypeLong) {
        if (std::string_view(m) == "and" && t != kTypeLong)
          st.out.Instr(Sep::kNarrow, m, "zh,r25");
        else
          st.out.Instr(Sep::kWide, m, "zh,r25");
      }
      if (t == kTypeLong) {
        st.out.Instr(Sep::kWide, m, "r18,r16");
        st.out.Instr(Sep::kWide, m, "r19,r17");
      }
    }
  }
}

}  // namespace

void EmitPushOperand(CompilerState& st, std::uint8_t t) {
  // A type with no numeric byte count is reported at the current place, and nothing is pushed.
  if (NumericTypeBytes(t) == 0) {
    ReportInPlace(st, "Unsupported operation!");
    return;
  }
  EmitPushValue(st, t);
}

void EmitAddOperator(CompilerState& st, std::uint8_t t, Place left) {
  if (!IsNumeric(t)) return;
  Pops(st, t, left);
  if (t == kTypeFloat) {
    EmitCall(st, "_Fadd");
    UseFloatRoutine(st, NeedFadd);
    return;
  }
  // Addition commutes, so each working-register byte takes the left byte with add and then adc,
  // and the sum lands where the result belongs.
  EmitByteChain(st, "add", "adc", CurrentValue(t), PairedWith(kLeftRegisters));
}

void EmitSubOperator(CompilerState& st, std::uint8_t t, Place left) {
  if (!IsNumeric(t)) return;
  Pops(st, t, left);
  if (t == kTypeFloat) {
    // The left operand is in B (r21..r18), the right one in A: B - A is B + (-A). Negating
    // the result of _Fsub (A - B) instead would turn the +0 of equal operands into -0,
    // which compares below 0.
    st.out.Instr(Sep::kWide, "subi", "r25,0x80");
    EmitCall(st, "_Fadd");
    UseFloatRoutine(st, NeedFadd);
    return;
  }
  // Subtraction does not commute, so the left value is reduced by the working value with sub and
  // then sbc. For 10 - 3, 7 is left in the left registers and is then moved into the working
  // registers.
  EmitByteChain(st, "sub", "sbc", LeftValue(t), PairedWith(kWorkRegisters));
  EmitMoveLeftToCurrent(st, t);
}

void EmitMulOperator(CompilerState& st, std::uint8_t t, Place left) {
  if (!IsNumeric(t)) return;
  Pops(st, t, left);
  switch (t) {
    case kTypeBit:
    case kTypeByte:
      // mul leaves the 16-bit product in r1:r0, and movw copies both bytes into zl:zh. Without a
      // hardware multiplier, Mpy8u is called instead.
      if (st.dev.HardwareMultiplier) {
        st.out.Instr(Sep::kWide, "mul", "zl,r24");
        st.out.Instr(Sep::kNarrow, "movw", "zl,r0");
      } else {
        EmitCall(st, "Mpy8u");
      }
      break;
    case kTypeInteger: EmitCall(st, st.dev.HardwareMultiplier ? "Mp16u" : "Mp16s"); break;
    case kTypeWord: EmitCall(st, "Mp16u"); break;
    case kTypeLong: EmitCall(st, "Mul32"); break;
    default: break;
  }
}

void EmitDivOperator(CompilerState& st, std::uint8_t t, Place left) {
  if (!IsNumeric(t)) return;
  Pops(st, t, left);
  CallDivisionRoutine(st, t);
}

void CallDivisionRoutine(CompilerState& st, std::uint8_t type) {
  switch (type) {
    case kTypeBit:
    // A Bit is divided with the byte routine. A type with no case here gets no call.
    case kTypeByte: CallLibrary(st, "Div8u", NeedDiv8u); break;
    case kTypeInteger: CallLibrary(st, "Di16s", NeedDiv16s); break;
    case kTypeWord: CallLibrary(st, "Di16u", NeedDiv16u); break;
    case kTypeLong: CallLibrary(st, "Div32", NeedDiv32); break;
    default: break;
  }
}

void EmitRemainderToCurrent(CompilerState& st, std::uint8_t type) {
  // (a bit is worked out as a byte)
  if (type == kTypeByte || type == kTypeBit)
    st.out.Instr(Sep::kWide, "mov", "zl,r22");
  else if (type >= kTypeInteger && type <= kTypeLong)
    EmitMoveLeftToCurrent(st, type);
}

// The three logic operators differ only in their mnemonic: exclusive or is "eor".
void EmitAndOperator(CompilerState& st, std::uint8_t width, Place left) { LogicOperator(st, "and", width, left); }
void EmitOrOperator(CompilerState& st, std::uint8_t width, Place left) { LogicOperator(st, "or", width, left); }
void EmitXorOperator(CompilerState& st, std::uint8_t width, Place left) { LogicOperator(st, "eor", width, left); }

}  // namespace qbc
