// Memory: flash tables (their elements, Find8 and Find16), Peek and Poke at a variable's
// VarPtr, whole arrays filled from a list, and Swap.
#include <algorithm>

#include "tests/random/random_gen_forms.h"

namespace qbc::random_programs {

namespace {

const std::vector<std::string> kTableTexts = {"", "a", "Ab", "xyz", "12", "Hello", "q-1", "ZZZZ", "7"};
const std::vector<std::string> kTableFloats = {"0.5", "-2.5", "100.0", "1.0E6", "0.001", "-7.25", "3.0"};

std::int64_t ElementValue(Rng& r, Ty t) {
  switch (t) {
    case Ty::Byte: return r.Chance(30) ? r.Pick(std::vector<std::int64_t>{0, 1, 127, 128, 255}) : r.Range(0, 255);
    case Ty::Integer:
      return r.Chance(30) ? r.Pick(std::vector<std::int64_t>{-32768, -1, 0, 255, 256, 32767}) : r.Range(-32768, 32767);
    case Ty::Word: return r.Chance(30) ? r.Pick(std::vector<std::int64_t>{0, 255, 256, 32768, 65535}) : r.Range(0, 65535);
    default:
      return r.Chance(30) ? r.Pick(std::vector<std::int64_t>{-2147483648LL, -1, 0, 65535, 65536, 2147483647})
                          : r.Range(-2147483648LL, 2147483647);
  }
}

// An element written in &H (as many digits as the element's bytes) or &B.
std::string Spelled(Rng& r, Ty t, std::int64_t v) {
  if (r.Chance(80)) return "";
  const int digits = 2 * TyBytes(t);
  const std::uint64_t bits = static_cast<std::uint64_t>(v) & ((1ull << (4 * digits)) - 1);
  if (v >= 0 && r.Chance(40)) {
    std::string b;
    for (std::uint64_t x = bits; x; x >>= 1) b.insert(b.begin(), static_cast<char>('0' + (x & 1)));
    return "&B" + (b.empty() ? std::string("0") : b);
  }
  char buf[24];
  std::snprintf(buf, sizeof buf, "&H%0*llX", digits, static_cast<unsigned long long>(bits));
  return buf;
}

// An element written as a minus before &H or &B (as many &H digits as the element's bytes):
// its value, -1 to -128 for a Byte, to -32767 for an Integer or a Word (four digits from
// &H8000 would be a negative number already), to -2147483647 for a Long.
std::int64_t NegativeSpelled(Rng& r, Ty t, std::string& spelling) {
  const std::int64_t most = t == Ty::Byte ? 128 : t == Ty::Long ? 2147483647 : 32767;
  const std::int64_t m = r.Chance(50) ? 1 + r.Below(16) : r.Range(1, most);
  if (r.Chance(40)) {
    std::string b;
    for (std::int64_t x = m; x; x >>= 1) b.insert(b.begin(), static_cast<char>('0' + (x & 1)));
    spelling = "-&B" + b;
  } else {
    char buf[24];
    std::snprintf(buf, sizeof buf, "-&H%0*llX", 2 * TyBytes(t), static_cast<unsigned long long>(m));
    spelling = buf;
  }
  return -m;
}

// A Float table's element written in &H or &B, with a minus or not: a whole number a Float
// holds exactly (below 2^24), of two or four &H digits below &H8000 (four from &H8000 would
// be a negative Integer), or of six or eight.
std::int64_t FloatSpelled(Rng& r, std::string& spelling) {
  std::int64_t m = 0;
  int digits = 2;
  switch (r.Below(3)) {
    case 0: m = r.Range(0, 255); break;
    case 1: m = r.Range(0, 0x7FFF), digits = 4; break;
    default: m = r.Range(0, 0xFFFFFF), digits = r.Chance(50) ? 6 : 8; break;
  }
  const bool minus = r.Chance(35);
  if (r.Chance(30)) {
    std::string b;
    for (std::int64_t x = m; x; x >>= 1) b.insert(b.begin(), static_cast<char>('0' + (x & 1)));
    spelling = "&B" + (b.empty() ? std::string("0") : b);
  } else {
    char buf[24];
    std::snprintf(buf, sizeof buf, "&H%0*llX", digits, static_cast<unsigned long long>(m));
    spelling = buf;
  }
  if (minus) spelling = "-" + spelling;
  return minus ? -m : m;
}

}  // namespace

void FormsGen::Declare() {
  Rng& r = h_.R();
  Program& p = h_.P();
  // a Sub without parameters, which On can call
  if (h_.Options().procs && r.Chance(60)) {
    Proc sub;
    sub.name = "Son" + std::to_string(++labels_);  // (SP1 is a bit of some chips)
    p.procs.push_back(sub);
  }
  const int tables = r.Chance(50) ? 1 + r.Below(2) : 0;
  for (int k = 0; k < tables; ++k) {
    std::vector<Ty> types = {Ty::Byte, Ty::Byte, Ty::Integer, Ty::Word, Ty::Long};
    if (h_.Options().floats) types.push_back(Ty::Float);
    if (h_.Options().strings) types.push_back(Ty::String);
    const Ty t = r.Pick(types);
    // now and then a table of more than 255 elements (Find8/Find16 count it in 16 bits)
    const bool big = t == Ty::Byte && p.chip.flash >= 8192 && r.Chance(8);
    const int count = big ? 256 + r.Below(8) : 1 + r.Below(8);
    const int v = h_.AddVar("Tb", t, count, -1, false);
    Var& table = p.vars[static_cast<size_t>(v)];
    table.flash = true;
    if (t == Ty::String) table.len = 1 + r.Below(6);
    for (int e = 0; e < count; ++e) {
      if (t == Ty::String) {
        std::string text = r.Pick(kTableTexts);
        if (text.size() > static_cast<size_t>(table.len)) text.resize(static_cast<size_t>(table.len));
        table.texts.push_back(text);
        table.data.push_back(0);
      } else if (t == Ty::Float) {
        std::string spelling;
        if (r.Chance(30)) {
          table.data.push_back(FloatSpelled(r, spelling));
          table.texts.push_back(spelling);
        } else {
          table.texts.push_back(r.Pick(kTableFloats));
          table.data.push_back(0);
        }
      } else if (r.Chance(12)) {
        std::string spelling;
        table.data.push_back(NegativeSpelled(r, t, spelling));
        table.texts.push_back(spelling);
      } else {
        const std::int64_t x = ElementValue(r, t);
        table.data.push_back(x);
        table.texts.push_back(Spelled(r, t, x));
      }
    }
  }
}

ExprP FormsGen::TableText(const Scope& sc) {
  (void)sc;
  Rng& r = h_.R();
  const Program& p = h_.P();
  std::vector<int> tables;
  for (size_t i = 0; i < p.vars.size(); ++i)
    if (p.vars[i].flash && p.vars[i].ty == Ty::String) tables.push_back(static_cast<int>(i));
  if (tables.empty() || r.Chance(50)) return nullptr;
  const int t = r.Pick(tables);
  Expr e;
  e.k = Expr::K::Elem;
  e.var = t;
  e.a = {h_.Index(sc, p.vars[static_cast<size_t>(t)].count)};
  return MakeE(std::move(e));
}

ExprP FormsGen::PeekAddress(const Scope& sc, int& var, bool write) {
  Rng& r = h_.R();
  const Program& p = h_.P();
  std::vector<int> vars;
  const std::vector<Ty> types = write ? std::vector<Ty>{Ty::Byte, Ty::Integer, Ty::Word, Ty::Long}
                                      : std::vector<Ty>{Ty::Byte, Ty::Integer, Ty::Word, Ty::Long, Ty::Float};
  for (bool arrays : {false, true}) {
    const std::vector<int> pool = write ? h_.Targets(sc, arrays, types) : h_.Visible(sc, arrays);
    for (int v : pool) {
      const Var& x = p.vars[static_cast<size_t>(v)];
      if (x.proc < 0 && !x.flash && std::find(types.begin(), types.end(), x.ty) != types.end()) vars.push_back(v);
    }
  }
  if (vars.empty()) return nullptr;
  var = r.Pick(vars);
  const Var& x = p.vars[static_cast<size_t>(var)];
  const int size = TyBytes(x.ty) * std::max(1, x.count);
  Expr e;
  e.k = Expr::K::Builtin;
  e.text = "VarPtr";
  e.a = {VarE(var)};
  ExprP at = MakeE(std::move(e));
  if (size == 1 || r.Chance(25)) return at;
  std::vector<int> counts;
  for (int v : h_.Visible(sc, false))
    if (p.vars[static_cast<size_t>(v)].ty == Ty::Byte || p.vars[static_cast<size_t>(v)].ty == Ty::Word) counts.push_back(v);
  ExprP offset = !counts.empty() && r.Chance(30) ? BinE(Op::Mod, VarE(r.Pick(counts)), NumE(size)) : NumE(r.Below(size));
  return BinE(Op::Add, at, offset);
}

ExprP FormsGen::MemoryLeaf(const Scope& sc) {
  Rng& r = h_.R();
  const Program& p = h_.P();
  // Find8 in a table of Bytes, Find16 in one of Integers or Words: an element's value,
  // or any other
  std::vector<int> tables;
  for (size_t i = 0; i < p.vars.size(); ++i)
    if (p.vars[i].flash && (p.vars[i].ty == Ty::Byte || p.vars[i].ty == Ty::Integer || p.vars[i].ty == Ty::Word))
      tables.push_back(static_cast<int>(i));
  if (tables.empty()) return nullptr;
  const int t = r.Pick(tables);
  const Var& table = p.vars[static_cast<size_t>(t)];
  Expr e;
  e.k = Expr::K::Builtin;
  e.text = table.ty == Ty::Byte ? "Find8" : "Find16";
  ExprP value = r.Chance(60) ? NumE(table.data[static_cast<size_t>(r.Below(table.count))]) : h_.Leaf(sc);
  if (value->k == Expr::K::Num && value->num < 0) value = Unary(Expr::K::Neg, NumE(-value->num));
  e.a = {h_.Place(value, false), VarE(t)};
  return MakeE(std::move(e));
}

// Peek where the width it reads is plain: the whole right side of an assignment (two bytes
// for an Integer or Word target), a Print item (one), one side of a comparison with a
// number (two where the comparison is worked as an Integer or a Word). Inside a longer
// expression it reads as wide as the part of the expression around it is worked, which
// the model does not follow for every operator (docs/random-programs.md).
void FormsGen::PeekStmt(Block& b, const Scope& sc) {
  Rng& r = h_.R();
  int var = -1;
  ExprP at = PeekAddress(sc, var, false);
  if (!at) return;
  Expr e;
  e.k = Expr::K::Builtin;
  e.text = "Peek";
  e.a = {at};
  const ExprP peek = MakeE(std::move(e));
  const bool print = h_.P().chip.hasUart && !h_.InFunction(sc) && !h_.Confined(sc);
  switch (r.Below(print ? 3 : 2)) {
    case 0: {
      const std::vector<int> targets = h_.Targets(sc, false, {Ty::Byte, Ty::Integer, Ty::Word, Ty::Long});
      if (targets.empty()) return;
      Stmt s = h_.NewStmt(Stmt::K::Assign, sc);
      s.var = r.Pick(targets);
      s.value = peek;
      b.push_back(s);
      return;
    }
    case 1: {
      Stmt s = h_.NewStmt(Stmt::K::If, sc);
      Scope in = sc;
      in.depth++;
      static const std::vector<std::int64_t> values = {0, 5, 255, 256, 50000, 70000, -1};
      Cond c;
      c.terms.push_back({peek, static_cast<Rel>(r.Below(6)), NumE(r.Pick(values))});
      if (c.terms[0].r->num < 0) c.terms[0].r = Unary(Expr::K::Neg, NumE(1));
      s.conds = {c};
      s.blocks = {h_.Body(in)};
      b.push_back(s);
      return;
    }
    default: {
      Stmt s = h_.NewStmt(Stmt::K::Print, sc);
      s.items.push_back({peek, false});
      b.push_back(s);
      return;
    }
  }
}

void FormsGen::MemoryStmt(Block& b, const Scope& sc) {
  Rng& r = h_.R();
  const Program& p = h_.P();
  switch (r.Below(4)) {
    case 3: PeekStmt(b, sc); return;
    case 0: {
      // Poke a byte (a Word value: two) into a variable's bytes
      int var = -1;
      ExprP at = PeekAddress(sc, var, true);
      if (!at) return;
      Stmt s = h_.NewStmt(Stmt::K::Poke, sc);
      s.index = at;
      // (a Float value is converted as L = F converts it, and its low byte written)
      s.value = h_.Place(h_.Options().floats && r.Chance(50) ? h_.Ex(sc, 2) : h_.IntEx(sc, 2), false);
      b.push_back(s);
      return;
    }
    case 1: {
      // a whole array from a list: a byte per value, or a text per element (one text for
      // all of them)
      std::vector<int> arrays = h_.Targets(sc, true, {Ty::Byte, Ty::Integer, Ty::Word});
      if (!h_.InFunction(sc))
        for (int v : h_.TextVars(sc, true)) arrays.push_back(v);
      std::erase_if(arrays, [&](int v) { return p.vars[static_cast<size_t>(v)].proc >= 0; });
      if (arrays.empty()) return;
      Stmt s = h_.NewStmt(Stmt::K::List, sc);
      s.var = r.Pick(arrays);
      const Var& a = p.vars[static_cast<size_t>(s.var)];
      if (a.ty == Ty::String) {
        const int n = r.Chance(30) ? 1 : 2 + r.Below(a.count - 1);
        for (int k = 0; k < n; ++k) {
          Expr lit;
          lit.k = Expr::K::Text;
          lit.text = r.Pick(kTableTexts);
          if (lit.text.empty()) lit.text = "e";
          s.args.push_back(MakeE(std::move(lit)));
        }
      } else {
        const int n = 1 + r.Below(TyBytes(a.ty) * a.count);
        for (int k = 0; k < n; ++k) {
          const std::vector<int> bytes = h_.Targets(sc, false, {Ty::Byte});
          s.args.push_back(!bytes.empty() && r.Chance(25) ? VarE(r.Pick(bytes)) : NumE(r.Below(256)));
        }
      }
      b.push_back(s);
      return;
    }
    default: {
      // Swap the nibbles of a Byte or the bytes of an Integer or Word, or two variables
      const std::vector<Ty> types = {Ty::Byte, Ty::Integer, Ty::Word};
      const std::vector<int> targets = h_.Targets(sc, false, types);
      if (targets.empty()) return;
      Stmt s = h_.NewStmt(Stmt::K::Swap, sc);
      s.var = r.Pick(targets);
      if (r.Chance(60)) {
        std::vector<int> same;
        for (int v : targets)
          if (v != s.var && TyBytes(p.vars[static_cast<size_t>(v)].ty) == TyBytes(p.vars[static_cast<size_t>(s.var)].ty))
            same.push_back(v);
        if (!same.empty()) s.var2 = r.Pick(same);
      }
      b.push_back(s);
      return;
    }
  }
}

}  // namespace qbc::random_programs
