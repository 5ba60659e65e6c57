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
  // A Format whose places (or decimals) are known only when it runs: a variable, an
  // expression. The places in force for the code compiled after it, until a Format with
  // known places; anywhere in the program, the number routines read the format cells.
  bool PlacesInForceAtRunTime = false;
  bool PlacesAtRunTime = false;
  bool DecimalsAtRunTime = false;
  // The widest format any Format statement or setting of the program gives with known
  // places (before the point, after it): a number's text may be made in any of them.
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

// Whether the code compiled now takes the places from the format cells: the last Format
// compiled gave places other than 0, or places known only when it runs.
inline bool PlacesInForce(const NumberFormatCells& numbers) {
  return numbers.FormatDigits != 0 || numbers.PlacesInForceAtRunTime;
}

// Whether the number routines the link step writes read the format cells: some Format or
// setting of the program gives places other than 0, or gives them only when it runs. Any
// of them may be the one in force when a number is turned into text, wherever it stands
// in the source (a Format with no places after it runs makes the text whole again).
inline bool RoutinesFormat(const NumberFormatCells& numbers) {
  return numbers.FormatDigits != 0 || numbers.MostDigits != 0 || numbers.PlacesAtRunTime;
}

// The most places a Format given when it runs can ask for: a byte's.
inline constexpr int kRunTimePlaces = 255;

// The most places before the point and after it a number's text is made with. Places
// given when the program runs are any byte; they widen a text only with a fill character
// (without one a text has its value's digits alone), and no fill is set where the program
// has no LeadChar. Decimals are written in full (zeros before the value's digits) where
// the routines read the format cells.
inline int WidestPlaces(const NumberFormatCells& numbers) {
  const bool fill = numbers.LeadChar != 0;
  return std::max<int>(numbers.MostDigits, numbers.PlacesAtRunTime && fill ? kRunTimePlaces : 0);
}
inline int WidestDecimals(const NumberFormatCells& numbers) {
  const bool read = numbers.DecimalsAtRunTime && RoutinesFormat(numbers);
  return std::max<int>(numbers.MostDecimals, read ? kRunTimePlaces : 0);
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
  numbers.ReadDigits = static_cast<std::uint8_t>(WidestPlaces(numbers));
  numbers.ReadDecimals = static_cast<std::uint8_t>(WidestDecimals(numbers));
}

// Whether code was compiled with narrower number texts than the program's widest format
// makes (a Format or a LeadChar after it, or in a procedure further down, widened them).
inline bool ReadNarrowerThanWidest(const NumberFormatCells& numbers) {
  return numbers.WidthRead &&
         (numbers.ReadDigits != WidestPlaces(numbers) || numbers.ReadDecimals != WidestDecimals(numbers));
}

}  // namespace qbc
