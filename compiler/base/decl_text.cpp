/*
 * Text helpers for numbers, letter case and hex, and two checks of the token cursor against the
 * end of the source line. LeadingNumber and IsWholeNumberText both measure their number with
 * NumberPrefixLength and differ only in whether text may follow it.
 */
#include "compiler/base/decl_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "compiler/base/symbols.h"

namespace qbc {

namespace {

// Length of the decimal number at the start of text (after blanks), 0 when there is none.
std::size_t NumberPrefixLength(const std::string& text, std::size_t start) {
  // Blanks are not skipped here; LeadingNumber starts past them. At least one digit must stand on
  // either side of the point: "-.5" gives 3, while "+" or "." gives 0.
  std::size_t i = start;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    std::size_t expDigits = 0;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++expDigits;
    // An exponent without digits is left out, so "12.5e" gives 4 and "1e+3" gives 4.
    if (expDigits > 0) i = j;
  }
  return i - start;
}

}  // namespace

double LeadingNumber(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  std::size_t len = NumberPrefixLength(text, start);
  // " 3.5kg" gives 3.5; text with no number in front gives 0.0.
  if (len == 0) return 0.0;
  return std::strtod(text.substr(start, len).c_str(), nullptr);
}

bool IsWholeNumberText(const std::string& text) {
  if (text.empty()) return false;
  // Whole means the entire text, not an integer: "1.5" and "-2E3" pass, but " 7" and "7x" fail.
  return NumberPrefixLength(text, 0) == text.size();
}

std::string NumberText(double value) {
  // -0.0 compares equal to 0.0, so it also gives "0".
  if (value == 0.0 || std::isnan(value)) return "0";
  char buf[40];
  // At most 15 significant digits: 0.1 gives "0.1", and 1e20 gives "1E+20" after the letter is
  // raised.
  std::snprintf(buf, sizeof buf, "%.15g", value);
  std::string s(buf);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

// Under the default rounding mode, ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double value) { return std::nearbyint(value); }

// ASCII only, whatever the locale: names and mnemonics are ASCII and bytes above 127 in
// string literals must pass through unchanged.
std::string UpperText(std::string_view text) {
  std::string copy(text);
  for (char& c : copy)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return copy;
}

std::string LowerText(std::string_view text) {
  std::string copy(text);
  for (char& c : copy)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return copy;
}

// No leading zeros are written: 255 gives "FF".
std::string HexUpper(std::uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(value));
  return buf;
}

std::string HexLower(std::uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(value));
  return buf;
}

std::string Hex2(unsigned value, HexForm form) {
  // (the code writers ask for thousands of these: no formatting by pattern)
  const char* digits = form == HexForm::Prefixed0xLower ? "0123456789abcdef" : "0123456789ABCDEF";
  // Only the low byte is written: 0x1AF gives "AF" with HexForm::Upper, "0xaf" with
  // Prefixed0xLower and "0xAF" with any other form.
  const char pair[2] = {digits[(value >> 4) & 0xFu], digits[value & 0xFu]};
  std::string text = form == HexForm::Upper ? "" : "0x";
  return text.append(pair, 2);
}

std::string SignedNumberText(long value) {
  // A non-negative value gets a space where the sign would stand: 5 gives " 5", -5 gives "-5".
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

void HoldOnLine(CompilerState& st) {
  // Pulls a cursor that ran past the last token back onto it; with no tokens nothing changes.
  if (st.src.TokenCount > 0 && st.src.TokenIndex > st.src.TokenCount - 1)
    st.src.TokenIndex = static_cast<std::int16_t>(st.src.TokenCount - 1);
}

bool AtLineEnd(CompilerState& st) {
  // True at or past the last token, or where the current token's text is "<EOL>".
  if (st.src.TokenCount > 0 && st.src.TokenIndex >= st.src.TokenCount - 1) return true;
  return st.TokText() == "<EOL>";
}

}  // namespace qbc
