// Loops and jumps: Do .. Loop [While], Exit Do/For/While/Sub/Function, Goto with its labels
// (forward out of blocks, backward with a guard), On .. Goto and On .. Sub(), and Select
// Case over texts and bits.
#include <algorithm>
#include <set>

#include "tests/random/random_gen_forms.h"

namespace qbc::random_programs {

void FormsGen::AddStatement(Block& b, const Scope& sc) {
  Rng& r = h_.R();
  const bool nest = sc.depth < h_.Options().depth;
  bool jumps = !sc.loops.empty() || sc.proc >= 0;
  for (const auto& t : targets_) jumps = jumps || t.proc == sc.proc;
  switch (r.Weighted({nest ? 10 : 0, jumps ? 10 : 0, nest ? 6 : 0, nest ? 4 : 0, nest ? 5 : 0, nest ? 4 : 0, 14, 14,
                      h_.Confined(sc) ? 0 : 3})) {
    case 0: DoLoop(b, sc); return;
    case 1: ExitStmt(b, sc); return;
    case 2: ForwardGoto(b, sc); return;
    case 3: BackwardGoto(b, sc); return;
    case 4: OnStmt(b, sc); return;
    case 5: SelectTextOrBit(b, sc); return;
    case 6: BitStmt(b, sc); return;
    case 8: WaitStmt(b, sc); return;
    default: MemoryStmt(b, sc); return;
  }
}

namespace {

void Jumps(const Block& b, std::set<std::string>& named, std::set<std::string>& defined);

void Jumps(const Stmt& s, std::set<std::string>& named, std::set<std::string>& defined) {
  if (s.k == Stmt::K::Goto) named.insert(s.word);
  if (s.k == Stmt::K::Label) defined.insert(s.word);
  named.insert(s.labels.begin(), s.labels.end());
  for (const Block& b : s.blocks) Jumps(b, named, defined);
  for (const CaseArm& arm : s.arms) Jumps(arm.body, named, defined);
  Jumps(s.elseBody, named, defined);
}

void Jumps(const Block& b, std::set<std::string>& named, std::set<std::string>& defined) {
  for (const Stmt& s : b) Jumps(s, named, defined);
}

}  // namespace

bool FormsGen::SelfContained(const Stmt& s) {
  std::set<std::string> named, defined;
  Jumps(s, named, defined);
  for (const std::string& n : named)
    if (!defined.count(n)) return false;
  return true;
}

std::string FormsGen::NewLabel() { return "Jmp" + std::to_string(++labels_); }

int FormsGen::Guard(const Scope& sc) {
  const int g = h_.AddVar("Gd", Ty::Byte, 0, sc.proc, false);
  if (sc.proc >= 0) h_.P().procs[static_cast<size_t>(sc.proc)].locals.push_back(g);
  return g;
}

Stmt FormsGen::GuardedIf(const Scope& sc, Block then) {
  Stmt s = h_.NewStmt(Stmt::K::If, sc);
  s.conds = {h_.Condition(sc)};
  s.blocks = {std::move(then)};
  return s;
}

namespace {

Stmt SetTo(GenHost& h, const Scope& sc, int var, std::int64_t v) {
  Stmt s = h.NewStmt(Stmt::K::Assign, sc);
  s.var = var;
  s.value = NumE(v);
  return s;
}

Cmp Below(int guard, int limit) { return {VarE(guard), Rel::Lt, NumE(limit)}; }

Stmt LabelAt(GenHost& h, const Scope& sc, const std::string& name) {
  Stmt s = h.NewStmt(Stmt::K::Label, sc);
  s.word = name;
  return s;
}

}  // namespace

void FormsGen::DoLoop(Block& b, const Scope& sc) {
  Rng& r = h_.R();
  const int guard = Guard(sc);
  b.push_back(SetTo(h_, sc, guard, 0));
  Stmt s = h_.NewStmt(Stmt::K::Do, sc);
  s.limit = 1 + r.Below(4);
  Scope in = sc;
  in.depth++;
  in.frozen.insert(guard);
  in.loops.push_back("Do");
  Stmt step = h_.NewStmt(Stmt::K::Incr, in);
  step.var = guard;
  step.pinned = true;
  Block more = h_.Body(in);
  if (r.Chance(50)) {
    // Loop While, tested at the bottom: the guard bounds it, another test may end it sooner
    Cond c;
    c.terms.push_back(Below(guard, s.limit));
    if (r.Chance(60)) {
      const Cond other = h_.Condition(sc);
      c.orJoin.push_back(false);
      c.terms.insert(c.terms.end(), other.terms.begin(), other.terms.end());
      c.orJoin.insert(c.orJoin.end(), other.orJoin.begin(), other.orJoin.end());
    }
    s.conds = {c};
  } else {
    // a plain Loop: the guard's Exit Do, anywhere among the body's statements
    Stmt ex = h_.NewStmt(Stmt::K::Exit, in);
    ex.word = "Do";
    Stmt test = h_.NewStmt(Stmt::K::If, in);
    test.conds = {Cond{{{VarE(guard), Rel::Ge, NumE(s.limit)}}, {}}};
    test.blocks = {Block{ex}};
    test.pinned = true;
    more.insert(more.begin() + r.Below(static_cast<int>(more.size()) + 1), test);
  }
  Block body = {step};
  body.insert(body.end(), more.begin(), more.end());
  s.blocks = {body};
  b.push_back(s);
}

void FormsGen::ExitStmt(Block& b, const Scope& sc) {
  Rng& r = h_.R();
  // what can be left from here: the loops around, the procedure, a label further on
  std::vector<std::string> words;
  for (const std::string& l : sc.loops)
    if (std::find(words.begin(), words.end(), l) == words.end()) words.push_back(l);
  // (a handler is left at its end alone, where it sets its timer again)
  const bool handler = sc.proc >= 0 && h_.P().procs[static_cast<size_t>(sc.proc)].isHandler;
  if (sc.proc >= 0 && !handler) words.push_back(h_.InFunction(sc) ? "Function" : "Sub");
  // (copies: the statement drawn before the jump may add labels of its own)
  std::vector<Target> jumps;
  for (const Target& t : targets_)
    if (t.proc == sc.proc) jumps.push_back(t);
  Scope in = sc;
  in.depth++;
  Block then;
  if (r.Chance(25)) h_.AddStatement(then, in);
  Cond cond = h_.Condition(sc);
  if (!jumps.empty() && (words.empty() || r.Chance(50))) {
    const Target t = r.Pick(jumps);
    Stmt g = h_.NewStmt(Stmt::K::Goto, in);
    g.word = t.name;
    then.push_back(g);
    if (t.guard >= 0) {
      // a jump back is bounded by its guard
      Cond bounded;
      bounded.terms.push_back(Below(t.guard, t.limit));
      bounded.terms.insert(bounded.terms.end(), cond.terms.begin(), cond.terms.end());
      bounded.orJoin.push_back(false);
      bounded.orJoin.insert(bounded.orJoin.end(), cond.orJoin.begin(), cond.orJoin.end());
      // And binds the guard to every term: "g < n And (a Or b)" is not written, so the
      // other terms are joined by And alone
      std::fill(bounded.orJoin.begin(), bounded.orJoin.end(), false);
      cond = bounded;
    }
  } else if (!words.empty()) {
    const std::string word = r.Pick(words);
    if (word == "Function") {
      // the result is what the Return right before the Exit left
      Stmt ret = h_.NewStmt(Stmt::K::Return, in);
      const Proc& pr = h_.P().procs[static_cast<size_t>(sc.proc)];
      ret.value = h_.Place(h_.Ex(sc, h_.Options().exprDepth), pr.result == Ty::Float);
      then.push_back(ret);
    }
    Stmt ex = h_.NewStmt(Stmt::K::Exit, in);
    ex.word = word;
    then.push_back(ex);
  } else {
    return;
  }
  Stmt s = h_.NewStmt(Stmt::K::If, sc);
  s.conds = {cond};
  s.blocks = {then};
  b.push_back(s);
}

void FormsGen::ForwardGoto(Block& b, const Scope& sc) {
  Rng& r = h_.R();
  const std::string name = NewLabel();
  targets_.push_back({name, sc.proc, -1, 0});
  Scope in = sc;
  in.depth++;
  Block then;
  if (r.Chance(30)) h_.AddStatement(then, in);
  Stmt g = h_.NewStmt(Stmt::K::Goto, in);
  g.word = name;
  then.push_back(g);
  if (r.Chance(15)) {
    b.insert(b.end(), then.begin(), then.end());  // a jump of its own: what follows is passed over
  } else {
    b.push_back(GuardedIf(sc, then));
  }
  // the statements jumped over (their own blocks may jump to the label too)
  for (int n = 1 + r.Below(3); n > 0; --n) h_.AddStatement(b, sc);
  targets_.pop_back();
  b.push_back(LabelAt(h_, sc, name));
}

void FormsGen::BackwardGoto(Block& b, const Scope& sc) {
  Rng& r = h_.R();
  const int guard = Guard(sc);
  b.push_back(SetTo(h_, sc, guard, 0));
  const std::string name = NewLabel();
  b.push_back(LabelAt(h_, sc, name));
  Scope in = sc;
  in.frozen.insert(guard);
  Stmt step = h_.NewStmt(Stmt::K::Incr, in);
  step.var = guard;
  step.pinned = true;
  b.push_back(step);
  const int limit = 1 + r.Below(4);
  // the statements between the label and the jump back may jump back themselves
  targets_.push_back({name, sc.proc, guard, limit});
  for (int n = 1 + r.Below(2); n > 0; --n) h_.AddStatement(b, in);
  targets_.pop_back();
  Scope deeper = in;
  deeper.depth++;
  Stmt g = h_.NewStmt(Stmt::K::Goto, deeper);
  g.word = name;
  Stmt back = h_.NewStmt(Stmt::K::If, in);
  Cond c;
  c.terms.push_back(Below(guard, limit));
  if (r.Chance(50)) {
    c.terms.push_back(h_.Condition(sc).terms.front());
    c.orJoin.push_back(false);
  }
  back.conds = {c};
  back.blocks = {Block{g}};
  b.push_back(back);
}

void FormsGen::OnStmt(Block& b, const Scope& sc) {
  Rng& r = h_.R();
  const int entries = 1 + r.Below(4);
  Stmt s = h_.NewStmt(Stmt::K::On, sc);
  // the selector: mostly one of the entries, sometimes past them (or a negative Integer,
  // whose Word is past them too)
  std::vector<int> ints;
  for (int v : h_.Visible(sc, false)) {
    const Ty t = h_.P().vars[static_cast<size_t>(v)].ty;
    if (t == Ty::Byte || t == Ty::Integer || t == Ty::Word || t == Ty::Long) ints.push_back(v);
  }
  switch (r.Below(4)) {
    case 0: s.value = NumE(r.Below(entries + 2)); break;
    case 1: s.value = ints.empty() ? NumE(0) : VarE(r.Pick(ints)); break;
    // (a Float selector is converted into the Word of its whole part)
    case 2: s.value = h_.Place(h_.Options().floats && r.Chance(50) ? h_.Ex(sc, 2) : h_.IntEx(sc, 2), false); break;
    default:
      s.value = ints.empty() ? NumE(entries) : BinE(Op::Mod, VarE(r.Pick(ints)), NumE(entries + r.Below(3)));
      break;
  }
  std::vector<int> subs;
  if (!h_.InFunction(sc))
    for (int p : h_.Callable(sc, false))
      if (h_.P().procs[static_cast<size_t>(p)].params.empty()) subs.push_back(p);
  if (!subs.empty() && r.Chance(60)) {
    for (int k = 0; k < entries; ++k) s.procs.push_back(r.Pick(subs));
    b.push_back(s);
    return;
  }
  std::vector<std::string> names;
  for (int k = 0; k < entries; ++k) names.push_back(NewLabel());
  for (int k = 0; k < entries; ++k)
    s.labels.push_back(k > 0 && r.Chance(20) ? names[static_cast<size_t>(r.Below(k))] : names[static_cast<size_t>(k)]);
  b.push_back(s);
  const std::string end = NewLabel();
  targets_.push_back({end, sc.proc, -1, 0});
  Scope in = sc;
  in.depth++;
  // past the table: the statements after On, then the entries one after the other, each
  // going on into the next or jumping to the end
  if (r.Chance(50)) h_.AddStatement(b, sc);
  auto toEnd = [&]() {
    Stmt g = h_.NewStmt(Stmt::K::Goto, sc);
    g.word = end;
    b.push_back(g);
  };
  if (r.Chance(80)) toEnd();
  for (int k = 0; k < entries; ++k) {
    if (std::find(s.labels.begin(), s.labels.end(), names[static_cast<size_t>(k)]) == s.labels.end()) continue;
    b.push_back(LabelAt(h_, sc, names[static_cast<size_t>(k)]));
    h_.AddStatement(b, sc);
    if (r.Chance(70)) toEnd();
  }
  targets_.pop_back();
  b.push_back(LabelAt(h_, sc, end));
}

void FormsGen::SelectTextOrBit(Block& b, const Scope& sc) {
  Rng& r = h_.R();
  Stmt s = h_.NewStmt(Stmt::K::Select, sc);
  Scope in = sc;
  in.depth++;
  const ExprP text = h_.Options().strings && r.Chance(60) ? h_.TextVar(sc) : nullptr;
  if (text) {
    // a text selector: each Case compares texts byte by byte
    s.value = text;
    for (int n = 1 + r.Below(3); n > 0; --n) {
      CaseArm arm;
      switch (r.Weighted({55, 20, 25})) {
        case 0:
          arm.kind = CaseArm::Kind::Values;
          for (int k = 1 + (r.Chance(30) ? 1 : 0); k > 0; --k) arm.values.push_back(h_.TextSource(sc));
          break;
        case 1:
          arm.kind = CaseArm::Kind::Range;
          arm.values = {h_.TextSource(sc), h_.TextSource(sc)};
          break;
        default:
          arm.kind = CaseArm::Kind::Relation;
          arm.rel = static_cast<Rel>(r.Below(6));
          arm.values = {h_.TextSource(sc)};
          break;
      }
      s.arms.push_back(arm);
    }
  } else {
    // a bit selector: a Bit variable, a variable's bit or a port bit, or bits alone joined
    // by And, Or, Xor and Not, against 0 and 1, and values past a Byte that make it worked
    // as a Word or an Integer (a bit stays 0 or 1 there)
    s.value = r.Chance(40) ? BitLogicE(sc) : BitLeaf(sc);
    if (!s.value) return;
    static const std::vector<std::int64_t> wide = {2, 255, 256, 1000, 65535, -1, -256};
    for (int n = 1 + r.Below(2); n > 0; --n) {
      CaseArm arm;
      switch (r.Below(3)) {
        case 0:
          arm.kind = CaseArm::Kind::Values;
          arm.values = {NumE(r.Below(2))};
          if (r.Chance(20)) arm.values.push_back(r.Chance(50) ? NumE(r.Below(3)) : NumE(r.Pick(wide)));
          break;
        case 1:
          arm.kind = CaseArm::Kind::Range;
          arm.values = {NumE(0), NumE(r.Below(2))};
          break;
        default:
          arm.kind = CaseArm::Kind::Relation;
          arm.rel = static_cast<Rel>(r.Below(6));
          arm.values = {r.Chance(20) ? NumE(r.Pick(wide)) : NumE(r.Below(2))};
          break;
      }
      s.arms.push_back(arm);
    }
  }
  for (CaseArm& arm : s.arms) arm.body = h_.Body(in);
  s.hasElse = r.Chance(50);
  if (s.hasElse) s.elseBody = h_.Body(in);
  b.push_back(s);
}

}  // namespace qbc::random_programs
