/*
 * Keeps the list of calls recorded during compilation and answers questions about chains of calls
 * through it. RecordCall appends one entry per call with its caller, callee and source line. The
 * other functions search the list afterwards, so they cover only the calls recorded so far. Their
 * walks memoize each body and skip bodies already on the current path, so cycles end.
 */
#include "compiler/codegen/call_graph.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "compiler/base/names.h"
#include "compiler/frontend/handler_cells.h"

namespace qbc {

namespace {

// This is a linear scan of every recorded call, and the returned pointers point into Calls.
std::vector<const CallGraphCells::Call*> CallsFrom(const CompilerState& st, int caller) {
  std::vector<const CallGraphCells::Call*> out;
  for (const CallGraphCells::Call& c : st.Cells<CallGraphCells>().Calls)
    if (c.Caller == caller) out.push_back(&c);
  return out;
}

bool IsHandler(const CompilerState& st, int proc) {
  const DeclaredName* d = FindName(st, st.sym.Procs[proc].Name);
  return d != nullptr && d->Kind == NameKind::kInterrupt;
}

}  // namespace

int CurrentBody(const CompilerState& st) {
  const bool inBody =
      st.Cells<HandlerCells>().InBody || st.nest.SubNestingDepth > 0 || st.nest.FunctionNestingDepth > 0;
  return inBody ? st.sym.CurrentSubIndex : kMainProgram;
}

std::size_t RecordCall(CompilerState& st, int callerIndex, int callee) {
  std::vector<CallGraphCells::Call>& calls = st.Cells<CallGraphCells>().Calls;
  // Outside every body the caller is stored as the main program, whatever callerIndex says. The
  // file and line come from the current include level.
  calls.push_back({CurrentBody(st) == kMainProgram ? kMainProgram : callerIndex, callee,
                   st.src.IncludeStack[st.src.IncludeLevel].FileName, st.src.SourceLineNumber});
  return calls.size() - 1;
}

int DeepestChain(const CompilerState& st, int caller, const std::function<int(const CallGraphCells::Call&)>& step,
                 const std::function<int(int body)>& own) {
  std::map<int, int> done;
  std::set<int> open;
  // done memoizes each body's result, and open holds the bodies on the path being walked, whose
  // calls are skipped. Main calling A with step 4, and A calling B with step 6, gives 10 where own
  // is empty.
  std::function<int(int)> deepest = [&](int from) {
    if (const auto it = done.find(from); it != done.end()) return it->second;
    open.insert(from);
    int most = own ? own(from) : 0;
    for (const CallGraphCells::Call* c : CallsFrom(st, from))
      if (open.count(c->Callee) == 0) most = std::max(most, step(*c) + deepest(c->Callee));
    open.erase(from);
    done[from] = most;
    return most;
  };
  return deepest(caller);
}

int DeepestArgCopies(const CompilerState& st, int caller) {
  return DeepestChain(st, caller, [](const CallGraphCells::Call& c) { return c.ArgCopyEnd; });
}

std::vector<int> ArgCopiesAtEntries(const CompilerState& st, bool handlers) {
  const std::vector<CallGraphCells::Call>& calls = st.Cells<CallGraphCells>().Calls;
  std::map<int, std::vector<const CallGraphCells::Call*>> callers;
  for (const CallGraphCells::Call& c : calls) callers[c.Callee].push_back(&c);
  std::map<int, int> done;
  std::set<int> open;
  // -1: not reached from where the chains start (a call on the chain again adds nothing
  // again)
  std::function<int(int)> at = [&](int p) {
    // Walks from a procedure back to its callers. The main program starts the main area's chains
    // at 0 and counts as unreached (-1) for the handlers' area, where each handler starts at 0.
    if (p == kMainProgram) return handlers ? -1 : 0;
    if (handlers && IsHandler(st, p)) return 0;
    if (const auto it = done.find(p); it != done.end()) return it->second;
    open.insert(p);
    int most = -1;
    for (const CallGraphCells::Call* c : callers[p]) {
      if (open.count(c->Caller) != 0) continue;
      // Main calling A with ArgCopyEnd 5, and A calling B with 3, gives B 8. A procedure that no
      // chain reaches stays -1 and is given 0 below.
      if (const int e = at(c->Caller); e >= 0) most = std::max(most, e + c->ArgCopyEnd);
    }
    open.erase(p);
    done[p] = most;
    return most;
  };
  std::vector<int> entries(st.sym.SubCount, 0);
  for (std::size_t p = 0; p < entries.size(); ++p) entries[p] = std::max(0, at(static_cast<int>(p)));
  return entries;
}

std::optional<Recursion> RecursionFrom(const CompilerState& st, int caller) {
  std::set<int> finished;
  std::vector<int> path;
  std::function<std::optional<int>(int)> search = [&](int from) -> std::optional<int> {
    // A callee already on the path is the recursive procedure. A finished procedure led to no
    // recursion and is not searched again.
    if (std::find(path.begin(), path.end(), from) != path.end()) return from;
    if (finished.count(from) != 0) return std::nullopt;
    path.push_back(from);
    for (const CallGraphCells::Call* c : CallsFrom(st, from))
      if (const auto found = search(c->Callee)) return found;
    path.pop_back();
    finished.insert(from);
    return std::nullopt;
  };
  for (const CallGraphCells::Call* c : CallsFrom(st, caller)) {
    // The path restarts at caller for each of its calls, so recursion back through caller itself
    // is found too. It is returned with the call that caller made.
    path.assign(1, caller);
    if (const auto found = search(c->Callee)) return Recursion{*found, *c};
  }
  return std::nullopt;
}

int FrameBytes(const CompilerState& st, int proc) { return st.sym.Procs[proc].FrameSize; }

}  // namespace qbc
