#pragma once
// Numeric constants from tokens, port names and delay counts. A hexadecimal or binary
// constant reaches these services split by the tokenizer: &hff arrives as "&" and "hff",
// &b0101 as "&" and "b0101".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compiler/base/state.h"

namespace qbc {

// The value of the constant operand at the current token: a named constant's Value, or
// after "&" the &H or &B word that follows (TokenIndex is left on it), or the token's
// text as a number. Texts are read like the language's Val: the leading number, 0 when
// there is none; a fraction is rounded half to even; a value beyond 32 bits is a
// run-time failure of the compiler.
std::int32_t ParseAmpConstant(CompilerState& st);

// Value of the token after "&" in a hexadecimal constant ("hff" or "ff"). The text becomes
// "&h..." (the text that was converted). One to four digits give a 16-bit two's-complement
// value (hffff is -1), five to eight a 32-bit one; reading stops at the first character
// that is not a hexadecimal digit; no digits give 0.
std::int32_t IsHexConstant(std::string& text);
inline std::int32_t HexConstantValue(std::string& text) { return IsHexConstant(text); }

// Value of the binary digits after the first "b" of the text (the text is cut to them).
// Characters other than "1" add nothing.
std::int32_t IsBinConstant(std::string& text);
inline std::int32_t BinConstantValue(std::string& text) { return IsBinConstant(text); }

// The value the constant loaders give the token after "&" ("hffff" -1, "b1010" 10), for
// one who only reads it; nullopt for a constant beyond 32 bits (more than eight
// hexadecimal digits, a binary 1 beyond bit 31), which the loaders refuse at its line.
std::optional<std::int32_t> PatternConstantValue(std::string_view word);

// True when the word after "&" writes a 16-bit pattern: four hexadecimal digits or fewer
// from &H8000 on (`value` as the loaders give it, -32768 to -1).
bool SixteenBitPattern(std::string_view word, double value);

// A value of "&h" digits (the word after "&") read in a place of Words (a count, an
// address, an index): a 16-bit pattern from &H8000 on, which the loaders give as -32768
// to -1, is the Word of its bits, 32768 to 65535; any other value as it is.
double PatternInWordPlace(std::string_view word, double value);

// A constant operand as written from token `at` on: at most one sign, then a number, a
// named numeric constant or an &H / &B word. What each place takes of it (a fraction, a
// sign before a name, how many digits) is the place's own rule; the reading is this one.
struct WrittenConstant {
  enum class Form : std::uint8_t { kNumber, kNamed, kPattern };
  Form form = Form::kNumber;
  char sign = 0;      // '+' or '-' when one was written before it, else 0
  std::string text;   // kNumber: the token's text; kNamed: the constant's Value;
                      // kPattern: the word after "&" ("hff", "b101")
  int wordAt = 0;     // kPattern: the token of that word, from the current one
  int tokens = 0;     // the tokens it takes, its sign's included

  // The value with its sign: a number or a named one as the language's Val reads it (a
  // fraction kept), a pattern as the constant loaders give it (a 16-bit &H pattern is
  // negative; beyond 32 bits is a failure of the compilation).
  double Value() const;
  // The value with its sign in a place of Words (PatternInWordPlace, then the sign).
  double WordValue() const;
};
std::optional<WrittenConstant> ReadWrittenConstant(CompilerState& st, int at);

// Type of a decimal constant: 8 (float, and NeedFloatCore is set) when the text holds "e",
// "E" or "."; else by value 2 byte (0..255), 3 integer (-32766..-1), 4 word (256..65535),
// 5 long.
// A text that is not a number reports "Numeric constant expected!" and gives 0.
std::uint8_t ParseFloatConstant(CompilerState& st, std::string_view text);

// The type a whole number is loaded in where nothing wants a type: the type of its digits
// (a Byte to 255, a Word to 65535, an Integer from -1 to -32766, -32767 and below a Long).
std::uint8_t WholeNumberType(double v);

// The type a 16-bit pattern (SixteenBitPattern) is loaded in where nothing wants a type,
// `value` as its place reads it, `negated` when a minus sign stands before it. Read as the
// negative Integer its digits write it is that Integer, -32768 and -32767 too (Longs in
// decimal digits): Hex(&H8000) is 8000 as Hex(&H8002) is 8002, and `If &H8000 = Tv` with
// a Bit compares Integers. Read as the Word of its bits, or negated, the type of its value.
std::uint8_t SixteenBitPatternType(double value, bool negated);

// Upper-cases the name in place; true when it begins with PORT, PIN or DDR.
bool IsPortRegister(std::string& name);

// For hardware UART 0 to 3 without a configured baud rate: reports "Baud rate not set!"
// and leaves the token index where it was.
void CheckBaudSet(CompilerState& st, std::uint8_t uart);

// Count of the three-cycle delay loop lasting `us` microseconds less a seven-cycle
// overhead: (us * CrystalFrequency - 7) / 3 in single precision, rounded half to even,
// as decimal text ("0" becomes "1"; a negative count stays negative).
std::string CalcDelayCount(CompilerState& st, std::uint8_t us);

}  // namespace qbc
