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
};

// A format given: the widest the program's texts may be made in.
inline void NoteFormat(NumberFormatCells& numbers, int digits, int decimals) {
  numbers.MostDigits = static_cast<std::uint8_t>(std::max<int>(numbers.MostDigits, digits));
  numbers.MostDecimals = static_cast<std::uint8_t>(std::max<int>(numbers.MostDecimals, decimals));
}

// Bytes of the formatted-number text buffer _s2tmp; 0 without a number format.
inline int FormatTextBytes(const NumberFormatCells& numbers) {
  if (numbers.FormatDigits == 0 && numbers.FormatDecimals == 0) return 0;
  // The conversion writes up to 14 characters (the float text) whatever the format.
  return std::max(14, numbers.FormatDigits + numbers.FormatDecimals + 2);
}

}  // namespace qbc
