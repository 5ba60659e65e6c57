#pragma once
// What the generator of a statement or function needs most, in one include: reading its
// arguments, checking its punctuation and writing its lines and library calls.
//
//   void CompileFooStatement(CompilerState& st) {
//     ++st.src.TokenIndex;                      // past the keyword
//     kit::LoadValue(st, kTypeByte);            // first argument, as a byte, in zl
//     kit::ExpectComma(st);
//     kit::CompileArgument(st);                 // second argument, in its own type
//     st.out.Instr(Sep::kWide, "mov", "r20,zl"); // one line through the output writer
//     CallLibrary(st, "_Foo", NeedFoo);         // the call and the routine's used flag
//   }
//
// Arguments: ParseExpression(st, wanted) and ParseSum(st, wanted) compile into the type
// wanted (0: the operands' own) and return the type the value went on in.
//
// Lines: st.out.Instr(Sep::kWide or Sep::kNarrow, mnemonic, operands) (two TABs or one
// between mnemonic and operands), st.out.Instr(mnemonic) alone, st.out.Label(label),
// EmitCall(st, label) for a call with the device's call mnemonic.
#include <cstdint>
#include <optional>
#include <string_view>

#include "compiler/base/compile_error.h"
#include "compiler/base/names.h"
#include "compiler/base/source_names.h"
#include "compiler/base/decl_text.h"
#include "compiler/base/state.h"
#include "compiler/base/symbols.h"
#include "compiler/codegen/emit_lines.h"
#include "compiler/codegen/expression_parser.h"
#include "compiler/codegen/expression_type.h"
#include "compiler/frontend/source_reader.h"

namespace qbc::kit {

// Compiles the expression at the current token into the working registers (zl, zh, r18,
// r19 as its size needs), converted to `wanted` (0 keeps the expression's own type), and
// returns the operand (its `held` the type it was loaded as). The token index ends on the
// first token after it. With a number wanted (kTypeAnyNumber: any number in its own type),
// a text is reported ("Only numeric variables!") where the expression is typed.
inline Operand LoadValue(CompilerState& st, std::uint8_t wanted) {
  // (an argument wanted as an integer is the place its value goes to, as a target is: Val
  // and HexVal read 16 bits for a Word one)
  return ParseExpression(st, wanted);
}

// One number argument in its own type.
inline Operand CompileArgument(CompilerState& st) { return LoadValue(st, kTypeAnyNumber); }

// The type to compile an integer argument that is taken in its own type in (a count, a
// byte written): its own (kTypeAnyNumber), or where it holds a Float, `floatInto`, which
// it is converted into as an assignment to that type converts it (Poke(A , F) writes the
// low byte of what L = F stores: the whole part, cut toward zero).
inline std::uint8_t IntegerArgumentType(CompilerState& st, std::uint8_t floatInto) {
  return TypeHoldingExpression(st, kTypeNone) == kTypeFloat ? floatInto : std::uint8_t{kTypeAnyNumber};
}

// The "," between two arguments ("Missing \",\"" when it is not there).
inline void ExpectComma(CompilerState& st) { ExpectToken(st, ","); }

// The type of a compiled number: its item type, but a Float or a bit as its value was
// left (a Float or a bit worked in an integer level is still one in its registers).
inline std::uint8_t NumberType(const Operand& item) {
  return item.held == kTypeFloat || item.held == kTypeBit ? item.held : item.TypeOrHeld();
}

// An item whose value has no type the statement can show, reported in place naming the
// word the item begins with at `itemStart` and then `why` (" cannot stand in a PRINT
// item!"); a name that is no variable was reported by its load already.
inline void ReportItemCannotStand(CompilerState& st, int itemStart, std::string_view why) {
  const TokenRecord& first = st.src.Tokens[itemStart];
  if (first.Kind == kTokName && FindLocalVar(st, first.Text) == 0 && FindGlobalVar(st, first.Text) == 0) return;
  ReportInPlace(st, UpperText(SourceName(first.Text)) + std::string(why));
}

// A token no item starts with, where the parse of an item at `itemStart` took none: a
// relation after an item (Print T > 0, whose compare is no item) or a stray operator.
// Reported as an item that cannot stand and stepped over; true when so, and the statement
// writes nothing for it (no value of whatever the registers held).
inline bool NoItemStarts(CompilerState& st, int itemStart, std::string_view why) {
  if (st.src.TokenIndex != itemStart) return false;
  ReportItemCannotStand(st, itemStart, why);
  ++st.src.TokenIndex;
  return true;
}

// How a statement's lines spell the call of the long-to-text routine: the serial print
// lines as it is labelled ("_S2str"), the display and string lines "_S2Str" (the assembler
// matches labels without regard to case).
enum class LongTextLabel { kAsLabelled, kCapitalS };

// Turns the byte, integer, word or long in the working registers into text in the number
// buffer (the call and its routine's used flag), and gives the room the text takes below Y;
// nothing, with nothing written, for any other type.
std::optional<YBytes> EmitNumberToText(CompilerState& st, std::uint8_t type, LongTextLabel spelling);

// True when the token `offset` ahead closes an argument (",", ")", ";", ":", Else or the
// line's end).
bool EndsArgument(CompilerState& st, int offset);

// The value of the argument at the current token when it is a constant standing alone: a
// number, a numeric Const, &h.. or &b.., with or without a sign, followed by the end of
// the argument; a fraction is rounded half to even. Nothing for any other expression. The
// token index does not move. `place`: the type the statement takes the argument in; in a
// Word or a Long (a count of milliseconds, an address) an &H pattern of four digits from
// &H8000 on is the Word of its bits (&HFFFF is 65535), elsewhere the negative Integer it
// writes (&HFFFF is -1, a Byte's 255).
std::optional<std::int32_t> ConstantArgument(CompilerState& st, std::uint8_t place = kTypeNone);

// Two byte arguments separated by ",": the first into zh, the second into zl.
void LoadBytePair(CompilerState& st);

// True on the ":" or the end of the line that ends the statement.
inline bool AtStatementEnd(CompilerState& st) { return IsWord(st.Tok(), ":") || AtLineEnd(st); }

// For a statement that is complete: a word left before its end (or the Else of a one-line
// If) is reported and passed over, never compiled as a statement of its own.
inline void ExpectStatementEnd(CompilerState& st) {
  if (AtStatementEnd(st) || IsOneLineElse(st, st.Tok())) return;
  CompileError(st, "End of statement expected!");
  SkipToStatementEnd(st);
}

}  // namespace qbc::kit
