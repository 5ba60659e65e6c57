#include "compiler/codegen/y_room.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>

#include "compiler/base/decl_text.h"
#include "compiler/codegen/call_graph.h"
#include "compiler/frontend/number_format_cells.h"

namespace qbc {

namespace {

// A number routine's text: its digits (a byte's 3, a word's 5, a long's 10, two hex digits
// a byte; the fill character takes no more places than these), a sign for a signed value.
struct RoutineText {
  const char* label;  // lower case
  int digits;
  bool sign;
  bool hex;
};
constexpr RoutineText kRoutineTexts[] = {
    {"_b2str", 3, false, false}, {"_w2str", 5, false, false}, {"_i2str", 5, true, false},
    {"_s2str", 10, true, false}, {"_l2str", 10, true, false}, {"_tohb", 2, false, true},
    {"_tohw", 4, false, true},   {"_tohl", 8, false, true},
};

const RoutineText* FindRoutineText(std::string_view label) {
  const std::string lower = LowerText(std::string(label));
  for (const RoutineText& t : kRoutineTexts)
    if (lower == t.label) return &t;
  return nullptr;
}

}  // namespace

YBytes YBytesHeld(const CompilerState& st) {
  YBytes held{st.expr.ArgStackOffset, {}};
  for (const YCopy& copy : st.Cells<YRoomCells>().Held) {
    held.bytes += copy.bytes.bytes;
    held.texts.insert(held.texts.end(), copy.bytes.texts.begin(), copy.bytes.texts.end());
  }
  return held;
}

void NoteYRoom(CompilerState& st, const YBytes& extra) {
  YBytes at = YBytesHeld(st);
  at.bytes += extra.bytes;
  at.texts.insert(at.texts.end(), extra.texts.begin(), extra.texts.end());
  std::sort(at.texts.begin(), at.texts.end());
  int& own = st.Cells<YRoomCells>().Own[CurrentBody(st)][at.texts];
  own = std::max(own, at.bytes);
}

YBytes HoldYScratch(CompilerState& st, const YBytes& chars, const std::string& sizeRegister) {
  // (the terminator: a text of a routine counts its own)
  const YBytes copy{chars.texts.empty() ? std::min(chars.bytes, kUnknownText) + 1 : chars.bytes, chars.texts};
  NoteYRoom(st, copy);
  st.Cells<YRoomCells>().Held.push_back({copy, sizeRegister});
  return copy;
}

void ReleaseYScratch(CompilerState& st, const std::string& sizeRegister) {
  YRoomCells& cells = st.Cells<YRoomCells>();
  for (auto it = cells.Held.rbegin(); it != cells.Held.rend(); ++it) {
    if (it->sizeRegister != sizeRegister) continue;
    cells.Moves.push_back({st.out.Anchor(), it->bytes, false});
    cells.Held.erase(std::next(it).base());
    return;
  }
}

void NoteYMoveDown(CompilerState& st, const YBytes& bytes) {
  st.Cells<YRoomCells>().Moves.push_back({st.out.Anchor(), bytes, true});
}

bool LeavesYText(std::string_view label) { return FindRoutineText(label) != nullptr; }

std::vector<std::pair<std::string, int>> RoutineYTexts(const CompilerState& st) {
  std::vector<std::pair<std::string, int>> texts;
  for (const RoutineText& t : kRoutineTexts) texts.emplace_back(t.label, RoutineYBytes(st, t.label));
  return texts;
}

int RoutineYBytes(const CompilerState& st, std::string_view label) {
  const RoutineText* t = FindRoutineText(label);
  if (t == nullptr) return 0;
  // The terminator and the digits; the formatted form also the places after the point and
  // the point itself, and as many places before it as the widest Format asks for (with no
  // Format that is the plain form's text).
  if (t->hex) return 1 + t->digits;
  const NumberFormatCells& numbers = st.Cells<NumberFormatCells>();
  const int sign = t->sign ? 1 : 0;
  const int decimals = WidestDecimals(numbers);
  const int fraction = decimals > 0 ? decimals + 1 : 0;
  return 1 + fraction + std::max(WidestPlaces(numbers), t->digits) + sign;
}

int YBytesOf(const CompilerState& st, const YBytes& b) {
  int bytes = b.bytes;
  for (const std::string& text : b.texts) bytes += RoutineYBytes(st, text);
  return bytes;
}

YBytes TextAtMost(CompilerState& st, const YBytes& text, int chars) {
  if (text.texts.empty()) return {std::min(text.bytes, chars), {}};
  // (a routine's text counts its terminator, a copy of `chars` characters one more)
  NoteWidthRead(st.Cells<NumberFormatCells>());
  return chars + 1 < YBytesOf(st, text) ? YBytes{chars, {}} : text;
}

int WidestNumberText(const CompilerState& st) {
  int most = kFloatTextBytes;
  for (const RoutineText& t : kRoutineTexts) most = std::max(most, RoutineYBytes(st, t.label));
  return most;
}

int WidestNumberTextBytes(CompilerState& st) {
  NoteWidthRead(st.Cells<NumberFormatCells>());
  return WidestNumberText(st);
}

bool NumberTextsBelowY(const CompilerState& st) {
  if (st.Cells<NumberFormatCells>().WidthRead) return true;
  for (const auto& [body, notes] : st.Cells<YRoomCells>().Own)
    for (const auto& [texts, bytes] : notes)
      if (!texts.empty()) return true;
  return false;
}

int YBytesHeldNow(CompilerState& st) {
  const YBytes held = YBytesHeld(st);
  if (!held.texts.empty()) NoteWidthRead(st.Cells<NumberFormatCells>());
  return YBytesOf(st, held);
}

int OwnYRoom(const CompilerState& st, int body) {
  const auto& own = st.Cells<YRoomCells>().Own;
  const auto notes = own.find(body);
  if (notes == own.end()) return 0;
  int most = 0;
  for (const auto& [texts, bytes] : notes->second) most = std::max(most, YBytesOf(st, {bytes, texts}));
  return most;
}

int YRoom(const CompilerState& st, int body) {
  return DeepestChain(
      st, body, [&](const CallGraphCells::Call& c) { return c.YBelow + FrameBytes(st, c.Callee); },
      [&](int from) { return OwnYRoom(st, from); });
}

int YRoomPerLevel(const CompilerState& st, int proc) {
  const std::vector<CallGraphCells::Call>& calls = st.Cells<CallGraphCells>().Calls;
  // The deepest chain of calls from `proc` that comes back to it, each procedure on it
  // once: its calls' bytes held and the frames of the procedures called. (The chains of a
  // program whose procedures call each other every way are many: past a bound of steps
  // the deepest found so far is the figure.)
  std::set<int> open;
  long steps = 0;
  constexpr long kStepBound = 100'000;
  std::function<int(int)> back = [&](int from) {
    if (++steps > kStepBound) return -1;
    open.insert(from);
    int most = -1;
    for (const CallGraphCells::Call& c : calls) {
      if (c.Caller != from) continue;
      const int step = c.YBelow + FrameBytes(st, c.Callee);
      if (c.Callee == proc) {
        most = std::max(most, step);
      } else if (open.count(c.Callee) == 0) {
        if (const int rest = back(c.Callee); rest >= 0) most = std::max(most, step + rest);
      }
    }
    open.erase(from);
    return most;
  };
  return std::max(0, back(proc));
}

}  // namespace qbc
