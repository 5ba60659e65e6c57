#include "compiler/codegen/expression_parser.h"

#include <string>
#include <utility>

#include "compiler/base/reserved_words.h"
#include "compiler/base/flags/arith_flags.h"
#include "compiler/base/flags/float_flags.h"
#include "compiler/codegen/array_elements.h"
#include "compiler/codegen/binary_operators.h"
#include "compiler/codegen/compare_negate.h"
#include "compiler/codegen/emit_lines.h"
#include "compiler/codegen/expression_type.h"
#include "compiler/codegen/flash_tables.h"
#include "compiler/base/source_names.h"
#include "compiler/codegen/float_use.h"
#include "compiler/codegen/function_yield.h"
#include "compiler/codegen/integer_to_float.h"
#include "compiler/codegen/operand_load.h"
#include "compiler/codegen/division/constant_divisor.h"
#include "compiler/base/compile_error.h"
#include "compiler/base/names.h"
#include "compiler/base/decl_text.h"
#include "compiler/frontend/numeric_constants.h"
#include "compiler/codegen/proc_calls.h"
#include "compiler/codegen/string_pool.h"
#include "compiler/codegen/type_registers.h"
#include "compiler/base/symbols.h"

namespace qbc {

namespace {

void Step(CompilerState& st) { ++st.src.TokenIndex; }

// Sets the used flag of the multiply or divide routine that the operator of `width` called.
void SetMulDivFlag(CompilerState& st, bool divide, std::uint8_t width) {
  switch (width) {
    case kTypeBit:
    case kTypeByte:
      if (divide)
        st.used.Set(NeedDiv8u);
      else if (!st.dev.HardwareMultiplier)
        st.used.Set(NeedMul8u);
      break;
    case kTypeInteger:
      if (divide)
        st.used.Set(NeedDiv16s);
      else
        st.used.Set(st.dev.HardwareMultiplier ? NeedMul16u : NeedMul16s);
      break;
    case kTypeWord: st.used.Set(divide ? NeedDiv16u : NeedMul16u); break;
    case kTypeLong: st.used.Set(divide ? NeedDiv32 : NeedMul32); break;
    default: break;
  }
}

// An element of a global array or flash table; TokenIndex on the name (kind 7). Returns
// the type the expression goes on in: the caller's wanted type, or with none the
// element's.
Operand ParseArrayElement(CompilerState& st, int g, std::uint8_t callerWanted) {
  const GlobalVarRecord v = st.sym.GlobalVars[g];
  const std::string name = v.Name;
  const bool flash = v.Storage == kStorageFlash;
  Step(st);
  ExpectToken(st, "(");
  CheckConstantArrayIndex(st, v);
  if (flash) {
    ParseTableIndex(st);
    ExpectToken(st, ")");
    Operand element = callerWanted;
    element.held = EmitTableRead(st, name, v.VarType, callerWanted);
    return element;
  }
  ParseExpression(st, st.dev.AddressValueType());
  ExpectToken(st, ")");
  EmitPushArrayIndex(st);
  const std::uint8_t wanted = callerWanted == 0 ? v.VarType : callerWanted;
  if (v.VarType == kTypeString) {
    st.out.Instr(Sep::kWide, "ldi", "zl," + Dec(v.ElementSize));
    const bool wide = !st.dev.ByteAddresses();
    if (wide) st.out.Instr(Sep::kWide, "clr", "zh");
    st.out.Instr(Sep::kWide, "pop", "r24");
    if (wide) st.out.Instr(Sep::kWide, "pop", "r25");
    if (wide) {
      CallLibrary(st, "Mp16u", NeedMul16u);
    } else {
      CallLibrary(st, "Mpy8u", NeedMul8u);
    }
    EmitArrayElementAddress(st, name);
    Operand text{wanted, {v.ElementSize - 1, {}}};
    text.held = kTypeString;
    return text;
  }
  // an operand that was wanted in no particular type continues in the element's type
  Operand element = wanted;
  element.held = EmitLoadArrayElement(st, name, v.VarType, wanted);
  return element;
}

}  // namespace

bool IsLogicalOperator(CompilerState& st) {
  const std::string& t = st.TokText();
  return t == "^" || t == "|" || t == "and"_word || t == "&" || t == "or"_word || t == "xor"_word;
}

namespace {

// Compiles the right operand of `left` through `parse` (which takes the wanted type and
// returns the operand). When the left operand waits in the left registers (r24:r25) and
// the operand is a float variable to be converted to an integer, the conversion would
// overwrite it: it is kept on the stack meanwhile.
template <class Parse>
Operand RightOperand(CompilerState& st, const Operand& left, Parse parse) {
  const std::uint8_t wanted = left.type;
  const bool keep = left.place == Place::kLeftRegisters && FloatVariableNext(st, left.TypeOrHeld());
  if (keep) {
    st.out.Instr(Sep::kNarrow, "push", "r24");
    st.out.Instr(Sep::kNarrow, "push", "r25");
  }
  const Operand right = parse(wanted);
  if (keep) {
    st.out.Instr(Sep::kWide, "pop", "r25");
    st.out.Instr(Sep::kWide, "pop", "r24");
  }
  return right;
}

// A binary operator at TokenIndex after the operand `left`: its right operand through
// `parse` (into the working registers), the rest of the operand's term through `rest`
// (which returns the type the right value was left in), then the operator's lines through
// `emit`, given the right operand and told where the left operand waits: in the left
// registers where it was loaded there, else on the stack. The operation leaves its value
// in the working registers and goes on in the right operand's type; its text is the right
// operand's.
template <class Parse, class Rest, class Emit>
Operand BinaryOperation(CompilerState& st, const Operand& left, Parse parse, Rest rest, Emit emit) {
  Step(st);
  Operand right = RightOperand(st, left, parse);
  right.place = Place::kWorkRegisters;
  right.held = rest(right);
  emit(right, left.place);
  return right;
}

// The width an operator after `right` works in (see OperatorWidth).
std::uint8_t WidthAfter(const Operand& right) { return OperatorWidth(right.type, right.held); }

// How a level is worked when not simply in the wanted type (WorkOf): an expression wanted
// in no type and made of several operands is worked in the one type that holds them all,
// each operand loaded, pushed and popped in it (the first one's type would cut the others,
// and a narrow first operand pushed for a wider right one would be popped with a byte too
// many); an integer wanted of operands among which is a Float is worked as a Float, and
// one whose result's low bytes depend on operands wider than it (a division) in the type
// that holds them. An expression that is no number where one is asked is refused once,
// here, and passed over.
class WorkedIn {
 public:
  WorkedIn(CompilerState& st, Wanted wanted, ExpressionReach reach)
      : st_(st),
        wanted_(wanted == kTypeAnyNumber ? std::uint8_t{kTypeNone} : wanted.type),
        place_(wanted.place),
        work_(WorkOf(st, wanted, reach)) {}

  // True when the expression was refused: reported at its start and passed over; it goes
  // on as the wanted type (a byte when none).
  bool Refused() const {
    if (work_.refusal == nullptr) return false;
    ReportInPlace(st_, work_.refusal);
    if (work_.end > st_.src.TokenIndex) st_.src.TokenIndex = static_cast<std::int16_t>(work_.end);
    return true;
  }
  std::uint8_t RefusedType() const { return wanted_ != kTypeNone ? wanted_ : std::uint8_t{kTypeByte}; }
  // The refused expression as an operand: nothing was loaded, so it stands where its value
  // was to go.
  Operand RefusedOperand(Place into) const {
    Operand refused = RefusedType();
    refused.place = into;
    return refused;
  }

  // The type the level's operands are wanted in, and the place they go to.
  Wanted Type() const { return {work_.type != kTypeNone ? work_.type : wanted_, place_}; }

  // The operand of the level at its end, `value` being what its operands returned: with no
  // type wanted the value goes on in the common type (as a single operand's loader leaves
  // its own); a Float worked for an integer is converted into it, in the working
  // registers; a wider integer worked for an integer leaves its low bytes where the wanted
  // type's lie, a narrower one (never negative) is widened into the wanted type's bytes.
  // Its text, place and flash address stay.
  Operand End(Operand value) const {
    if (work_.type == kTypeNone) return value;
    Operand ended{wanted_ != kTypeNone ? wanted_ : work_.type, std::move(value.text)};
    ended.place = value.place;
    ended.inFlash = value.inFlash;
    if (wanted_ == kTypeNone) return ended;
    if (work_.type == kTypeFloat) {
      ended.held = EmitConvertFromFloat(st_, kTypeFloat, wanted_, Place::kWorkRegisters);
    } else if (wanted_ == kTypeFloat) {
      // (bits combined in an integer, converted as an integer operand of a Float is)
      EmitIntegerToFloat(st_, work_.type, IntegerInWorkRegisters());
    } else {
      EmitWidenInteger(st_, kWorkRegisters, work_.type, wanted_);
    }
    return ended;
  }

 private:
  CompilerState& st_;
  std::uint8_t wanted_;
  std::uint8_t place_;
  ExpressionWork work_;
};

}  // namespace

Operand ParseExpression(CompilerState& st, Wanted wanted, Place into) {
  if (st.TokText() == ")") CompileError(st, "Exspression empty1");
  const WorkedIn worked(st, wanted, st.expr.ExpressionTermOnly ? ExpressionReach::kAnd : ExpressionReach::kAll);
  if (worked.Refused()) return worked.RefusedOperand(into);
  Operand value = ParseAndLevel(st, worked.Type(), into);
  while (IsLogicalOperator(st) && !st.expr.ExpressionTermOnly) {
    const std::string op = st.TokText();
    if (op == "and"_word || op == "&") break;  // (cannot happen: the and level took them)
    if (value.place != Place::kLeftRegisters) EmitPushOperand(st, WidthAfter(value));
    if (op == "or"_word || op == "|")
      value = ParseOrOperation(st, value, wanted.place);
    else
      value = ParseXorOperation(st, value, wanted.place);
  }
  return worked.End(std::move(value));
}

namespace {

// The right operand of "or" or "xor" (an and-level expression), then the operator's lines.
Operand ParseOrLevelOperation(CompilerState& st, const Operand& left, std::uint8_t place,
                              void (*emitOperator)(CompilerState&, std::uint8_t, Place)) {
  return BinaryOperation(
      st, left, [&](std::uint8_t w) { return ParseAndLevel(st, {w, place}, Place::kWorkRegisters); },
      [](const Operand& right) { return right.held; },
      [&](const Operand& right, Place l) { emitOperator(st, WidthAfter(right), l); });
}

}  // namespace

Operand ParseOrOperation(CompilerState& st, const Operand& left, std::uint8_t place) {
  return ParseOrLevelOperation(st, left, place, EmitOrOperator);
}

Operand ParseXorOperation(CompilerState& st, const Operand& left, std::uint8_t place) {
  return ParseOrLevelOperation(st, left, place, EmitXorOperator);
}

Operand ParseAndLevel(CompilerState& st, Wanted wanted, Place into) {
  Operand value = ParseNotLevel(st, wanted, into);
  while (st.TokText() == "and"_word || st.TokText() == "&") {
    if (value.place != Place::kLeftRegisters) EmitPushOperand(st, WidthAfter(value));
    value = BinaryOperation(
        st, value, [&](std::uint8_t w) { return ParseNotLevel(st, wanted.As(w), Place::kWorkRegisters); },
        [](const Operand& right) { return right.held; },
        [&](const Operand& right, Place left) { EmitAndOperator(st, WidthAfter(right), left); });
  }
  return value;
}

bool AtNotOperator(CompilerState& st) { return IsNotOperatorAt(st, st.src.TokenIndex); }

namespace {

// "not" and the sum after it (TokenIndex on the "not"): the sum's complement, a bit's
// where it is bits alone.
Operand ParseComplement(CompilerState& st, Wanted wanted, Place into) {
  Step(st);
  const bool ofBits = SumIsBitsAlone(st);
  Operand value = ParseSum(st, wanted, into);
  EmitNegateWithBit(st, value, ofBits);
  return value;
}

}  // namespace

Operand ParseNotLevel(CompilerState& st, Wanted wanted, Place into) {
  if (AtNotOperator(st)) return ParseComplement(st, wanted, into);
  return ParseSum(st, wanted, into);
}

Operand ParseSum(CompilerState& st, Wanted wanted, Place into) {
  const WorkedIn worked(st, wanted, ExpressionReach::kSum);
  if (worked.Refused()) return worked.RefusedOperand(into);
  const Wanted operands = worked.Type();
  // (an operator other than a sign loads nothing: the value left before goes on)
  Operand value = operands.type;
  value.place = into;
  if (st.Tok().Kind == kTokOperator) {
    if (st.TokText() == "+") {
      Step(st);
      value = ParseFactor(st, operands, into);
    } else if (st.TokText() == "-") {
      value = ParseUnaryMinus(st, operands, into);
    }
  } else {
    value = ParseFactor(st, operands, into);
  }
  value = ParseTerm(st, std::move(value), wanted.place);
  while (st.TokText() == "+" || st.TokText() == "-") {
    if (value.place != Place::kLeftRegisters) EmitPushOperand(st, WidthAfter(value));
    if (st.TokText() == "+")
      value = ParseAddition(st, value, wanted.place);
    else
      value = ParseSubtraction(st, value, wanted.place);
  }
  return worked.End(std::move(value));
}

namespace {

// The right operand of "+" or "-" (a factor and the rest of its term), then the operator.
Operand ParseSumOperation(CompilerState& st, const Operand& left, std::uint8_t place,
                          void (*emitOperator)(CompilerState&, std::uint8_t, Place)) {
  return BinaryOperation(
      st, left, [&](std::uint8_t w) { return ParseFactor(st, {w, place}); },
      [&](const Operand& right) { return ParseTerm(st, right, place).held; },
      [&](const Operand& right, Place l) { emitOperator(st, WidthAfter(right), l); });
}

}  // namespace

Operand ParseAddition(CompilerState& st, const Operand& left, std::uint8_t place) {
  return ParseSumOperation(st, left, place, EmitAddOperator);
}

Operand ParseSubtraction(CompilerState& st, const Operand& left, std::uint8_t place) {
  return ParseSumOperation(st, left, place, EmitSubOperator);
}

namespace {

// "&" and the "h.." or "b.." word after it at TokenIndex, loaded as the decimal number it
// writes, as its place reads it (a 16-bit pattern in a place of Words the Word of its
// bits), negated when a minus sign stood before it, in its own type where none is wanted
// (a 16-bit pattern's is SixteenBitPatternType); steps past both. Returns the type it was
// left in.
std::uint8_t LoadAmpersandConstant(CompilerState& st, std::uint8_t wanted, bool negated, Place into) {
  Step(st);
  const std::string written = st.TokText();
  std::string word = written;
  long value = 0;
  if (!word.empty() && word[0] == 'h') {
    value = HexConstantValue(word);
  } else if (!word.empty() && word[0] == 'b') {
    value = BinConstantValue(word);
  } else {
    CompileError(st, "Wrong numeric constant identifier");
    return wanted;
  }
  const bool pattern = SixteenBitPattern(written, static_cast<double>(value));
  value = PatternValueInPlace(st, st.src.TokenIndex, value);
  const std::uint8_t held =
      EmitLoadConstant(st, Dec(negated ? -value : value), wanted, into,
                       pattern ? SixteenBitPatternType(static_cast<double>(value), negated) : std::uint8_t{0});
  Step(st);
  return held;
}

}  // namespace

Operand ParseUnaryMinus(CompilerState& st, Wanted wanted, Place into) {
  Step(st);
  Operand constant = wanted.type;
  constant.place = into;
  if (st.Tok().Kind == kTokNumber) {
    constant.held = EmitLoadConstant(st, "-", wanted, into);
    return constant;
  }
  if (st.Tok().Kind == kTokAmpersand) {
    // a negative number written in hexadecimal or binary, loaded as the decimal one is
    // (its own type a signed one: -&H2 is -2, not the Byte 2 negated into 254)
    constant.held = LoadAmpersandConstant(st, wanted, true, into);
    return constant;
  }
  // (negated where the negation works: in the working registers)
  const Operand value = ParseFactor(st, wanted, Place::kWorkRegisters);
  EmitNegate(st, value);
  return value;
}

Operand ParseTerm(CompilerState& st, Operand first, std::uint8_t place) {
  // (a string context works the term in its first factor's type)
  const std::uint8_t wanted = first.type == 0 || first.type == kTypeString ? first.held : first.type;
  Operand value = std::move(first);
  while (st.TokText() == "*" || st.TokText() == "/" || st.TokText() == "mod"_word) {
    value.held = EmitConvertFromFloat(st, value.held, wanted, value.place);
    if (const ConstantDivisor d = st.TokText() != "*" ? ReadConstantDivisor(st, wanted) : ConstantDivisor{};
        d.path != DivisorPath::kRoutine) {
      // a division by a constant: shifts, a mask or a multiplication in place of the routine
      const bool remainder = st.TokText() == "mod"_word;
      st.src.TokenIndex = static_cast<std::int16_t>(st.src.TokenIndex + 1 + d.tokens);
      EmitConstantDivision(st, wanted, d, remainder, value.place);
      value.held = wanted;
      value.place = Place::kWorkRegisters;
      continue;
    }
    if (value.place != Place::kLeftRegisters) EmitPushOperand(st, OperatorWidth(wanted, value.held));
    // (the operators work in the term's type: the type the value is held in where it gave
    // none)
    Operand left = value;
    left.type = wanted != 0 ? wanted : value.held;
    if (st.TokText() == "*") {
      value.held = ParseMultiplication(st, left, place).held;
    } else {
      const bool mod = st.TokText() == "mod"_word;
      value.held = ParseDivision(st, left, place).held;
      if (mod) EmitRemainderToCurrent(st, wanted);
    }
    value.place = Place::kWorkRegisters;
  }
  return value;
}

Operand ParseMultiplication(CompilerState& st, const Operand& left, std::uint8_t place) {
  return BinaryOperation(
      st, left, [&](std::uint8_t w) { return ParseFactor(st, {w, place}); },
      [](const Operand& right) { return right.held; },
      [&](const Operand& right, Place l) {
        EmitMulOperator(st, WidthAfter(right), l);
        if (right.type == kTypeFloat) {
          EmitCall(st, "_Fmul");
          UseFloatRoutine(st, NeedFmul);
        } else {
          SetMulDivFlag(st, false, WidthAfter(right));
        }
      });
}

Operand ParseDivision(CompilerState& st, const Operand& left, std::uint8_t place) {
  return BinaryOperation(
      st, left, [&](std::uint8_t w) { return ParseFactor(st, {w, place}); },
      [](const Operand& right) { return right.held; },
      [&](const Operand& right, Place l) {
        EmitDivOperator(st, WidthAfter(right), l);
        if (right.type == kTypeFloat) {
          EmitCall(st, "_Fmov");
          EmitCall(st, "_Fdiv");
          UseFloatRoutine(st, NeedFdiv);
          st.used.Set(NeedFmov);
        } else {
          SetMulDivFlag(st, true, WidthAfter(right));
        }
      });
}

Operand ParseFactor(CompilerState& st, Wanted wanted, Place into) {
  // Not is an operator wherever an operand stands (a Print item, an argument, a side of a
  // comparison, after another operator), as at the head of an expression: Not(B) is no
  // call of a function.
  if (AtNotOperator(st)) return ParseComplement(st, wanted, into);
  std::string text = st.TokText();
  std::uint8_t kind = st.Tok().Kind;
  // A string literal is always its own text, even when it spells a constant or an alias.
  const ResolvedName named = ResolveToken(st, st.Tok());
  if (named.is == NameIs::kConstant) {
    const ConstRecord& k = st.sym.Constants[named.index];
    text = k.Value;
    if (k.ConstType == kTokNumber || k.ConstType == kTokString) kind = k.ConstType;
  }
  if (named.is == NameIs::kAlias) text = st.sym.Defs[named.index].Register;

  Operand value = wanted.type;
  value.place = into;
  switch (kind) {
    case kTokOpenParen: {
      // A condition compiles its own "or" by branches; inside parentheses "or" and "xor"
      // are operators of the value, in every kind of condition.
      const bool termOnly = st.expr.ExpressionTermOnly;
      Step(st);
      st.expr.ExpressionTermOnly = false;
      value = ParseExpression(st, wanted, into);
      ExpectToken(st, ")");
      // A missing ")" at the line's end steps past it: every level of a deep nest would
      // step further, out of the token table.
      HoldOnLine(st);
      st.expr.ExpressionTermOnly = termOnly;
      return value;
    }
    case kTokName:
      value = EmitLoadOperand(st, wanted, into);
      value.place = into;
      return value;
    case kTokKeyword:
      if (ReadsRefusedName(st, st.src.TokenIndex)) {
        // the name a refused declaration gave, read as it was meant
        st.Tok().Kind = IsWord(st.Tok(1), "(") ? kTokCallName : kTokName;
        return ParseFactor(st, wanted, into);
      }
      // (a function's value, from the type it lies in)
      value = HandOnYield(st, st.entries.dispatchKeyword(st, wanted, into));
      break;
    case kTokCallName: {
      if (named.is == NameIs::kLocal) {
        // a flash table whose address the procedure was handed
        const LocalVarRecord& v = st.sym.LocalVars[named.index - 1];
        if (v.Storage != kStorageFlash) ReportInPlace(st, SourceName(text) + " is not Flash Table!");
        Step(st);
        ExpectToken(st, "(");
        ParseTableIndex(st);
        ExpectToken(st, ")");
        value.held = EmitTableReadAtIndex(st, named.index, v.VarType, wanted);
      } else if (named.is == NameIs::kGlobal) {
        value = ParseArrayElement(st, named.index, wanted);
      } else {
        value.held = CompileFunctionCall(st, text, wanted);
      }
      // (an element or a call is read into the working registers)
      value.place = Place::kWorkRegisters;
      break;
    }
    case kTokAmpersand:
      value.held = LoadAmpersandConstant(st, wanted, false, into);
      break;
    case kTokString: {
      // (a text where a number is wanted was refused by the level that holds it)
      value.held = kTypeFlashString;
      const int n = AddStringConstant(st, text);
      EmitLoadFlashAddressZ(st, n);
      Step(st);
      value.held = kTypeFlashString;
      return value;
    }
    case kTokNumber:
      if (text.size() >= 2 && text[0] == '1' && text[1] == 'w') {
        value = HandOnYield(st, st.entries.compileOneWire(st, wanted));
      } else {
        value.held = EmitLoadConstant(st, text, wanted, into);
        Step(st);
      }
      break;
    case kTokOperator:
      // a sign standing alone: it takes the number after it
      Step(st);
      value.held = EmitLoadConstant(st, text, wanted, into);
      break;
    default:
      CompileError(st, "Unknown error! (faktor)");
      value.held = kTypeNone;  // nothing was loaded
      // a missing operand at the end of the line: stay on "<EOL>" (the tokens after it
      // are left over from earlier lines)
      if (kind == kTokEol) --st.src.TokenIndex;
      break;
  }
  return value;
}

}  // namespace qbc
