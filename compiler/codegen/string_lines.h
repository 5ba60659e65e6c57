#pragma once
// The few register sequences that several string generators write.
#include <string>
#include <initializer_list>
#include <string_view>

#include "compiler/base/state.h"
#include "compiler/codegen/y_room.h"

namespace qbc::strlines {

// The result of a function that leaves a byte in zl (Len, Instr), a 16-bit number in zl,
// zh or a 32-bit one in zl, zh, r18, r19 (Val, HexVal), widened to the type the expression
// wants: the assignment stores and the operators take every byte of that type, so the
// upper bytes must be set. `signedValue`: a 16-bit result is signed (Val). The value ends
// where `goesTo` says (the left registers: a left operand loaded without a push). Returns
// the type it lies in: the wanted type where it was widened or converted, else its own.
std::uint8_t WidenResult(CompilerState& st, int resultBytes, bool signedValue, std::uint8_t wanted, Place goesTo);

// r20 = zl + 1, the limit of a substring of zl characters; 255 characters give 255 (the
// widest limit the store routines take), not 0.
void SubstringLimitFromZl(CompilerState& st);

}  // namespace qbc::strlines

namespace qbc::strlines {

// A substring (Z on its first character, r20 = characters + 1) copied with its terminator
// into a scratch area taken below Y on the software stack, so that the compare routines,
// which read up to a terminator, see only its characters. Z = the copy; `sizeReg` (r21 or
// r22) = the bytes taken, min(length, r20 - 1) + 1; X is kept. Uses r20, r22..r24.
// `textBound`: the most characters the text it is taken from holds (the operand's text),
// which bounds the copy; held below Y until ReleaseScratch.
void CopySubstringToScratch(CompilerState& st, const char* sizeReg, const YBytes& textBound);

// The character in `reg` as a one-character text in a scratch area of two bytes taken below
// Y on the software stack: X (`intoX`) or Z = the text, `sizeReg` = 2. Uses r23.
void CharacterToScratch(CompilerState& st, const char* reg, bool intoX, const char* sizeReg);

// `bytes` of the software stack taken below Y for a text made or copied there: a
// procedure's locals lie that much further from Y until they are given back.
void TakeScratchBelowY(CompilerState& st, int bytes);

// Gives back the scratch areas of CopySubstringToScratch and CharacterToScratch (their
// sizes in `sizeRegs`, the last ones made) without changing the flags a compare left. Uses
// r23, r24.
void ReleaseScratch(CompilerState& st, std::initializer_list<const char*> sizeRegs);

// The float in r22..r25 as text (by the number format: _Fdp into _s2tmp, else _Fstr
// into _s1tmp); Z = the text. Sets the flags of the float routines the text needs.
void EmitFloatToText(CompilerState& st);

// Str's number in the working registers (`value` held as a byte, integer, word, long or
// float) as its text, Z on it: an integer's digits made below Y, a Float's in its text
// buffer; X is kept. `value` becomes a text in SRAM, its `text` the most characters the
// text holds. False, with nothing written, for a value held as anything else.
bool NumberAsText(CompilerState& st, Operand& value);

// The text at Z (a number's text, made below Y or in a buffer) copied into a scratch area
// of a number text's largest size taken below Y, where a text made after it does not write
// over it: Z = the copy. Y as it was is kept on the hardware stack until GiveBackKeptText
// takes it back (the flags a compare left stay). Uses r20, r24.
void KeepTextAside(CompilerState& st);
void GiveBackKeptText(CompilerState& st);

}  // namespace qbc::strlines
