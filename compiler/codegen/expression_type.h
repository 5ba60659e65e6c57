#pragma once
// The one place the type of a value is decided. A scanner reads an expression's tokens
// without compiling them and gathers the values its operands can take: a variable its
// type's range, a constant its value, a function the values its dispatch row's result
// column names, a Function its declared result. Where a value is compared or printed, a
// number written after a minus sign counts as negative (W - 5 may be below 0); where a
// result is stored into a target (its low bytes into an integer, or into a Float), the
// operands count as written. One rule turns those values into the narrowest type that
// holds them all: a float when one is a float, else byte or word when none can be
// negative, integer or long when one can.
//
// Every operand of an expression is then loaded, pushed and popped in that one type, so
// that the stack stays balanced and no operand is cut to the width of another. The
// entries below say where the rule is asked and what stands beside the expression's own
// operands (a target, a selector, the other side of a comparison).
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/base/state.h"

namespace qbc {

// Whether the token at `index` is the operator Not ("not" or "!", no text). A "not" that a
// refused declaration named is read as that name where no operand follows it (Print not):
// the Not would lack its operand, and the declaration's error has said what is wrong.
bool IsNotOperatorAt(const CompilerState& st, long index);

// How far the expression at TokenIndex reaches: a sum ("+", "-" and the term operators),
// the and level as well, or every logical operator.
enum class ExpressionReach : std::uint8_t { kSum, kAnd, kAll };

// An expression with no target (a Print or Lcd item, a graphic coordinate, Str's argument,
// any operand wanted in no type): the type of its operands when operators join them or a
// sign stands before a variable; 0 for a single operand (it keeps its own type), operands
// that are all bits, or an operand whose type is not a number (a string, an unknown name).
std::uint8_t CommonExpressionType(CompilerState& st, ExpressionReach reach);

// How the expression at TokenIndex, wanted as `wanted` (0: none), is worked.
struct ExpressionWork {
  // The type it is worked in when that is not `wanted` itself (0): with none wanted and
  // operands joined by operators, the type that holds them (CommonExpressionType); with an
  // integer wanted (byte to long) and a Float among operands joined by operators, a Float:
  // the operands are not cut to the integer first, and the result is converted as a Float
  // variable read into that integer is (L = F * 1000 stores what T = F * 1000 : L = T
  // stores); with an integer wanted whose result's low bytes depend on wider operands (a
  // division or a remainder, a constant beyond its registers), the type that holds them,
  // whose low bytes are taken: an assignment to a Byte (B = W / 10) or an argument wanted as
  // one (Chr(W / 2)) is the low byte of the Word quotient. Where the low bytes come out the
  // same either way (sums, differences, products, bit operations, with every constant
  // fitting), and where every operand fits, the wanted type itself, which is shorter code;
  // a quotient, a remainder or a bit operation of operands that are never negative, all of
  // a narrower type, in that narrower type (its result cannot pass it), widened after.
  std::uint8_t type = kTypeNone;
  // A text (a string, a literal, Left, Mid, Right, Str, Hex, ...) or an array named without
  // an index is no number: wanted as one it is "Only numeric variables!", joined to another
  // operand by an operator or a sign (with none wanted) "Unsupported operation!".
  const char* refusal = nullptr;
  // The token after the expression.
  int end = 0;
};
ExpressionWork WorkOf(CompilerState& st, std::uint8_t wanted, ExpressionReach reach);

// The narrowest type that holds both the values of type `with` (0: none) and those of every
// operand of the expression at TokenIndex, single or joined (bits count as bytes); 0 when
// an operand's type is not known here. A function's argument (Abs, Sqrt).
std::uint8_t TypeHoldingExpression(CompilerState& st, std::uint8_t with);

// Whether the operand of a Not at TokenIndex (a sum) is bits alone: a Bit variable, a
// variable's or a register's bit, or such bits joined by And, Or, Xor and Not. Its
// complement is a bit too, 0 or 1, in whatever type it is worked in: a selector or a
// comparison widened by the other side, an assignment to a Word.
bool SumIsBitsAlone(CompilerState& st);

// The narrowest type of the values the operand at TokenIndex gives (a function with its
// arguments), as every expression around it counts them: Abs(-16) is a Byte, Abs(-W) a
// Word, Abs(I) a Word; 0 when an operand's type is not known here.
std::uint8_t OperandValuesType(CompilerState& st);

// The value the "&h" or "&b" word at token `index` is loaded as, its digits giving
// `written`: a 16-bit pattern (&H8000 to &HFFFF, written -32768 to -1) that the typing of
// its place read as the Word of its bits is that Word; anything else as written.
long PatternValueInPlace(const CompilerState& st, int index, long written);

// The narrowest type that holds the values of `type` and `value` (0 when `type` is no number).
std::uint8_t TypeHoldingValue(std::uint8_t type, double value);

// The values a selector's operands take, as the If of the same test counts them: each Case
// value reads its 16-bit &H patterns beside them (none known: `any` is false).
struct SelectorValues {
  double low = 0;
  double high = 0;
  bool any = false;
};

// The type a Case value (the expression at TokenIndex) is compared with a selector of type
// `selector` in: the selector's when the value fits it, else the type that holds both. Its
// 16-bit &H patterns are read beside the selector's `values` (beside its type's where they
// are not known).
std::uint8_t CaseValueType(CompilerState& st, std::uint8_t selector, const SelectorValues& values);

// A 16-bit &H pattern among a Case value's operands, read ahead: it is read once the
// selector's values are known, beside them and the other values of its own Case value.
struct CasePattern {
  double written = 0;      // the negative Integer its digits write
  bool sign = false;       // a minus sign before it
  bool negations = false;  // its negation counts too (a subtracting minus or a sign before it)
  double low = 0;          // the other values of its Case value
  double high = 0;
  bool any = false;
};

// The values a Select's Case values take (their range, not their types' ranges: Case 256
// is 256, which an Integer holds), their 16-bit &H patterns apart.
struct CaseValueRange {
  double low = 0;
  double high = 0;
  bool any = false;
  std::vector<CasePattern> patterns;
};

// `with` and the values of one Case at TokenIndex (values and ranges joined by "," and
// "To", a relation before them); `with` when one of them is no integer known here. Folded
// over every Case of a Select.
CaseValueRange CaseValuesRange(CompilerState& st, CaseValueRange with);

// The type a Select's selector (the expression at TokenIndex) is worked in when the values
// of its Cases (`cases`, from CaseValuesRange) pass its own: the type that holds both, as
// the If of the same test compares them (Val read in 16 bits, a sum worked in a Word would
// be cut before it is compared); 0 when its own type holds them, it is no integer (a bit,
// a text, a Float) or it is not known here. The selector's 16-bit &H patterns are read
// beside the Case values' values, each Case value's beside the selector's; `values` gets
// the selector's, for CaseValueType.
std::uint8_t SelectorType(CompilerState& st, const CaseValueRange& cases, SelectorValues& values);

// The type a For loop's end (the expression at TokenIndex) is worked in for a counter of
// type `counter`: the counter's when the end's operands fit it, else the type that holds
// them and the counter's values, as the If that compares the two (the end is then brought
// into the counter's range, which the loop cannot pass), a constant as a variable holding
// it: For B = 3 To -2 Step -1 runs down to 0. A Float standing alone (a variable or a
// constant) is a Float, to be converted into the counter as L = F is.
std::uint8_t ForEndType(CompilerState& st, std::uint8_t counter);

// The type of the magnitudes of a type's values (Abs): an integer's reach a word.
std::uint8_t MagnitudeType(std::uint8_t type);

// A constant loaded into the registers of an integer type must fit them: a byte takes
// -128 to 255, an integer or word -32768 to 65535 (the negative and the unsigned halves of
// each give the same bits, and each is a value of a type), a long -2147483648 to
// 2147483647: no type holds a whole number beyond those, so 3000000000 would be some other
// number in every integer place. True for any other type (a Float holds it).
bool ConstantFitsType(double value, std::uint8_t type);
// A For step of `step` moves a counter of type `counter` by at most its whole range: a
// byte 255 either way, a word 65535, an integer -32768 to 32767.
bool StepFitsCounter(double step, std::uint8_t counter);
// "Constant <text> does not fit a <type>!", the message for both.
std::string ConstantDoesNotFit(const std::string& text, std::uint8_t type);

// What the expression at TokenIndex (a sum) gives.
enum class ValueKind : std::uint8_t { kUnknown, kNumber, kText, kCharacter };
ValueKind ExpressionKind(CompilerState& st);

// How the comparison at TokenIndex (up to its "or", "and", "then" or ":") is compared.
struct ComparisonTyping {
  // The type both sides are compared in when their operands' types differ (a byte against a
  // word, a Function's integer against a word, integers against a float on the right); 0
  // when they agree, or when a bit, a text or a float on the left takes part (those keep
  // their own forms).
  std::uint8_t type = 0;
  // A text on one side and a number on the other: no type holds both.
  bool textAgainstNumber = false;
  // A text on one side (and no number on the other): texts are compared. Chr on either
  // side is then a one-character text, Str a number's text.
  bool texts = false;
  // A number's text (Str, Hex) alone on the left or the right side: it is made where the
  // comparison reads it, in the free space below Y.
  bool leftNumberText = false;
  bool rightNumberText = false;
};
ComparisonTyping TypeComparison(CompilerState& st);

}  // namespace qbc
