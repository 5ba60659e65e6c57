#include "compiler/codegen/conditions.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "compiler/base/reserved_words.h"
#include "compiler/base/source_names.h"
#include "compiler/base/compile_error.h"
#include "compiler/base/decl_text.h"
#include "compiler/base/flags/float_flags.h"
#include "compiler/base/labels.h"
#include "compiler/base/symbols.h"
#include "compiler/codegen/binary_operators.h"
#include "compiler/codegen/bits_io.h"
#include "compiler/codegen/compare_branch.h"
#include "compiler/codegen/compare_negate.h"
#include "compiler/codegen/expression_parser.h"
#include "compiler/codegen/expression_type.h"
#include "compiler/codegen/float_use.h"
#include "compiler/codegen/emit_lines.h"
#include "compiler/codegen/io_access.h"
#include "compiler/codegen/operand_load.h"
#include "compiler/codegen/type_registers.h"
#include "compiler/frontend/meta_pins.h"
#include "compiler/frontend/numeric_constants.h"
#include "compiler/codegen/frame_vars.h"

namespace qbc {

namespace {

void WidenLeft(CompilerState& st, std::uint8_t from, std::uint8_t to);

bool IsConnective(const TokenRecord& t) {
  return IsWord(t, "or") || IsWord(t, "and") || IsWord(t, "then") || t.Text == "<EOL>" || IsWord(t, ":");
}

// The type compared: the wanted type, or the one the operand was held in.
std::uint8_t CompareType(std::uint8_t wanted, std::uint8_t held) { return wanted != 0 ? wanted : held; }

// "not" in front of a comparison turns its relation into the opposite one.
Relation InvertRelation(Relation code) {
  switch (code) {
    case kRelLess: return kRelGreaterEqual;
    case kRelLessEqual: return kRelGreater;
    case kRelEqual: return kRelNotEqual;
    case kRelGreaterEqual: return kRelLess;
    case kRelGreater: return kRelLessEqual;
    case kRelNotEqual: return kRelEqual;
    default: return code;
  }
}

// A bit given as text: a number, or a constant's value. -1 when it is neither.
int BitNumber(CompilerState& st, const std::string& text) {
  std::string t = text;
  if (const int c = FindConst(st, text); c != 0) t = st.sym.Constants[c].Value;
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::atoi(t.c_str());
}

// A numeric variable of the current procedure or the program: it may hold a bit number.
bool IsBitNumberVariable(CompilerState& st, const std::string& name) {
  std::uint8_t type = 0;
  if (const int l = FindLocalVar(st, name); l != 0)
    type = st.sym.LocalVars[l - 1].VarType;
  else if (const int g = FindGlobalVar(st, name); g != 0)
    type = st.sym.GlobalVars[g].VarType;
  return type >= kTypeByte && type <= kTypeLong;
}

// A bit of a numeric variable ("name.3", "name.j") of type `varType`: the bit becomes the
// condition's bit operand, `place`.
// Returns false when no "." follows the name.
bool ParseVariableBit(CompilerState& st, const std::string& name, std::uint8_t varType, BitPlace& place) {
  if (st.TokText() != ".") return false;
  ++st.src.TokenIndex;
  const std::string text = st.TokText();
  const std::optional<WrittenBitNumber> written = ReadBitNumber(st);
  const int bit = written ? written->value : -1;
  place.Register = name;
  if (!written && IsBitNumberVariable(st, text)) {
    // the bit number is read from the variable when the condition runs
    place.Bit = text;
    ++st.src.TokenIndex;
  } else if (bit < 0 || bit > 31) {
    CompileError(st, "Numeric constant expected!");
    place.Bit = "0";
  } else if (bit >= 8 * VarTypeBytes(varType)) {
    // beyond the variable the bit would be read from the next one
    CompileError(st, "From 0 to 7!");
    place.Bit = "0";
  } else {
    place.Bit = std::to_string(bit);
    st.src.TokenIndex = static_cast<std::int16_t>(st.src.TokenIndex + written->tokens);
  }
  place.IsVarBit = true;
  return true;
}

// Whether the bit's number is held in a variable (read when the condition runs).
bool BitNumberAtRunTime(CompilerState& st, const BitPlace& p) {
  return BitNumber(st, p.Bit) < 0 && IsBitNumberVariable(st, p.Bit);
}

// A bit whose number a variable holds: 0 or 1 into bit 0 of r24 (X, zl and r23 are used).
// A register's bit is one of its eight, as in an expression.
void LoadVariableBitAtRunTime(CompilerState& st, const BitPlace& p) {
  const int numberLocal = FindLocalVar(st, p.Bit);
  if (numberLocal != 0) {
    const FrameReach reach(st, FrameDisplacement(st, numberLocal), 1);
    st.out.Instr(Sep::kWide, "ldd", "zl," + reach.Y(0));
  } else {
    st.out.Instr(Sep::kWide, "lds", "zl," + p.Bit);
  }
  if (p.IsIo) {
    EmitBitMaskOfNumber(st);
    EmitRegisterRead(st, UpperText(p.Register), "r24", Reach::kInOut);
  } else if (const int local = FindLocalVar(st, p.Register); local != 0) {
    EmitVarBitPointer(st, "", FrameDisplacement(st, local), VarTypeBytes(st.sym.LocalVars[local - 1].VarType));
  } else {
    const int g = FindGlobalVar(st, p.Register);
    EmitVarBitPointer(st, p.Register, 0, VarTypeBytes(g != 0 ? st.sym.GlobalVars[g].VarType : std::uint8_t{kTypeByte}));
  }
  if (!p.IsIo) st.out.Instr(Sep::kWide, "ld", "r24,X");
  st.out.Instr(Sep::kWide, "and", "r24,r23");
  st.out.Instr(Sep::kNarrow, "breq", "PC+0x02");
  st.out.Instr(Sep::kWide, "ldi", "r24,0x01");
}

// The byte of a variable that holds bit `bit` into `reg` (a local from the frame, else the
// global), and the bit's number within that byte. A bit number held in a variable leaves
// the bit itself in bit 0 of r24 (`reg` is then r24).
int LoadVariableBitByte(CompilerState& st, const BitPlace& p, const std::string& reg) {
  if (BitNumberAtRunTime(st, p)) {
    LoadVariableBitAtRunTime(st, p);
    if (reg != "r24") st.out.Instr(Sep::kWide, "mov", reg + ",r24");
    return 0;
  }
  const int bit = BitNumber(st, p.Bit);
  const int byteIndex = bit < 0 ? 0 : bit / 8;
  if (const int local = FindLocalVar(st, p.Register); local != 0) {
    const FrameReach reach(st, FrameDisplacement(st, local) + byteIndex, 1);
    st.out.Instr(Sep::kWide, "ldd", reg + "," + reach.Y(0));
  } else {
    st.out.Instr(Sep::kWide, "lds", reg + "," + p.Register + (byteIndex > 0 ? "+" + std::to_string(byteIndex) : ""));
  }
  return bit < 0 ? 0 : bit % 8;
}

// Writes the skip that passes over the caller's jump line: taken when the bit is set
// (`skipWhenSet`) or clear.
void EmitBitSkip(CompilerState& st, const BitPlace& p, bool skipWhenSet) {
  if (p.IsIo && !BitNumberAtRunTime(st, p)) {
    EmitBitSkip(st, BitOf(UpperText(p.Register), p.Bit, BitTextValue(st, p.Bit), MaskText::kHex), skipWhenSet, "r24",
                Reach::kInOut);
  } else if (p.IsVarBit || p.IsIo) {
    const int bit = LoadVariableBitByte(st, p, "r24");
    st.out.Instr(Sep::kNarrow, skipWhenSet ? "sbrs" : "sbrc", "r24," + std::to_string(bit));
  } else if (p.IsBitVar) {
    st.out.Instr(Sep::kNarrow, skipWhenSet ? "sbrs" : "sbrc", p.Register + "," + p.Bit);
  }
}

// The value (0 or 1) of a bit operand into `reg`.
void EmitBitToRegister(CompilerState& st, const BitPlace& p, const std::string& reg) {
  if (p.IsIo && !BitNumberAtRunTime(st, p)) {
    EmitRegisterRead(st, UpperText(p.Register), reg, Reach::kInOut);
    st.out.Instr(Sep::kWide, "bst", reg + "," + p.Bit);
  } else if (p.IsVarBit || p.IsIo) {
    const int bit = LoadVariableBitByte(st, p, reg);
    st.out.Instr(Sep::kWide, "bst", reg + "," + std::to_string(bit));
  } else {
    st.out.Instr(Sep::kWide, "bst", p.Register + "," + p.Bit);
  }
  st.out.Instr(Sep::kWide, "clr", reg);
  st.out.Instr(Sep::kWide, "bld", reg + ",0");
}

// The left operand, a bit, stands before "=" or "<>" (or a connective, as "= 1"); `held`
// becomes a byte where the bit is compared as one.
Relation CompileBitRelation(CompilerState& st, const BitPlace& left, bool negated, std::uint8_t& wanted,
                            std::uint8_t& held) {
  Relation code = kRelEqual;
  std::string value = "1";
  if (!IsConnective(st.Tok())) {
    code = RelationCode(st.TokText());
    if (code != kRelEqual && code != kRelNotEqual) {
      CompileError(st, "Just = or <> here!");
      while (!IsConnective(st.Tok())) ++st.src.TokenIndex;
      return kRelNone;
    }
    ++st.src.TokenIndex;
    const TokenRecord& right = st.Tok();
    if (std::optional<std::string> constant = BitConstantText(st)) {
      value = *constant;
    } else if (right.Kind == kTokName) {
      // Bit against an operand: both become 0/1 values (or the operand's low byte) and are
      // compared as bytes.
      const std::string name = right.Text;
      EmitBitToRegister(st, left, "r22");
      ++st.src.TokenIndex;
      std::uint8_t rightHeld = kTypeNone;
      if (const BitPlace bit = EmitLoadConditionOperand(st, name, kTypeByte, rightHeld); bit.IsBit())
        EmitBitToRegister(st, bit, "r24");
      wanted = kTypeByte;
      held = kTypeByte;
      st.out.Instr(Sep::kWide, "cp", "r22,r24");
      return negated ? InvertRelation(code) : code;
    } else {
      value.clear();
    }
  }
  if (value != "0" && value != "1") {
    CompileError(st, "Only 0 or 1!");
    while (!IsConnective(st.Tok())) ++st.src.TokenIndex;
    return kRelNone;
  }
  bool wantSet = value == "1";
  if (code == kRelNotEqual) wantSet = !wantSet;
  if (negated) wantSet = !wantSet;
  // At "or" the jump after the skip goes to the true label: skip it when the test fails.
  const bool isOr = st.TokText() == "or"_word;
  EmitBitSkip(st, left, wantSet != isOr);
  return kRelNone;
}

// A numeric constant as a left operand: its value into r24 (r25, r16, r17); `held` becomes
// the type it was loaded in.
void LoadConstantOperand(CompilerState& st, const std::string& value, std::uint8_t wanted, std::uint8_t& held) {
  std::uint8_t type = ParseFloatConstant(st, value);
  const long long v = std::atoll(value.c_str());
  const unsigned long long u = static_cast<unsigned long long>(v);
  // Loaded at the width the comparison is made in.
  if (type != kTypeFloat && (wanted == kTypeInteger || wanted == kTypeWord || wanted == kTypeLong)) type = wanted;
  held = type;
  if (type == kTypeFloat) {
    // its pattern into B, where the float comparison takes the left operand
    EmitLoadConstant(st, value, kTypeFloat, Place::kLeftRegisters);
    return;
  }
  if (type == kTypeNone) return;
  st.out.Instr(Sep::kWide, "ldi", "r24," + Hex2(u & 0xFF, HexForm::Prefixed0xLower));
  if (type == kTypeByte) return;
  st.out.Instr(Sep::kWide, "ldi", "r25," + Hex2((u >> 8) & 0xFF, HexForm::Prefixed0xLower));
  if (type != kTypeLong) return;
  st.out.Instr(Sep::kWide, "ldi", "r16," + Hex2((u >> 16) & 0xFF, HexForm::Prefixed0xLower));
  st.out.Instr(Sep::kWide, "ldi", "r17," + Hex2((u >> 24) & 0xFF, HexForm::Prefixed0xLower));
}

// A left operand that is no name: compiled into the working registers and moved into the
// left registers.
void LoadLeftByExpression(CompilerState& st, std::uint8_t& wanted, std::uint8_t& held) {
  st.expr.StatementContext = true;
  const Operand left = ParseSum(st, wanted);
  wanted = left.type;
  held = left.held;
  const std::uint8_t type = CompareType(wanted, held);
  EmitMoveCurrentToLeft(st, type);
  if (type == kTypeFloat) UseFloatRoutine(st, NeedFcmp0);
}

// An operand alone: true when it is not zero ("not": when it is zero).
Relation CompileBareOperand(CompilerState& st, bool negated, std::uint8_t& wanted, std::uint8_t& held) {
  switch (CompareType(wanted, held)) {
    case kTypeByte:
      if (negated) {
        st.out.Instr(Sep::kWide, "tst", "r24");
        return kRelEqual;
      }
      st.out.Instr(Sep::kWide, "cpi", "r24,0x01");
      return kRelGreaterEqual;
    case kTypeInteger:
    case kTypeWord:
    case kTypeLong:
      EmitEachByte(st, "clr", CurrentValue(CompareType(wanted, held)));
      EmitLeftWithWork(st, CompareType(wanted, held), "cp", "cpc");
      return negated ? kRelEqual : kRelNotEqual;
    case kTypeFloat:
      // Zero is +0.0 or -0.0: every bit but the sign clear.
      st.out.Instr(Sep::kWide, "mov", "zl,r21");
      st.out.Instr(Sep::kWide, "andi", "zl,0x7f");
      st.out.Instr(Sep::kWide, "or", "zl,r20");
      st.out.Instr(Sep::kWide, "or", "zl,r19");
      st.out.Instr(Sep::kWide, "or", "zl,r18");
      wanted = kTypeByte;
      held = kTypeByte;
      return negated ? kRelEqual : kRelNotEqual;
    default:
      return kRelNone;
  }
}

// A general comparison; a value without a relation is true when it is not zero.
Relation CompileGeneralComparison(CompilerState& st, std::uint8_t& wanted, std::uint8_t& held) {
  // a "not" in front of the comparison turns it over, as in the simple form (Not(B) = 0
  // holds where Not B = 0 does)
  const bool negated = st.TokText() == "not"_word;
  if (negated) ++st.src.TokenIndex;
  const Relation code = ParseComparison(st, wanted, held);
  if (code != kRelNone) return negated ? InvertRelation(code) : code;
  switch (CompareType(wanted, held)) {
    case kTypeBit:
    case kTypeByte:
      st.out.Instr(Sep::kWide, "tst", "zl");
      break;
    case kTypeInteger:
    case kTypeWord:
    case kTypeLong: {
      // every higher byte or-ed into the low one
      const ValueRegisters v = CurrentValue(CompareType(wanted, held));
      for (int k = 1; k < v.bytes; ++k) st.out.Instr(Sep::kWide, "or", "zl," + std::string(v.regs[k]));
      break;
    }
    case kTypeFloat:
      st.out.Instr(Sep::kWide, "mov", "zl,r25");
      st.out.Instr(Sep::kWide, "andi", "zl,0x7f");
      st.out.Instr(Sep::kWide, "or", "zl,r24");
      st.out.Instr(Sep::kWide, "or", "zl,r23");
      st.out.Instr(Sep::kWide, "or", "zl,r22");
      break;
    default:
      return kRelNone;
  }
  wanted = kTypeNone;
  held = kTypeByte;
  return negated ? kRelEqual : kRelNotEqual;
}

// A right operand that is a plain number wider than the left operand's type widens the
// left operand (in r24..), so that the constant is not cut to the left's width.
void WidenForConstant(CompilerState& st, std::uint8_t& type) {
  if (type != kTypeByte && type != kTypeInteger && type != kTypeWord) return;
  int i = st.src.TokenIndex;
  bool negative = false;
  if (st.src.Tokens[i].Text == "-") {
    negative = true;
    ++i;
  }
  const TokenRecord& t = st.src.Tokens[i];
  if (t.Kind != kTokNumber || t.Text.find_first_not_of("0123456789") != std::string::npos) return;
  const long long v = (negative ? -1 : 1) * std::atoll(t.Text.c_str());
  const std::uint8_t need = TypeHoldingValue(type, static_cast<double>(v));
  if (need == type) return;
  EmitWidenInteger(st, kLeftRegisters, type, need);
  type = need;
}

// Widens the left operand in r24.. from `from` to `to`.
void WidenLeft(CompilerState& st, std::uint8_t from, std::uint8_t to) {
  EmitWidenInteger(st, kLeftRegisters, from, to);
}

}  // namespace

void JoinDecimalNumber(CompilerState& st) {
  int i = st.src.TokenIndex;
  if (st.src.Tokens[i].Text == "-" || st.src.Tokens[i].Text == "+") ++i;
  if (i + 2 >= st.src.TokenCount) return;
  TokenRecord& whole = st.src.Tokens[i];
  const TokenRecord& dot = st.src.Tokens[i + 1];
  const TokenRecord& fraction = st.src.Tokens[i + 2];
  if (whole.Kind != kTokNumber || dot.Text != "." || fraction.Kind != kTokNumber) return;
  whole.Text += "." + fraction.Text;
  for (int k = i + 1; k + 2 < st.src.TokenCount; ++k) st.src.Tokens[k] = st.src.Tokens[k + 2];
  st.src.TokenCount = static_cast<std::int16_t>(st.src.TokenCount - 2);
}

int FrameDisplacement(CompilerState& st, int index) {
  if (index <= 0) return 0;
  return st.sym.Procs[st.sym.CurrentSubIndex].FrameSize - st.sym.LocalVars[index - 1].FrameOffset;
}

namespace {

bool IsStringName(CompilerState& st, const std::string& name) {
  auto isString = [](std::uint8_t t) { return t == kTypeString || t == kTypeFlashString; };
  if (const int l = FindLocalVar(st, name); l != 0) return isString(st.sym.LocalVars[l - 1].VarType);
  if (const int g = FindGlobalVar(st, name); g != 0) return isString(st.sym.GlobalVars[g].VarType);
  if (const int c = FindConst(st, name); c != 0) return st.sym.Constants[c].ConstType == kTokString;
  return false;
}

}  // namespace

bool IsSimpleCondition(CompilerState& st) {
  int dots = 0;
  int count = 0;
  int depth = 0;  // parentheses open: an "or" inside them is an operator, no connective
  bool callSeen = false;
  bool afterRelation = false;
  for (int i = st.src.TokenIndex; i < st.src.TokenCount - 1; ++i) {
    const TokenRecord& t = st.src.Tokens[i];
    if (t.Kind == kTokOpenParen) ++depth;
    if (t.Kind == kTokCloseParen) --depth;
    if (depth <= 0 && (IsWord(t, "or") || IsWord(t, "and") || IsWord(t, "then") || IsWord(t, ":"))) break;
    // a bit operation inside the operand makes an expression of it
    if (IsWord(t, "or") || IsWord(t, "and") || IsWord(t, "xor")) return false;
    // Texts are compared by the string comparison of the general path, whatever holds them
    // (a string array's element too).
    if ((t.Kind == kTokName || t.Kind == kTokCallName) && IsStringName(st, t.Text)) return false;
    if (t.Kind == kTokCallName || t.Kind == kTokKeyword) callSeen = true;
    if ((t.Kind == kTokOpenParen && !callSeen) || t.Kind == kTokString) return false;
    // An arithmetic operator makes an expression of the operand (a sign after the
    // relation does not): the general comparison compiles it.
    if (t.Kind == kTokOperator && RelationCode(t.Text) == kRelNone && !afterRelation) return false;
    afterRelation = t.Kind == kTokOperator && RelationCode(t.Text) != kRelNone;
    if (t.Kind == kTokDot) ++dots;
    ++count;
  }
  return dots == 0 ? count < 5 : count < dots + 6;
}

BitPlace EmitLoadConditionOperand(CompilerState& st, std::string name, std::uint8_t wanted, std::uint8_t& held) {
  BitPlace place;
  if (const int c = FindConst(st, name); c != 0) {
    if (st.sym.Constants[c].ConstType == kTokNumber) LoadConstantOperand(st, st.sym.Constants[c].Value, wanted, held);
    return place;
  }
  if (const int a = FindDefAlias(st, name); a != 0) {
    const DefRecord& def = st.sym.Defs[a];
    name = def.Register;
    held = kTypeByte;
    if (!def.Bit.empty() && def.Bit != " ") {
      place = {def.Register, def.Bit, true, false, false};
      held = kTypeBit;
    } else if (st.TokText() == ".") {
      ++st.src.TokenIndex;
      const std::optional<WrittenBitNumber> n = ReadBitNumber(st);
      place = {def.Register, n ? Dec(n->value) : st.TokText(), true, false, false};
      st.src.TokenIndex = static_cast<std::int16_t>(st.src.TokenIndex + (n ? n->tokens : 1));
    } else {
      EmitRegisterRead(st, UpperText(def.Register), "r24", Reach::kInOut);
      WidenLeft(st, kTypeByte, wanted);
    }
    return place;
  }
  if (const int l = FindLocalVar(st, name); l != 0) {
    held = st.sym.LocalVars[l - 1].VarType;
    if (!ParseVariableBit(st, name, held, place)) EmitLoadConditionFrameVar(st, l, wanted, held);
    return place;
  }
  if (const int g = FindGlobalVar(st, name); g != 0) {
    const GlobalVarRecord& v = st.sym.GlobalVars[g];
    held = v.VarType;
    switch (v.VarType) {
      case kTypeByte:
      case kTypeInteger:
      case kTypeWord:
      case kTypeLong:
        if (!ParseVariableBit(st, name, held, place)) EmitLoadConditionVariable(st, name, wanted, held);
        break;
      case kTypeBit:
        if (v.Size >= 0 && v.Size <= 7) {
          place.Register = "r3";
          place.Bit = std::to_string(v.Size);
        } else if (v.Size >= 8 && v.Size <= 15) {
          place.Register = "r4";
          place.Bit = std::to_string(v.Size - 8);
        }
        place.IsBitVar = true;
        break;
      case kTypeFloat:
        EmitLoadConditionVariable(st, name, wanted, held);
        break;
      default:
        break;
    }
    return place;
  }
  if (FindIoRegister(st, name) != 0) {
    held = kTypeByte;
    if (st.TokText() != ".") {
      EmitRegisterRead(st, UpperText(name), "r24", Reach::kInOut);
      WidenLeft(st, kTypeByte, wanted);
      return place;
    }
    ++st.src.TokenIndex;
    place.Register = name;
    const std::string bit = st.TokText();
    if (FindIoRegister(st, bit) != 0) {
      // a bit name of the device file
      place.Bit = UpperText(bit);
      RegisterBitOnDevice(st, name, BitTextValue(st, bit));
    } else if (const auto n = ReadBitNumber(st)) {
      place.Bit = RegisterBitOnDevice(st, name, n->value) ? Dec(n->value) : "0";
      st.src.TokenIndex = static_cast<std::int16_t>(st.src.TokenIndex + n->tokens - 1);
    } else if (st.Tok().Kind == kTokName && IsBitNumberVariable(st, bit)) {
      // a bit number held in a variable, read when the condition runs
      place.Bit = bit;
    } else {
      ReportInPlace(st, "From 0 to 7!");
      place.Bit = "0";
    }
    place.IsIo = true;
    ++st.src.TokenIndex;
    return place;
  }
  CompileError(st, UnknownIdentifier(name));
  return place;
}

namespace {

// A 16- or 32-bit left operand of a comparison from memory into r24, r25, r16, r17, widened
// from its own type `o` to the compared type `t` (sign-extended from an integer).
// `load(reg, k)` writes the line that loads byte k of the operand into reg.
void LoadConditionInteger(CompilerState& st, std::uint8_t t, std::uint8_t o,
                          const std::function<void(const char*, int)>& load) {
  // (any other operand type is read as the two bytes of a word)
  const std::uint8_t stored = o == kTypeByte || o == kTypeInteger || o == kTypeLong ? o : std::uint8_t{kTypeWord};
  const int bytes = std::min(NumericTypeBytes(stored), NumericTypeBytes(t));
  for (int k = 0; k < bytes; ++k) load(std::string(kLeftRegisters[k]).c_str(), k);
  EmitWidenInteger(st, kLeftRegisters, stored, t);
}

}  // namespace

void EmitLoadConditionVariable(CompilerState& st, const std::string& name, std::uint8_t wanted, std::uint8_t own) {
  const std::uint8_t t = CompareType(wanted, own);
  const std::uint8_t o = own;
  switch (t) {
    case kTypeBit: {
      const int g = FindGlobalVar(st, name);
      const int b = g != 0 ? st.sym.GlobalVars[g].Size : 0;
      if (b <= 7)
        st.out.Instr(Sep::kWide, "bst", "r3," + std::to_string(b));
      else
        st.out.Instr(Sep::kWide, "bst", "r4," + std::to_string(b - 8));
      st.out.Instr(Sep::kWide, "clr", "r24");
      st.out.Instr(Sep::kWide, "bld", "r24,0");
      break;
    }
    case kTypeByte:
      st.out.Instr(Sep::kWide, "lds", "r24," + name);
      break;
    case kTypeInteger:
    case kTypeWord:
    case kTypeLong:
      LoadConditionInteger(st, t, o, [&](const char* reg, int k) {
        st.out.Instr(Sep::kWide, "lds", std::string(reg) + "," + ByteAddress(name, k));
      });
      break;
    case kTypeFloat:
      UseFloatRoutine(st, NeedFcmp0);
      if (o == kTypeFloat)
        EmitEachByte(st, "lds", LeftValue(kTypeFloat), ByteOrder::LowFirst,
                     [&](std::string_view reg, int k) { return std::string(reg) + "," + ByteAddress(name, k); });
      break;
    default:
      break;
  }
}

void EmitLoadConditionFrameVar(CompilerState& st, int index, std::uint8_t wanted, std::uint8_t own) {
  const std::uint8_t t = CompareType(wanted, own);
  const std::uint8_t o = own;
  const FrameReach reach(st, FrameDisplacement(st, index), NumericTypeBytes(t));
  auto y = [&](int k) { return "," + reach.Y(k); };
  switch (t) {
    case kTypeBit:
    case kTypeByte:
      st.out.Instr(Sep::kWide, "ldd", "r24" + y(0));
      break;
    case kTypeInteger:
    case kTypeWord:
    case kTypeLong:
      LoadConditionInteger(st, t, o, [&](const char* reg, int k) { st.out.Instr(Sep::kWide, "ldd", reg + y(k)); });
      break;
    case kTypeFloat:
      // A float local is compared from r18..r21, like a float global.
      EmitEachByte(st, "ldd", LeftValue(kTypeFloat), ByteOrder::LowFirst,
                   [&](std::string_view reg, int k) { return std::string(reg) + y(k); });
      UseFloatRoutine(st, NeedFcmp0);
      break;
    default:
      break;
  }
}

void EmitConditionCompare(CompilerState& st, std::uint8_t compared) { EmitLeftWithWork(st, compared, "cp", "cpc"); }

Relation ParseConditionRelation(CompilerState& st, std::uint8_t& wanted, std::uint8_t& held) {
  const Relation code = RelationCode(st.TokText());
  std::uint8_t type = CompareType(wanted, held);
  ++st.src.TokenIndex;
  JoinDecimalNumber(st);
  WidenForConstant(st, type);
  // The left operand waits in r24:r25; a float variable converted to its type on the
  // right would overwrite it.
  const bool keep = FloatVariableNext(st, type);
  if (keep) {
    st.out.Instr(Sep::kNarrow, "push", "r24");
    st.out.Instr(Sep::kNarrow, "push", "r25");
  }
  const std::uint8_t right = ParseSum(st, type).held;
  if (keep) {
    st.out.Instr(Sep::kWide, "pop", "r25");
    st.out.Instr(Sep::kWide, "pop", "r24");
  }
  wanted = type;
  EmitConditionCompare(st, CompareType(type, right));
  held = type;
  return code;
}

Relation CompileCondition(CompilerState& st, std::uint8_t& wanted, std::uint8_t& held) {
  const int start = st.src.TokenIndex;
  const std::uint8_t wantedOnEntry = wanted;
  bool negated = false;
  if (st.TokText() == "not"_word) {
    negated = true;
    ++st.src.TokenIndex;
  }
  BitPlace bit;
  if (st.Tok().Kind == kTokName) {
    const std::string name = st.TokText();
    ++st.src.TokenIndex;
    bit = EmitLoadConditionOperand(st, name, wanted, held);
  } else {
    LoadLeftByExpression(st, wanted, held);
  }
  if (wanted == 0) wanted = held;
  const std::string& next = st.TokText();
  // A bit beside an operand wider than a byte is a number there, compared in the type that
  // holds both (the general comparison below); against 0, 1, a bit or a byte it is tested.
  const bool bitAsNumber = wantedOnEntry != kTypeNone && wantedOnEntry != kTypeByte;
  if (bit.IsBit()) {
    if (!bitAsNumber) return CompileBitRelation(st, bit, negated, wanted, held);
  } else if (IsConnective(st.Tok())) {
    return CompileBareOperand(st, negated, wanted, held);
  } else if (RelationCode(next) != kRelNone) {
    const Relation code = ParseConditionRelation(st, wanted, held);
    return negated ? InvertRelation(code) : code;
  }
  // Not a comparison of the simple form (an operator follows the operand, or a bit is a
  // number beside a wider one): compile it again as a general comparison; the loads
  // written so far only fill registers.
  st.src.TokenIndex = static_cast<std::int16_t>(start);
  wanted = wantedOnEntry;
  held = kTypeNone;
  return CompileGeneralComparison(st, wanted, held);
}

void EmitConditionChain(CompilerState& st, const std::string& falseLabel, std::string& trueLabel,
                        bool& needTrueLabel) {
  for (;;) {
    st.expr.ExpressionTermOnly = true;
    const ComparisonTyping typing = TypeComparison(st);
    const bool inFloat = typing.type == kTypeFloat;
    const bool simple = !inFloat && !typing.texts && IsSimpleCondition(st);
    st.expr.StatementContext = true;
    std::uint8_t compared = typing.type;
    // (the type the compared value was held in, where no type was wanted)
    std::uint8_t held = kTypeNone;
    st.expr.TextComparison = typing.texts;
    st.expr.LeftNumberText = typing.leftNumberText;
    st.expr.RightNumberText = typing.rightNumberText;
    Relation code = kRelNone;
    if (typing.textAgainstNumber) {
      // Compiled, one side would be a text's address taken for a number (and a number
      // pushed for a text compare would stay on the stack).
      ReportInPlace(st, "Unsupported operation!");
      while (!IsConnective(st.Tok())) ++st.src.TokenIndex;
    } else {
      code = simple ? CompileCondition(st, compared, held) : CompileGeneralComparison(st, compared, held);
    }
    if (compared == kTypeNone) compared = held;
    st.expr.TextComparison = false;
    st.expr.LeftNumberText = false;
    st.expr.RightNumberText = false;
    const std::string connective = st.TokText();
    if (connective == "or"_word) {
      if (needTrueLabel) trueLabel = NewLabel(st);
      needTrueLabel = false;
      EmitCompareBranch(st, "or", code, trueLabel, compared);
    } else {
      EmitCompareBranch(st, connective, code, falseLabel, compared);
    }
    ++st.src.TokenIndex;
    st.expr.ExpressionTermOnly = false;
    if (connective != "and"_word && connective != "or"_word) {
      --st.src.TokenIndex;
      return;
    }
  }
}

}  // namespace qbc
