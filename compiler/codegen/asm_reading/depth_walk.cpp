// The depth walk: how deep the code from a label takes the hardware stack, over the stack
// steps of the reading (code_map.h).
#include <algorithm>
#include <utility>

#include "compiler/base/decl_text.h"
#include "compiler/codegen/asm_reading/asm_instruction.h"
#include "compiler/codegen/asm_reading/code_map.h"
#include "compiler/codegen/asm_reading/walk_limits.h"

namespace qbc {

namespace {

using code_walk::kDepthLimit;

}  // namespace

std::optional<StackDepth> CodeMap::DepthFrom(const std::string& label) const {
  const auto step = view_.LabelStep(LowerText(label));
  if (!step) return std::nullopt;
  // (text this reading cannot follow as avra does: nothing is known)
  if (!view_.Understood()) return StackDepth::NotKnown();
  return RoutineDepth(*step);
}

std::optional<std::size_t> CodeMap::StepTarget(std::size_t from, bool* inside) const {
  const AsmView::StackLine& s = view_.StackLines()[from];
  const std::optional<std::string_view> operand = TargetOperand(s.code);
  if (!operand) return std::nullopt;
  const std::string o = LowerText(TrimBlanks(*operand));
  if (o == ".") return from;
  if (const AsmPcOperand pc = view_.PcTarget(o, s.address, s.pos); pc.namesPc) {
    if (!pc.target) return std::nullopt;
    return StepRelative(from, *pc.target, inside);
  }
  return view_.LabelStep(o);
}

std::optional<std::size_t> CodeMap::StepRelative(std::size_t from, std::int64_t target, bool* inside) const {
  const std::vector<AsmView::StackLine>& steps = view_.StackLines();
  const std::uint32_t block = steps[from].block;
  // (no line but a run's first begins in a run: the target lying in one, past its first
  // line, is not known to be no line's)
  auto none = [&](std::size_t j) -> std::optional<std::size_t> {
    const AsmView::StackLine& s = steps[j];
    if (inside != nullptr && !s.single && target > s.address && target < static_cast<std::int64_t>(s.address) + s.words)
      *inside = true;
    return std::nullopt;
  };
  std::size_t j = from;
  while (static_cast<std::int64_t>(steps[j].address) < target) {
    ++j;
    if (j >= steps.size() || steps[j].block != block) return none(j - 1);
  }
  while (static_cast<std::int64_t>(steps[j].address) > target) {
    if (j == 0 || steps[j - 1].block != block) return std::nullopt;
    --j;
  }
  if (static_cast<std::int64_t>(steps[j].address) != target) return none(j);
  return j;
}

void CodeMap::SetJumpTables(const std::vector<JumpTable>& tables) {
  tables_.clear();
  for (JumpTable t : tables) {
    t.label = LowerText(t.label);
    tables_.emplace(t.jump, std::move(t));
  }
}

std::optional<std::vector<std::size_t>> CodeMap::TableEntries(std::size_t from) const {
  const std::optional<std::size_t> at = view_.OutputLineBegin(view_.StackLines()[from].code);
  if (!at) return std::nullopt;
  const auto table = tables_.find(*at);
  if (table == tables_.end()) return std::nullopt;
  const JumpTable& t = table->second;
  const std::optional<std::size_t> first = view_.LabelStep(t.label);
  if (!first || t.entries < 1) return std::nullopt;
  std::vector<std::size_t> entries{*first};
  const std::int64_t address = view_.StackLines()[*first].address;
  for (int k = 1; k < t.entries; ++k) {
    const auto entry = StepRelative(*first, address + static_cast<std::int64_t>(k) * t.entryWords, nullptr);
    if (!entry) return std::nullopt;
    entries.push_back(*entry);
  }
  return entries;
}

bool CodeMap::StepsWhole() const {
  const std::vector<AsmView::StackLine>& steps = view_.StackLines();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (!steps[i].namesPc) continue;
    bool inside = false;
    StepTarget(i, &inside);
    if (inside) return false;
  }
  return true;
}

StackDepth CodeMap::RoutineDepth(std::size_t first) const {
  return depths_.Of(
      first, [&](std::size_t routine) { return WalkDepth(routine); },
      // A routine that calls itself, further down, has no bound (nor has any routine on the
      // way: each calls itself through the others): one level of it is what the walks under
      // way take from its entry to here.
      [&](std::size_t routine) {
        StackDepth recursion = StackDepth::NotKnown();
        int& level = recursion.recursions[routine];
        bool on = false;
        for (const auto& [caller, bytes] : openCalls_) {
          on = on || caller == routine;
          if (on) level += bytes;
        }
        return recursion;
      },
      // (calls nested deeper than any real program's: not followed)
      [] { return StackDepth::NotKnown(); });
}

StackDepth CodeMap::WalkDepth(std::size_t start) const {
  const std::vector<AsmView::StackLine>& steps = view_.StackLines();
  if (depthAt_.size() != steps.size()) {
    depthAt_.assign(steps.size(), 0);
    depthWalk_.assign(steps.size(), 0);
  }
  // (a walk started inside this one, for a routine it calls, may take over the marks of
  // steps both come to: this walk then goes over them again, which changes no figure)
  const std::uint32_t walk = ++depthWalks_;
  StackDepth result;
  // (a cause other than recursion: the report names no recursive routine then)
  bool other = false;
  auto unknown = [&] {
    result.known = false;
    other = true;
  };
  // A call, at `depth`, of the routine whose first step is `callee`: its return address
  // and its own figure on top.
  auto call = [&](std::size_t callee, int depth) {
    openCalls_.emplace_back(start, depth + returnBytes_);
    const StackDepth d = RoutineDepth(callee);
    openCalls_.pop_back();
    if (d.known) {
      result.bytes = std::max(result.bytes, depth + returnBytes_ + d.bytes);
    } else if (d.onlyRecursion()) {
      result.known = false;
      for (const auto& [routine, level] : d.recursions)
        result.recursions[routine] = std::max(result.recursions[routine], level);
    } else {
      unknown();
    }
  };
  // A ret met above the entry's depth jumps to what was pushed, unless a line was come to
  // again with less on the stack on the way (a loop that pops a count of bytes: this walk
  // keeps only the most each step was come to with, so the depth after such a loop is
  // too high; the handlers' reading counts those loops through).
  bool aboveEntry = false, lessOnTheWay = false;
  std::vector<std::pair<std::size_t, int>> work{{start, 0}};
  while (!work.empty()) {
    std::size_t i = work.back().first;
    int depth = work.back().second;
    work.pop_back();
    // Straight on, step after step, to where this way ends; the other ways wait. A way
    // that cannot be followed (a jump whose target the text does not give, code running
    // into data or past the end) leaves the depth unknown: a part of it says nothing.
    for (bool on = true; on;) {
      if (i >= steps.size()) {
        unknown();
        break;
      }
      if (depth > kDepthLimit) {  // a loop that pushes
        unknown();
        break;
      }
      // (a way comes into a run only at its first line: the run's lines are come to as
      // it is)
      if (depthWalk_[i] == walk && depthAt_[i] >= depth) {
        lessOnTheWay = lessOnTheWay || depthAt_[i] > depth;
        break;
      }
      depthWalk_[i] = walk;
      depthAt_[i] = depth;
      result.bytes = std::max(result.bytes, depth);
      const AsmView::StackLine& s = steps[i];
      std::size_t next = i + 1;
      switch (s.step) {
        case StackStep::kOn:
        case StackStep::kPush:
        case StackStep::kPop:
          if (depth + s.most > kDepthLimit) {
            unknown();
            on = false;
            break;
          }
          result.bytes = std::max(result.bytes, depth + s.most);
          // (with its return address taken, what a routine pushes is where it returns to)
          if (s.leastPush != AsmView::kNoPush && depth + s.leastPush < 0) unknown();
          // (below 0 a routine takes its caller's return address: it returns further up)
          depth += s.net;
          break;
        case StackStep::kReturn:
          // With bytes pushed since the entry, or part of a return address taken, it jumps
          // where they say, as an indirect jump does.
          if (depth > 0)
            aboveEntry = true;
          else if (-depth % returnBytes_ != 0)
            unknown();
          on = false;
          break;
        case StackStep::kData:
          unknown();
          on = false;
          break;
        case StackStep::kIndirectJump:
          // (through a table the compiler wrote: on at each of its entries)
          if (const auto entries = TableEntries(i))
            for (const std::size_t entry : *entries) work.emplace_back(entry, depth);
          else
            unknown();
          on = false;
          break;
        case StackStep::kJump:
          if (const auto to = StepTarget(i)) {
            next = *to;
          } else {
            unknown();
            on = false;
          }
          break;
        case StackStep::kBranch:
          if (const auto to = StepTarget(i))
            work.emplace_back(*to, depth);
          else
            unknown();
          break;
        case StackStep::kSkip:
          work.emplace_back(i + 2, depth);
          break;
        case StackStep::kCall:
          if (const auto callee = StepTarget(i))
            call(*callee, depth);
          else
            unknown();
          break;
        case StackStep::kIndirectCall:
          // (through a table the compiler wrote: a call of each of its entries)
          if (const auto entries = TableEntries(i))
            for (const std::size_t entry : *entries) call(entry, depth);
          else
            unknown();
          break;
        case StackStep::kStackPointer:
          // (a stack moved by the code itself: what it pushes and pops says nothing more)
          if (WritesStackPointer(s)) unknown();
          break;
      }
      i = next;
    }
  }
  if (aboveEntry && !lessOnTheWay) unknown();
  if (other) result.recursions.clear();
  return result;
}

bool CodeMap::WritesStackPointer(const AsmView::StackLine& s) const {
  const auto [mnemonic, operands] = FirstWord(s.code);
  const std::string_view address = TrimBlanks(operands.substr(0, operands.find(',')));
  const std::string lower = LowerText(std::string(address));
  // (sts names a data address: the I/O address 0x20 on)
  const int offset = (mnemonic[0] | 0x20) == 's' ? 0x20 : 0;
  bool writes = offset == 0 && (lower == "spl" || lower == "sph" || lower == "sp");
  if (!writes && sp_ >= 0)
    if (const auto value = view_.ValueAtPosition(address, s.pos)) writes = *value == sp_ + offset || *value == sp_ + 1 + offset;
  if (!writes) return false;
  const std::optional<std::size_t> at = view_.OutputOffset(s.code);
  return !at || *at < setUp_.first || *at >= setUp_.second;
}

}  // namespace qbc
