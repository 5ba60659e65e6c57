// The walk of Y: how far below the Y it starts with the code from a label takes the
// software stack, over the stack steps of the reading (code_map.h), which give every line
// that names Y a step of its own. Y moves by its pushes and pops (st -Y, ld Y+), by adiw and
// sbiw, by a constant subtracted from the pair (subi yl / sbci yh), by a register's count
// (sub yl / add yl: the compiler says how far at most, YFacts), by a routine that leaves a
// text below its caller's Y (its figure is the compiler's), and it comes back by a pop of
// the Y pushed before. Any other change of Y in the compiler's code is not followed; one in
// the program's own lines leaves the room not known to the program.
#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "compiler/base/assembler_names.h"
#include "compiler/base/decl_text.h"
#include "compiler/codegen/asm_reading/asm_instruction.h"
#include "compiler/codegen/asm_reading/code_map.h"
#include "compiler/codegen/asm_reading/walk_limits.h"

namespace qbc {

namespace {

using code_walk::kDepthLimit;
using code_walk::Lower;

// Y below its entry beyond this: a loop that moves it.
constexpr int kYLimit = 4096;
// The ways one walk follows at most (a walk of the compiler's code needs far fewer).
constexpr long kWayLimit = 200'000;

// A half of Y pushed on the hardware stack: where (the depth after the push), which half
// and Y's place then.
struct PushedY {
  int depth;
  bool high;
  int y;
  bool operator<(const PushedY& o) const { return std::tie(depth, high, y) < std::tie(o.depth, o.high, o.y); }
  bool operator==(const PushedY& o) const = default;
};

struct YWay {
  std::size_t step;
  int y;      // from the entry's
  int depth;  // of the hardware stack, from the entry's
  std::vector<PushedY> pushed;
};

std::string LowerWord(std::string_view w) {
  std::string s(w);
  for (char& c : s) c = Lower(c);
  return s;
}

// An operand through Y: "Y", "-Y", "Y+" or "Y+q" (q any expression); how the access moves
// Y (-1 before, +1 after, 0 none), nullopt for an operand that is no such access.
std::optional<int> ThroughY(std::string_view o) {
  o = TrimBlanks(o);
  if (o.empty()) return std::nullopt;
  if (o[0] == '-') {
    const std::string_view p = TrimBlanks(o.substr(1));
    return p.size() == 1 && Lower(p[0]) == 'y' ? std::optional<int>(-1) : std::nullopt;
  }
  if (Lower(o[0]) != 'y') return std::nullopt;
  const std::string_view rest = TrimBlanks(o.substr(1));
  if (rest.empty()) return 0;
  if (rest[0] != '+') return std::nullopt;
  return TrimBlanks(rest.substr(1)).empty() ? 1 : 0;
}

// The mnemonics that change their first operand (or, for the pairs, its pair).
bool WritesFirst(const std::string& m) {
  const RegisterWrites w = Instruction(m).writes;
  return w == RegisterWrites::kFirst || w == RegisterWrites::kPair;
}

}  // namespace

void CodeMap::SetYFacts(YFacts facts) {
  yFacts_ = std::move(facts);
  // (each call asks by its callee's step: a search of the labels at every call would take
  // a program's labels times its calls)
  yTextSteps_.clear();
  const std::map<std::string, int> byName(yFacts_.routineTexts.begin(), yFacts_.routineTexts.end());
  for (const auto& [label, bytes] : byName)
    if (const auto step = view_.LabelStep(label)) yTextSteps_.emplace(*step, bytes);
}

std::optional<YReading> CodeMap::YFrom(const std::string& label) const {
  const auto step = view_.LabelStep(LowerText(label));
  if (!step) return std::nullopt;
  if (!view_.Understood()) {
    YReading r;
    r.whole = false;
    r.why = "the text cannot be read as avra reads it";
    return r;
  }
  return RoutineY(*step);
}

YReading CodeMap::RoutineY(std::size_t first) const {
  return yRoutines_.Of(
      first, [&](std::size_t routine) { return WalkY(routine); },
      // (a routine that calls itself, further down: counted once)
      [](std::size_t) { return YReading{}; },
      [] {
        YReading r;
        r.whole = false;
        r.why = "calls nested too deep";
        return r;
      });
}

YReading CodeMap::WalkY(std::size_t start) const {
  const std::vector<AsmView::StackLine>& steps = view_.StackLines();
  YReading result;
  bool returned = false;
  // A way not followed: where the code goes, or (`y`) what a line does to Y.
  auto unknown = [&](const AsmView::StackLine& s, const std::string& why, bool y = false) {
    if (y && !result.yUnread) result.why.clear();
    result.yUnread = result.yUnread || y;
    result.whole = false;
    if (result.why.empty()) result.why = why + (s.code.empty() ? std::string() : ": " + std::string(s.code));
  };
  // Where a line lies: the program's own lines, the start-up's setting of Y, or the
  // compiler's (the line's start in the output, where it has one).
  auto lineBegin = [&](const AsmView::StackLine& s) { return view_.OutputLineBegin(s.code); };
  auto programs = [&](const AsmView::StackLine& s) {
    const auto at = view_.OutputOffset(s.code);
    if (!at) return true;
    for (const auto& [begin, end] : yFacts_.programLines)
      if (*at >= begin && *at < end) return true;
    return false;
  };
  auto inSetUp = [&](const AsmView::StackLine& s) {
    const auto at = view_.OutputOffset(s.code);
    return at && *at >= yFacts_.setUp.first && *at < yFacts_.setUp.second;
  };
  auto registerMove = [&](const AsmView::StackLine& s) -> std::optional<int> {
    const auto at = lineBegin(s);
    if (!at) return std::nullopt;
    const auto it = yFacts_.moves.find(*at);
    if (it == yFacts_.moves.end()) return std::nullopt;
    return it->second;
  };
  // The step after `i` when it is the one line that makes a pair with it ("sbci yh" after
  // "subi yl"): its mnemonic and operands.
  auto pairedLine = [&](std::size_t i, std::string_view mnemonic) -> std::optional<std::pair<std::string, std::string_view>> {
    if (i + 1 >= steps.size()) return std::nullopt;
    const AsmView::StackLine& n = steps[i + 1];
    if (!n.y || !n.single || n.block != steps[i].block || n.address != steps[i].address + steps[i].words)
      return std::nullopt;
    const auto [m, operands] = FirstWord(n.code);
    if (LowerWord(m) != mnemonic) return std::nullopt;
    const std::size_t comma = operands.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto r = Register(operands.substr(0, comma), n.pos);
    if (!r || *r != 29) return std::nullopt;
    return std::make_pair(std::string(m), TrimBlanks(operands.substr(comma + 1)));
  };

  // A call of the routine whose first step is `callee` with Y at `y` (from the entry's):
  // where it takes Y below, and where it leaves it (into `y`). False where the program's
  // own lines move Y there: the figures say nothing.
  auto callRoutine = [&](std::size_t callee, int& y) {
    // A routine that leaves a text below its caller's Y: the compiler's figure.
    if (const auto text = yTextSteps_.find(callee); text != yTextSteps_.end()) {
      result.bytes = std::max(result.bytes, text->second - y);
      return true;
    }
    const YReading r = RoutineY(callee);
    result.bytes = std::max(result.bytes, r.bytes - y);
    for (const auto& [call, deepest] : r.calls) result.calls[call] = std::max(result.calls[call], deepest - y);
    y += r.net;
    if (r.program) {
      result.whole = false;
      result.program = true;
      return false;
    }
    if (!r.whole) {
      if (r.yUnread && !result.yUnread) result.why.clear();
      result.yUnread = result.yUnread || r.yUnread;
      result.whole = false;
      if (result.why.empty()) result.why = r.why;
    }
    return true;
  };

  std::vector<YWay> work{{start, 0, 0, {}}};
  // (the ways each step was come to with)
  std::set<std::tuple<std::size_t, int, int, std::vector<PushedY>>> seen;
  long ways = 0;
  while (!work.empty()) {
    YWay w = std::move(work.back());
    work.pop_back();
    for (bool on = true; on;) {
      if (++ways > kWayLimit) {
        unknown(steps[w.step < steps.size() ? w.step : start], "too many ways");
        return result;
      }
      if (w.step >= steps.size()) {
        unknown(steps.back(), "the code runs past the end");
        break;
      }
      if (w.y < -kYLimit) {
        unknown(steps[w.step], "a loop moves Y", true);
        break;
      }
      if (w.depth > kDepthLimit || w.depth < -kDepthLimit) {
        unknown(steps[w.step], "a loop moves the stack");
        break;
      }
      if (!seen.insert({w.step, w.y, w.depth, w.pushed}).second) break;
      result.bytes = std::max(result.bytes, -w.y);
      const AsmView::StackLine& s = steps[w.step];
      std::size_t next = w.step + 1;
      if (s.y) {
        const auto [mnemonicText, operands] = FirstWord(s.code);
        const std::string m = LowerWord(mnemonicText);
        std::vector<std::string_view> ops;
        for (std::size_t from = 0; from <= operands.size();) {
          const std::size_t comma = operands.find(',', from);
          const std::size_t end = comma == std::string_view::npos ? operands.size() : comma;
          ops.push_back(TrimBlanks(operands.substr(from, end - from)));
          from = end + 1;
        }
        const int first = ops.empty() ? -1 : Register(ops[0], s.pos).value_or(-1);
        const bool firstIsY = first == 28 || first == 29;
        // The access through Y of ld/st: its operand is the source's (ld) or the target's (st).
        std::optional<int> access;
        if ((m == "ld" || m == "ldd") && ops.size() == 2) access = ThroughY(ops[1]);
        if ((m == "st" || m == "std") && ops.size() == 2) access = ThroughY(ops[0]);
        const bool movesY = (firstIsY && (WritesFirst(m) || m == "pop")) || (access && *access != 0) ||
                            (m == "movw" && first == 28);
        if (inSetUp(s)) {
          // (the start-up sets Y: the room is counted from where it leaves it)
        } else if (movesY && programs(s)) {
          result.whole = false;
          result.program = true;
          return result;
        } else if (access && *access != 0) {
          w.y += *access;
        } else if (firstIsY && m == "push") {
          w.pushed.push_back({w.depth + 1, first == 29, w.y});
        } else if (firstIsY && m == "pop") {
          const PushedY want{w.depth, first == 29, 0};
          auto it = std::find_if(w.pushed.begin(), w.pushed.end(),
                                 [&](const PushedY& p) { return p.depth == want.depth && p.high == want.high; });
          if (it == w.pushed.end()) {
            unknown(s, "Y popped where it was not pushed", true);
            break;
          }
          if (!want.high) w.y = it->y;
          w.pushed.erase(it);
        } else if (firstIsY && first == 28 && (m == "adiw" || m == "sbiw") && ops.size() == 2) {
          const auto k = view_.ValueAtPosition(ops[1], s.pos);
          if (!k) {
            unknown(s, "a move of Y by no value the text gives", true);
            break;
          }
          w.y += m == "adiw" ? static_cast<int>(*k) : -static_cast<int>(*k);
        } else if (firstIsY && first == 28 && m == "subi" && ops.size() == 2) {
          const auto low = view_.ValueAtPosition(ops[1], s.pos);
          if (!low) {
            unknown(s, "a move of Y by no value the text gives", true);
            break;
          }
          int by = static_cast<int>(*low & 0xff);
          if (const auto high = pairedLine(w.step, "sbci")) {
            const auto h = view_.ValueAtPosition(high->second, steps[w.step + 1].pos);
            if (!h) {
              unknown(s, "a move of Y by no value the text gives", true);
              break;
            }
            by = static_cast<std::int16_t>(static_cast<std::uint16_t>((*h & 0xff) << 8 | by));
            ++next;
          } else if (!yFacts_.byteAddresses) {
            unknown(s, "a move of Y's low byte alone", true);
            break;
          } else {
            // (on a chip whose data addresses fit a byte a move takes the low byte alone)
            by = static_cast<std::int8_t>(static_cast<std::uint8_t>(by));
          }
          w.y -= by;
        } else if (firstIsY && first == 28 && (m == "sub" || m == "add")) {
          const auto by = registerMove(s);
          if (!by || (*by < 0) != (m == "sub")) {
            unknown(s, "a move of Y by a register's count the compiler did not note", true);
            break;
          }
          w.y += *by;
          if (pairedLine(w.step, m == "sub" ? "sbci" : "adc") || pairedLine(w.step, m == "sub" ? "sbc" : "adc")) ++next;
        } else if (movesY || (firstIsY && m != "cp" && m != "cpc" && m != "cpi" && m != "tst" && m != "out" &&
                              m != "sts" && m != "push" && m != "st" && m != "std" && m != "cpse" && m != "sbrc" &&
                              m != "sbrs" && m != "bst" && Instruction(m).writes != RegisterWrites::kProduct)) {
          // (a line of the program's own that the walk cannot follow is the program's
          // doing, not the compiler's)
          if (programs(s)) {
            result.whole = false;
            result.program = true;
            return result;
          }
          unknown(s, "a change of Y the walk does not follow", true);
          break;
        }
        result.bytes = std::max(result.bytes, -w.y);
      }
      switch (s.step) {
        case StackStep::kOn:
        case StackStep::kPush:
        case StackStep::kPop:
        case StackStep::kStackPointer:
          w.depth += s.net;
          break;
        case StackStep::kReturn:
          // (a return with bytes pushed jumps where they say: the stack's walk says so)
          if (returned && result.net != w.y) unknown(s, "returns with Y in different places", true);
          returned = true;
          result.net = w.y;
          on = false;
          break;
        case StackStep::kIndirectJump:
          // (through a table the compiler wrote: on at each of its entries)
          if (const auto entries = TableEntries(w.step))
            for (const std::size_t entry : *entries) work.push_back({entry, w.y, w.depth, w.pushed});
          else
            unknown(s, "an indirect jump");
          on = false;
          break;
        case StackStep::kData:
          unknown(s, "code runs into data");
          on = false;
          break;
        case StackStep::kJump:
          if (const auto to = StepTarget(w.step)) {
            next = *to;
          } else {
            unknown(s, "a jump whose target the text does not give");
            on = false;
          }
          break;
        case StackStep::kBranch:
          if (const auto to = StepTarget(w.step))
            work.push_back({*to, w.y, w.depth, w.pushed});
          else
            unknown(s, "a branch whose target the text does not give");
          break;
        case StackStep::kSkip:
          work.push_back({w.step + 2, w.y, w.depth, w.pushed});
          break;
        case StackStep::kCall: {
          const auto callee = StepTarget(w.step);
          if (!callee) {
            unknown(s, "a call whose target the text does not give");
            break;
          }
          // A call of a procedure: where Y stands at it.
          if (const auto at = lineBegin(s)) {
            if (const auto call = yFacts_.calls.find(*at); call != yFacts_.calls.end()) {
              int& deepest = result.calls[call->second];
              deepest = std::max(deepest, -w.y);
              break;
            }
          }
          if (!callRoutine(*callee, w.y)) return result;
          break;
        }
        case StackStep::kIndirectCall: {
          // (through a table the compiler wrote: a call of each of its entries, each a way
          // on after the call with Y where that routine leaves it)
          const auto entries = TableEntries(w.step);
          if (!entries) {
            unknown(s, "an indirect call");
            break;
          }
          for (const std::size_t entry : *entries) {
            int y = w.y;
            if (!callRoutine(entry, y)) return result;
            work.push_back({w.step + 1, y, w.depth, w.pushed});
          }
          on = false;
          break;
        }
      }
      w.step = next;
    }
  }
  return result;
}

}  // namespace qbc
