#include "tests/random/random_model.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

#include "tests/random/random_model_forms.h"

namespace qbc::random_programs {

namespace {

std::int64_t MinOf(Ty t) {
  switch (t) {
    case Ty::Integer: return -32768;
    case Ty::Long: return -2147483648LL;
    default: return 0;
  }
}

std::int64_t MaxOf(Ty t) {
  switch (t) {
    case Ty::Bit: return 1;
    case Ty::Byte: return 255;
    case Ty::Integer: return 32767;
    case Ty::Word: return 65535;
    case Ty::Long: return 2147483647LL;
    default: return 0;
  }
}

// The values the operands of one expression can take: the union of their ranges.
struct Span {
  bool any = false;
  bool flt = false;
  std::int64_t lo = 0, hi = 0;
  // Four-digit &H constants from &H8000 on met while their place's reading was pending:
  // whether they are the negative Integers they write or the Words of the same bits
  // depends on the place's other values (Typing::PlaceSpan).
  int pending = 0;
  void Add(std::int64_t a, std::int64_t b) {
    if (!any) {
      lo = a;
      hi = b;
      any = true;
    } else {
      lo = std::min(lo, a);
      hi = std::max(hi, b);
    }
  }
  void AddType(Ty t) {
    if (t == Ty::Float)
      flt = true;
    else
      Add(MinOf(t), MaxOf(t == Ty::Bit ? Ty::Byte : t));
  }
  void Add(const Span& o) {
    flt = flt || o.flt;
    if (o.any) Add(o.lo, o.hi);
    pending += o.pending;
  }
};

// (a spelling of its own with more than four digits is a 32-bit number)
bool IsHigh16(const Expr& e) {
  return e.k == Expr::K::Num && e.nota == Notation::Hex && e.num < 0 && e.num >= -32768 &&
         (e.text.empty() || e.text.size() <= 6);
}

// The narrowest type that holds every value: a Float when one operand is a Float; else
// Byte or Word when none can be negative; Integer or Long when one can.
Ty Narrowest(const Span& s) {
  if (s.pending) throw std::logic_error("a span typed before its &H constants were read");
  if (s.flt) return Ty::Float;
  if (!s.any) return Ty::Byte;
  if (s.lo >= 0) {
    if (s.hi <= 255) return Ty::Byte;
    if (s.hi <= 65535) return Ty::Word;
    return Ty::Long;
  }
  if (s.lo >= -32768 && s.hi <= 32767) return Ty::Integer;
  return Ty::Long;
}

bool Fits(const Span& s, Ty t) {
  if (s.pending) throw std::logic_error("a span typed before its &H constants were read");
  if (t == Ty::Float) return true;
  if (s.flt) return false;
  if (!s.any) return true;
  const Ty u = t == Ty::Bit ? Ty::Byte : t;
  return s.lo >= MinOf(u) && s.hi <= MaxOf(u);
}

enum class Place { Assign, Compare, Print };

// How a place reads its four-digit &H constants from &H8000 on: not yet (while its other
// values are gathered), as the Words of their bits, or as the negative Integers they write.
enum class Reading { Pending, Word, Negative };

// The values of one place with its &H constants read (`word`: as Words).
struct PlaceValues {
  Span span;
  bool word = false;
};

// The type rule: what values the operands of one place can take. It looks at types
// only, never at values, so it also decides a place the program never runs.
class Typing {
 public:
  explicit Typing(const Program& p) : p_(p) {}

  // The statement being typed (for a step the docs leave open).
  const int* stmt = nullptr;
  [[noreturn]] void LeftOpen(const std::string& why) const { throw Open{stmt ? *stmt : -1, why}; }

  // A four-digit &H from &H8000 on is the Word of its bits in a place of Words: every other
  // value of the place is never negative, one passes 32767, none 65535 and none is a Float.
  // Anywhere else it is the negative Integer it writes.
  static bool WordPlace(const Span& others) {
    return others.any && !others.flt && others.lo >= 0 && others.hi > 32767 && others.hi <= 65535;
  }

  // The values of `roots` but their &H constants from &H8000 on (counted as pending).
  Span Unread(const std::vector<ExprP>& roots, Place pl) { return Gather(roots, pl, Reading::Pending); }

  // The values of `roots` with their &H constants read as `word` says.
  Span Read(const std::vector<ExprP>& roots, Place pl, bool word) {
    return Gather(roots, pl, word ? Reading::Word : Reading::Negative);
  }

  // A place whose expressions are `roots`, beside `others` (values the place holds that
  // take part in the reading but are not joined here: a selector's, a For counter's): its
  // &H constants are read once for the whole place, with every value but theirs.
  PlaceValues ReadPlace(const std::vector<ExprP>& roots, Place pl, const Span& others = {}) {
    PlaceValues r;
    r.span = Unread(roots, pl);
    if (r.span.pending == 0) return r;
    Span around = r.span;
    around.Add(others);
    r.word = WordPlace(around);
    r.span = Read(roots, pl, r.word);
    return r;
  }

  // The target of the assignment place being typed (a String: none, the place has no
  // target): ReadEE is as wide as the target, Val and HexVal are Longs where one is wanted.
  Ty target = Ty::String;

  // The type a place is worked in.
  Ty AssignType(const ExprP& e, Ty x, bool* word = nullptr) {
    const Ty outer = target;
    target = x;
    const PlaceValues pv = ReadPlace({e}, Place::Assign);
    target = outer;
    if (word) *word = pv.word;
    if (x == Ty::Float || pv.span.flt) return Ty::Float;
    if (Fits(pv.span, x)) return x == Ty::Bit ? Ty::Byte : x;
    return Narrowest(pv.span);
  }

  // The type the compiler works one level of a place in: the whole expression of an
  // assignment (wanted as its target), one side of a comparison (wanted as the type the
  // comparison is worked in), an expression in parentheses (wanted as the level around it
  // is worked in); it decides how many bytes an operand of the level reads (Peek). The
  // wanted type where every operand fits it, or where the operators only add, subtract,
  // multiply and combine bits and every constant fits its registers; a quotient, a
  // remainder or a bit operation of operands never negative in the narrower type that
  // holds them; else the type that holds the operands (docs: "Assignments"). The values
  // are those of AssignType's: only the low bytes are kept.
  Ty LevelType(const ExprP& e, Ty wanted, Place pl) {
    if (wanted == Ty::Float || wanted == Ty::String) return wanted;
    const Ty t = wanted == Ty::Bit ? Ty::Byte : wanted;
    const Ty outer = target;
    target = t;
    const PlaceValues pv = ReadPlace({e}, pl);
    target = outer;
    if (pv.span.flt) return Ty::Float;
    Operators ops;
    Walk(e, ops, pv.word);
    if (!ops.operation) return t;
    if (!ops.carries && !ops.negation && pv.span.any && pv.span.lo >= 0) {
      const Ty own = Narrowest(pv.span);
      if (TyBytes(own) < TyBytes(t)) return own;
    }
    if (Fits(pv.span, t)) return t;
    const double lo = t == Ty::Byte ? -128 : t == Ty::Long ? -2147483648.0 : -32768;
    const double hi = t == Ty::Byte ? 255 : t == Ty::Long ? 4294967295.0 : 65535;
    if (!ops.divides && ops.lo >= lo && ops.hi <= hi) return t;
    return Narrowest(pv.span);
  }

  // The type of a number where nothing around it gives one (a Print item, Str's and Hex's
  // argument, WriteEE's and Poke's value): the type that holds its operands' values, a
  // constant standing alone the type of its digits, bits joined by And, Or, Xor and Not
  // alone a bit (Print (Not Tv) prints 0 or 1).
  Ty OwnType(const ExprP& e, const Span& span) const {
    Ty w = Narrowest(span);
    LoneType(e, w);
    return BitLogic(*e) ? Ty::Bit : w;
  }

  bool BitLogic(const Expr& e) const {
    switch (e.k) {
      case Expr::K::Var:
      case Expr::K::Elem: return p_.vars[e.var].ty == Ty::Bit;
      case Expr::K::BitOf:
      case Expr::K::PortBit: return true;
      case Expr::K::Not: return BitLogic(*e.a[0]);
      case Expr::K::Bin:
        return (e.op == Op::And || e.op == Op::Or || e.op == Op::Xor) && BitLogic(*e.a[0]) && BitLogic(*e.a[1]);
      default: return false;
    }
  }

  // The type of a constant standing alone, the type of its digits (Hex(-32768) and
  // WriteEE(4 , -32768) take a Long; a four-digit &H from &H8000 on is the Integer it
  // writes, so Hex(&H8000) is 8000); false where e is no lone constant.
  bool LoneType(const ExprP& e, Ty& t) const {
    const bool neg = e->k == Expr::K::Neg;
    const Expr& c = neg ? *e->a[0] : *e;
    if (c.k != Expr::K::Num || (neg && c.nota == Notation::Named)) return false;
    const std::int64_t v = neg ? -c.num : c.num;
    Span s;
    s.Add(v, v);
    t = v <= -32767 && !(IsHigh16(c) && !neg) ? Ty::Long : Narrowest(s);
    return true;
  }

 private:
  Span Gather(const std::vector<ExprP>& roots, Place pl, Reading reading) {
    const Reading outer = reading_;
    reading_ = reading;
    Span s;
    for (const ExprP& r : roots) Collect(r, pl, s);
    reading_ = outer;
    return s;
  }

  // The values an operand of the place can take (docs/expression-types.md, "The rule").
  // `after_minus`: the expression's first token follows a minus sign in the text.
  void Collect(const ExprP& e, Place pl, Span& s, bool after_minus = false) {
    switch (e->k) {
      case Expr::K::Num: {
        if (IsHigh16(*e) && reading_ == Reading::Pending) {
          ++s.pending;
          return;
        }
        // A number written after a minus sign counts as negative where the value is
        // compared or printed (If W - 5 > 3 compares as Longs); where it is stored, only
        // a minus before it makes it negative (W = W1 / -2 divides by -2, W = W - 5
        // subtracts 5 from a Word). A constant's name is not a number written.
        // (the number itself is an operand too: - 32768 / 7 needs a Long)
        const std::int64_t v = NumValue(*e);
        s.Add(v, v);
        if (after_minus && e->nota != Notation::Named && pl != Place::Assign) s.Add(-v, -v);
        return;
      }
      case Expr::K::Real: s.flt = true; return;
      case Expr::K::Text: return;
      case Expr::K::Var:
      case Expr::K::Elem: s.AddType(p_.vars[e->var].ty); return;
      case Expr::K::Neg: {
        const ExprP& a = e->a[0];
        if (a->k == Expr::K::Num && a->nota != Notation::Named) {
          if (IsHigh16(*a) && reading_ == Reading::Pending) {
            ++s.pending;
            return;
          }
          s.Add(-NumValue(*a), -NumValue(*a));
          return;
        }
        // A printed or compared -I takes the negated values of I (Print -I with
        // I = -32768 prints 32768).
        if (pl != Place::Assign) {
          // the type holds the operand's values and the negated ones (-(C / 4) with
          // C = 32768 needs a Long for 32768 itself)
          Span inner;
          Collect(a, pl, inner);
          s.Add(inner);
          if (inner.any) s.Add(-inner.hi, -inner.lo);
          return;
        }
        Collect(a, pl, s);
        return;
      }
      case Expr::K::Not: Collect(e->a[0], pl, s); return;
      case Expr::K::Bin:
        Collect(e->a[0], pl, s, after_minus && ExprLevel(*e->a[0]) >= ExprLevel(*e));
        Collect(e->a[1], pl, s, e->op == Op::Sub && ExprLevel(*e->a[1]) >= kTermLevel);
        return;
      case Expr::K::Builtin: BuiltinSpan(*e, pl, s); return;
      case Expr::K::Call: s.AddType(p_.procs[e->var].result); return;
      case Expr::K::BitOf:
      case Expr::K::PortBit: s.AddType(Ty::Bit); return;
    }
  }

  // A number's value as the place reads it.
  std::int64_t NumValue(const Expr& e) const {
    return IsHigh16(e) && reading_ == Reading::Word ? e.num + 65536 : e.num;
  }

  void BuiltinSpan(const Expr& e, Place pl, Span& s) {
    const std::string& f = e.text;
    if (f == "Abs") {
      // the magnitudes of the argument's values (Abs(-B) is B); the argument is a place
      // of its own (W + Abs(&HFFFF) is W + 1)
      const Span a = ReadPlace({e.a[0]}, Place::Print).span;
      if (a.flt) {
        s.flt = true;
      } else if (a.any) {
        s.Add(0, std::max(std::llabs(a.lo), std::llabs(a.hi)));
      }
      return;
    }
    if (f == "MakeWord") return s.Add(0, 65535);
    if (f == "Len" || f == "Asc" || f == "Instr") return s.Add(0, 255);
    if (f == "Int" || f == "Fract" || f == "Sqr" || f == "Sqrt") {
      s.flt = true;
      return;
    }
    if (f == "Msb" || f == "Bcd" || f == "FromBcd") return s.Add(0, 255);
    const bool long_wanted = target == Ty::Long || target == Ty::Float;
    if (f == "Val") return long_wanted ? s.AddType(Ty::Long) : s.AddType(Ty::Integer);
    if (f == "HexVal") return long_wanted ? s.AddType(Ty::Long) : s.AddType(Ty::Word);
    if (f == "ReadEE") {
      // as wide as the target; with none, the type of the other operands
      if (pl == Place::Assign && target != Ty::String) s.AddType(target == Ty::Bit ? Ty::Byte : target);
      return;
    }
    if (f == "Shift" || f == "Rotate") return s.AddType(p_.vars[e.a[1]->var].ty);
    // Peek a Byte, a Word where an Integer or Word is its target; VarPtr a Word; Find8 and
    // Find16 the indexes of their table (0 when the value is not there)
    if (f == "Peek") return s.Add(0, target == Ty::Integer || target == Ty::Word ? 65535 : 255);
    if (f == "VarPtr") return s.AddType(Ty::Word);
    if (f == "Find8" || f == "Find16") return s.Add(0, p_.vars[e.a[1]->var].count);
    LeftOpen("no typing rule for " + f);
  }

  // The operators of one place (not those of the arguments and indexes in it, each a
  // place of its own) and its constants' values.
  struct Operators {
    bool operation = false;  // operands joined by an operator, a sign or a Not
    bool carries = false;    // + - * or a sign: a result that may pass the operands' type
    bool negation = false;   // a Not
    bool divides = false;    // / or Mod
    double lo = 0, hi = 0;   // the constants written
  };

  void Walk(const ExprP& e, Operators& ops, bool word) {
    switch (e->k) {
      case Expr::K::Num: {
        const double v = static_cast<double>(IsHigh16(*e) && word ? e->num + 65536 : e->num);
        ops.lo = std::min(ops.lo, v);
        ops.hi = std::max(ops.hi, v);
        return;
      }
      case Expr::K::Neg:
        if (e->a[0]->k == Expr::K::Num && e->a[0]->nota != Notation::Named) {
          const double v = -static_cast<double>(IsHigh16(*e->a[0]) && word ? e->a[0]->num + 65536 : e->a[0]->num);
          ops.lo = std::min(ops.lo, v);
          ops.hi = std::max(ops.hi, v);
          return;  // a negative number
        }
        ops.operation = ops.carries = true;
        Walk(e->a[0], ops, word);
        return;
      case Expr::K::Not:
        ops.operation = ops.negation = true;
        Walk(e->a[0], ops, word);
        return;
      case Expr::K::Bin:
        ops.operation = true;
        if (e->op == Op::Add || e->op == Op::Sub || e->op == Op::Mul) ops.carries = true;
        if (e->op == Op::Div || e->op == Op::Mod) ops.divides = true;
        Walk(e->a[0], ops, word);
        Walk(e->a[1], ops, word);
        return;
      default: return;
    }
  }

  const Program& p_;
  Reading reading_ = Reading::Negative;
};

// A Select's typing: the type its selector and Case values are compared in, and how each
// of them reads its four-digit &H constants from &H8000 on.
struct SelectTyping {
  Ty worked = Ty::Byte;
  bool selectorWord = false;
  std::map<const Expr*, bool> valueWord;  // per Case value
};

// The selector is a place with its Case values: its &H constants are read beside their
// values (not those of their own &H constants). Each Case value is a place with the
// selector, as the If of the same test: read beside the selector's values. The selector
// is worked in its own type, or, where the Case values pass it, in the type that holds
// that type and them all (Select Case W * 2 with Case 80000 is a Long).
SelectTyping TypeSelect(Typing& t, const Stmt& s) {
  SelectTyping r;
  Span cases;
  for (const CaseArm& arm : s.arms)
    for (const ExprP& e : arm.values) cases.Add(t.Unread({e}, Place::Compare));
  cases.pending = 0;
  const PlaceValues selector = t.ReadPlace({s.value}, Place::Compare, cases);
  r.selectorWord = selector.word;
  const Ty own = Narrowest(selector.span);
  r.worked = own;
  if (own == Ty::Float) return r;
  Span all;
  all.AddType(own);
  for (const CaseArm& arm : s.arms)
    for (const ExprP& e : arm.values) {
      const PlaceValues v = t.ReadPlace({e}, Place::Compare, selector.span);
      r.valueWord[e.get()] = v.word;
      all.Add(v.span);
    }
  r.worked = Narrowest(all);
  return r;
}

// What the compiler refuses by its rules, found without running: a Bit worked as a Long
// ("Not allowed for Long!") or a Float.
class Lint {
 public:
  explicit Lint(const Program& p) : p_(p), t_(p) { t_.stmt = &cur_; }

  void Run() {
    Blk(p_.main, Ty::Byte);
    for (const Proc& pr : p_.procs) Blk(pr.body, pr.result);
  }

 private:
  [[noreturn]] void Refuse(const std::string& why) { throw Open{cur_, why}; }

  void Operands(const ExprP& e, Ty w) {
    switch (e->k) {
      case Expr::K::Var:
      case Expr::K::Elem:
        if (p_.vars[e->var].ty == Ty::Bit && w == Ty::Long)
          Refuse(p_.vars[e->var].name + " (a Bit) worked as a " + TyName(w));
        if (e->k == Expr::K::Elem) Assign(e->a[0], Ty::Word);
        return;
      case Expr::K::Builtin:
        if (e->text == "Abs") {
          // the argument is worked in a signed type that holds its values and the
          // place's: W * Abs(Tv) works Tv as a Long
          Span held = t_.ReadPlace({e->a[0]}, Place::Print).span;
          if (w == Ty::Float) return Operands(e->a[0], w);
          held.AddType(w);
          const Ty t = Narrowest(held);
          return Operands(e->a[0], t == Ty::Byte ? Ty::Integer : t == Ty::Word ? Ty::Long : t);
        }
        if (e->text == "Len" || e->text == "Val" || e->text == "HexVal") return TextPlaces(e->a[0]);
        if (e->text == "Int" || e->text == "Fract" || e->text == "Sqr" || e->text == "Sqrt")
          return Assign(e->a[0], Ty::Float);
        if (e->text == "Asc") {
          TextPlaces(e->a[0]);
          if (e->a.size() > 1) Assign(e->a[1], Ty::Byte);
          return;
        }
        if (e->text == "Instr") {
          for (size_t i = 0; i < e->a.size(); ++i) {
            if (e->a.size() == 3 && i == 0)
              Assign(e->a[0], Ty::Byte);
            else
              TextPlaces(e->a[i]);
          }
          return;
        }
        if (e->text == "MakeWord" || e->text == "Bcd" || e->text == "FromBcd") {
          for (const ExprP& a : e->a) Assign(a, Ty::Byte);
        } else if (e->text == "Msb" || e->text == "ReadEE" || e->text == "Peek") {
          Assign(e->a[0], Ty::Word);
        } else if (e->text == "Shift" || e->text == "Rotate") {
          Assign(e->a[0], Ty::Byte);
        } else if (e->text == "Find8" || e->text == "Find16") {
          Assign(e->a[0], e->text == "Find8" ? Ty::Byte : Ty::Word);
        }
        return;
      case Expr::K::Call: Args(e->var, e->a); return;
      default:
        for (const ExprP& a : e->a) Operands(a, w);
    }
  }

  void Args(int proc, const std::vector<ExprP>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
      if (p_.vars[p_.procs[proc].params[i]].ty == Ty::String)
        TextPlaces(args[i]);
      else
        Assign(args[i], ParamType(proc, i));
    }
  }

  // The places inside a text: Str's and Hex's numbers, the counts of Chr, Left, Right
  // and Mid, the indexes of string elements.
  void TextPlaces(const ExprP& e) {
    switch (e->k) {
      case Expr::K::Text: return;
      case Expr::K::Var:
      case Expr::K::Elem:
        if (e->k == Expr::K::Elem) Assign(e->a[0], Ty::Word);
        if (p_.vars[e->var].ty != Ty::String) Own(e);
        return;
      case Expr::K::Bin:
        if (e->op == Op::Add) {
          TextPlaces(e->a[0]);
          TextPlaces(e->a[1]);
        } else {
          Own(e);
        }
        return;
      case Expr::K::Builtin:
        // (Hex takes a Byte, Integer, Word or Long: a bit alone is refused)
        if (e->text == "Hex" && t_.BitLogic(*e->a[0])) Refuse("Hex of a bit");
        if (e->text == "Str" || e->text == "Hex") return Own(e->a[0]);
        if (e->text == "Chr") return Assign(e->a[0], Ty::Byte);
        if (e->text == "UCase" || e->text == "LCase") return TextPlaces(e->a[0]);
        if (e->text == "Left" || e->text == "Right" || e->text == "Mid") {
          TextPlaces(e->a[0]);
          for (size_t i = 1; i < e->a.size(); ++i) Assign(e->a[i], Ty::Byte);
          return;
        }
        return Own(e);
      default: Own(e);
    }
  }

  // A number in the type of its own operands (a Print item, Str's argument).
  void Own(const ExprP& e) {
    Operands(e, Narrowest(t_.ReadPlace({e}, Place::Print).span));
  }

  bool IsTextish(const ExprP& e) const {
    switch (e->k) {
      case Expr::K::Text: return true;
      case Expr::K::Var:
      case Expr::K::Elem: return p_.vars[e->var].ty == Ty::String;
      case Expr::K::Builtin:
        return e->text == "Str" || e->text == "Hex" || e->text == "Left" || e->text == "Right" || e->text == "Mid" ||
               e->text == "UCase" || e->text == "LCase" || e->text == "Chr";
      case Expr::K::Bin: return e->op == Op::Add && (IsTextish(e->a[0]) || IsTextish(e->a[1]));
      default: return false;
    }
  }

  Ty ParamType(int proc, size_t i) const {
    const Ty t = p_.vars[p_.procs[proc].params[i]].ty;
    return t == Ty::Bit ? Ty::Byte : t;
  }

  // A place that is one constant loads it into the wanted type's registers: it must be
  // one of the type's values or the same bits of its negative half (B = -1 stores 255).
  void LoneConstant(const ExprP& e, Ty x) {
    if (e->k == Expr::K::Not) return LoneConstant(e->a[0], x);
    const bool neg = e->k == Expr::K::Neg;
    const Expr& c = neg ? *e->a[0] : *e;
    if (x == Ty::Float || (c.k != Expr::K::Num && c.k != Expr::K::Real)) return;
    double v = c.k == Expr::K::Num ? static_cast<double>(c.num) : static_cast<double>(c.real);
    if (neg) v = -v;
    const Ty u = x == Ty::Bit ? Ty::Byte : x;
    const double lo = IsSigned(u) ? static_cast<double>(MinOf(u)) : -static_cast<double>(MaxOf(u) / 2 + 1);
    if (v < lo || v > static_cast<double>(MaxOf(u)) || (c.k == Expr::K::Real && v != std::trunc(v)))
      Refuse("the constant " + ExprText(p_, e) + " does not fit a " + TyName(u));
  }

  void Assign(const ExprP& e, Ty x) {
    LoneConstant(e, x);
    Operands(e, t_.AssignType(e, x));
  }

  // A bit standing alone: a Bit variable, a variable's bit, a register's bit.
  bool LoneBit(const ExprP& e) const {
    return ((e->k == Expr::K::Var || e->k == Expr::K::Elem) && p_.vars[e->var].ty == Ty::Bit) ||
           e->k == Expr::K::BitOf || e->k == Expr::K::PortBit;
  }

  // An element or a Function result, alone or with a constant added.
  static bool Cell(const ExprP& e) {
    if (e->k == Expr::K::Bin && e->op == Op::Add && e->a[1]->k == Expr::K::Num) return Cell(e->a[0]);
    return e->k == Expr::K::Elem || e->k == Expr::K::Call;
  }

  // A bit standing alone on one side of a comparison is compared with = or <> ("Just = or
  // <> here!") against 0, 1 ("Only 0 or 1!") or another bit; or with an element or a
  // Function result, alone, plus a constant or joined to a constant by a bit operator, as a
  // Byte operand beside it (both sides in the type that holds them).
  void BitCompare(const Cmp& m) {
    if (!LoneBit(m.l) && !LoneBit(m.r)) return;
    const ExprP& other = LoneBit(m.l) ? m.r : m.l;
    const bool cell = (other->k == Expr::K::Bin && (other->op == Op::And || other->op == Op::Or || other->op == Op::Xor) &&
                       (other->a[0]->k == Expr::K::Elem || other->a[0]->k == Expr::K::Call) &&
                       other->a[1]->k == Expr::K::Num) ||
                      (!LoneBit(other) && Cell(other));
    if (cell && (m.rel == Rel::Eq || m.rel == Rel::Ne)) return;
    const bool zero_one = other->k == Expr::K::Num && (other->num == 0 || other->num == 1);
    if (m.rel != Rel::Eq && m.rel != Rel::Ne) Refuse("a bit compared by " + std::string(RelText(m.rel)));
    if (!zero_one && !(LoneBit(m.l) && LoneBit(m.r))) Refuse("a bit compared with " + ExprText(p_, other));
  }

  void Together(const std::vector<ExprP>& es) {
    const Ty w = Narrowest(t_.ReadPlace(es, Place::Compare).span);
    for (const ExprP& e : es) Operands(e, w);
  }

  void Blk(const Block& b, Ty result) {
    for (const Stmt& s : b) {
      cur_ = s.id;
      const Ty target = s.var >= 0 ? p_.vars[s.var].ty : Ty::Byte;
      if (s.index) Assign(s.index, Ty::Word);  // an element's index, or WriteEE's address
      switch (s.k) {
        case Stmt::K::Assign:
          if (target == Ty::String)
            TextPlaces(s.value);
          else
            Assign(s.value, target == Ty::Bit ? Ty::Byte : target);
          break;
        case Stmt::K::Return: Assign(s.value, result); break;
        case Stmt::K::If:
        case Stmt::K::While:
        case Stmt::K::Do:
          for (const Cond& c : s.conds)
            for (const Cmp& m : c.terms) {
              if (IsTextish(m.l) || IsTextish(m.r)) {
                TextPlaces(m.l);
                TextPlaces(m.r);
                continue;
              }
              BitCompare(m);
              Together({m.l, m.r});
            }
          break;
        case Stmt::K::For: {
          Assign(s.from, target);
          Span counter;
          counter.AddType(target);
          Span sp = t_.ReadPlace({s.to}, Place::Compare, counter).span;
          sp.Add(counter);
          // an integer constant beyond the counter is brought into its range; a Float one is
          // refused ("Constant 65536.0 does not fit a Word!"): open
          {
            const Expr& c = s.to->k == Expr::K::Neg ? *s.to->a[0] : *s.to;
            if (c.k == Expr::K::Real) LoneConstant(s.to, target);
          }
          Operands(s.to, Narrowest(sp));
          break;
        }
        case Stmt::K::Select: {
          if (IsTextish(s.value)) {
            // a selector of one character is that character's code: its Case values are
            // characters written alone ("Unsupported operation!" for any other text)
            const bool character = (s.value->k == Expr::K::Var || s.value->k == Expr::K::Elem) && p_.vars[s.value->var].len == 1;
            TextPlaces(s.value);
            for (const CaseArm& arm : s.arms)
              for (const ExprP& e : arm.values) {
                if (character && !(e->k == Expr::K::Text && e->text.size() == 1))
                  Refuse("a one-character selector against " + ExprText(p_, e));
                TextPlaces(e);
              }
            break;
          }
          const Ty w = TypeSelect(t_, s).worked;
          Operands(s.value, w);
          for (const CaseArm& arm : s.arms)
            for (const ExprP& e : arm.values) Operands(e, w);
          break;
        }
        case Stmt::K::Print:
          for (const PrintItem& it : s.items) {
            if (IsTextish(it.e)) {
              TextPlaces(it.e);
              continue;
            }
            Operands(it.e, Narrowest(t_.ReadPlace({it.e}, Place::Print).span));
          }
          break;
        case Stmt::K::CallSub: Args(s.proc, s.args); break;
        case Stmt::K::WriteEE: {
          Operands(s.value, Narrowest(t_.ReadPlace({s.value}, Place::Print).span));
          break;
        }
        case Stmt::K::Poke: Own(s.value); break;
        case Stmt::K::On:
        case Stmt::K::Wait: Assign(s.value, Ty::Word); break;
        case Stmt::K::BitSet: Assign(s.value, Ty::Byte); break;
        case Stmt::K::Shift:
        case Stmt::K::Rotate:
          if (s.value) Assign(s.value, Ty::Byte);
          break;
        case Stmt::K::Format:
          if (s.from) {
            Assign(s.from, Ty::Byte);
            Assign(s.to, Ty::Byte);
          }
          break;
        case Stmt::K::List:
          for (const ExprP& e : s.args) {
            if (target == Ty::String)
              TextPlaces(e);
            else
              Assign(e, Ty::Byte);
          }
          break;
        default: break;
      }
      for (const Block& inner : s.blocks) Blk(inner, result);
      for (const CaseArm& arm : s.arms) Blk(arm.body, result);
      Blk(s.elseBody, result);
    }
  }

  const Program& p_;
  Typing t_;
  int cur_ = -1;
};

struct Frame {
  std::map<int, std::vector<Val>> vars;
  Val result;
  // The result's registers hold the last Return's value: nothing has run since.
  bool fresh = false;
};

class Machine : public ModelHost {
 public:
  Machine(const Program& p, std::uint64_t budget) : p_(p), typing_(p), budget_(budget) {
    typing_.stmt = &cur_;
    globals_.resize(p.vars.size());
    for (size_t i = 0; i < p.vars.size(); ++i) {
      if (p.vars[i].flash)
        globals_[i] = FormsModel::TableCells(p.vars[i]);
      else if (p.vars[i].proc < 0)
        globals_[i].resize(std::max(1, p.vars[i].count));
    }
    eeprom_.assign(static_cast<size_t>(p.chip.eeprom), 0xFF);
    eepromSet_.assign(eeprom_.size(), false);
    ForEachStmt(const_cast<Program&>(p), [&](Stmt& s) {
      formats_ = formats_ || s.k == Stmt::K::Format || s.k == Stmt::K::LeadChar;
      // (the number routines format where a Format gives places: other than 0, or from a
      // variable; places written as the number 0 give none)
      const bool places = s.from ? !(s.from->k == Expr::K::Num && s.from->num == 0) : s.count != 0;
      formatted_ = formatted_ || (s.k == Stmt::K::Format && places);
    });
  }

  ModelResult Run() {
    ModelResult r;
    try {
      RunBlock(p_.main);
      // The handler works on its own variables alone and sets them first each time it
      // runs: after any number of runs they hold what one run leaves.
      if (handler_ >= 0) {
        // a short run (at most a few ten thousand cycles), so that the handler runs many
        // times
        budget_ = steps_ + kHandlerSteps;
        CallProc(handler_, {});
      }
      r.ok = true;
    } catch (const Open& o) {
      r.ok = false;
      r.badStmt = o.stmt;
      r.why = o.why;
    } catch (const ExitSignal& x) {
      r.badStmt = cur_;
      r.why = "Exit " + x.word + " outside its block";
    } catch (const GotoSignal& g) {
      r.badStmt = cur_;
      r.why = "a Goto to " + g.label + ", no label of an enclosing block";
    }
    r.port = forms_.Port();
    r.met = forms_.Met();
    r.steps = steps_;
    r.uart = uart_;
    r.eeprom.assign(eeprom_.size(), -1);
    for (size_t i = 0; i < eeprom_.size(); ++i)
      if (eepromSet_[i]) r.eeprom[i] = eeprom_[i];
    r.bytes.resize(p_.vars.size());
    r.compared.resize(p_.vars.size());
    r.known.assign(p_.vars.size(), false);
    for (size_t i = 0; i < p_.vars.size(); ++i) {
      const Var& v = p_.vars[i];
      if (v.proc >= 0 || v.flash) continue;  // (a flash table is no SRAM)
      bool known = true;
      for (const Val& c : globals_[i]) {
        known = known && c.set;
        const size_t from = r.bytes[i].size();
        AppendBytes(v, c, r.bytes[i]);
        r.compared[i].resize(r.bytes[i].size(), true);
        if (v.ty == Ty::String) {
          // the slot's bytes past the 0 are not compared
          r.bytes[i].resize(from + static_cast<size_t>(v.len) + 1, 0);
          r.compared[i].resize(r.bytes[i].size(), false);
        }
      }
      r.known[i] = known && static_cast<int>(i) != counter_;
    }
    return r;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) override { throw Open{cur_, why}; }

  // ------------------------------------------------------------------ ModelHost

  Val OwnValue(const ExprP& e, Ty& type) override {
    const PlaceValues pv = typing_.ReadPlace({e}, Place::Print);
    type = typing_.OwnType(e, pv.span);
    return ValueIn(e, Place::Print, type, pv.word);
  }
  void CallSub(int proc) override { CallProc(proc, {}); }
  void Tick() override {
    if (++steps_ > budget_) Fail("runs too long");
  }

  static void AppendBytes(const Var& v, const Val& c, std::vector<std::uint8_t>& out) {
    if (v.ty == Ty::String) {
      for (char ch : c.s) out.push_back(static_cast<std::uint8_t>(ch));
      out.push_back(0);
      return;
    }
    std::uint32_t bits = static_cast<std::uint32_t>(c.i);
    if (v.ty == Ty::Float) std::memcpy(&bits, &c.f, 4);
    for (int k = 0; k < TyBytes(v.ty); ++k) out.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
  }

  std::vector<Val>& Cells(int var) override {
    if (p_.vars[var].proc < 0) return globals_[var];
    auto& cells = frames_.back().vars[var];
    if (cells.empty()) cells.resize(std::max(1, p_.vars[var].count));
    return cells;
  }

  Val& Cell(int var, const ExprP& index) override {
    std::vector<Val>& cells = Cells(var);
    if (!index) return cells[0];
    const std::int64_t k = AssignValueAt(index, Ty::Word, 0).i;
    if (k < 0 || k >= static_cast<std::int64_t>(cells.size())) Fail("index " + std::to_string(k) + " out of range");
    return cells[static_cast<size_t>(k)];
  }

  const Val& Read(int var, const ExprP& index) {
    const Val& v = Cell(var, index);
    if (!v.set) Fail(p_.vars[var].name + " read before it is set");
    return v;
  }

  // ------------------------------------------------------------------ typing

  // ------------------------------------------------------------------ values

  static float CheckFloat(float r, Machine* m) {
    if (!std::isfinite(r)) m->Fail("a Float beyond the floats");
    if (r != 0 && std::fabs(r) < FLT_MIN) m->Fail("a subnormal Float");
    return r;
  }

  Val Convert(const Val& v, Ty from, Ty to) {
    Val r;
    r.set = true;
    if (to == Ty::Float) {
      r.f = from == Ty::Float ? v.f : static_cast<float>(v.i);
      return r;
    }
    if (from == Ty::Float) {
      // L = F keeps the whole part, cut toward zero, and stores its low bytes.
      const double t = std::trunc(static_cast<double>(v.f));
      if (std::fabs(t) >= 2147483648.0) Fail("a Float beyond the Long range stored into an integer");
      r.i = Wrap(static_cast<std::int64_t>(t), to);
      return r;
    }
    r.i = Wrap(v.i, to);
    return r;
  }

  // Operand i of e: an expression the text writes in parentheses is a level of its own,
  // wanted as the level around it is worked (what its operands read: Peek).
  Val EvalOperand(const Expr& e, size_t i, Ty w) {
    const ExprP& c = e.a[i];
    const int floor = e.k == Expr::K::Bin ? ExprLevel(e) + (i ? 1 : 0) : e.k == Expr::K::Not ? kSumLevel : kTermLevel + 1;
    if (ExprLevel(*c) >= floor || w == Ty::Float) return EvalIn(c, w);
    PlaceCtx& place = places_.back();
    const Ty outer = place.worked;
    place.worked = typing_.LevelType(c, outer, place.kind);
    const Val v = EvalIn(c, w);
    places_.back().worked = outer;
    return v;
  }

  // The value of e worked in type w.
  Val EvalIn(const ExprP& e, Ty w) {
    Val r;
    r.set = true;
    switch (e->k) {
      case Expr::K::Num: {
        const bool word = IsHigh16(*e) && !places_.empty() && places_.back().word;
        const std::int64_t v = word ? e->num + 65536 : e->num;
        if (w == Ty::Float)
          r.f = static_cast<float>(v);
        else
          r.i = Wrap(v, w);
        return r;
      }
      case Expr::K::Real:
        if (w != Ty::Float) Fail("a Float constant worked as an integer");
        r.f = e->real;
        return r;
      case Expr::K::Text: Fail("a text worked as a number");
      case Expr::K::Var:
      case Expr::K::Elem: {
        const Var& v = p_.vars[e->var];
        return Convert(Read(e->var, e->k == Expr::K::Elem ? e->a[0] : nullptr), v.ty, w);
      }
      case Expr::K::Neg: {
        const Val a = EvalOperand(*e, 0, w);
        if (w == Ty::Float) {
          // no routine leaves -0: a zero is +0 whatever its sign would be
          r.f = a.f == 0 ? 0.0f : -a.f;
        } else {
          r.i = Wrap(-a.i, w);
        }
        return r;
      }
      case Expr::K::Not: {
        if (w == Ty::Float) Fail("Not of a Float");
        // the complement of bits alone is a bit, 0 or 1, in every width it is worked in
        r.i = typing_.BitLogic(*e->a[0]) ? EvalOperand(*e, 0, w).i ^ 1 : Wrap(~EvalOperand(*e, 0, w).i, w);
        return r;
      }
      case Expr::K::Bin: {
        const Val a = EvalOperand(*e, 0, w);
        const Val b = EvalOperand(*e, 1, w);
        if (w == Ty::Float) {
          switch (e->op) {
            case Op::Add: r.f = a.f + b.f; break;
            case Op::Sub: r.f = a.f - b.f; break;
            case Op::Mul: r.f = a.f * b.f; break;
            case Op::Div:
              if (b.f == 0) Fail("a Float division by zero");
              r.f = a.f / b.f;
              break;
            default: Fail(std::string("the Float operation ") + OpText(e->op));
          }
          // a zero result of the arithmetic is +0 (the float core keeps no sign for it)
          if (r.f == 0) r.f = 0;
          CheckFloat(r.f, this);
          return r;
        }
        const bool sgn = IsSigned(w);
        std::int64_t x = a.i, y = b.i, z = 0;
        switch (e->op) {
          case Op::Add: z = x + y; break;
          case Op::Sub: z = x - y; break;
          case Op::Mul: z = x * y; break;
          case Op::Div:
            if (y == 0) Fail("a division by zero");
            if (sgn && y == -1 && x == MinOf(w)) Fail("the lowest value divided by -1");
            z = x / y;  // toward zero, as the routines cut the quotient
            break;
          case Op::Mod:
            if (y == 0) Fail("a remainder of a division by zero");
            // the remainder of the magnitudes, never negative
            z = sgn ? std::llabs(x) % std::llabs(y) : x % y;
            break;
          case Op::And: z = x & y; break;
          case Op::Or: z = x | y; break;
          case Op::Xor: z = x ^ y; break;
        }
        r.i = Wrap(z, w);
        return r;
      }
      case Expr::K::Builtin: {
        Ty own = Ty::Byte;
        const Val v = Builtin(*e, own, w);
        return Convert(v, own, w);
      }
      case Expr::K::Call: {
        const Proc& pr = p_.procs[e->var];
        const Val v = CallProc(e->var, e->a);
        return Convert(v, pr.result, w);
      }
      case Expr::K::BitOf:
      case Expr::K::PortBit: {
        Val bit;
        bit.set = true;
        bit.i = forms_.BitValue(*e);
        return Convert(bit, Ty::Byte, w);
      }
    }
    Fail("unknown expression");
  }

  // A built-in function's own value and type, where its place is worked in w.
  Val Builtin(const Expr& e, Ty& own, Ty w) {
    const std::string& f = e.text;
    Val r;
    r.set = true;
    const PlaceCtx& place = places_.back();
    if (f == "ReadEE") {
      // as many bytes as the place it is wanted in, from the address up; beside a Float the
      // four bytes of a Float (an integer target with a Float among the operands is not said)
      if (w == Ty::Float && place.kind == Place::Assign && place.target != Ty::Float)
        Fail("ReadEE in a Float worked for an integer target");
      const std::int64_t a = AssignValue(e.a[0], Ty::Word).i;
      own = w;
      std::uint32_t u = 0;
      for (int k = 0; k < TyBytes(w); ++k) u |= static_cast<std::uint32_t>(EepromByte(a + k)) << (8 * k);
      if (w == Ty::Float) {
        std::memcpy(&r.f, &u, sizeof r.f);
        CheckFloat(r.f, this);
        if (r.f == 0) r.f = 0;
        return r;
      }
      r.i = Wrap(u, w);
      return r;
    }
    if (f == "Int" || f == "Fract" || f == "Sqr" || f == "Sqrt") {
      // a Float of the argument worked as a Float: the whole part cut toward zero, the rest,
      // the square (rounded once), the square root (rounded once)
      own = Ty::Float;
      const float x = AssignValue(e.a[0], Ty::Float).f;
      if (f == "Int") r.f = std::trunc(x);
      if (f == "Fract") r.f = x - std::trunc(x);
      if (f == "Sqr") r.f = x * x;
      if (f == "Sqrt") {
        if (x < 0) Fail("Sqrt of a negative Float");
        r.f = std::sqrt(x);
      }
      if (r.f == 0) r.f = 0;
      CheckFloat(r.f, this);
      return r;
    }
    if (f == "Len") {
      own = Ty::Byte;
      r.i = static_cast<std::int64_t>(Text(e.a[0]).size());
      return r;
    }
    if (f == "Asc") {
      own = Ty::Byte;
      const std::string t = Text(e.a[0]);
      // (the position is added to the text's address: worked as a Word, a negative
      // Integer is far past the text)
      const std::int64_t at = e.a.size() > 1 ? AssignValue(e.a[1], Ty::Word).i : 1;
      if (at < 1 || at > static_cast<std::int64_t>(t.size())) Fail("Asc outside the text");
      r.i = static_cast<unsigned char>(t[static_cast<size_t>(at - 1)]);
      return r;
    }
    if (f == "Instr") {
      own = Ty::Byte;
      const bool with_start = e.a.size() == 3;
      const std::int64_t start = with_start ? ByteArg(e.a[0]) : 1;
      const std::string t = Text(e.a[with_start ? 1 : 0]), sought = Text(e.a[with_start ? 2 : 1]);
      if (sought.empty()) Fail("Instr of an empty text");
      if (start < 1 || start > static_cast<std::int64_t>(t.size()) + 1) Fail("Instr from outside the text");
      const size_t at = t.find(sought, static_cast<size_t>(start - 1));
      r.i = at == std::string::npos ? 0 : static_cast<std::int64_t>(at + 1);
      return r;
    }
    if (f == "Val" || f == "HexVal") {
      // read in 32 bits where a Long or a Float is wanted (a Long or Float target, a
      // place worked as a Float, a comparison worked as a Long), else in 16
      const bool long_wanted = place.kind == Place::Assign
                                   ? place.target == Ty::Long || place.target == Ty::Float || w == Ty::Float
                                   : w == Ty::Long || w == Ty::Float;
      const std::string t = Text(e.a[0]);
      const std::uint64_t v = f == "Val" ? DecimalText(t) : HexText(t);
      own = long_wanted ? Ty::Long : (f == "Val" ? Ty::Integer : Ty::Word);
      r.i = Wrap(static_cast<std::int64_t>(v), own);
      return r;
    }
    if (f == "Shift" || f == "Rotate") {
      const Var& v = p_.vars[e.a[1]->var];
      own = v.ty;
      r.i = ShiftValue(f == "Shift", e.word == "left", Read(e.a[1]->var, nullptr).i, ByteArg(e.a[0]), v.ty);
      return r;
    }
    if (f == "Abs") {
      // The argument in the type that holds its values (a negated variable's too); the
      // result its magnitude.
      const PlaceValues a = typing_.ReadPlace({e.a[0]}, Place::Print);
      const Ty t = Narrowest(a.span);
      // (its operands are wanted in a signed type that holds their values and those of the
      // type Abs is wanted in: what Peek reads)
      Span held = a.span;
      if (place.worked != Ty::Float && place.worked != Ty::String) held.AddType(place.worked);
      const Ty width = held.flt ? Ty::Float : Narrowest(held);
      const Val v = ValueIn(e.a[0], Place::Print, t, a.word,
                            width == Ty::Byte ? Ty::Integer : width == Ty::Word ? Ty::Long : width);
      if (t == Ty::Float) {
        own = Ty::Float;
        r.f = std::fabs(v.f);
        return r;
      }
      own = Ty::Long;
      r.i = std::llabs(v.i);
      return r;
    }
    if (f == "MakeWord") {
      own = Ty::Word;
      // the arguments from left to right (a Function among them may change the next)
      const std::int64_t high = AssignValue(e.a[0], Ty::Byte).i;
      r.i = (high << 8) | AssignValue(e.a[1], Ty::Byte).i;
      return r;
    }
    if (f == "Msb") {
      own = Ty::Byte;
      r.i = AssignValue(e.a[0], Ty::Word).i >> 8;
      return r;
    }
    if (f == "Bcd") {
      own = Ty::Byte;
      // The byte over ten with its nibbles swapped, or'ed with the remainder: packed BCD
      // of 0 to 99 (the routine's text decides the rest: 254 gives 0x95).
      const std::int64_t b = AssignValue(e.a[0], Ty::Byte).i, q = b / 10;
      r.i = (((q << 4) | (q >> 4)) & 0xFF) | (b % 10);
      return r;
    }
    if (f == "FromBcd") {
      own = Ty::Byte;
      const std::int64_t b = AssignValue(e.a[0], Ty::Byte).i;
      r.i = ((b >> 4) * 10 + (b & 15)) & 0xFF;
      return r;
    }
    if (forms_.Builtin(e, place.worked, own, r)) return r;
    Fail("no model of " + f);
  }

  std::uint8_t EepromByte(std::int64_t a) {
    if (a < 0 || a >= static_cast<std::int64_t>(eeprom_.size())) Fail("ReadEE beyond the EEPROM");
    if (!eepromSet_[static_cast<size_t>(a)]) Fail("ReadEE of a byte never written");
    return eeprom_[static_cast<size_t>(a)];
  }

  // Val reads a number as the text begins: blanks and TABs are passed over, then one sign,
  // then the decimal digits up to the first other character (value * 10 + digit in 32 bits).
  static std::uint64_t DecimalText(const std::string& t) {
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    bool minus = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) minus = t[i++] == '-';
    std::uint32_t v = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) v = v * 10 + static_cast<std::uint32_t>(t[i] - '0');
    return minus ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(v)) : v;
  }

  // HexVal reads the hexadecimal digits (either case) the text begins with, up to the first
  // other character.
  static std::uint64_t HexText(const std::string& t) {
    std::uint32_t v = 0;
    for (char c : t) {
      int d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        break;
      v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return v;
  }

  // Shift and Rotate by `count` passes (0 leaves the value); shifts right are logical.
  static std::int64_t ShiftValue(bool shift, bool left, std::int64_t value, std::int64_t count, Ty t) {
    const int bits = 8 * TyBytes(t);
    const std::uint64_t mask = bits == 64 ? ~0ull : ((1ull << bits) - 1);
    std::uint64_t u = static_cast<std::uint64_t>(value) & mask;
    const int n = static_cast<int>(count);
    if (shift) {
      u = n >= bits ? 0 : (left ? (u << n) & mask : u >> n);
    } else {
      const int k = n % bits;
      if (k) u = left ? ((u << k) | (u >> (bits - k))) & mask : ((u >> k) | (u << (bits - k))) & mask;
    }
    return Wrap(static_cast<std::int64_t>(u), t);
  }

  // ------------------------------------------------------------------ texts

  bool IsText(const ExprP& e) const {
    switch (e->k) {
      case Expr::K::Text: return true;
      case Expr::K::Var:
      case Expr::K::Elem: return p_.vars[e->var].ty == Ty::String;
      case Expr::K::Builtin: {
        static const char* const texts[] = {"Str", "Hex", "Left", "Right", "Mid", "UCase", "LCase"};
        for (const char* t : texts)
          if (e->text == t) return true;
        return false;
      }
      case Expr::K::Bin: return e->op == Op::Add && (IsText(e->a[0]) || IsText(e->a[1]));
      default: return false;
    }
  }

  // The text of a number as Print, Str and a text's term write it: decimals in the type
  // of its operands, a Float with six decimals.
  std::string NumberText(const ExprP& e) {
    const PlaceValues pv = typing_.ReadPlace({e}, Place::Print);
    const Ty w = typing_.OwnType(e, pv.span);
    const Val v = ValueIn(e, Place::Print, w, pv.word);
    return w == Ty::Float ? FloatTextHere(v.f) : IntText(v.i, w);
  }

  // The text of an integer of type w. In a program with a Format: whole until a Format has
  // run; then the sign, the fill character (LeadChar's, none before one ran) up to the
  // places, the lowest `places` digits of the whole part (at least one; all of them, with
  // no fill, where the places are 0), and the point and the decimals when there are
  // decimals (Format(3 , 2) writes -5 as -**0.05 after LeadChar = "*", 123456 as 234.56). In a program with LeadChar and no Format, once a
  // LeadChar has run: the sign and the digits filled up to 3 places for a Byte, 5 for an
  // Integer or a Word, 10 for a Long (-**5 for the Integer -5).
  std::string IntText(std::int64_t v, Ty w) const {
    if (!formatted_ && !fill_) return std::to_string(v);
    if (!formatted_) {
      const std::string digits = std::to_string(v < 0 ? -v : v);
      const size_t places = TyBytes(w) == 1 ? 3 : (TyBytes(w) == 2 ? 5 : 10);
      return (v < 0 ? "-" : "") + std::string(places > digits.size() ? places - digits.size() : 0, fill_) + digits;
    }
    std::uint64_t m = static_cast<std::uint64_t>(v < 0 ? -v : v);
    std::string frac;
    if (decimals_ > 0) {
      std::uint64_t scale = 1;
      for (int k = 0; k < decimals_; ++k) scale *= 10;
      const std::string digits = std::to_string(m % scale);
      frac = "." + std::string(static_cast<size_t>(decimals_) - digits.size(), '0') + digits;
      m /= scale;
    }
    std::string whole = std::to_string(m);
    // (no places: the whole part as it is, unfilled)
    const size_t places = places_count_ == 0 ? whole.size() : static_cast<size_t>(places_count_);
    if (whole.size() > places) whole = whole.substr(whole.size() - places);
    const std::string fill = fill_ && whole.size() < places ? std::string(places - whole.size(), fill_) : "";
    return (v < 0 ? "-" : "") + fill + whole + frac;
  }

  // A Float's text; a program that sets the number format has none (the formatted float
  // text is not modelled).
  std::string FloatTextHere(float f) {
    if (formats_) Fail("a Float's text in a program that sets the number format");
    return FloatText(f);
  }

  std::int64_t ByteArg(const ExprP& e) { return AssignValue(e, Ty::Byte).i; }

  std::string Text(const ExprP& e) override {
    switch (e->k) {
      case Expr::K::Text: return e->text;
      case Expr::K::Var:
      case Expr::K::Elem:
        if (p_.vars[e->var].ty == Ty::String) return Read(e->var, e->k == Expr::K::Elem ? e->a[0] : nullptr).s;
        return NumberText(e);
      case Expr::K::Bin:
        if (e->op == Op::Add) {
          // the terms from left to right: a Function in a later term may set the number
          // format the earlier ones were written without
          std::string t = Text(e->a[0]);
          return t + Text(e->a[1]);
        }
        return NumberText(e);
      case Expr::K::Builtin: break;
      default: return NumberText(e);
    }
    const std::string& f = e->text;
    if (f == "Str") return NumberText(e->a[0]);
    if (f == "Hex") {
      // two, four or eight upper-case digits by the type of the operands
      const PlaceValues pv = typing_.ReadPlace({e->a[0]}, Place::Print);
      const Ty w = typing_.OwnType(e->a[0], pv.span);
      if (w == Ty::Float) Fail("Hex of a Float");
      const Val v = ValueIn(e->a[0], Place::Print, w, pv.word);
      char buf[16];
      const int digits = 2 * TyBytes(w);
      std::snprintf(buf, sizeof buf, "%0*llX", digits,
                    static_cast<unsigned long long>(static_cast<std::uint64_t>(v.i) & ((1ull << (4 * digits)) - 1)));
      return buf;
    }
    if (f == "Chr") {
      const std::int64_t c = ByteArg(e->a[0]);
      if (c == 0) Fail("Chr(0) in a text");
      return std::string(1, static_cast<char>(c));
    }
    if (f == "UCase" || f == "LCase") {
      std::string t = Text(e->a[0]);
      for (char& c : t) {
        if (f == "UCase" && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (f == "LCase" && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      }
      return t;
    }
    const std::string t = Text(e->a[0]);
    if (f == "Left") return t.substr(0, static_cast<size_t>(std::min<std::int64_t>(ByteArg(e->a[1]), t.size())));
    if (f == "Right") {
      const std::int64_t n = ByteArg(e->a[1]);
      if (n > static_cast<std::int64_t>(t.size())) Fail("Right of more characters than the text has");
      return t.substr(t.size() - static_cast<size_t>(n));
    }
    if (f == "Mid") {
      const std::int64_t from = ByteArg(e->a[1]), n = ByteArg(e->a[2]);
      if (from < 1 || from > static_cast<std::int64_t>(t.size())) Fail("Mid from outside the text");
      return t.substr(static_cast<size_t>(from - 1), static_cast<size_t>(n));
    }
    Fail("no text of " + f);
  }

  // Texts compare byte by byte as unsigned numbers; a shorter text that is the start of
  // the longer one is the smaller.
  static int TextOrder(const std::string& a, const std::string& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
      const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
      if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  }

  // The value an assignment to a target of type x stores (docs: "Assignments").
  Val AssignValue(const ExprP& e, Ty x) override { return AssignValueAt(e, x, kSumLevel); }

  // `floor`: the lowest precedence level the text writes without parentheses there (the
  // right side of an assignment, an index: any; an argument: a sum), for the levels an
  // operand is wanted in.
  Val AssignValueAt(const ExprP& e, Ty x, int floor) {
    bool word = false;
    const Ty w = typing_.AssignType(e, x, &word);
    places_.push_back({Place::Assign, x, w, word, w == Ty::Float ? w : TopLevel(e, typing_.LevelType(e, x, Place::Assign), Place::Assign, floor)});
    const Val v = EvalIn(e, w);
    places_.pop_back();
    return Convert(v, w, x);
  }

  // A place's whole expression written in parentheses is a level of its own within it.
  Ty TopLevel(const ExprP& e, Ty worked, Place pl, int floor) {
    return ExprLevel(*e) < floor && worked != Ty::Float ? typing_.LevelType(e, worked, pl) : worked;
  }

  // The value of a place without a target (a comparison, a Print item, a selector) worked
  // in w.
  // `worked`: the type its operands are wanted in where another than w (String: w).
  Val ValueIn(const ExprP& e, Place pl, Ty w, bool word = false, Ty worked = Ty::String) {
    if (worked == Ty::String) worked = TopLevel(e, pl == Place::Compare ? typing_.LevelType(e, w, pl) : w, pl, kSumLevel);
    places_.push_back({pl, Ty::String, w, word, worked});
    const Val v = EvalIn(e, w);
    places_.pop_back();
    return v;
  }

  bool Compare(const Cmp& c) {
    if (IsText(c.l) || IsText(c.r)) {
      Val a, b;
      a.i = TextOrder(Text(c.l), Text(c.r));
      return Holds(a, b, Ty::Long, c.rel);
    }
    const PlaceValues pv = typing_.ReadPlace({c.l, c.r}, Place::Compare);
    const Ty w = Narrowest(pv.span);
    const Val a = ValueIn(c.l, Place::Compare, w, pv.word);
    const Val b = ValueIn(c.r, Place::Compare, w, pv.word);
    return Holds(a, b, w, c.rel);
  }

  static bool Holds(const Val& a, const Val& b, Ty w, Rel rel) {
    int order;
    if (w == Ty::Float)
      order = a.f < b.f ? -1 : (a.f > b.f ? 1 : 0);
    else
      order = a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
    switch (rel) {
      case Rel::Lt: return order < 0;
      case Rel::Le: return order <= 0;
      case Rel::Eq: return order == 0;
      case Rel::Ge: return order >= 0;
      case Rel::Gt: return order > 0;
      case Rel::Ne: return order != 0;
    }
    return false;
  }

  bool Holds(const Cond& c) override {
    for (size_t i = 0; i < c.terms.size(); ++i) {
      // (a Not in front of a comparison turns it over)
      const bool t = Compare(c.terms[i]) != c.terms[i].negated;
      if (i + 1 == c.terms.size()) return t;
      if (c.orJoin[i] && t) return true;
      if (!c.orJoin[i] && !t) return false;
    }
    return false;
  }

  // ------------------------------------------------------------------ statements

  // A Goto to a label of this block goes on from the label; one to a label further out
  // leaves the block.
  void RunBlock(const Block& b) override {
    for (size_t i = 0; i < b.size(); ++i) {
      try {
        Exec(b[i]);
      } catch (const GotoSignal& g) {
        size_t at = 0;
        while (at < b.size() && !(b[at].k == Stmt::K::Label && b[at].word == g.label)) ++at;
        if (at == b.size()) throw;
        i = at;
      }
    }
  }

  void Store(const Stmt& s, const Val& v) {
    Val& c = Cell(s.var, s.index);
    c = v;
    c.set = true;
  }

  void Exec(const Stmt& s) {
    const int outer = cur_;
    if (++steps_ > budget_) {
      // the statement that holds this one ran too long, or this one where none holds it
      if (outer < 0) cur_ = s.id;
      Fail("runs too long");
    }
    cur_ = s.id;
    // A Function's result is the Return that ran last where nothing ran after it (the end
    // of the Function, or an Exit Function, follows it).
    if (!frames_.empty() && s.k != Stmt::K::Return && s.k != Stmt::K::Exit && s.k != Stmt::K::Label)
      frames_.back().fresh = false;
    const Var* target = s.var >= 0 ? &p_.vars[s.var] : nullptr;
    switch (s.k) {
      case Stmt::K::Assign: {
        if (target->ty == Ty::String) {
          // the whole text first (its terms, and the Functions they call, read the target
          // as it was), then cut to the declared length
          Val v;
          v.s = Text(s.value);
          if (v.s.size() > static_cast<size_t>(target->len)) v.s.resize(static_cast<size_t>(target->len));
          Store(s, v);
        } else if (target->ty == Ty::Bit) {
          const Val v = AssignValueAt(s.value, Ty::Byte, 0);
          if (v.i > 1) Fail("a Bit set to " + std::to_string(v.i));
          Store(s, v);
        } else {
          Store(s, AssignValueAt(s.value, target->ty, 0));
        }
        break;
      }
      case Stmt::K::If: {
        size_t i = 0;
        for (; i < s.conds.size(); ++i)
          if (Holds(s.conds[i])) break;
        if (i < s.blocks.size()) RunBlock(s.blocks[i]);
        break;
      }
      case Stmt::K::While:
        while (Holds(s.conds[0])) {
          try {
            RunBlock(s.blocks[0]);
          } catch (const ExitSignal& x) {
            if (x.word != "While") throw;
            break;
          }
          cur_ = s.id;
          if (++steps_ > budget_) Fail("runs too long");
        }
        break;
      case Stmt::K::For: RunFor(s); break;
      case Stmt::K::Select: RunSelect(s); break;
      case Stmt::K::Incr:
      case Stmt::K::Decr: {
        Val& c = Cell(s.var, s.index);
        if (!c.set) Fail(target->name + " stepped before it is set");
        c.i = Wrap(c.i + (s.k == Stmt::K::Incr ? 1 : -1), target->ty);
        break;
      }
      case Stmt::K::Print: RunPrint(s); break;
      case Stmt::K::CallSub: CallProc(s.proc, s.args); break;
      case Stmt::K::Return: {
        if (frames_.empty()) Fail("Return outside a Function");
        frames_.back().result = AssignValue(s.value, returnType_.back());
        frames_.back().fresh = true;
        break;
      }
      case Stmt::K::WriteEE: {
        // the value keeps its own type: its bytes from the address up, lowest first
        const std::int64_t a = AssignValue(s.index, Ty::Word).i;
        const PlaceValues pv = typing_.ReadPlace({s.value}, Place::Print);
        const Ty w = typing_.OwnType(s.value, pv.span);
        if (w == Ty::Float) Fail("WriteEE of a Float");
        const std::int64_t v = ValueIn(s.value, Place::Print, w, pv.word).i;
        for (int k = 0; k < TyBytes(w); ++k) {
          const std::int64_t at = a + k;
          if (at < 0 || at >= static_cast<std::int64_t>(eeprom_.size())) Fail("WriteEE beyond the EEPROM");
          eeprom_[static_cast<size_t>(at)] = static_cast<std::uint8_t>(v >> (8 * k));
          eepromSet_[static_cast<size_t>(at)] = true;
        }
        break;
      }
      case Stmt::K::Shift:
      case Stmt::K::Rotate: {
        // (a count worked out first, the variable read after it)
        const std::int64_t count = s.value ? ByteArg(s.value) : s.count;
        Val& c = Cell(s.var, nullptr);
        if (!c.set) Fail(target->name + " shifted before it is set");
        c.i = ShiftValue(s.k == Stmt::K::Shift, s.word == "left", c.i, count, target->ty);
        break;
      }
      case Stmt::K::Format:
        places_count_ = static_cast<int>(s.from ? ByteArg(s.from) : s.count);
        decimals_ = s.from ? static_cast<int>(ByteArg(s.to)) : s.decimals;
        // (a number's text of a few places: the check keeps Print's output short)
        if (places_count_ > 10 || decimals_ > 6) Fail("a Format wider than the check writes");
        break;
      case Stmt::K::LeadChar: fill_ = s.word.empty() ? 0 : s.word[0]; break;
      case Stmt::K::HandlerOn: {
        // how often the handler runs depends on time: its counter is not compared
        Val zero;
        zero.set = true;
        Store(s, zero);
        handler_ = s.proc;
        counter_ = s.var;
        break;
      }
      case Stmt::K::HandlerWait: break;
      default:
        if (!forms_.Exec(s)) Fail(std::string("no model of ") + StatementLine(p_, s));
        break;
    }
    cur_ = outer;
  }

  void RunFor(const Stmt& s) {
    const Var& v = p_.vars[s.var];
    Store(s, AssignValueAt(s.from, v.ty, 0));
    // The end is worked in the type that holds it and the counter, as If W <= End
    // compares them, and brought into the counter's range.
    Span counter;
    counter.AddType(v.ty);
    const PlaceValues pv = typing_.ReadPlace({s.to}, Place::Compare, counter);
    Span sp = pv.span;
    sp.Add(counter);
    const Ty w = Narrowest(sp);
    const bool word = pv.word;
    std::int64_t end;
    if (w == Ty::Float) {
      // a Float end is converted as a Float variable is (its whole part's low bytes)
      end = Convert(ValueIn(s.to, Place::Compare, w, word), Ty::Float, v.ty).i;
    } else {
      end = std::clamp(ValueIn(s.to, Place::Compare, w, word).i, MinOf(v.ty), MaxOf(v.ty));
    }
    Val& c = Cell(s.var, nullptr);
    if (s.step > 0 ? c.i > end : c.i < end) Fail("a For loop whose start is past its end");
    for (;;) {
      const std::int64_t before = Cell(s.var, nullptr).i;
      try {
        RunBlock(s.blocks[0]);
      } catch (const ExitSignal& x) {
        // left where it stood
        if (x.word != "For") throw;
        break;
      }
      cur_ = s.id;
      if (++steps_ > budget_) Fail("runs too long");
      Val& cc = Cell(s.var, nullptr);
      if (!cc.set || cc.i != before) Fail("the counter changed inside its loop");
      const std::int64_t next = cc.i + s.step;
      if (next < MinOf(v.ty) || next > MaxOf(v.ty) || (s.step > 0 ? next > end : next < end)) {
        // What the counter holds after its last pass is not said anywhere.
        cc.set = false;
        break;
      }
      cc.i = next;
    }
  }

  void RunSelect(const Stmt& s) {
    if (IsText(s.value)) return RunTextSelect(s);
    const SelectTyping st = TypeSelect(typing_, s);
    const Ty w = st.worked;
    auto in = [&](const ExprP& e) { return ValueIn(e, Place::Compare, w, st.valueWord.at(e.get())); };
    const Val sel = ValueIn(s.value, Place::Compare, w, st.selectorWord);
    for (const CaseArm& arm : s.arms) {
      bool match = false;
      switch (arm.kind) {
        case CaseArm::Kind::Values:
          for (const ExprP& e : arm.values) match = match || Holds(sel, in(e), w, Rel::Eq);
          break;
        case CaseArm::Kind::Range:
          match = Holds(sel, in(arm.values[0]), w, Rel::Ge) && Holds(sel, in(arm.values[1]), w, Rel::Le);
          break;
        case CaseArm::Kind::Relation: match = Holds(sel, in(arm.values[0]), w, arm.rel); break;
      }
      if (match) {
        RunBlock(arm.body);
        return;
      }
    }
    if (s.hasElse) RunBlock(s.elseBody);
  }

  // A text selector: each Case compares texts as a text comparison does.
  void RunTextSelect(const Stmt& s) {
    const std::string sel = Text(s.value);
    auto holds = [&](const ExprP& e, Rel rel) {
      Val a, b;
      a.i = TextOrder(sel, Text(e));
      return Holds(a, b, Ty::Long, rel);
    };
    for (const CaseArm& arm : s.arms) {
      bool match = false;
      switch (arm.kind) {
        case CaseArm::Kind::Values:
          for (const ExprP& e : arm.values) match = match || holds(e, Rel::Eq);
          break;
        case CaseArm::Kind::Range: match = holds(arm.values[0], Rel::Ge) && holds(arm.values[1], Rel::Le); break;
        case CaseArm::Kind::Relation: match = holds(arm.values[0], arm.rel); break;
      }
      if (match) {
        RunBlock(arm.body);
        return;
      }
    }
    if (s.hasElse) RunBlock(s.elseBody);
  }

  void RunPrint(const Stmt& s) {
    if (!p_.chip.hasUart) Fail("Print on a chip without a UART");
    for (const PrintItem& it : s.items) {
      if (it.e->k == Expr::K::Builtin && it.e->text == "Chr") {
        uart_ += static_cast<char>(ByteArg(it.e->a[0]));
      } else if (IsText(it.e)) {
        uart_ += Text(it.e);
      } else {
        const PlaceValues pv = typing_.ReadPlace({it.e}, Place::Print);
        const Ty w = typing_.OwnType(it.e, pv.span);
        const Val v = ValueIn(it.e, Place::Print, w, pv.word);
        uart_ += w == Ty::Float ? FloatTextHere(v.f) : IntText(v.i, w);
      }
      if (!it.semicolon) uart_ += "\r\n";
    }
    if (uart_.size() > 3000) Fail("prints too much");
    if (s.items.empty()) uart_ += "\r\n";
  }

  Val CallProc(int proc, const std::vector<ExprP>& args) {
    const Proc& pr = p_.procs[proc];
    Frame f;
    for (size_t i = 0; i < pr.params.size(); ++i) {
      const Var& pv = p_.vars[pr.params[i]];
      if (pv.ty == Ty::String) {
        // a copy of the argument's text, at most the parameter's length
        Val v;
        v.set = true;
        v.s = Text(args[i]);
        if (v.s.size() > static_cast<size_t>(pv.len)) v.s.resize(static_cast<size_t>(pv.len));
        f.vars[pr.params[i]] = {v};
        continue;
      }
      Val v = AssignValue(args[i], pv.ty == Ty::Bit ? Ty::Byte : pv.ty);
      f.vars[pr.params[i]] = {v};
    }
    if (frames_.size() > 8) Fail("calls nested too deep");
    frames_.push_back(std::move(f));
    returnType_.push_back(pr.result);
    try {
      RunBlock(pr.body);
    } catch (const ExitSignal& x) {
      if (x.word != (pr.isFunction ? "Function" : "Sub")) throw;
    }
    Val r = frames_.back().result;
    const bool fresh = frames_.back().fresh;
    frames_.pop_back();
    returnType_.pop_back();
    if (pr.isFunction && (!r.set || !fresh)) Fail(pr.name + " ends without a Return right before");
    return r;
  }

  const Program& p_;
  Typing typing_;
  std::uint64_t budget_;
  std::uint64_t steps_ = 0;
  int cur_ = -1;
  std::vector<std::vector<Val>> globals_;
  std::vector<Frame> frames_;
  std::vector<Ty> returnType_;
  struct PlaceCtx {
    Place kind;
    Ty target;  // String: none
    Ty w;
    bool word = false;  // its four-digit &H constants from &H8000 on are Words
    Ty worked = Ty::Byte;  // the type the level being worked out is worked in (Typing::LevelType)
  };
  std::vector<PlaceCtx> places_;
  std::vector<std::uint8_t> eeprom_;
  std::vector<bool> eepromSet_;
  std::string uart_;
  FormsModel forms_{p_, *this};
  // The number format: places (0: the whole part unfilled), decimals and the fill character.
  int places_count_ = 0;
  int decimals_ = 0;
  char fill_ = 0;
  // The String variable a text assignment is writing, and the call depth it runs at.
  static constexpr std::uint64_t kHandlerSteps = 100;
  int handler_ = -1;  // the interrupt handler, once started
  int counter_ = -1;  // its counter of runs
  bool formats_ = false;    // the program holds a Format or LeadChar
  bool formatted_ = false;  // the program holds a Format that gives places
};

}  // namespace

ModelResult RunModel(const Program& p, std::uint64_t budget) {
  if (p.mustRefuse >= 0) {
    // a program the compiler must refuse leaves nothing to compare
    ModelResult r;
    r.ok = true;
    return r;
  }
  try {
    Lint(p).Run();
  } catch (const Open& o) {
    ModelResult r;
    r.badStmt = o.stmt;
    r.why = "refused by rule: " + o.why;
    return r;
  }
  return Machine(p, budget).Run();
}

std::string FloatText(float f, int decimals) {
  if (std::isnan(f) || std::isinf(f)) return "Err";
  decimals = std::clamp(decimals, 0, 6);
  std::string zeros(static_cast<size_t>(decimals), '0');
  if (f == 0 || std::fabs(f) < FLT_MIN) return std::string(" 0") + (decimals ? "." + zeros : "") + "E+00";
  // The exact decimal expansion of the float (every float has fewer than 120 significant
  // digits), rounded to 1 + decimals digits, a half away from zero.
  char buf[256];
  std::snprintf(buf, sizeof buf, "%.120e", std::fabs(static_cast<double>(f)));
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  int exp10 = std::atoi(p + 1);
  std::string kept = digits.substr(0, static_cast<size_t>(1 + decimals));
  if (digits[static_cast<size_t>(1 + decimals)] >= '5') {
    int k = static_cast<int>(kept.size()) - 1;
    for (; k >= 0; --k) {
      if (kept[static_cast<size_t>(k)] == '9') {
        kept[static_cast<size_t>(k)] = '0';
      } else {
        ++kept[static_cast<size_t>(k)];
        break;
      }
    }
    if (k < 0) {
      kept = "1" + kept.substr(0, kept.size() - 1);
      ++exp10;
    }
  }
  std::string t = f < 0 ? "-" : " ";
  t += kept.substr(0, 1);
  if (decimals) t += "." + kept.substr(1);
  char e[16];
  std::snprintf(e, sizeof e, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
  return t + e;
}

}  // namespace qbc::random_programs
