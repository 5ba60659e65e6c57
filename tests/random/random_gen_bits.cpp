// Bits: Bit variables, a variable's bits (B.3, W.K) and port bits (PORTB.2, PORTB.K) as
// operands, selectors and conditions; Set, Reset, Toggle and a bit as an assignment's
// target; an element or a Function result and a constant joined by a bit operator, where a
// bit is set or compared.
#include <cstdio>

#include "tests/random/random_gen_forms.h"

namespace qbc::random_programs {

namespace {

// The port every chip has; its bits 0 to 3 exist on every chip the check runs.
constexpr const char* kPort = "PORTB";

std::vector<int> OfTypes(const Program& p, const std::vector<int>& vars, const std::vector<Ty>& types) {
  std::vector<int> out;
  for (int v : vars)
    for (Ty t : types)
      if (p.vars[static_cast<size_t>(v)].ty == t) out.push_back(v);
  return out;
}

// The Bit scalars in sight (Visible leaves them out where a number is wanted).
std::vector<int> Bits(const GenHost& h, const Program& p, const Scope& sc) {
  std::vector<int> out;
  for (size_t i = 0; i < p.vars.size(); ++i) {
    const Var& v = p.vars[i];
    if (v.ty == Ty::Bit && v.count == 0 && h.Sees(sc, static_cast<int>(i))) out.push_back(static_cast<int>(i));
  }
  return out;
}

}  // namespace

void FormsGen::SpellBitNumber(Expr& e) {
  Rng& r = h_.R();
  switch (r.Weighted({55, 20, 15, 10})) {
    case 0: e.nota = Notation::Dec; return;
    case 1: {
      e.nota = Notation::Hex;
      char buf[16];
      std::snprintf(buf, sizeof buf, "&H%0*llX", r.Chance(30) ? 2 : 1, static_cast<unsigned long long>(e.num));
      e.word = buf;
      return;
    }
    case 2: e.nota = Notation::Bin; return;
    default: {
      // a Const of the number, declared once
      Program& p = h_.P();
      const std::string name = "Kb" + std::to_string(e.num);
      bool declared = false;
      for (const ConstDecl& c : p.consts) declared = declared || c.name == name;
      if (!declared) {
        ConstDecl c;
        c.name = name;
        c.num = e.num;
        c.spelling = std::to_string(e.num);
        p.consts.push_back(c);
      }
      e.nota = Notation::Named;
      e.word = name;
      return;
    }
  }
}

ExprP FormsGen::BitOfE(int var, std::int64_t bit, ExprP number) {
  Expr e;
  e.k = Expr::K::BitOf;
  e.var = var;
  e.num = bit;
  if (number)
    e.a = {number};
  else
    SpellBitNumber(e);
  return MakeE(std::move(e));
}

ExprP FormsGen::PortBitE(const Scope& sc, bool constantBit) {
  Rng& r = h_.R();
  Expr e;
  e.k = Expr::K::PortBit;
  e.text = kPort;
  e.num = r.Below(4);
  if (!constantBit && r.Chance(25)) {
    const std::vector<int> counts = OfTypes(h_.P(), h_.Visible(sc, false), {Ty::Byte, Ty::Word, Ty::Integer});
    if (!counts.empty()) e.a = {VarE(r.Pick(counts))};
  }
  if (e.a.empty()) SpellBitNumber(e);
  return MakeE(std::move(e));
}

ExprP FormsGen::BitLeaf(const Scope& sc) {
  Rng& r = h_.R();
  const Program& p = h_.P();
  const std::vector<int> bits = Bits(h_, p, sc);
  const std::vector<int> ints = OfTypes(p, h_.Visible(sc, false), {Ty::Byte, Ty::Integer, Ty::Word, Ty::Long});
  switch (r.Below(3)) {
    case 0:
      if (!bits.empty()) return VarE(r.Pick(bits));
      [[fallthrough]];
    case 1:
      if (!ints.empty()) {
        const int v = r.Pick(ints);
        const int width = 8 * TyBytes(p.vars[static_cast<size_t>(v)].ty);
        // a bit number in a variable (of a global) counts modulo the variable's bits
        if (p.vars[static_cast<size_t>(v)].proc < 0 && r.Chance(25)) {
          const std::vector<int> counts = OfTypes(p, h_.Visible(sc, false), {Ty::Byte, Ty::Integer, Ty::Word});
          if (!counts.empty()) return BitOfE(v, 0, VarE(r.Pick(counts)));
        }
        return BitOfE(v, r.Below(width));
      }
      [[fallthrough]];
    default:
      // the ports are the main program's: the handler may run between two of its reads
      if (h_.Confined(sc)) return nullptr;
      return PortBitE(sc, false);
  }
}

ExprP FormsGen::BitLogicE(const Scope& sc) {
  Rng& r = h_.R();
  ExprP a = BitLeaf(sc);
  if (!a) return nullptr;
  if (r.Chance(40)) return Unary(Expr::K::Not, a);
  ExprP b = BitLeaf(sc);
  if (!b) return Unary(Expr::K::Not, a);
  if (r.Chance(50)) a = Unary(Expr::K::Not, a);
  if (r.Chance(30)) b = Unary(Expr::K::Not, b);
  static const std::vector<Op> ops = {Op::And, Op::Or, Op::Xor};
  ExprP joined = BinE(r.Pick(ops), a, b);
  return r.Chance(30) ? Unary(Expr::K::Not, joined) : joined;
}

namespace {

// An element or a Function result of one of `types` (nullptr where there is neither).
ExprP CellOf(GenHost& h, const Scope& sc, const std::vector<Ty>& types) {
  Rng& r = h.R();
  const Program& p = h.P();
  const std::vector<int> cells = OfTypes(p, h.Visible(sc, true), types);
  std::vector<int> functions;
  for (int f : h.Callable(sc, true))
    for (Ty t : types)
      if (p.procs[static_cast<size_t>(f)].result == t) functions.push_back(f);
  if (!functions.empty() && (cells.empty() || r.Chance(40))) return h.CallOf(sc, r.Pick(functions));
  if (cells.empty()) return nullptr;
  Expr e;
  e.k = Expr::K::Elem;
  e.var = r.Pick(cells);
  e.a = {h.Index(sc, p.vars[static_cast<size_t>(e.var)].count)};
  return MakeE(std::move(e));
}

}  // namespace

ExprP FormsGen::WideCell(const Scope& sc) {
  ExprP cell = CellOf(h_, sc, {Ty::Integer, Ty::Word});
  // (plus 256: a value whose low byte is the cell's, 0 or 1 often, and whose high is not 0)
  if (cell && h_.R().Chance(50)) return BinE(Op::Add, cell, NumE(h_.R().Chance(50) ? 0 : 256));
  return cell;
}

ExprP FormsGen::CellBitOp(const Scope& sc, bool longs) {
  Rng& r = h_.R();
  std::vector<Ty> types = {Ty::Byte, Ty::Integer, Ty::Word};
  if (longs) types.push_back(Ty::Long);
  const ExprP left = CellOf(h_, sc, types);
  if (!left) return nullptr;
  // 1 or 0 mostly (And 1 is a bit whatever the left holds), in decimals, &H or &B
  static const std::vector<std::int64_t> wider = {2, 3, 128, 255};
  const std::int64_t k = r.Chance(85) ? (r.Chance(70) ? 1 : 0) : r.Pick(wider);
  Expr c;
  c.k = Expr::K::Num;
  c.num = k;
  switch (r.Below(4)) {
    case 0: {
      c.nota = Notation::Hex;
      char buf[16];
      std::snprintf(buf, sizeof buf, "&H%0*llX", r.Chance(50) ? 2 : 1, static_cast<unsigned long long>(k));
      c.text = buf;
      break;
    }
    case 1: c.nota = Notation::Bin; break;
    default: break;
  }
  static const std::vector<Op> ops = {Op::And, Op::And, Op::And, Op::Or, Op::Xor};
  return BinE(r.Pick(ops), left, MakeE(std::move(c)));
}

void FormsGen::BitStmt(Block& b, const Scope& sc) {
  Rng& r = h_.R();
  const Program& p = h_.P();
  const bool inFunction = h_.InFunction(sc);
  Stmt s = h_.NewStmt(Stmt::K::SetBit, sc);
  const int kind = r.Below(4);
  s.k = kind == 0 ? Stmt::K::SetBit : kind == 1 ? Stmt::K::ResetBit : kind == 2 ? Stmt::K::Toggle : Stmt::K::BitSet;
  // A Function changes no port: an expression reading the port would depend on the order
  // its operands are worked out in; nor does what the handler may call.
  const bool port = !inFunction && !h_.Confined(sc) && (s.k == Stmt::K::Toggle || r.Chance(35));
  if (port) {
    s.place = PortBitE(sc, false);
  } else {
    if (s.k == Stmt::K::Toggle) s.k = Stmt::K::SetBit;  // Toggle takes an I/O register's bit
    std::vector<int> targets;
    std::vector<int> bits;
    // (a Bit parameter takes no Set: its form is that of a local's bit, with a ".")
    for (int v : Bits(h_, p, sc))
      if (!sc.frozen.count(v) && !inFunction && p.vars[static_cast<size_t>(v)].proc < 0) bits.push_back(v);
    // Set and Reset take a Bit, or a constant bit of a Byte, Integer or Word; a bit as a
    // target, a Long's too, and a bit number in a variable for a global
    const std::vector<Ty> types = s.k == Stmt::K::BitSet ? std::vector<Ty>{Ty::Byte, Ty::Integer, Ty::Word, Ty::Long}
                                                          : std::vector<Ty>{Ty::Byte, Ty::Integer, Ty::Word};
    targets = h_.Targets(sc, false, types);
    if (!bits.empty() && s.k != Stmt::K::BitSet && (targets.empty() || r.Chance(40))) {
      s.place = VarE(r.Pick(bits));
    } else if (!targets.empty()) {
      const int v = r.Pick(targets);
      const int width = 8 * TyBytes(p.vars[static_cast<size_t>(v)].ty);
      const std::vector<int> counts = OfTypes(p, h_.Visible(sc, false), {Ty::Byte, Ty::Integer, Ty::Word});
      if (s.k == Stmt::K::BitSet && p.vars[static_cast<size_t>(v)].proc < 0 && !counts.empty() && r.Chance(30))
        s.place = BitOfE(v, 0, VarE(r.Pick(counts)));
      else
        s.place = BitOfE(v, r.Below(width));
    } else {
      return;
    }
  }
  if (s.k == Stmt::K::BitSet) {
    // the bit's value: 0 or 1, or another bit
    switch (r.Below(4)) {
      case 0: s.value = NumE(r.Below(2)); break;
      case 1: {
        ExprP other = r.Chance(50) ? BitLeaf(sc) : BitLogicE(sc);
        s.value = other ? other : NumE(1);
        break;
      }
      case 2: {
        // an element or a Function result and a constant joined by a bit operator
        ExprP cell = CellBitOp(sc, true);
        s.value = cell ? cell : NumE(r.Below(2));
        break;
      }
      default: s.value = NumE(r.Below(2)); break;
    }
  }
  b.push_back(s);
}

}  // namespace qbc::random_programs
