#pragma once
// How numbers are turned into text, from the format settings: read by the text routines,
// the string assignments and the program head, which gives the format cells their values.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace qbc {

struct NumberFormatCells {
  std::uint8_t LeadChar = 0;
  std::uint8_t FormatDigits = 0;
  std::uint8_t FormatDecimals = 0;
  // The widest format any Format statement or setting of the program gives (places before
  // the point, places after it): a number's text may be made in any of them.
  std::uint8_t MostDigits = 0;
  std::uint8_t MostDecimals = 0;
  // The number format cells: which ones the head declared, where it set them up, and which
  // ones the Format and LeadChar statements store into (the link step adds those the head
  // left out).
  bool FormatCellsDeclared = false;
  bool LeadCellDeclared = false;
  std::size_t FormatCellsAt = 0;
  bool FormatCellsUsed = false;
  bool LeadCellUsed = false;
  // Whether the head declared the float text cell _s1tmp (it does when a float variable
  // is declared before it; a Local float comes later and leaves it to the link step).
  bool FloatTextDeclared = false;
  // The widest format noted when the code compiled so far first relied on the length of
  // a number's text (a text kept aside, the bytes a call finds held below Y): a Format
  // compiled later may widen every text, and the program is then compiled again with the
  // widest format known from its first line (ReadNarrowerThanWidest).
  bool WidthRead = false;
  std::uint8_t ReadDigits = 0;
  std::uint8_t ReadDecimals = 0;
};

// The float text routines write at most this many bytes, the terminator included, whatever
// the format: a text that would be longer is given in the scientific form.
inline constexpr int kFloatTextBytes = 14;

// A format given: the widest the program's texts may be made in.
inline void NoteFormat(NumberFormatCells& numbers, int digits, int decimals) {
  numbers.MostDigits = static_cast<std::uint8_t>(std::max<int>(numbers.MostDigits, digits));
  numbers.MostDecimals = static_cast<std::uint8_t>(std::max<int>(numbers.MostDecimals, decimals));
}

// Bytes of the formatted-number text buffer _s2tmp; 0 without a number format.
inline int FormatTextBytes(const NumberFormatCells& numbers) {
  if (numbers.FormatDigits == 0 && numbers.FormatDecimals == 0) return 0;
  return std::max(kFloatTextBytes, numbers.FormatDigits + numbers.FormatDecimals + 2);
}

// The code being compiled takes a number's text to be as long as the widest format noted
// so far makes it.
inline void NoteWidthRead(NumberFormatCells& numbers) {
  if (numbers.WidthRead) return;
  numbers.WidthRead = true;
  numbers.ReadDigits = numbers.MostDigits;
  numbers.ReadDecimals = numbers.MostDecimals;
}

// Whether code was compiled with narrower number texts than the program's widest format
// makes (a Format after it, or in a procedure further down, widened them).
inline bool ReadNarrowerThanWidest(const NumberFormatCells& numbers) {
  return numbers.WidthRead && (numbers.ReadDigits != numbers.MostDigits || numbers.ReadDecimals != numbers.MostDecimals);
}

}  // namespace qbc
