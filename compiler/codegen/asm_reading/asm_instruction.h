#pragma once
// What the readers of the compiler's own output (the placing of the code, the handlers'
// walk, the far-jump pass, the pass over procedure bodies) read of a line besides its
// mnemonic: its words, names and operands. What a mnemonic alone says (its size, whether
// it jumps relative to itself or skips the next line, what it does to the stack) is the
// instruction set's description (base/instruction_set.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "compiler/base/instruction_set.h"

namespace qbc {

// The text without the blanks (and a carriage return) around it.
inline std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The first word of a line (up to a blank) and the rest, trimmed.
inline std::pair<std::string_view, std::string_view> FirstWord(std::string_view line) {
  std::size_t m = 0;
  while (m < line.size() && line[m] != ' ' && line[m] != '\t') ++m;
  return {line.substr(0, m), TrimBlanks(line.substr(m))};
}

// Whether `c` may stand in a label, a .def or a symbol's name as a line writes it: the
// characters of a name and "." (a table: every line is looked at).
inline bool AsmLabelChar(char c) {
  static constexpr auto kChars = [] {
    std::array<bool, 256> t{};
    for (int k = 0; k < 256; ++k)
      t[static_cast<std::size_t>(k)] = (k >= '0' && k <= '9') || (k >= 'a' && k <= 'z') || (k >= 'A' && k <= 'Z') ||
                                       k == '_' || k == '.';
    return t;
  }();
  return kChars[static_cast<unsigned char>(c)];
}

// Whether an "out" or "sts" line (`operands` as written after the mnemonic) may write SP:
// its address names something with "sp" in it (SPL, SPH, SP, SPL+1) or is no plain name
// (a number, an expression). Most such lines write a port or a variable by its name.
inline bool MayWriteStackPointer(std::string_view mnemonic, std::string_view operands) {
  if (mnemonic.size() != 3) return false;
  const char a = static_cast<char>(mnemonic[0] | 0x20), b = static_cast<char>(mnemonic[1] | 0x20),
             c = static_cast<char>(mnemonic[2] | 0x20);
  if (!((a == 'o' && b == 'u' && c == 't') || (a == 's' && b == 't' && c == 's'))) return false;
  std::size_t k = 0;
  while (k < operands.size() && (operands[k] == ' ' || operands[k] == '\t')) ++k;
  if (k == operands.size()) return false;
  const char first = operands[k];
  const bool name = (first | 0x20) >= 'a' && (first | 0x20) <= 'z';
  if (!name && first != '_') return true;
  for (; k + 1 < operands.size() && operands[k] != ',' && operands[k] != ';'; ++k)
    if ((operands[k] | 0x20) == 's' && (operands[k + 1] | 0x20) == 'p') return true;
  return false;
}

// Whether an instruction's operands (as written after its mnemonic, perhaps followed by a
// comment) name Y: the pointer (Y, -Y, Y+, Y+q) or one of its registers (yl, yh, r28,
// r29), in any letter case, or a name of `aliases` (in lower case: .def names of those).
// Few lines do: the software stack's.
inline bool NamesY(std::string_view operands, const std::unordered_set<std::string>& aliases) {
  std::size_t k = 0;
  while (k < operands.size() && operands[k] != ';') {
    if (!AsmLabelChar(operands[k])) {
      ++k;
      continue;
    }
    const std::size_t start = k;
    while (k < operands.size() && AsmLabelChar(operands[k])) ++k;
    const std::string_view w = operands.substr(start, k - start);
    const char a = static_cast<char>(w[0] | 0x20);
    if (a == 'y' && (w.size() == 1 || (w.size() == 2 && ((w[1] | 0x20) == 'l' || (w[1] | 0x20) == 'h')))) return true;
    if (a == 'r' && w.size() == 3 && w[1] == '2' && (w[2] == '8' || w[2] == '9')) return true;
    if (!aliases.empty()) {
      // (one buffer for every word: most lines of a program that names Y are looked at)
      thread_local std::string lower;
      lower.assign(w);
      for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      if (aliases.count(lower) != 0) return true;
    }
  }
  return false;
}

// The offsets (the target less the word after the line) a line of the relative form
// reaches.
struct RelativeReach {
  long least;
  long most;
};
inline constexpr RelativeReach kJumpReach{-2048, 2047};  // rjmp, rcall
inline constexpr RelativeReach kBranchReach{-64, 63};    // br..

// Whether a mnemonic of the relative form is a branch (not rjmp or rcall).
inline bool IsBranch(std::string_view mnemonic) { return Instruction(mnemonic).step == StackStep::kBranch; }

}  // namespace qbc
