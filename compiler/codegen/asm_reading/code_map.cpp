#include "compiler/codegen/asm_reading/code_map.h"

#include <algorithm>
#include <utility>

#include "compiler/base/assembler_names.h"
#include "compiler/base/decl_text.h"
#include "compiler/codegen/asm_reading/asm_instruction.h"
#include "compiler/codegen/asm_reading/walk_limits.h"

namespace qbc {

using code_walk::Lower;

CodeMap::CodeMap(std::string_view text, int returnBytes, std::vector<std::string> watchedCells, AsmFiles files,
                 AsmView::Keep keep, AsmView::Text kept)
    : view_(text, files, keep, kept), returnBytes_(returnBytes) {
  // A jump to the program counter that lands inside a run of lines (one named from
  // further down, or worked out otherwise than as the text was read): each line a step.
  if (!StepsWhole()) view_ = AsmView(text, std::move(files), keep, kept, AsmView::Steps::kEveryLine);
  for (const std::string& w : watchedCells) watched_.push_back(LowerText(w));
  // The device's SREG, RAMPZ and EIND (the .equ names of its definition file).
  const std::size_t end = view_.Size() == 0 ? 0 : view_.Size() - 1;
  sreg_ = view_.Value("SREG", end).value_or(-1);
  rampz_ = view_.Value("RAMPZ", end).value_or(-1);
  eind_ = view_.Value("EIND", end).value_or(-1);
  spl_ = view_.Value("SPL", end).value_or(-1);
  // (a chip with a one-byte stack pointer names it SP)
  sp_ = spl_ >= 0 ? spl_ : view_.Value("SP", end).value_or(-1);
}

CodeMap::Line CodeMap::Decode(std::size_t i) const {
  Line l;
  const AsmView::Line& v = view_.At(i);
  if (v.data) return l;
  const std::string_view code = v.code;
  std::size_t m = 0;
  while (m < code.size() && code[m] != ' ' && code[m] != '\t') ++m;
  l.mnemonic.resize(m);
  for (std::size_t k = 0; k < m; ++k) l.mnemonic[k] = Lower(code[k]);
  const std::string_view text = TrimBlanks(code.substr(m));
  if (text.empty()) return l;
  std::size_t start = 0;
  int depth = 0;
  for (std::size_t k = 0; k <= text.size(); ++k) {
    if (k < text.size() && text[k] == '(') ++depth;
    if (k < text.size() && text[k] == ')') --depth;
    if (k == text.size() || (text[k] == ',' && depth == 0)) {
      if (l.count == l.operands.size()) {
        l.tooMany = true;
        break;
      }
      l.operands[l.count++] = TrimBlanks(text.substr(start, k - start));
      start = k + 1;
    }
  }
  return l;
}

std::optional<int> CodeMap::Register(std::string_view operand, std::size_t at) const {
  const std::string_view o = TrimBlanks(operand);
  if (const auto r = CpuRegisterNumber(o)) return r;
  if (o.empty() || !std::all_of(o.begin(), o.end(), AsmLabelChar)) return std::nullopt;
  scratch_.assign(o);
  for (char& c : scratch_) c = Lower(c);
  return view_.Alias(scratch_, at);
}

// The line `words` words after (before, when negative) the line `from`, in the same block
// of lines; nullopt when no line begins there.
std::optional<std::size_t> CodeMap::Relative(std::size_t from, long words) const {
  const std::uint32_t block = view_.At(from).block;
  const long target = static_cast<long>(view_.At(from).address) + words;
  std::size_t j = from;
  while (static_cast<long>(view_.At(j).address) < target) {
    ++j;
    if (j >= view_.Size() || view_.At(j).block != block) return std::nullopt;
  }
  while (static_cast<long>(view_.At(j).address) > target) {
    if (j == 0 || view_.At(j - 1).block != block) return std::nullopt;
    --j;
  }
  if (static_cast<long>(view_.At(j).address) != target) return std::nullopt;
  return j;
}

std::optional<std::size_t> CodeMap::Target(std::size_t from, std::string_view operand) const {
  const std::string o = LowerText(TrimBlanks(operand));
  if (o == ".") return from;
  const AsmView::Line& line = view_.At(from);
  if (const AsmPcOperand pc = view_.PcTarget(o, line.address, line.pos); pc.namesPc) {
    if (!pc.target) return std::nullopt;
    return Relative(from, static_cast<long>(*pc.target - line.address));
  }
  return view_.LabelLine(o);
}

long CodeMap::DataEnd() const { return view_.DataEnd(); }

std::optional<int> CodeMap::CellBytes(const std::string& label) const { return view_.CellBytes(LowerText(label)); }

}  // namespace qbc
