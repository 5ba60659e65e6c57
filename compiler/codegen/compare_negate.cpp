#include "compiler/codegen/compare_negate.h"

#include "compiler/base/flags/core_flags.h"
#include "compiler/base/flags/float_flags.h"
#include "compiler/codegen/emit_lines.h"
#include "compiler/codegen/float_use.h"
#include "compiler/codegen/type_registers.h"

namespace qbc {

void EmitCompareOperator(CompilerState& st, std::uint8_t wanted, Place left, std::uint8_t right) {
  // Pops only what the comparison step pushed: a left operand loaded into the left
  // registers is there already and nothing is on the stack.
  const bool pop = left != Place::kLeftRegisters;
  const std::uint8_t type = right == kTypeFlashString ? std::uint8_t{kTypeFlashString} : wanted;
  switch (type) {
    case kTypeBit:
    case kTypeByte:
    case kTypeInteger:
    case kTypeWord:
    case kTypeLong:
      if (pop) EmitPopLeft(st, type);
      EmitLeftWithWork(st, type, "cp", "cpc");
      break;
    case kTypeString:
    case 11:  // a substring (Left, Mid, Right)
      CallLibrary(st, "_StrCmp", NeedStrCmp);
      break;
    case kTypeFlashString:
      CallLibrary(st, "_StCCp", NeedStrConstCmp);
      break;
    case kTypeFloat:
      if (pop) EmitPopLeft(st, kTypeFloat);
      UseFloatRoutine(st, NeedFcmp0);
      break;
    default:
      break;
  }
}

void EmitNegate(CompilerState& st, const Operand& value) {
  switch (value.TypeOrHeld()) {
    case kTypeByte:
      st.out.Instr(Sep::kWide, "neg", "zl");
      break;
    case kTypeInteger:
    case kTypeWord:  // a word negates to its two's complement as an integer does
      EmitEachByte(st, "com", CurrentValue(kTypeWord));
      st.out.Instr(Sep::kNarrow, "adiw", "zl,0x01");
      break;
    case kTypeLong:
      EmitEachByte(st, "com", CurrentValue(kTypeLong));
      st.out.Instr(Sep::kNarrow, "subi", "zl,-0x01");
      st.out.Instr(Sep::kNarrow, "sbci", "zh,-0x01");
      st.out.Instr(Sep::kNarrow, "sbci", "r18,-0x01");
      st.out.Instr(Sep::kNarrow, "sbci", "r19,-0x01");
      break;
    case kTypeFloat:
      // A zero stays +0: the float routines give every zero as +0 and _Fcmp orders -0 below
      // +0, so -A for A = 0 would not compare equal to 0. Any other A changes its sign, one
      // below the normal floats too (its exponent field is 0 as a zero's is).
      st.out.Instr(Sep::kWide, "mov", "xl,r25");
      st.out.Instr(Sep::kWide, "lsl", "xl");
      st.out.Instr(Sep::kWide, "or", "xl,r24");
      st.out.Instr(Sep::kWide, "or", "xl,r23");
      st.out.Instr(Sep::kWide, "or", "xl,r22");
      st.out.Instr(Sep::kNarrow, "breq", "PC+0x02");
      st.out.Instr(Sep::kWide, "subi", "r25,0x80");
      break;
    default:
      break;
  }
}

void EmitNegateWithBit(CompilerState& st, const Operand& value, bool ofBits) {
  const std::uint8_t type = value.TypeOrHeld();
  switch (type) {
    case kTypeBit:
      if (value.held == kTypeBit) {
        st.out.Instr(Sep::kWide, "bld", "zl,0x00");
        st.out.Instr(Sep::kWide, "ldi", "zh,0x01");
        st.out.Instr(Sep::kWide, "eor", "zl,zh");
        st.out.Instr(Sep::kWide, "bst", "zl,0x00");
      } else if (value.held == kTypeByte) {
        st.out.Instr(Sep::kWide, "ldi", "zh,0x01");
        st.out.Instr(Sep::kWide, "eor", "zl,zh");
      }
      break;
    case kTypeByte:
    case kTypeInteger:
    case kTypeWord:
    case kTypeLong:
      if (ofBits) {
        // (the bytes above the low one hold 0 and keep it)
        st.out.Instr(Sep::kWide, "com", "zl");
        st.out.Instr(Sep::kWide, "andi", "zl,0x01");
      } else {
        EmitEachByte(st, "com", CurrentValue(type));
      }
      break;
    case kTypeFloat:
      st.out.Instr(Sep::kWide, "ldi", "xl,0x80");
      st.out.Instr(Sep::kWide, "eor", "r25,xl");
      break;
    default:
      break;
  }
}

}  // namespace qbc
