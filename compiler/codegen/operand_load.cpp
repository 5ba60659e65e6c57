// Named operands: variables, locals, registers, $def aliases and their single bits.
#include "compiler/codegen/operand_load.h"

#include "compiler/base/source_names.h"
#include "compiler/base/flags/core_flags.h"
#include "compiler/base/flags/float_flags.h"
#include "compiler/codegen/bits_io.h"
#include "compiler/codegen/emit_lines.h"
#include "compiler/base/compile_error.h"
#include "compiler/base/labels.h"
#include "compiler/codegen/frame_vars.h"
#include "compiler/codegen/string_functions.h"
#include "compiler/codegen/type_registers.h"
#include "compiler/base/symbols.h"
#include "compiler/base/decl_text.h"

namespace qbc {

namespace {

void StepPastIndexToken(CompilerState& st) { ++st.src.TokenIndex; }

// An operand going on in `type`, its value left in `held`.
Operand HeldIn(Operand value, std::uint8_t held) {
  value.held = held;
  return value;
}

// A bit whose number is held in a variable ends in T; wanted as a number it also becomes
// 0 or 1 in the registers at the caller's place (the intermediate loads use both register
// sets).
struct VariableBitNumber {
  CompilerState& st;
  Place callerPlace;
  std::uint8_t callerWanted;

  // The forms use r24 as scratch: a value the caller holds there (the left operand of a
  // one-operator assignment) is kept on the stack meanwhile.
  VariableBitNumber(CompilerState& s, std::uint8_t wanted, Place into)
      : st(s), callerPlace(into), callerWanted(wanted) {
    if (callerPlace == Place::kWorkRegisters) st.out.Instr(Sep::kNarrow, "push", "r24");
  }

  // Loads (the low byte of) `name`, of type `type`, into zl or r24 (`into`).
  void Load(const std::string& name, std::uint8_t type, Place into) {
    EmitLoadVariable(st, name, type, kTypeByte, into);
  }

  // T holds the bit.
  void Finish() {
    const bool left = callerPlace == Place::kLeftRegisters;
    if (!left) st.out.Instr(Sep::kWide, "pop", "r24");
    EmitBitAsNumber(st, left ? kLeftRegisters : kWorkRegisters, callerWanted == 0 ? std::uint8_t{kTypeBit} : callerWanted);
    StepPastIndexToken(st);
  }

  // The value is in zl and the bit number in r24: shift the bit down to bit 0 (a bit
  // number of 0 takes no shift: the routine would shift 256 times) and copy it into T. A
  // register's bit is one of its eight, as Set, Reset and Toggle take it.
  void ShiftForm() {
    const std::string none = NewLabel(st);
    st.out.Instr(Sep::kWide, "andi", "r24,0x07");
    st.out.Instr(Sep::kNarrow, "breq", none);
    EmitCall(st, "_VaBiL");
    EmitLabel(st, none);
    CallLibrary(st, "_StBit", NeedStoreBit);
    st.used.Set(NeedVaBiL);
    Finish();
  }

  // The value is in r24 and the mask 1 shl n in r23.
  void MaskForm() {
    const std::string l1 = NewLabel(st);
    const std::string l2 = NewLabel(st);
    st.out.Instr(Sep::kWide, "and", "r24,r23");
    st.out.Instr(Sep::kWide, "tst", "r24");
    st.out.Instr(Sep::kNarrow, "breq", l1);
    st.out.Instr("set");
    st.out.Instr(Sep::kNarrow, "rjmp", l2);
    EmitLabel(st, l1);
    st.out.Instr("clt");
    EmitLabel(st, l2);
    st.used.Set(NeedBitMask);
    Finish();
  }
};

// The bit number held in local lk or else in global gi (named `name`) into zl.
void LoadBitNumber(CompilerState& st, int lk, int gi, const std::string& name) {
  if (lk != 0) {
    EmitLoadFrameVar(st, lk, kTypeByte, Place::kWorkRegisters);
  } else {
    EmitLoadVariable(st, name, st.sym.GlobalVars[gi].VarType, kTypeByte, Place::kWorkRegisters);
  }
}

// Why a name declared as no value is none: a procedure's name (a Sub gives no value, a
// Function's call takes its argument list); empty for a name the program never declared.
std::string WhatTheNameIs(CompilerState& st, const std::string& name) {
  const int k = FindSub(st, name);
  if (k == 0) return "";
  const std::string shown = UpperText(SourceName(name));
  if (st.sym.Procs[k - 1].ResultType == kTypeNone) return " " + shown + " is a Sub, which gives no value";
  return " " + shown + " is a Function, called with its arguments in parentheses";
}

}  // namespace

Operand EmitLoadOperand(CompilerState& st, std::uint8_t wanted, Place into) {
  std::string name = st.TokText();
  ++st.src.TokenIndex;
  // A bit asked for in no type gives its own, as a variable's loader does: the bit, 0 or 1
  // in the low byte.
  const auto bitOperand = [&wanted] { return HeldIn(wanted != 0 ? wanted : std::uint8_t{kTypeBit}, kTypeBit); };

  if (int d = FindDefAlias(st, name); d != 0) {
    const DefRecord& def = st.sym.Defs[d];
    // the alias stands for its register or its register bit, with that operand's type
    if (def.Bit == " " || def.Bit.empty()) {
      EmitLoadIoRegister(st, def.Register, wanted, into);
    } else {
      EmitLoadPortBit(st, def.Register, def.Bit, wanted, into);
      return bitOperand();
    }
    return HeldIn(wanted, kTypeByte);
  }

  if (int k = FindLocalVar(st, name); k != 0) {
    if (st.TokText() == ".") {
      ++st.src.TokenIndex;
      if (const auto n = ReadBitNumber(st)) {
        EmitLoadFrameVarBit(st, k, Dec(n->value), wanted, into);
        st.src.TokenIndex = static_cast<std::int16_t>(st.src.TokenIndex + n->tokens);
        return bitOperand();
      }
      const LocalVarRecord& v = st.sym.LocalVars[k - 1];
      const std::string bit = st.TokText();
      const int lk = FindConst(st, bit) != 0 ? 0 : FindLocalVar(st, bit);
      const int gi = FindConst(st, bit) != 0 || lk != 0 ? 0 : FindGlobalVar(st, bit);
      if ((lk != 0 || (gi != 0 && IsWholeNumberType(st.sym.GlobalVars[gi].VarType))) && HasNumberBits(v)) {
        // a bit number held in a variable: any bit of the local, found at run time
        VariableBitNumber vb(st, wanted, into);
        LoadBitNumber(st, lk, gi, bit);
        EmitVarBitPointer(st, "", FrameReadDisplacement(st, v), FrameSlotBytes(st, v));
        st.out.Instr(Sep::kWide, "ld", "r24,X");
        vb.MaskForm();
        return bitOperand();
      }
      // any other name: nothing is written or loaded and the name stays current, as for a
      // global
      if (st.Tok().Kind == kTokName && FindConst(st, bit) == 0) return Operand::NothingLoaded(wanted);
      EmitLoadFrameVarBit(st, k, bit, wanted, into);
      ++st.src.TokenIndex;
      return bitOperand();
    }
    const std::uint8_t own = st.sym.LocalVars[k - 1].VarType;
    if (own == kTypeFloat) st.used.Set(NeedFloatCore);
    if (wanted == 0) wanted = own;
    const Operand loaded = EmitLoadFrameVar(st, k, wanted, into);
    Operand local = HeldIn({wanted, loaded.text}, loaded.held);
    local.variable = kFrameVar;
    return local;
  }

  if (int g = FindGlobalVar(st, name); g != 0) {
    const GlobalVarRecord& v = st.sym.GlobalVars[g];
    const auto global = [](Operand read) {
      read.variable = kGlobalVar;
      return read;
    };
    if (v.Storage == kStorageFlash) {
      st.out.Instr(Sep::kWide, "ldi", "zl,byte1(" + name + "*2)");
      st.out.Instr(Sep::kWide, "ldi", "zh,byte2(" + name + "*2)");
      if (st.dev.NeedRampz) {
        st.out.Instr(Sep::kWide, "ldi", "r18,byte3(" + name + "*2)");
        st.out.Instr(Sep::kWide, "out", "RAMPZ,r18");
      }
      // a string kept in flash is compared and copied by the flash routines; a table named
      // alone is its address, a word in Z
      const std::uint8_t held = v.VarType == kTypeFlashString ? std::uint8_t{kTypeFlashString} : std::uint8_t{kTypeWord};
      Operand address = HeldIn(wanted, held);
      address.inFlash = true;
      return global(address);
    }
    const std::uint8_t own = v.VarType;
    if (own == kTypeFloat) st.used.Set(NeedFloatCore);
    YBytes text{kUnknownText, {}};
    if (own == kTypeString) {
      EmitLoadVarAddressZ(st, name);
      text = {v.Size - 1, {}};
    }
    if (st.TokText() == ".") {
      ++st.src.TokenIndex;
      const std::string bit = st.TokText();
      if (const auto n = ReadBitNumber(st)) {
        st.src.TokenIndex = static_cast<std::int16_t>(st.src.TokenIndex + n->tokens);
        EmitLoadVarBit(st, name, Dec(n->value), wanted, into);
      } else if (const int lk = FindLocalVar(st, bit), gi = FindGlobalVar(st, bit); lk != 0 || gi != 0) {
        // a bit number held in a variable: any bit of the variable, found at run time
        VariableBitNumber vb(st, wanted, into);
        LoadBitNumber(st, lk, gi, bit);
        EmitVarBitPointer(st, name, 0, VarTypeBytes(v.VarType));
        st.out.Instr(Sep::kWide, "ld", "r24,X");
        vb.MaskForm();
      } else if (st.Tok().Kind == kTokName) {
        // any other name: nothing is written and the name stays current
      } else {
        ++st.src.TokenIndex;
        EmitLoadVarBit(st, name, bit, wanted, into);
      }
      return global(bitOperand());
    }
    if (own == kTypeString) return global(HeldIn({wanted, text}, own));
    const Operand loaded = EmitLoadVariable(st, name, own, wanted, into);
    return global(HeldIn({loaded.type, text}, loaded.held));
  }

  if (FindIoRegister(st, name) != 0) {
    if (st.TokText() == ".") {
      ++st.src.TokenIndex;
      const std::string bit = st.TokText();
      if (const auto n = ReadBitNumber(st)) {
        st.src.TokenIndex = static_cast<std::int16_t>(st.src.TokenIndex + n->tokens);
        EmitLoadPortBit(st, name, Dec(n->value), wanted, into);
      } else if (int lk = FindLocalVar(st, bit); lk != 0) {
        VariableBitNumber vb(st, wanted, into);
        EmitLoadIoRegister(st, name, kTypeByte, Place::kWorkRegisters);  // the value into zl
        EmitLoadFrameVar(st, lk, kTypeByte, Place::kLeftRegisters);  // the bit number into r24
        vb.ShiftForm();
      } else if (int gi = FindGlobalVar(st, bit); gi != 0) {
        VariableBitNumber vb(st, wanted, into);
        EmitLoadIoRegister(st, name, kTypeByte, Place::kWorkRegisters);  // the value into zl
        vb.Load(bit, st.sym.GlobalVars[gi].VarType, Place::kLeftRegisters);  // the bit number into r24
        vb.ShiftForm();
      } else {
        ++st.src.TokenIndex;
        EmitLoadPortBit(st, name, bit, wanted, into);
      }
      return bitOperand();
    }
    EmitLoadIoRegister(st, name, wanted, into);
    return HeldIn(wanted, kTypeByte);
  }

  ReportInPlace(st, "Variable " + UpperText(SourceName(name)) + " is not declared!" + WhatTheNameIs(st, name));
  return Operand::NothingLoaded(wanted);
}

std::uint8_t EmitConvertFromFloat(CompilerState& st, std::uint8_t held, std::uint8_t wanted, Place into) {
  // (wanted in no type, or as a text's term, a Float stays one)
  if (wanted == kTypeNone || wanted >= kTypeString || held != kTypeFloat) return held;
  // a bit takes bit 0 of the whole number, as it takes bit 0 of a byte
  const std::uint8_t w = wanted == kTypeBit ? std::uint8_t{kTypeByte} : wanted;
  EmitCall(st, "_Fxsf");
  const bool s = into == Place::kLeftRegisters;
  EmitIntegerFromFloatRegisters(st, w, s, s);
  // The value now lies in the integer registers: it goes on as the wanted type (its
  // store, and no second conversion by an operator level).
  return w;
}

std::uint8_t HeldAfterFloatConversion(std::uint8_t wanted, std::uint8_t held) {
  if (wanted == kTypeNone || wanted >= kTypeString || held != kTypeFloat) return held;
  return wanted == kTypeBit ? std::uint8_t{kTypeByte} : wanted;
}

namespace {

// The type of the variable or local held in data memory named `name` (a local first, as
// the loader finds it); 0 for any other name.
std::uint8_t DataVariableType(CompilerState& st, const std::string& name) {
  if (int k = FindLocalVar(st, name); k != 0) {
    const LocalVarRecord& v = st.sym.LocalVars[k - 1];
    return v.Storage != kStorageFlash ? v.VarType : std::uint8_t{kTypeNone};
  }
  if (int g = FindGlobalVar(st, name); g != 0) {
    const GlobalVarRecord& v = st.sym.GlobalVars[g];
    return v.Storage != kStorageFlash ? v.VarType : std::uint8_t{kTypeNone};
  }
  return kTypeNone;
}

// The token after a number whose first token is at `at` (a text ending in "e" takes its
// exponent's sign and digits from the two tokens after it), or -1 for a 1-Wire read.
int NumberEnd(const std::string& text, int at) {
  if (text.size() >= 2 && text[0] == '1' && text[1] == 'w') return -1;
  return !text.empty() && (text.back() == 'e' || text.back() == 'E') ? at + 3 : at + 1;
}

}  // namespace

bool FloatVariableNext(CompilerState& st, std::uint8_t wanted) {
  if (wanted < kTypeByte || wanted > kTypeLong) return false;
  return DataVariableType(st, st.TokText()) == kTypeFloat;
}

int LoneOperandEnd(CompilerState& st, int at, LoneVariable kind) {
  // (read as the current token is: past the line's end its "<EOL>")
  auto token = [&](int i) -> const TokenRecord& { return st.Tok(i - st.src.TokenIndex); };
  const TokenRecord& t = token(at);
  if (t.Kind == kTokEol) return -1;
  if (t.Kind == kTokOperator && (t.Text == "-" || t.Text == "+")) {
    const TokenRecord& n = token(at + 1);
    return n.Kind == kTokNumber ? NumberEnd(n.Text, at + 1) : -1;
  }
  if (t.Kind == kTokNumber) return NumberEnd(t.Text, at);
  if (t.Kind != kTokName) return -1;
  if (int c = FindConst(st, t.Text); c != 0) {
    const ConstRecord& k = st.sym.Constants[c];
    const bool plain = !k.Value.empty() && k.Value.back() != 'e' && k.Value.back() != 'E';
    return k.ConstType == kTokNumber && plain && NumberEnd(k.Value, at) > 0 ? at + 1 : -1;
  }
  const std::uint8_t type = FindDefAlias(st, t.Text) != 0 ? std::uint8_t{kTypeNone} : DataVariableType(st, t.Text);
  const bool fits = kind == LoneVariable::kFloat ? type == kTypeFloat : type >= kTypeByte && type <= kTypeLong;
  if (!fits) return -1;
  // a bit of the variable ("V.3") is an operand of another kind
  return token(at + 1).Text == "." ? -1 : at + 1;
}

void EmitLoadStaticAddress(CompilerState& st, const std::string& name, const std::string& reg) {
  const std::string lo = reg == "z" ? "zl" : "xl";
  const std::string hi = reg == "z" ? "zh" : "xh";
  st.out.Instr(Sep::kWide, "ldi", lo + ",byte1(" + name + ")");
  st.out.Instr(Sep::kWide, "ldi", hi + ",byte2(" + name + ")");
}

void EmitLoadFrameAddress(CompilerState& st, int localIndex, const std::string& reg) {
  int offset = 0;
  if (localIndex != 0) {
    const int frame = st.sym.Procs[st.sym.CurrentSubIndex].FrameSize;
    offset = (frame - st.sym.LocalVars[localIndex - 1].FrameOffset) & 0xFFFF;
  }
  const std::string lo = reg == "z" ? "zl" : "xl";
  const std::string hi = reg == "z" ? "zh" : "xh";
  const FrameReach reach(st, offset, 2);
  st.out.Instr(Sep::kWide, "ldd", lo + "," + reach.Y(0));
  st.out.Instr(Sep::kWide, "ldd", hi + "," + reach.Y(1));
}

void EmitLoadVarAddress(CompilerState& st, const std::string& reg) {
  const std::string name = st.TokText();
  ++st.src.TokenIndex;
  if (int k = FindLocalVar(st, name); k != 0) {
    EmitLoadFrameAddress(st, k, reg);
    return;
  }
  if (int g = FindGlobalVar(st, name); g != 0) {
    const GlobalVarRecord& v = st.sym.GlobalVars[g];
    if (v.Storage == kStorageFlash) {
      const std::string lo = reg == "z" ? "zl" : "xl";
      const std::string hi = reg == "z" ? "zh" : "xh";
      st.out.Instr(Sep::kWide, "ldi", lo + ",byte1(" + name + "*2)");
      st.out.Instr(Sep::kWide, "ldi", hi + ",byte2(" + name + "*2)");
      return;
    }
    switch (v.VarType) {
      case kTypeString:
        if (reg == "z") {
          EmitLoadVarAddressZ(st, name);
        } else {
          st.out.Instr(Sep::kWide, "ldi", "xl,byte1(" + name + ")");
          st.out.Instr(Sep::kWide, "ldi", "xh,byte2(" + name + ")");
        }
        break;
      case kTypeBit:
        // a bit variable is a bit of r3/r4 and has no data address
        ReportInPlace(st, "Bit variable " + UpperText(SourceName(name)) + " has no address!");
        break;
      default:
        EmitLoadStaticAddress(st, name, reg);
        break;
    }
    return;
  }
  CompileError(st, UnknownIdentifier(name));
}

}  // namespace qbc
