/*
 * Writes the copy of one register pair into another: one movw when the device profile has it,
 * otherwise a mov of the low registers followed by a mov of the high ones. HighRegister derives
 * each high name from its low one. LastMnemonic reads back the last line written so that the
 * two-move form is refused right after a skip. PairMoveText passes routine text line by line to
 * the writer's Text and turns each line marked "@movw" into a MovePair call with its lead and gap
 * style.
 */
#include "compiler/base/pair_move.h"

#include <stdexcept>
#include <string>

#include "compiler/base/instruction_set.h"

namespace qbc {

namespace {

// The high register of a pair named by its low one, named the same way.
std::string HighRegister(std::string_view low) {
  // The first letter matches x, y or z in either case (| 0x20 lowers it), and the high name
  // follows the case of the 'l': "ZL" gives "ZH", "zl" gives "zh".
  if (low.size() == 2 && (low[0] | 0x20) >= 'x' && (low[0] | 0x20) <= 'z' && (low[1] == 'l' || low[1] == 'L'))
    return std::string(1, low[0]) + (low[1] == 'l' ? 'h' : 'H');
  if (low.size() >= 2 && low.size() <= 3 && (low[0] == 'r' || low[0] == 'R')) {
    int n = 0;
    for (char c : low.substr(1)) {
      if (c < '0' || c > '9') throw std::logic_error("no register pair: " + std::string(low));
      n = n * 10 + (c - '0');
    }
    // Only an even number up to 30 opens a pair: "r24" gives "r25" and "r30" gives "r31", while
    // "r25" or "r32" falls through to the throw.
    if (n % 2 == 0 && n < 31) return std::string(1, low[0]) + std::to_string(n + 1);
  }
  throw std::logic_error("no register pair: " + std::string(low));
}

// The mnemonic of the last line written (its label taken off); empty for none.
std::string_view LastMnemonic(std::string_view text) {
  if (text.size() < 3) return {};
  // Searching from size - 3 steps over the newline that ends the last line, so begin lands on the
  // newline before that line.
  const std::size_t begin = text.rfind('\n', text.size() - 3);
  std::string_view line = text.substr(begin == std::string_view::npos ? 0 : begin + 1);
  if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) line = line.substr(colon + 1);
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  line = line.substr(start);
  // The mnemonic ends at a space, a tab, a CR or a ';' comment.
  return line.substr(0, line.find_first_of(" \t\r;"));
}

}  // namespace

void MovePair(CompilerState& st, std::string_view lead, Sep sep, std::string_view to, std::string_view from) {
  AsmWriter& out = st.out;
  std::string operands(to);
  operands += ',';
  operands += from;
  // Both high names are worked out before the device check, so a name outside the pairs throws
  // even where movw is written.
  const std::string high = HighRegister(to) + "," + HighRegister(from);
  if (st.dev.MovwInstruction) {
    out.InstrAfter(lead, sep == Sep::kColumn ? sep : GapByLength("movw"), "movw", operands);
    return;
  }
  // A skip would pass over only the first mov, so the high byte would be copied whatever the skip
  // decided.
  if (Instruction(LastMnemonic(out.Str())).form == InstructionForm::kSkip)
    throw std::logic_error("a pair of moves right after a skip: " + operands);
  const Sep gap = sep == Sep::kColumn ? sep : GapByLength("mov");
  out.InstrAfter(lead, gap, "mov", operands);
  // The second line has no label, so it opens with ColumnWidth spaces in the column style and with
  // the writer's mnemonic indent in the TAB styles.
  out.InstrAfter(sep == Sep::kColumn ? std::string(AsmWriter::ColumnWidth, ' ') : out.MnemonicIndent, gap, "mov",
                 high);
}

void PairMoveText(CompilerState& st, std::string_view block) {
  // (the lines as Text reads a block: the first empty line and the last line end dropped)
  if (!block.empty() && block.front() == '\n') block.remove_prefix(1);
  if (!block.empty() && block.back() == '\n') block.remove_suffix(1);
  std::size_t start = 0;
  // The test uses <= so that a last line without a newline is still read; an empty block sends one
  // empty line to Text.
  while (start <= block.size()) {
    std::size_t end = block.find('\n', start);
    if (end == std::string_view::npos) end = block.size();
    const std::string_view line = block.substr(start, end - start);
    start = end + 1;
    const std::size_t mark = line.find("@movw");
    if (mark == std::string_view::npos) {
      st.out.Text(line);
      continue;
    }
    // The 5 skips the length of "@movw".
    std::string_view rest = line.substr(mark + 5);
    const bool tab = rest.starts_with("\\t");
    // (the gap: "\t" pairs, or spaces)
    std::size_t at = 0;
    while (tab ? rest.substr(at).starts_with("\\t") : rest.substr(at).starts_with(" ")) at += tab ? 2 : 1;
    rest = rest.substr(at);
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) throw std::logic_error("a pair move without its pairs: " + std::string(line));
    std::string lead;
    // The lead is written as a real line, so each two-character "\t" before the mark becomes a
    // TAB.
    for (std::size_t i = 0; i < mark; ++i) {
      if (line[i] == '\\' && i + 1 < mark && line[i + 1] == 't') {
        lead += '\t';
        ++i;
      } else {
        lead += line[i];
      }
    }
    MovePair(st, lead, tab ? Sep::kWide : Sep::kColumn, rest.substr(0, comma), rest.substr(comma + 1));
  }
}

}  // namespace qbc
