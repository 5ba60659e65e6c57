// Values: constants at the edges of every width in decimals, &H and &B; text positions,
// shift counts and Format's places in variables; For steps written as constants' names;
// and the statements the compiler must refuse.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/random/random_gen_forms.h"

namespace qbc::random_programs {

namespace {

struct Edge {
  std::int64_t value;    // as the docs read the spelling
  const char* spelling;  // empty: the value in decimals
};

// Both sides of each range: Byte, Integer, Word, Long; &H of four digits is a 16-bit
// two's complement number, of five to eight digits a 32-bit one; &B its binary value (of
// 32 digits, the Long of those bits).
const std::vector<Edge> kEdges = {
    {0, ""},
    {1, ""},
    {127, ""},
    {128, ""},
    {255, ""},
    {256, ""},
    {32767, ""},
    {32768, ""},
    {65535, ""},
    {65536, ""},
    {2147483647, ""},
    {255, "&HFF"},
    {256, "&H100"},
    {32767, "&H7FFF"},
    {-32768, "&H8000"},
    {-1, "&HFFFF"},
    {65536, "&H10000"},
    {65535, "&H0FFFF"},
    {255, "&H00FF"},
    {65535, "&H0000FFFF"},
    {2147483647, "&H7FFFFFFF"},
    {-2147483648LL, "&H80000000"},
    {-1, "&HFFFFFFFF"},
    {0, "&H0"},
    {255, "&B11111111"},
    {256, "&B100000000"},
    {32767, "&B111111111111111"},
    {32768, "&B1000000000000000"},
    {65535, "&B1111111111111111"},
    {65536, "&B10000000000000000"},
    {2147483647, "&B1111111111111111111111111111111"},
    {-2147483648LL, "&B10000000000000000000000000000000"},
    {-1, "&B11111111111111111111111111111111"},
    {0, "&B0"},
};

// The negative side: a minus before the number.
const std::vector<std::int64_t> kNegativeEdges = {1, 128, 129, 255, 256, 32767, 32768, 32769, 65535, 65536, 2147483647,
                                                  2147483648LL};

}  // namespace

ExprP FormsGen::EdgeConstant() {
  Rng& r = h_.R();
  if (r.Chance(25)) return Unary(Expr::K::Neg, NumE(r.Pick(kNegativeEdges)));
  const Edge& e = r.Pick(kEdges);
  Expr x;
  x.k = Expr::K::Num;
  x.num = e.value;
  x.text = e.spelling;
  x.nota = x.text.empty() ? Notation::Dec : (x.text[1] == 'H' ? Notation::Hex : Notation::Bin);
  ExprP c = MakeE(std::move(x));
  return r.Chance(10) ? Unary(Expr::K::Neg, c) : c;
}

namespace {

std::vector<int> Counts(GenHost& h, const Scope& sc) {
  std::vector<int> out;
  for (int v : h.Visible(sc, false)) {
    const Ty t = h.P().vars[static_cast<size_t>(v)].ty;
    if (t == Ty::Byte || t == Ty::Integer || t == Ty::Word) out.push_back(v);
  }
  return out;
}

}  // namespace

ExprP FormsGen::Position(const Scope& sc, int lo, int hi) {
  Rng& r = h_.R();
  const std::vector<int> counts = Counts(h_, sc);
  if (counts.empty() || r.Chance(55)) return NumE(lo + r.Below(hi - lo + 1));
  if (r.Chance(40)) return VarE(r.Pick(counts));
  // a variable's value brought into the text's range
  ExprP m = BinE(Op::Mod, VarE(r.Pick(counts)), NumE(hi - lo + 1));
  return lo ? BinE(Op::Add, m, NumE(lo)) : m;
}

ExprP FormsGen::ShiftCount(const Scope& sc, std::int64_t constant) {
  Rng& r = h_.R();
  const std::vector<int> counts = Counts(h_, sc);
  if (counts.empty() || r.Chance(60)) return NumE(constant);
  if (r.Chance(50)) return VarE(r.Pick(counts));
  return BinE(Op::Mod, VarE(r.Pick(counts)), NumE(1 + r.Below(40)));
}

void FormsGen::FormatPlaces(Stmt& s, const Scope& sc) {
  Rng& r = h_.R();
  if (r.Chance(25)) {
    s.count = 0;  // numbers whole again
    return;
  }
  // A variable's places make the compiler keep room for a text of 255 places below Y:
  // on a chip with 1 KB of SRAM or more.
  if (h_.P().chip.sram < 1024 || !r.Chance(50)) return;
  const std::vector<int> counts = Counts(h_, sc);
  if (counts.empty()) return;
  auto arg = [&](int span) -> ExprP {
    switch (r.Below(3)) {
      case 0: return NumE(r.Below(span));
      case 1: return VarE(r.Pick(counts));
      default: return BinE(Op::Mod, VarE(r.Pick(counts)), NumE(span));
    }
  };
  s.from = arg(9);
  s.to = arg(5);
}

void FormsGen::NamedStep(Stmt& s) {
  Rng& r = h_.R();
  if (!s.hasStep || !r.Chance(25)) return;
  Program& p = h_.P();
  ConstDecl c;
  c.name = "Stp" + std::to_string(++labels_);
  // a negative step as the name of a negative constant, or as a minus before a name
  const bool negativeName = s.step < 0 && r.Chance(50);
  c.num = negativeName ? s.step : std::llabs(s.step);
  c.spelling = std::to_string(c.num);
  p.consts.push_back(c);
  s.stepName = (s.step < 0 && !negativeName ? "-" : "") + c.name;
}

namespace {

// A decimal number of `lo` to `hi` digits (the first not 0).
std::string ManyDigits(Rng& r, int lo, int hi) {
  std::string digits(1, static_cast<char>('1' + r.Below(9)));
  for (int n = lo + r.Below(hi - lo + 1) - 1; n > 0; --n) digits += static_cast<char>('0' + r.Below(10));
  return digits;
}

// The number of those digits (as the text it is: no integer holds it), with a minus before
// it or not.
ExprP BigNumber(const std::string& digits, bool negative) {
  Expr e;
  e.k = Expr::K::Num;
  e.nota = Notation::Dec;
  e.text = digits;
  ExprP n = MakeE(std::move(e));
  return negative ? Unary(Expr::K::Neg, n) : n;
}

}  // namespace

bool FormsGen::Refusal() {
  Rng& r = h_.R();
  Program& p = h_.P();
  Scope top;
  std::vector<int> ints, longs, bits, floats;
  for (size_t i = 0; i < p.vars.size(); ++i) {
    const Var& v = p.vars[i];
    if (v.proc >= 0 || v.count || v.flash || v.name.rfind("Gd", 0) == 0) continue;
    if (v.ty == Ty::Byte || v.ty == Ty::Integer || v.ty == Ty::Word) ints.push_back(static_cast<int>(i));
    if (v.ty == Ty::Long) longs.push_back(static_cast<int>(i));
    if (v.ty == Ty::Bit) bits.push_back(static_cast<int>(i));
    if (v.ty == Ty::Float && !v.handler) floats.push_back(static_cast<int>(i));
  }
  if (ints.empty()) return false;
  Stmt s = h_.NewStmt(Stmt::K::Assign, top);
  switch (r.Below(12)) {
    case 10: {
      // a decimal number of 16 to 26 digits: in the statement, or as a Const's value where
      // the Const is used; refused at the line that uses it
      s.var = r.Pick(longs.empty() ? ints : longs);
      const std::string digits = ManyDigits(r, 16, 26);
      ExprP big = BigNumber(digits, r.Chance(30));
      if (r.Chance(40)) {
        ConstDecl c;
        c.name = "Cbig" + std::to_string(++labels_);
        c.spelling = (big->k == Expr::K::Neg ? "-" : "") + digits;
        p.consts.push_back(c);
        Expr named;
        named.k = Expr::K::Num;
        named.nota = Notation::Named;
        named.text = c.name;
        big = MakeE(std::move(named));
      }
      const Op op = r.Chance(50) ? Op::Add : Op::Sub;
      const bool alone = r.Chance(50);
      s.value = alone ? big : BinE(op, VarE(r.Pick(ints)), big);
      // the line of the statement, not the Const's
      p.refusalAt = big->k == Expr::K::Num && big->nota == Notation::Named
                        ? std::string(alone ? "=" : OpText(op)) + " " + big->text
                        : digits;
      p.refusal = "a constant of 16 to 26 digits";
      break;
    }
    case 11: {
      // a Case value beyond every integer type, on a line of its own after another Case
      s.k = Stmt::K::Select;
      s.value = VarE(r.Pick(ints));
      CaseArm first;
      first.values = {NumE(r.Below(10))};
      first.body = {h_.NewStmt(Stmt::K::Incr, top)};
      first.body[0].var = r.Pick(ints);
      CaseArm beyond;
      std::string spelling;
      ExprP big;
      switch (r.Below(3)) {
        case 0: {
          // (eleven digits and more are beyond the Long, whatever they are)
          spelling = ManyDigits(r, r.Chance(30) ? 11 : 16, 26);
          big = BigNumber(spelling, r.Chance(30));
          break;
        }
        case 1: {
          // &B of 33 to 40 digits
          spelling = "&B1";
          for (int n = 32 + r.Below(8); n > 0; --n) spelling += r.Chance(50) ? '1' : '0';
          Expr e;
          e.k = Expr::K::Num;
          e.nota = Notation::Bin;
          e.text = spelling;
          big = MakeE(std::move(e));
          break;
        }
        default: {
          // &H of 9 to 12 digits
          spelling = "&H1";
          static const char hex[] = "0123456789ABCDEF";
          for (int n = 8 + r.Below(4); n > 0; --n) spelling += hex[r.Below(16)];
          Expr e;
          e.k = Expr::K::Num;
          e.nota = Notation::Hex;
          e.text = spelling;
          big = MakeE(std::move(e));
          break;
        }
      }
      switch (r.Below(3)) {
        case 0:
          beyond.values = r.Chance(50) ? std::vector<ExprP>{big} : std::vector<ExprP>{NumE(20 + r.Below(10)), big};
          break;
        case 1:
          beyond.kind = CaseArm::Kind::Range;
          beyond.values = {NumE(r.Below(10)), big};
          break;
        default:
          beyond.kind = CaseArm::Kind::Relation;
          beyond.rel = static_cast<Rel>(r.Below(6));
          beyond.values = {big};
          break;
      }
      beyond.body = {h_.NewStmt(Stmt::K::Incr, top)};
      beyond.body[0].var = r.Pick(ints);
      s.arms = {first, beyond};
      p.refusalAt = spelling;
      p.refusal = "a Case value beyond every integer type";
      break;
    }
    case 9: {
      // a Float has no compare of the Case form
      if (floats.empty()) return false;
      s.k = Stmt::K::Select;
      s.value = VarE(r.Pick(floats));
      CaseArm arm;
      arm.kind = CaseArm::Kind::Values;
      arm.values = {NumE(1)};
      s.arms = {arm};
      p.refusal = "a Select Case of a Float";
      break;
    }
    case 8: {
      // the language's Do loop is tested with Loop While only
      s.k = Stmt::K::Do;
      s.word = "Until";
      s.conds = {Cond{{{VarE(r.Pick(ints)), Rel::Gt, NumE(3)}}, {}}};
      Stmt step = h_.NewStmt(Stmt::K::Incr, top);
      step.var = r.Pick(ints);
      s.blocks = {Block{step}};
      p.refusal = "a Loop Until";
      break;
    }
    case 0: {
      s.k = Stmt::K::For;
      s.var = h_.AddVar("Fcb", Ty::Byte, 0, -1, false);
      s.from = NumE(1);
      s.to = NumE(5);
      s.hasStep = true;
      s.stepName = p.vars[static_cast<size_t>(r.Pick(ints))].name;
      s.blocks = {Block{}};
      p.refusal = "a For step from a variable";
      break;
    }
    case 1:
      s.k = Stmt::K::Rotate;
      s.var = r.Pick(ints);
      s.word = r.Chance(50) ? "left" : "right";
      s.value = VarE(r.Pick(ints));
      p.refusal = "a Rotate count from a variable";
      break;
    case 2:
      if (longs.empty()) return false;
      s.k = Stmt::K::Swap;
      s.var = r.Pick(longs);
      p.refusal = "a Swap of a Long";
      break;
    case 3: {
      if (longs.empty()) return false;
      s.k = r.Chance(50) ? Stmt::K::SetBit : Stmt::K::ResetBit;
      Expr e;
      e.k = Expr::K::BitOf;
      e.var = r.Pick(longs);
      e.num = r.Below(32);
      s.place = MakeE(std::move(e));
      p.refusal = "a Set or Reset of a Long's bit";
      break;
    }
    case 4:
      if (bits.empty()) return false;
      s.k = Stmt::K::Toggle;
      s.place = VarE(r.Pick(bits));
      p.refusal = "a Toggle of a Bit variable (Toggle takes an I/O register's bit)";
      break;
    case 5:
      s.k = Stmt::K::Exit;
      s.word = r.Pick(std::vector<std::string>{"For", "Do", "While", "Sub", "Function"});
      p.refusal = "an Exit outside its block";
      break;
    case 6:
      s.k = Stmt::K::Goto;
      s.word = "Nowhere" + std::to_string(++labels_);
      p.refusal = "a Goto to a label the program does not have";
      break;
    default: {
      s.var = r.Pick(longs.empty() ? ints : longs);
      Expr e;
      e.k = Expr::K::Num;
      e.nota = r.Chance(50) ? Notation::Dec : Notation::Hex;
      e.text = e.nota == Notation::Hex ? "&H100000000" : "";
      e.num = e.nota == Notation::Hex ? 0x100000000LL : 2147483649LL;
      s.value = e.nota == Notation::Hex ? MakeE(std::move(e)) : Unary(Expr::K::Neg, MakeE(std::move(e)));
      p.refusal = "a constant beyond every integer type";
      break;
    }
  }
  p.mustRefuse = s.id;
  const size_t at = static_cast<size_t>(r.Below(static_cast<int>(p.main.size()) + 1));
  p.main.insert(p.main.begin() + static_cast<std::ptrdiff_t>(at), s);
  return true;
}

void FormsGen::WaitStmt(Block& b, const Scope& sc) {
  Rng& r = h_.R();
  const Program& p = h_.P();
  // a count the wait takes as a Word: a Float converted as W = F converts it, a Long's low
  // 16 bits (kept short: the model draws a long wait again)
  std::vector<int> longs, floats;
  for (int v : h_.Visible(sc, false)) {
    const Ty t = p.vars[static_cast<size_t>(v)].ty;
    if (t == Ty::Long) longs.push_back(v);
    if (t == Ty::Float) floats.push_back(v);
  }
  const bool withFloats = h_.Options().floats;
  Stmt s = h_.NewStmt(Stmt::K::Wait, sc);
  s.word = r.Chance(50) ? "WaitUs" : "WaitMs";
  switch (r.Below(3)) {
    case 0:
      if (withFloats) {
        Expr e;
        e.k = Expr::K::Real;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d.%d", r.Below(20), r.Below(10));
        e.text = buf;
        e.real = std::strtof(buf, nullptr);
        s.value = MakeE(std::move(e));
        break;
      }
      [[fallthrough]];
    case 1:
      if (!longs.empty()) {
        s.value = BinE(Op::And, VarE(r.Pick(longs)), NumE(15));
        break;
      }
      [[fallthrough]];
    default: {
      if (!withFloats || floats.empty()) return;
      Expr fract;
      fract.k = Expr::K::Builtin;
      fract.text = "Fract";
      fract.a = {VarE(r.Pick(floats))};
      Expr abs;
      abs.k = Expr::K::Builtin;
      abs.text = "Abs";
      abs.a = {MakeE(std::move(fract))};
      s.value = BinE(Op::Mul, MakeE(std::move(abs)), NumE(16));
      break;
    }
  }
  b.push_back(s);
}

ExprP FormsGen::Leaf(const Scope& sc, bool intOnly) {
  (void)intOnly;
  // (the complement of bits alone is a bit in a place of every width)
  if (h_.R().Chance(50)) return h_.R().Chance(20) ? BitLogicE(sc) : BitLeaf(sc);
  return MemoryLeaf(sc);
}

}  // namespace qbc::random_programs
