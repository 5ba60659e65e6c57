#include "compiler/codegen/y_room_check.h"

#include <algorithm>
#include <string>

#include "compiler/base/compile_failure.h"
#include "compiler/base/decl_text.h"
#include "compiler/base/source_names.h"
#include "compiler/codegen/call_graph.h"
#include "compiler/codegen/y_room.h"
#include "compiler/frontend/handler_cells.h"
#include "compiler/frontend/program_asm_cells.h"
#include "compiler/frontend/stack_cells.h"

namespace qbc {

YFacts YRoomFacts(const CompilerState& st) {
  YFacts facts;
  for (const YMove& m : st.Cells<YRoomCells>().Moves) {
    const int bytes = YBytesOf(st, m.bytes);
    facts.moves[st.out.AnchorPosition(m.anchor)] = m.down ? -bytes : bytes;
  }
  const std::vector<CallGraphCells::Call>& calls = st.Cells<CallGraphCells>().Calls;
  for (std::size_t i = 0; i < calls.size(); ++i)
    facts.calls[st.out.AnchorPosition(calls[i].Anchor)] = static_cast<int>(i);
  for (const auto& [label, bytes] : RoutineYTexts(st)) facts.routineTexts.emplace(label, bytes);
  for (const auto& [begin, end] : st.Cells<ProgramAsmCells>().Blocks)
    facts.programLines.emplace_back(st.out.AnchorPosition(begin), st.out.AnchorPosition(end));
  if (const StackCells& s = st.Cells<StackCells>(); s.SetUpMarked)
    facts.setUp = {st.out.AnchorPosition(s.SetUpBegin), st.out.AnchorPosition(s.YSetUpEnd)};
  facts.byteAddresses = st.dev.ByteAddresses();
  return facts;
}

namespace {

struct Body {
  int index;          // kMainProgram or a Procs index
  std::string label;  // where its code begins
  int frameBelow;     // the bytes of its own frame below the Y it begins with: its Locals
  std::string name;   // as the source names it
};

std::string ShownName(const CompilerState& st, int proc) { return UpperText(SourceName(st.sym.Procs[proc].Name)); }

std::vector<Body> Bodies(const CompilerState& st) {
  std::vector<Body> bodies{{kMainProgram, "_Reset", 0, "the main program"}};
  const HandlerCells& handlers = st.Cells<HandlerCells>();
  for (const HandlerCells::Handler& h : handlers.Defined) bodies.push_back({h.Proc, h.Label, h.LocalBytes, ShownName(st, h.Proc)});
  for (int i = 0; i < st.sym.SubCount; ++i) {
    const ProcRecord& p = st.sym.Procs[i];
    const bool handler = std::any_of(handlers.Defined.begin(), handlers.Defined.end(),
                                     [&](const HandlerCells::Handler& h) { return h.Proc == i; });
    if (!p.Defined || handler) continue;
    bodies.push_back({i, p.Name, p.LocalBytes, ShownName(st, i)});
  }
  return bodies;
}

// The bytes below the caller's frame a call was counted to take before the callee's Locals:
// what the caller holds then and the arguments pushed.
int CountedAtCall(const CompilerState& st, const CallGraphCells::Call& c) {
  const ProcRecord& callee = st.sym.Procs[c.Callee];
  return c.YBelow + callee.FrameSize - callee.LocalBytes;
}

void Fault(const std::string& what, int counted, int walked) {
  throw CompileFailure("Internal error: the room below Y of " + what + " is counted as " + std::to_string(counted) +
                       " bytes, its code takes " + std::to_string(walked));
}

}  // namespace

void CheckYRoomAgainstText(CompilerState& st, const CodeMap& code) {
  YRoomCells& cells = st.Cells<YRoomCells>();
  cells.WalkedOwn.clear();
  cells.WalkedCalls.clear();
  cells.ProgramMovesY = false;
  const std::vector<CallGraphCells::Call>& calls = st.Cells<CallGraphCells>().Calls;
  for (const Body& b : Bodies(st)) {
    const std::optional<YReading> r = code.YFrom(b.label);
    if (!r) continue;  // (a body whose label the text does not have: reported elsewhere)
    if (r->program) {
      cells.ProgramMovesY = true;
      continue;
    }
    if (r->yUnread) {
      if (st.env.CheckYRoom)
        throw CompileFailure("Internal error: the room below Y of " + b.name + " cannot be read from its code (" +
                             r->why + ")");
      continue;
    }
    // (where not every way could be followed, as the depth of the stack could not either,
    // those followed are held against the count all the same)
    // Its own code: at most what its notes hold, or the arguments it pushes for a call.
    int counted = OwnYRoom(st, b.index);
    for (const CallGraphCells::Call& c : calls)
      if (c.Caller == b.index) counted = std::max(counted, CountedAtCall(st, c));
    const int own = std::max(0, r->bytes - b.frameBelow);
    cells.WalkedOwn[b.index] = own;
    if (own > counted && st.env.CheckYRoom) Fault(b.name, counted, own);
    // Each call: the callee's frame lies below what the code holds there.
    for (const auto& [index, deepest] : r->calls) {
      const CallGraphCells::Call& c = calls[static_cast<std::size_t>(index)];
      const int at = std::max(0, deepest - b.frameBelow);
      cells.WalkedCalls[index] = at;
      if (at > CountedAtCall(st, c) && st.env.CheckYRoom)
        Fault(b.name + " at its call of " + ShownName(st, c.Callee), CountedAtCall(st, c), at);
    }
  }
}

int RoomBelowY(const CompilerState& st, int body) {
  const YRoomCells& cells = st.Cells<YRoomCells>();
  const std::vector<CallGraphCells::Call>& calls = st.Cells<CallGraphCells>().Calls;
  return DeepestChain(
      st, body,
      [&](const CallGraphCells::Call& c) {
        const std::size_t i = static_cast<std::size_t>(&c - calls.data());
        const auto walked = cells.WalkedCalls.find(static_cast<int>(i));
        const int at = walked == cells.WalkedCalls.end() ? 0 : walked->second;
        return std::max(c.YBelow + FrameBytes(st, c.Callee), at + st.sym.Procs[c.Callee].LocalBytes);
      },
      [&](int from) {
        const auto walked = cells.WalkedOwn.find(from);
        return std::max(OwnYRoom(st, from), walked == cells.WalkedOwn.end() ? 0 : walked->second);
      });
}

bool ProgramMovesY(const CompilerState& st) { return st.Cells<YRoomCells>().ProgramMovesY; }

}  // namespace qbc
