#include "tests/random/random_generator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "tests/random/random_gen_forms.h"
#include "tests/random/random_gen_host.h"
#include "tests/random/random_model.h"

namespace qbc::random_programs {

ExprP MakeE(Expr e) { return std::make_shared<const Expr>(std::move(e)); }

ExprP NumE(std::int64_t v, Notation n) {
  Expr e;
  e.k = Expr::K::Num;
  e.num = v;
  e.nota = n;
  return MakeE(std::move(e));
}

ExprP VarE(int var) {
  Expr e;
  e.k = Expr::K::Var;
  e.var = var;
  return MakeE(std::move(e));
}

ExprP Unary(Expr::K k, ExprP a) {
  // the Long range's bottom (&H80000000, 32-digit &B) negated is 2147483648, which fits no
  // integer type and is refused: it stays as it is
  if (k == Expr::K::Neg && a->k == Expr::K::Num && a->num == -2147483648LL) return a;
  Expr e;
  e.k = k;
  e.a = {std::move(a)};
  return MakeE(std::move(e));
}

ExprP BinE(Op op, ExprP a, ExprP b) {
  Expr e;
  e.k = Expr::K::Bin;
  e.op = op;
  e.a = {std::move(a), std::move(b)};
  return MakeE(std::move(e));
}

namespace {

class Generator : public GenHost {
 public:
  Generator(std::uint64_t seed, const Chip& chip, const GenOptions& o) : r_(seed), o_(o) {
    p_.chip = chip;
    p_.seed = seed;
    // made smaller after a program that did not fit the chip (GenOptions::fit)
    if (o_.fit > 0) {
      o_.depth = std::max(0, o_.depth - o_.fit);
      o_.exprDepth = std::max(1, o_.exprDepth - o_.fit);
      if (o_.fit >= 2) {
        o_.strings = false;
        o_.arrays = false;
        o_.procs = false;
        o_.handlers = 0;
      }
    }
    // the float core and its text take most of 4 KB of flash
    if (chip.flash <= 4096) o_.floats = false;
    // Some programs set the number format (Format, LeadChar): they have no Floats, whose
    // formatted text the model does not write.
    format_ = r_.Chance(15);
    // Some programs have a Timer0 handler whose body is generated too: they set no number
    // format, which would reach the handler's texts at any time.
    handler_ = r_.Chance(o_.handlers);
    if (handler_) format_ = false;
    if (format_) o_.floats = false;
    // The hardware stack where SRAM is scarce (the runner gives a program what qbc asks),
    // and blocks one deep and shorter expressions in 2 KB of flash.
    if (chip.sram < 256) p_.stack = 24;
    if (chip.flash <= 2048) {
      o_.depth = std::min(o_.depth, 1);
      o_.exprDepth = std::min(o_.exprDepth, 2);
    }
    // Beyond 128 KB of flash the procedures, the library and the texts may lie past 64 KB
    // (RAMPZ) or past 128 KB (EIND, return addresses of three bytes that are not 0).
    if (chip.flash > 131072 && r_.Chance(60)) p_.farCode = r_.Chance(50) ? 0x8100 : 0x10100;
  }

  Rng& R() override { return r_; }
  Program& P() override { return p_; }
  const GenOptions& Options() const override { return o_; }
  bool InFunction(const Scope& sc) const override { return sc.proc >= 0 && p_.procs[sc.proc].isFunction; }

  Program Build() {
    Declare();
    forms_.Declare();
    if (handler_) DeclareHandler();
    for (size_t i = 0; i < p_.procs.size(); ++i) FillProc(static_cast<int>(i));
    Scope top;
    // Every global starts with a value of its own: the chip's SRAM is not cleared.
    for (size_t v = 0; v < p_.vars.size(); ++v) {
      if (p_.vars[v].proc >= 0 || p_.vars[v].handler || p_.vars[v].flash) continue;
      const int n = std::max(1, p_.vars[v].count);
      for (int k = 0; k < n; ++k) {
        p_.main.push_back(InitOf(static_cast<int>(v), p_.vars[v].count ? k : -1));
        p_.main.back().init = true;
      }
    }
    if (handler_) {
      Stmt on = NewStmt(Stmt::K::HandlerOn, top);
      on.var = counter_;
      on.proc = static_cast<int>(p_.procs.size()) - 1;
      on.pinned = true;
      p_.main.push_back(on);
    }
    // The first EEPROM bytes get values of their own (the chip's EEPROM starts erased);
    // the handler, which writes and reads bytes of its own, is running by then.
    FillEeprom(p_.main, top, 0);
    // Sized to the chip: about one statement for every 800 bytes of flash, at most 20 (and
    // half as many each time the program was made smaller to fit it).
    const int statements =
        o_.statements > 0 ? o_.statements : std::max(1, std::clamp(p_.chip.flash / 800, 4, 20) >> o_.fit);
    for (int i = 0; i < statements; ++i) AddStatement(p_.main, top);
    if (handler_) {
      // however short the main program, the handler runs a few times
      Stmt wait = NewStmt(Stmt::K::HandlerWait, top);
      wait.var = counter_;
      wait.count = 3;
      wait.pinned = true;
      p_.main.push_back(wait);
    }
    Settle();
    if (o_.floats && r_.Chance(3))
      Refusal();
    else if (r_.Chance(15))
      forms_.Refusal();
    return p_;
  }

  // A bit operation with a Float operand, which the docs refuse ("Unsupported
  // operation!"), put somewhere in the main program.
  void Refusal() {
    std::vector<int> floats, ints;
    for (int v : Visible(Scope{}, false)) (p_.vars[v].ty == Ty::Float ? floats : ints).push_back(v);
    if (floats.empty() || ints.empty()) return;
    Stmt s = NewStmt(Stmt::K::Assign, Scope{});
    s.var = r_.Pick(r_.Chance(50) ? floats : ints);
    static const std::vector<Op> ops = {Op::And, Op::Or, Op::Xor};
    ExprP f = VarE(r_.Pick(floats));
    ExprP other = r_.Chance(50) ? VarE(r_.Pick(floats)) : (r_.Chance(50) ? VarE(r_.Pick(ints)) : NumE(3));
    s.value = r_.Chance(15) ? Unary(Expr::K::Not, f) : (r_.Chance(50) ? BinE(r_.Pick(ops), f, other) : BinE(r_.Pick(ops), other, f));
    p_.mustRefuse = s.id;
    p_.refusal = "a bit operation with a Float operand";
    const size_t at = static_cast<size_t>(r_.Below(static_cast<int>(p_.main.size()) + 1));
    p_.main.insert(p_.main.begin() + static_cast<std::ptrdiff_t>(at), s);
  }

 private:
  // ------------------------------------------------------------------ declarations

  int AddVar(const std::string& prefix, Ty t, int count, int proc, bool param) override {
    Var v;
    v.name = prefix + std::to_string(++names_);
    v.ty = t;
    v.count = count;
    v.proc = proc;
    v.param = param;
    p_.vars.push_back(v);
    return static_cast<int>(p_.vars.size()) - 1;
  }

  static std::string Letter(Ty t) {
    switch (t) {
      case Ty::Bit: return "t";
      case Ty::Byte: return "b";
      case Ty::Integer: return "i";
      case Ty::Word: return "w";
      case Ty::Long: return "l";
      case Ty::Float: return "f";
      case Ty::String: return "s";
    }
    return "x";
  }

  int StringVar(const std::string& prefix, int count, int proc, bool param) {
    const int v = AddVar(prefix, Ty::String, count, proc, param);
    static const std::vector<int> lengths = {1, 2, 3, 5, 8, 10, 12, 20};
    p_.vars[v].len = r_.Pick(lengths);
    return v;
  }

  std::vector<Ty> NumericTypes() const {
    std::vector<Ty> t = {Ty::Byte, Ty::Integer, Ty::Word, Ty::Long};
    if (o_.floats) t.push_back(Ty::Float);
    return t;
  }

  void Declare() {
    const bool small = p_.chip.sram < 512 || o_.fit > 0;
    for (Ty t : NumericTypes()) {
      const int scalars = 1 + r_.Below(small ? 2 : 3);
      for (int k = 0; k < scalars; ++k) AddVar("V" + Letter(t), t, 0, -1, false);
      if (r_.Chance(small ? 30 : 60) && o_.arrays) AddVar("A" + Letter(t), t, 2 + r_.Below(small ? 3 : 5), -1, false);
    }
    for (int k = r_.Below(3); k > 0; --k) AddVar("Vt", Ty::Bit, 0, -1, false);
    if (o_.strings) {
      for (int k = 1 + r_.Below(small ? 2 : 3); k > 0; --k) StringVar("Vs", 0, -1, false);
      if (r_.Chance(small ? 20 : 50) && o_.arrays) StringVar("As", 2 + r_.Below(2), -1, false);
    }
    for (int k = 0; k < 3; ++k) {
      ConstDecl c;
      c.name = "Cn" + std::to_string(++names_);
      if (o_.floats && r_.Chance(25)) {
        c.real = true;
        RealValue(c.realValue, c.spelling);
      } else {
        c.num = ConstValue();
        if (r_.Chance(20)) c.num = -c.num;
        c.spelling = std::to_string(c.num);
        if (c.num >= 0 && c.num <= 0xFFFF && r_.Chance(30)) {
          char buf[24];
          std::snprintf(buf, sizeof buf, "&H%llX", static_cast<unsigned long long>(c.num));
          c.spelling = buf;
          // four hexadecimal digits are a 16-bit two's complement number
          if (c.num >= 0x8000) c.num -= 0x10000;
        }
      }
      p_.consts.push_back(c);
    }
    if (!o_.procs) return;
    const int procs = r_.Below(small ? 2 : 3);
    for (int k = 0; k < procs; ++k) {
      Proc pr;
      pr.isFunction = r_.Chance(50);
      pr.confined = handler_ && r_.Chance(60);
      pr.name = (pr.isFunction ? "Fn" : "Sb") + std::to_string(++names_);
      const std::vector<Ty> types = NumericTypes();
      if (pr.isFunction) pr.result = r_.Pick(types);
      p_.procs.push_back(pr);
      const int pi = static_cast<int>(p_.procs.size()) - 1;
      for (int n = r_.Below(4); n > 0; --n) {
        if (o_.strings && r_.Chance(12)) {
          p_.procs[pi].params.push_back(StringVar("Ps", 0, pi, true));
          continue;
        }
        const Ty t = r_.Chance(8) ? Ty::Bit : r_.Pick(types);
        p_.procs[pi].params.push_back(AddVar("P" + Letter(t), t, 0, pi, true));
      }
      DrawLocals(pi, 15);
    }
  }

  // Up to two Locals of a procedure, a text among them in `text` cases of a hundred.
  void DrawLocals(int pi, int text) {
    const std::vector<Ty> types = NumericTypes();
    for (int n = r_.Below(3); n > 0; --n) {
      if (o_.strings && r_.Chance(text)) {
        p_.procs[pi].locals.push_back(StringVar("Ks", 0, pi, false));
        continue;
      }
      const Ty t = r_.Pick(types);
      p_.procs[pi].locals.push_back(AddVar("K" + Letter(t), t, 0, pi, false));
    }
  }

  // The Timer0 overflow handler, the last procedure: globals of its own and a counter of
  // its runs, Locals, a save level (a minimum: the handler keeps what it changes).
  void DeclareHandler() {
    Proc h;
    h.name = "Ovf0";
    h.isHandler = true;
    static const std::vector<std::string> saves = {"", "0", "1", "2", "3", "4", "All"};
    h.save = r_.Pick(saves);
    h.rearm = r_.Below(129);  // every 1,024 to 2,048 cycles
    p_.procs.push_back(h);
    const int hi = static_cast<int>(p_.procs.size()) - 1;
    counter_ = AddVar("Hn", Ty::Word, 0, -1, false);
    std::vector<int> own = {counter_};
    const std::vector<Ty> types = NumericTypes();
    for (int n = 1 + r_.Below(3); n > 0; --n) {
      const Ty t = r_.Chance(10) ? Ty::Bit : r_.Pick(types);
      own.push_back(AddVar("H" + Letter(t), t, 0, -1, false));
    }
    if (o_.arrays && r_.Chance(30)) {
      const Ty t = r_.Pick(types);
      own.push_back(AddVar("Ha" + Letter(t), t, 2 + r_.Below(3), -1, false));
    }
    if (o_.strings && r_.Chance(50)) own.push_back(StringVar("Hs", 0, -1, false));
    for (int v : own) p_.vars[v].handler = true;
    DrawLocals(hi, 25);
  }

  // Each run counts itself and sets every variable of the handler first, so that after any
  // number of runs they hold what one run leaves.
  void FillHandler(int hi) {
    Scope sc;
    sc.proc = hi;
    sc.depth = 1;
    Block body;
    Stmt count = NewStmt(Stmt::K::Incr, sc);
    count.var = counter_;
    count.pinned = true;
    body.push_back(count);
    for (size_t v = 0; v < p_.vars.size(); ++v) {
      if (!p_.vars[v].handler || static_cast<int>(v) == counter_) continue;
      const int n = std::max(1, p_.vars[v].count);
      for (int k = 0; k < n; ++k) {
        body.push_back(InitOf(static_cast<int>(v), p_.vars[v].count ? k : -1));
        body.back().init = true;
      }
    }
    for (int v : p_.procs[hi].locals) {
      body.push_back(InitOf(v, -1));
      body.back().init = true;
    }
    FillEeprom(body, sc, kEeBytes);
    const int n = 1 + r_.Below(4);
    for (int i = 0; i < n; ++i) AddStatement(body, sc);
    p_.procs[hi].body = std::move(body);
  }

  void FillProc(int pi) {
    if (p_.procs[pi].isHandler) return FillHandler(pi);
    Scope sc;
    sc.proc = pi;
    sc.depth = 1;
    Block body;
    for (int v : p_.procs[pi].locals) {
      body.push_back(InitOf(v, -1));
      body.back().init = true;
    }
    const int n = 1 + r_.Below(4);
    for (int i = 0; i < n; ++i) AddStatement(body, sc);
    if (p_.procs[pi].isFunction) {
      Stmt s = NewStmt(Stmt::K::Return, sc);
      s.value = Place(Ex(sc, o_.exprDepth), p_.procs[pi].result == Ty::Float);
      body.push_back(s);
    }
    p_.procs[pi].body = std::move(body);
  }

  // ------------------------------------------------------------------ constants

  std::int64_t ConstValue() override {
    static const std::vector<std::int64_t> small = {0, 1, 2, 3, 5, 7, 10, 13, 16, 100};
    static const std::vector<std::int64_t> byte_edge = {127, 128, 200, 254, 255};
    static const std::vector<std::int64_t> word = {256, 300, 1000, 4095, 12345, 32767, 32768, 40000, 65535};
    static const std::vector<std::int64_t> wide = {65536, 70000, 100000, 1000000, 16777216, 16777217, 2147483647};
    switch (r_.Weighted({40, 15, 20, 10, 15})) {
      case 0: return r_.Pick(small);
      case 1: return r_.Pick(byte_edge);
      case 2: return r_.Pick(word);
      case 3: return r_.Pick(wide);
      default: {
        const int bits = 1 + r_.Below(31);
        return r_.Range(0, (std::int64_t{1} << bits) - 1);
      }
    }
  }

  void RealValue(float& value, std::string& spelling) {
    static const std::vector<std::string> spellings = {"0.5",  "1.5",   "2.25",  "0.1",    "3.75",  "100.0",
                                                       "0.001", "1000.5", "12.125", "65536.0", "1.0E6", "2.5E-3",
                                                       "7.0",  "0.3",   "123.456"};
    spelling = r_.Pick(spellings);
    value = std::strtof(spelling.c_str(), nullptr);
  }

  ExprP Constant() override {
    if (r_.Chance(4)) return forms_.EdgeConstant();
    if (r_.Chance(12)) {
      const int c = r_.Below(static_cast<int>(p_.consts.size()));
      const ConstDecl& d = p_.consts[static_cast<size_t>(c)];
      if (d.real && intOnly_) return NumE(r_.Below(10));
      Expr e;
      e.nota = Notation::Named;
      e.text = d.name;
      // A constant is the value it spells: 65536.0 is the number 65536, not a Float.
      if (d.real && d.realValue == std::trunc(d.realValue) && std::fabs(d.realValue) < 2e9) {
        e.k = Expr::K::Num;
        e.num = static_cast<std::int64_t>(d.realValue);
      } else if (d.real) {
        e.k = Expr::K::Real;
        e.real = d.realValue;
        e.text = d.name;
      } else {
        e.k = Expr::K::Num;
        e.num = d.num;
      }
      return MakeE(std::move(e));
    }
    if (o_.floats && !intOnly_ && r_.Chance(10)) {
      Expr e;
      e.k = Expr::K::Real;
      RealValue(e.real, e.text);
      ExprP x = MakeE(std::move(e));
      return r_.Chance(20) ? Unary(Expr::K::Neg, x) : x;
    }
    std::int64_t v = ConstValue();
    Notation n = Notation::Dec;
    const int pick = r_.Below(100);
    if (pick < 15) {
      // &H with up to four digits is a 16-bit two's complement number (&HFFFF is -1),
      // with five to eight a 32-bit one.
      n = Notation::Hex;
      if (r_.Chance(20)) v = r_.Chance(50) ? r_.Range(0x8000, 0xFFFF) : r_.Range(0x80000000LL, 0xFFFFFFFFLL);
      if (v >= 0x8000 && v <= 0xFFFF) v -= 0x10000;
      if (v >= 0x80000000LL) v -= 0x100000000LL;
    } else if (pick < 22 && v <= 0xFFFF) {
      n = Notation::Bin;
    }
    ExprP x = NumE(v, n);
    return r_.Chance(18) ? Unary(Expr::K::Neg, x) : x;
  }

  // ------------------------------------------------------------------ expressions

  std::vector<int> Visible(const Scope& sc, bool arrays) const override {
    std::vector<int> out;
    for (size_t i = 0; i < p_.vars.size(); ++i) {
      const Var& v = p_.vars[i];
      if (v.ty == Ty::String) continue;
      if (intOnly_ && v.ty == Ty::Float) continue;
      if ((v.count > 0) != arrays) continue;
      if (v.proc >= 0 && v.proc != sc.proc) continue;
      if (v.proc < 0 && !SeesGlobal(sc, static_cast<int>(i))) continue;
      if (v.name.rfind("Gd", 0) == 0) continue;
      if (v.ty == Ty::Bit && !bits_) continue;
      out.push_back(static_cast<int>(i));
    }
    return out;
  }

  ExprP Index(const Scope& sc, int count) override {
    if (r_.Chance(55)) return NumE(r_.Below(count));
    std::vector<int> ints;
    for (int v : Visible(sc, false))
      if (IsInteger(p_.vars[v].ty) && p_.vars[v].ty != Ty::Bit) ints.push_back(v);
    if (ints.empty()) return NumE(0);
    return BinE(Op::Mod, VarE(r_.Pick(ints)), NumE(count));
  }

  ExprP Leaf(const Scope& sc) override {
    if (r_.Chance(8))
      if (ExprP e = forms_.Leaf(sc, intOnly_)) return e;
    const std::vector<int> scalars = Visible(sc, false);
    const std::vector<int> arrays = Visible(sc, true);
    const int pick = r_.Weighted({50, arrays.empty() ? 0 : 12, 38});
    if (pick == 0 && !scalars.empty()) return VarE(r_.Pick(scalars));
    if (pick == 1) {
      const int a = r_.Pick(arrays);
      Expr e;
      e.k = Expr::K::Elem;
      e.var = a;
      e.a = {Index(sc, p_.vars[a].count)};
      return MakeE(std::move(e));
    }
    return Constant();
  }

  // The globals a statement reads and writes: the handler its own, a confined procedure
  // none, the others the program's (the handler's counter none).
  bool SeesGlobal(const Scope& sc, int v) const {
    if (v == counter_) return false;
    if (sc.proc < 0) return !p_.vars[v].handler;
    const Proc& pr = p_.procs[sc.proc];
    return !pr.confined && p_.vars[v].handler == pr.isHandler;
  }

  bool Sees(const Scope& sc, int v) const override {
    const int proc = p_.vars[v].proc;
    return proc >= 0 ? proc == sc.proc : SeesGlobal(sc, v);
  }

  // The handler and what it calls: confined to their own variables.
  bool Confined(const Scope& sc) const override {
    return sc.proc >= 0 && (p_.procs[sc.proc].isHandler || p_.procs[sc.proc].confined);
  }

  // A statement that changes nothing but its procedure's own variables: in a Function or
  // in the handler's reach.
  bool Closed(const Scope& sc) const { return Confined(sc) || (sc.proc >= 0 && p_.procs[sc.proc].isFunction); }

  bool InHandler(const Scope& sc) const { return sc.proc >= 0 && p_.procs[sc.proc].isHandler; }

  // Where ReadEE may stand: the main program's bytes never change in a confined procedure
  // (the handler may call it while the main program writes them).
  bool OwnEeprom(const Scope& sc) const { return InHandler(sc) || !Confined(sc); }

  // The Functions a statement may call: those declared before the procedure it is in
  // (no recursion), never the handler; in the handler's reach the confined ones.
  std::vector<int> Callable(const Scope& sc, bool functions) const override {
    std::vector<int> out;
    const int limit = sc.proc < 0 ? static_cast<int>(p_.procs.size()) : sc.proc;
    for (int i = 0; i < limit; ++i) {
      if (p_.procs[i].isHandler || (Confined(sc) && !p_.procs[i].confined)) continue;
      if (p_.procs[i].isFunction == functions && !(functions && intOnly_ && p_.procs[i].result == Ty::Float))
        out.push_back(i);
    }
    return out;
  }

  std::vector<ExprP> ArgsFor(const Scope& sc, int proc, int depth) {
    std::vector<ExprP> args;
    for (int pv : p_.procs[proc].params) {
      const Ty t = p_.vars[pv].ty;
      if (t == Ty::String)
        args.push_back(TextSource(sc));
      else if (t == Ty::Bit)
        args.push_back(NumE(r_.Below(2)));
      else
        args.push_back(Place(Ex(sc, depth), t == Ty::Float));
    }
    return args;
  }

  ExprP CallOf(const Scope& sc, int fn) override {
    Expr e;
    e.k = Expr::K::Call;
    e.var = fn;
    e.a = ArgsFor(sc, fn, 1);
    return MakeE(std::move(e));
  }

  ExprP Ex(const Scope& sc, int depth) override {
    if (depth <= 0 || r_.Chance(35)) return Leaf(sc);
    const std::vector<int> fns = Callable(sc, true);
    switch (r_.Weighted({70, 6, 3, 10, fns.empty() ? 0 : 6})) {
      case 0: {
        static const std::vector<Op> ops = {Op::Add, Op::Sub, Op::Mul, Op::Div, Op::Mod, Op::And, Op::Or, Op::Xor};
        const Op op = ops[static_cast<size_t>(r_.Weighted({20, 18, 15, 12, 8, 8, 8, 6}))];
        ExprP a = Ex(sc, depth - 1);
        ExprP b = (op == Op::Div || op == Op::Mod) && r_.Chance(60) ? Divisor(sc) : Ex(sc, depth - 1);
        return BinE(op, a, b);
      }
      case 1: return Unary(Expr::K::Neg, Ex(sc, depth - 1));
      case 2: return Unary(Expr::K::Not, Ex(sc, depth - 1));
      case 3: return BuiltinE(sc, depth);
      default: {
        Expr e;
        e.k = Expr::K::Call;
        e.var = r_.Pick(fns);
        e.a = ArgsFor(sc, e.var, depth - 1);
        return MakeE(std::move(e));
      }
    }
  }

  ExprP Divisor(const Scope& sc) {
    if (r_.Chance(60)) {
      static const std::vector<std::int64_t> d = {1, 2, 3, 4, 7, 10, 16, 60, 100, 255, 256, 1000, 10000, 32767, 65535};
      ExprP x = NumE(r_.Pick(d));
      return r_.Chance(20) ? Unary(Expr::K::Neg, x) : x;
    }
    return Leaf(sc);
  }

  ExprP BuiltinE(const Scope& sc, int depth) {
    Expr e;
    e.k = Expr::K::Builtin;
    // The handler reads and writes EEPROM bytes of its own; the procedures it may call none
    // (the main program calls them too, at any time)
    switch (r_.Weighted({12, 10, 8, 6, 6, OwnEeprom(sc) ? 10 : 0, 8, 10, o_.strings ? 14 : 0,
                         o_.floats && !intOnly_ ? 10 : 0})) {
      case 8: return TextNumber(sc);
      case 9: {
        static const std::vector<std::string> fs = {"Int", "Fract", "Sqr", "Sqrt"};
        e.text = r_.Pick(fs);
        // a Float argument (Sqrt of an integer is the integer square root, rounded or cut
        // by its width)
        ExprP a = Place(Ex(sc, depth - 1), true);
        if (!FloatIn(a)) {
          Expr h;
          h.k = Expr::K::Real;
          h.text = "1.5";
          h.real = 1.5f;
          a = BinE(Op::Mul, a, MakeE(std::move(h)));
        }
        if (e.text == "Sqrt") a = Abs(a);
        e.a = {a};
        break;
      }
      case 5: {
        e.text = "ReadEE";
        e.a = {EeAddress(sc)};
        break;
      }
      case 6: {
        const bool dec = r_.Chance(50);
        e.text = dec ? "Val" : "HexVal";
        Expr t;
        t.k = Expr::K::Text;
        t.text = dec ? DecimalSpelling() : HexSpelling();
        e.a = {MakeE(std::move(t))};
        break;
      }
      case 7: {
        std::vector<int> vars;
        for (int v : Visible(sc, false)) {
          const Ty t = p_.vars[v].ty;
          if (t == Ty::Byte || t == Ty::Integer || t == Ty::Word || t == Ty::Long) vars.push_back(v);
        }
        if (vars.empty()) return Leaf(sc);
        e.text = r_.Chance(60) ? "Shift" : "Rotate";
        e.word = r_.Chance(50) ? "left" : "right";
        e.a = {e.text == "Shift" ? forms_.ShiftCount(sc, ShiftCount()) : NumE(ShiftCount()), VarE(r_.Pick(vars))};
        break;
      }
      case 0: {
        e.text = "Abs";
        // A single operand, negated or not: Abs of a sum depends on a width the docs do
        // not fix.
        ExprP a = Leaf(sc);
        // (Abs works its argument in a signed type as wide as the place: a bit there would be
        // a Long's, and Peek would read as wide)
        for (int k = 0; k < 8 && !forms_.PlainOperand(*a); ++k) a = Leaf(sc);
        if (!forms_.PlainOperand(*a)) a = NumE(r_.Below(100));
        if (r_.Chance(30)) a = Unary(Expr::K::Neg, a);
        e.a = {a};
        break;
      }
      case 1:
        e.text = "MakeWord";
        e.a = {ArgPlace(sc, depth), ArgPlace(sc, depth)};
        break;
      case 2:
        e.text = "Msb";
        e.a = {ArgPlace(sc, depth)};
        break;
      case 3:
        e.text = "Bcd";
        e.a = {ArgPlace(sc, depth)};
        break;
      default:
        e.text = "FromBcd";
        e.a = {ArgPlace(sc, depth)};
        break;
    }
    return MakeE(std::move(e));
  }

  // ------------------------------------------------------------------ texts

  // A literal of letters, digits and signs (Val and HexVal read some of them as numbers).
  ExprP Literal() {
    static const std::vector<std::string> words = {"",    "a",   "Ab",  "xyz", "12",   "-7",  "0",   "42a",
                                                   "3F",  "ff",  "Hello", "a b", "9999", "-300", "AbCd", "1e3",
                                                   "z",   "  5", "Q-1", "70000", "12345678"};
    Expr e;
    e.k = Expr::K::Text;
    e.text = r_.Pick(words);
    return MakeE(std::move(e));
  }

  std::vector<int> TextVars(const Scope& sc, bool arrays) const override {
    std::vector<int> out;
    for (size_t i = 0; i < p_.vars.size(); ++i) {
      const Var& v = p_.vars[i];
      if (v.ty != Ty::String || (v.count > 0) != arrays || v.flash) continue;
      if (v.proc >= 0 && v.proc != sc.proc) continue;
      if (v.proc < 0 && !SeesGlobal(sc, static_cast<int>(i))) continue;
      out.push_back(static_cast<int>(i));
    }
    return out;
  }

  // A string variable or element to read (nullptr when the scope has none).
  ExprP TextVar(const Scope& sc) override {
    const std::vector<int> scalars = TextVars(sc, false), arrays = TextVars(sc, true);
    if (!arrays.empty() && (scalars.empty() || r_.Chance(25))) {
      const int a = r_.Pick(arrays);
      Expr e;
      e.k = Expr::K::Elem;
      e.var = a;
      e.a = {Index(sc, p_.vars[a].count)};
      return MakeE(std::move(e));
    }
    if (scalars.empty()) return nullptr;
    return VarE(r_.Pick(scalars));
  }

  ExprP TextSource(const Scope& sc) override {
    ExprP v = r_.Chance(70) ? TextVar(sc) : nullptr;
    return v ? v : Literal();
  }

  // A number standing as one term of a text: a variable, an element or a number.
  ExprP NumberTerm(const Scope& sc) {
    if (r_.Chance(8))
      if (ExprP bit = forms_.BitLeaf(sc)) return bit;
    const std::vector<int> scalars = Visible(sc, false);
    if (!scalars.empty() && r_.Chance(70)) return VarE(r_.Pick(scalars));
    return NumE(ConstValue());
  }

  // A text Print sends: a variable, a literal, a number's text or hexadecimal text, a
  // character.
  ExprP PrintText(const Scope& sc) {
    Expr e;
    e.k = Expr::K::Builtin;
    switch (r_.Below(4)) {
      case 0: return TextSource(sc);
      case 1:
        e.text = "Str";
        e.a = {Place(IntEx(sc, 2), false)};
        break;
      case 2:
        e.text = "Hex";
        e.a = {Place(IntEx(sc, 1), false)};
        break;
      default:
        e.text = "Chr";
        e.a = {NumE(32 + r_.Below(95))};
        break;
    }
    return MakeE(std::move(e));
  }

  // One term of a text: a variable, a literal, a number's text, a character, a part.
  ExprP TextTerm(const Scope& sc) {
    Expr e;
    e.k = Expr::K::Builtin;
    switch (r_.Weighted({30, 20, 12, 6, 8, 6, 6, 6, 6})) {
      case 0:
        if (ExprP table = forms_.TableText(sc)) return table;
        return TextSource(sc);
      case 1: return Literal();
      case 2:
        e.text = "Str";
        e.a = {Place(IntEx(sc, 2), false)};
        if (o_.floats && r_.Chance(20)) e.a = {Place(Ex(sc, 1), false)};
        break;
      case 3:
        e.text = "Hex";
        e.a = {Place(IntEx(sc, 1), false)};
        break;
      case 4:
        e.text = "Chr";
        e.a = {r_.Chance(70) ? NumE(32 + r_.Below(95)) : Place(IntEx(sc, 1), false)};
        break;
      // Left, Right and Mid take a string variable ("Must be String variable!")
      case 5:
      case 6:
      case 7: {
        ExprP v = TextVar(sc);
        if (!v) return Literal();
        const int kind = r_.Below(3);
        e.text = kind == 0 ? "Left" : (kind == 1 ? "Right" : "Mid");
        e.a = kind == 2 ? std::vector<ExprP>{v, forms_.Position(sc, 1, 4), forms_.Position(sc, 0, 5)}
                        : std::vector<ExprP>{v, forms_.Position(sc, 0, 5)};
        break;
      }
      default:
        // a number is a term of a text: its decimal text
        return NumberTerm(sc);
    }
    return MakeE(std::move(e));
  }

  // A text: terms joined by "+" (or UCase/LCase of a text alone).
  ExprP TextExpr(const Scope& sc) {
    if (r_.Chance(8)) {
      Expr e;
      e.k = Expr::K::Builtin;
      e.text = r_.Chance(50) ? "UCase" : "LCase";
      e.a = {TextSource(sc)};
      return MakeE(std::move(e));
    }
    ExprP t = TextTerm(sc);
    for (int n = r_.Below(3); n > 0; --n) t = BinE(Op::Add, t, TextTerm(sc));
    return t;
  }

  // A number from a text: Len, Asc, Instr, Val, HexVal.
  ExprP TextNumber(const Scope& sc) {
    Expr e;
    e.k = Expr::K::Builtin;
    switch (r_.Below(5)) {
      case 0:
        e.text = "Len";
        e.a = {TextSource(sc)};
        break;
      case 1:
        e.text = "Asc";
        e.a = {TextSource(sc)};
        if (r_.Chance(50)) e.a.push_back(forms_.Position(sc, 1, 3));
        break;
      case 2: {
        ExprP v = TextVar(sc);  // the text searched is a variable
        if (!v) return NumE(r_.Below(10));
        e.text = "Instr";
        e.a = {v, r_.Chance(70) ? Literal() : TextSource(sc)};
        if (r_.Chance(30)) e.a.insert(e.a.begin(), forms_.Position(sc, 1, 3));
        break;
      }
      case 3:
        e.text = "Val";
        e.a = {TextSource(sc)};
        break;
      default:
        e.text = "HexVal";
        e.a = {TextSource(sc)};
        break;
    }
    return MakeE(std::move(e));
  }

  // A number a function yields, standing alone where it is stored: Len, Asc, Instr, Val,
  // HexVal or ReadEE (nullptr where none may stand here).
  ExprP Yield(const Scope& sc) {
    if (OwnEeprom(sc) && (!o_.strings || r_.Chance(25))) {
      Expr e;
      e.k = Expr::K::Builtin;
      e.text = "ReadEE";
      e.a = {EeAddress(sc)};
      return MakeE(std::move(e));
    }
    return o_.strings ? TextNumber(sc) : nullptr;
  }

  // |e| for Sqrt's argument.
  static ExprP Abs(const ExprP& a) {
    Expr e;
    e.k = Expr::K::Builtin;
    e.text = "Abs";
    e.a = {a};
    return MakeE(std::move(e));
  }

  // A function's argument: a place of its own.
  ExprP ArgPlace(const Scope& sc, int depth) { return Place(Ex(sc, depth - 1), false); }

  // The EEPROM's first 16 bytes are written at the start; ReadEE and WriteEE of the main
  // program and its procedures stay there. The handler's are the 16 bytes after them,
  // which it writes first each time it runs.
  static constexpr int kEeBytes = 16;

  ExprP EeAddress(const Scope& sc) {
    const int base = InHandler(sc) ? kEeBytes : 0;
    if (r_.Chance(70)) return NumE(base + r_.Below(kEeBytes - 3));
    std::vector<int> ints;
    for (int v : Visible(sc, false))
      if (IsInteger(p_.vars[v].ty) && p_.vars[v].ty != Ty::Bit) ints.push_back(v);
    if (ints.empty()) return NumE(base);
    ExprP offset = BinE(Op::Mod, VarE(r_.Pick(ints)), NumE(kEeBytes - 3));
    return base ? BinE(Op::Add, NumE(base), offset) : offset;
  }

  // Four Longs of its own that fill a run of EEPROM bytes.
  void FillEeprom(Block& b, const Scope& sc, int base) {
    for (int a = 0; a < kEeBytes; a += 4) {
      Stmt s = NewStmt(Stmt::K::WriteEE, sc);
      s.index = NumE(base + a);
      s.value = NumE(r_.Range(65536, 2147483647));  // a Long: four bytes
      b.push_back(s);
    }
  }

  std::int64_t ShiftCount() {
    static const std::vector<std::int64_t> counts = {0, 1, 1, 2, 3, 4, 7, 8, 9, 12, 15, 16, 17, 24, 31, 33};
    return r_.Pick(counts);
  }

  // A decimal text as Val reads it: digits, sometimes a minus sign or a TAB.
  std::string DecimalSpelling() {
    std::string t = r_.Chance(25) ? "-" : "";
    if (r_.Chance(5)) t = "\t" + t;
    t += std::to_string(ConstValue());
    return t;
  }

  std::string HexSpelling() {
    static const char digits[] = "0123456789abcdefABCDEF";
    std::string t;
    const int n = 1 + r_.Below(8);
    for (int i = 0; i < n; ++i) t += digits[r_.Below(22)];
    if (r_.Chance(10)) t += "g1";  // the scan stops at the first character no digit
    return t;
  }

  bool FloatIn(const ExprP& e) const {
    switch (e->k) {
      case Expr::K::Real: return true;
      case Expr::K::Var:
      case Expr::K::Elem: return p_.vars[e->var].ty == Ty::Float;
      case Expr::K::Builtin:
        return (e->text == "Abs" && FloatIn(e->a[0])) || e->text == "Int" || e->text == "Fract" || e->text == "Sqr" ||
               e->text == "Sqrt";
      case Expr::K::Call: return p_.procs[e->var].result == Ty::Float;
      case Expr::K::Num:
      case Expr::K::Text: return false;
      default:
        for (const ExprP& a : e->a)
          if (FloatIn(a)) return true;
        return false;
    }
  }

  // A Float place has no bit operations, Not or Mod: they are refused on Floats.
  ExprP WithoutBitOps(const ExprP& e) {
    switch (e->k) {
      case Expr::K::Bin: {
        Op op = e->op;
        if (op == Op::And || op == Op::Or || op == Op::Xor || op == Op::Mod) {
          static const std::vector<Op> ok = {Op::Add, Op::Sub, Op::Mul, Op::Div};
          op = r_.Pick(ok);
        }
        return BinE(op, WithoutBitOps(e->a[0]), WithoutBitOps(e->a[1]));
      }
      case Expr::K::Not: return Unary(Expr::K::Neg, WithoutBitOps(e->a[0]));
      case Expr::K::Neg: return Unary(Expr::K::Neg, WithoutBitOps(e->a[0]));
      case Expr::K::Builtin:
        if (e->text == "Abs") {
          Expr c = *e;
          c.a = {WithoutBitOps(e->a[0])};
          return MakeE(std::move(c));
        }
        return e;
      default: return e;
    }
  }

  // One place's expression: a Float in it (or a Float wanted) takes the bit operations out.
  ExprP Place(ExprP e, bool floatWanted) override {
    if (floatWanted || FloatIn(e)) return WithoutBitOps(e);
    return e;
  }

  // ------------------------------------------------------------------ statements

  Stmt NewStmt(Stmt::K k, const Scope& sc) override {
    Stmt s;
    s.k = k;
    s.id = ++ids_;
    scopes_[s.id] = sc;
    return s;
  }

  Stmt InitOf(int var, int element) override {
    Scope sc;
    sc.proc = p_.vars[var].proc;
    Stmt s = NewStmt(Stmt::K::Assign, sc);
    s.var = var;
    if (element >= 0) s.index = NumE(element);
    const Ty t = p_.vars[var].ty;
    if (t == Ty::String) {
      s.value = Literal();
    } else if (t == Ty::Bit) {
      s.value = NumE(r_.Below(2));
    } else if (t == Ty::Float && r_.Chance(50)) {
      Expr e;
      e.k = Expr::K::Real;
      RealValue(e.real, e.text);
      s.value = MakeE(std::move(e));
    } else if (t == Ty::Float) {
      std::int64_t v = ConstValue();
      if (r_.Chance(40)) v = -v;
      s.value = Place(v < 0 ? Unary(Expr::K::Neg, NumE(-v)) : NumE(v), true);
    } else {
      // a constant the target holds (one beyond it is refused)
      const std::int64_t hi = t == Ty::Byte ? 255 : (t == Ty::Word ? 65535 : (t == Ty::Integer ? 32767 : 2147483647));
      std::int64_t v = ConstValue() % (hi + 1);
      if ((IsSigned(t) || t == Ty::Float) && r_.Chance(40)) v = -v;
      s.value = v < 0 ? Unary(Expr::K::Neg, NumE(-v)) : NumE(v);
    }
    return s;
  }

  // Targets a statement may change: in a Function only its own parameters and locals
  // (a Function used in an expression changes nothing the expression reads).
  std::vector<int> Targets(const Scope& sc, bool arrays, const std::vector<Ty>& types) override {
    std::vector<int> out;
    bits_ = true;
    const bool in_function = sc.proc >= 0 && p_.procs[sc.proc].isFunction;
    for (int v : Visible(sc, arrays)) {
      if (sc.frozen.count(v) || p_.vars[v].flash) continue;
      if (p_.vars[v].name.rfind("Fc", 0) == 0 || p_.vars[v].name.rfind("Kc", 0) == 0) continue;
      if (in_function && p_.vars[v].proc != sc.proc) continue;
      if (std::find(types.begin(), types.end(), p_.vars[v].ty) == types.end()) continue;
      out.push_back(v);
    }
    bits_ = false;
    return out;
  }

  Cmp Compare(const Scope& sc) {
    Cmp c;
    bits_ = true;
    std::vector<int> bits;
    for (int x : Visible(sc, false))
      if (p_.vars[x].ty == Ty::Bit) bits.push_back(x);
    bits_ = false;
    ExprP bit = r_.Chance(6) ? forms_.BitLeaf(sc) : nullptr;
    if (!bits.empty() && r_.Chance(10)) bit = VarE(r_.Pick(bits));
    if (bit) {
      if (r_.Chance(5)) {
        // -32767 or -32768, a Long by its own type, on the left of the bit: compared as the
        // Integers they are (a bit wanted as a Long is refused)
        c.l = LowestIntegerE();
        c.r = bit;
        c.rel = static_cast<Rel>(r_.Below(6));
        return c;
      }
      c.l = bit;
      c.rel = r_.Chance(50) ? Rel::Eq : Rel::Ne;
      c.r = NumE(r_.Below(2));
      // an element or a Function result and a constant joined by a bit operator, on either
      // side (no Long: a bit wanted as a Long is refused)
      // or a whole Integer or Word value (an element or a call, alone or plus 0), which the
      // bit is compared with as a number
      ExprP cell;
      if (r_.Chance(35))
        cell = forms_.CellBitOp(sc, false);
      else if (r_.Chance(25))
        cell = forms_.WideCell(sc);
      if (cell) {
        c.r = cell;
        if (r_.Chance(50)) std::swap(c.l, c.r);
      }
      return c;
    }
    if (o_.strings && r_.Chance(12)) {
      ExprP v = TextVar(sc);
      if (v) {
        // a text against a text: a variable or a part of one, a literal or another text
        c.l = v;
        if (r_.Chance(30)) {
          Expr e;
          e.k = Expr::K::Builtin;
          e.text = r_.Chance(50) ? "Left" : "Mid";
          e.a = e.text == "Left" ? std::vector<ExprP>{v, forms_.Position(sc, 0, 5)}
                                 : std::vector<ExprP>{v, forms_.Position(sc, 1, 3), forms_.Position(sc, 0, 5)};
          c.l = MakeE(std::move(e));
        }
        c.r = TextSource(sc);
        c.rel = static_cast<Rel>(r_.Below(6));
        return c;
      }
    }
    std::vector<int> ints;
    for (int x : Visible(sc, false))
      if (p_.vars[x].ty == Ty::Integer && !p_.vars[x].count) ints.push_back(x);
    if (!ints.empty() && r_.Chance(5)) {
      // the two lowest Integers (&H8000, &H8001, -32768, -32767) beside an Integer sum that
      // may wrap: the comparison is worked as Integers, not in the constant's Long
      const std::int64_t low = r_.Chance(50) ? 32768 : 32767;
      const ExprP k = r_.Chance(50) ? NumE(-low, Notation::Hex) : Unary(Expr::K::Neg, NumE(low));
      const ExprP sum = BinE(r_.Chance(70) ? Op::Add : Op::Sub, VarE(r_.Pick(ints)), VarE(r_.Pick(ints)));
      const bool left = r_.Chance(70);
      c.l = left ? k : sum;
      c.r = left ? sum : k;
      c.rel = static_cast<Rel>(r_.Below(6));
      return c;
    }
    c.l = Ex(sc, 2);
    c.r = r_.Chance(50) ? Constant() : Ex(sc, 1);
    c.rel = static_cast<Rel>(r_.Below(6));
    if (FloatIn(c.l) || FloatIn(c.r)) {
      c.l = WithoutBitOps(c.l);
      c.r = WithoutBitOps(c.r);
    }
    return c;
  }

  // Whether a bit or a text stands anywhere in e (a comparison of them is no number's).
  bool IsBitOrText(const ExprP& e) const {
    switch (e->k) {
      case Expr::K::Text:
      case Expr::K::BitOf:
      case Expr::K::PortBit: return true;
      case Expr::K::Var:
      case Expr::K::Elem:
        if (p_.vars[static_cast<size_t>(e->var)].ty == Ty::Bit || p_.vars[static_cast<size_t>(e->var)].ty == Ty::String)
          return true;
        break;
      case Expr::K::Builtin:
        for (const char* f : {"Str", "Hex", "Chr", "Left", "Right", "Mid", "UCase", "LCase"})
          if (e->text == f) return true;
        break;
      default: break;
    }
    for (const ExprP& a : e->a)
      if (IsBitOrText(a)) return true;
    return false;
  }

  Cond Condition(const Scope& sc) override {
    Cond c;
    const int n = 1 + (r_.Chance(35) ? 1 + r_.Below(2) : 0);
    for (int i = 0; i < n; ++i) {
      c.terms.push_back(Compare(sc));
      // now and then a Not in front of a comparison of numbers: Not(l) rel r
      Cmp& m = c.terms.back();
      if (r_.Chance(8) && !IsBitOrText(m.l) && !IsBitOrText(m.r)) m.negated = true;
      if (i) c.orJoin.push_back(r_.Chance(50));
    }
    return c;
  }

  void AddStatement(Block& b, const Scope& sc) override {
    const bool nest = sc.depth < o_.depth;
    const bool in_function = sc.proc >= 0 && p_.procs[sc.proc].isFunction;
    const bool print = p_.chip.hasUart && !Closed(sc);
    const std::vector<int> subs = in_function ? std::vector<int>{} : Callable(sc, false);
    switch (r_.Weighted({40, nest ? 10 : 0, nest ? 8 : 0, nest ? 5 : 0, nest ? 6 : 0, 8, print ? 10 : 0,
                         subs.empty() ? 0 : InHandler(sc) ? 24 : 6, Closed(sc) && !InHandler(sc) ? 0 : 4, 4,
                         format_ ? 10 : 0, 16})) {
      case 11: forms_.AddStatement(b, sc); return;
      case 10: {
        // places 1 to 7 and 0 to 4 decimals: the widest text (a sign, the places, the point
        // and the decimals) stays within the 14 bytes of a number's text
        Stmt s = NewStmt(Stmt::K::Format, sc);
        s.count = 1 + r_.Below(7);
        s.decimals = r_.Below(5);
        if (r_.Chance(30)) {
          static const std::vector<std::string> fills = {"*", " ", "0", "#", "x"};
          s.k = Stmt::K::LeadChar;
          s.word = r_.Pick(fills);
        } else {
          forms_.FormatPlaces(s, sc);
        }
        b.push_back(s);
        return;
      }
      case 8: {
        Stmt s = NewStmt(Stmt::K::WriteEE, sc);
        s.index = EeAddress(sc);
        s.value = Place(IntEx(sc, 2), false);
        b.push_back(s);
        return;
      }
      case 9: {
        const std::vector<int> targets = Targets(sc, false, {Ty::Byte, Ty::Integer, Ty::Word, Ty::Long});
        if (targets.empty()) return;
        Stmt s = NewStmt(r_.Chance(60) ? Stmt::K::Shift : Stmt::K::Rotate, sc);
        s.var = r_.Pick(targets);
        s.word = r_.Chance(50) ? "left" : "right";
        s.count = ShiftCount();
        if (s.k == Stmt::K::Shift) {
          ExprP count = forms_.ShiftCount(sc, s.count);
          if (count->k != Expr::K::Num) s.value = count;
        }
        b.push_back(s);
        return;
      }
      case 0: b.push_back(Assignment(sc)); return;
      case 1: b.push_back(IfStmt(sc)); return;
      case 2: ForStmt(b, sc); return;
      case 3: WhileStmt(b, sc); return;
      case 4: b.push_back(SelectStmt(sc)); return;
      case 5: b.push_back(IncrStmt(sc)); return;
      case 6: b.push_back(PrintStmt(sc)); return;
      default: {
        Stmt s = NewStmt(Stmt::K::CallSub, sc);
        s.proc = r_.Pick(subs);
        s.args = ArgsFor(sc, s.proc, 2);
        b.push_back(s);
        return;
      }
    }
  }

  // A statement drawn anew for the same place (after the model found an open step).
  Stmt Redraw(const Stmt& old) {
    const Scope sc = scopes_[old.id];
    if (old.k == Stmt::K::Return) {
      Stmt s = NewStmt(Stmt::K::Return, sc);
      s.value = Place(Leaf(sc), p_.procs[sc.proc].result == Ty::Float);
      return s;
    }
    for (;;) {
      Block b;
      while (b.empty()) AddStatement(b, sc);
      // A loop comes with the statements around it; the place takes the loop itself (a
      // jump whose label stays behind is drawn again).
      const Stmt* pick = &b.front();
      for (const Stmt& s : b)
        if (s.k == Stmt::K::For || s.k == Stmt::K::While || FormsGen::IsLoop(s)) {
          pick = &s;
          break;
        }
      if (FormsGen::SelfContained(*pick)) return *pick;
    }
  }

  Stmt Assignment(const Scope& sc) {
    if (o_.strings && r_.Chance(22)) {
      const bool in_function = sc.proc >= 0 && p_.procs[sc.proc].isFunction;
      std::vector<int> texts;
      for (bool arrays : {false, true})
        for (int v : TextVars(sc, arrays))
          if (!in_function || p_.vars[v].proc == sc.proc) texts.push_back(v);
      if (!texts.empty()) {
        Stmt s = NewStmt(Stmt::K::Assign, sc);
        s.var = r_.Pick(texts);
        if (p_.vars[s.var].count) s.index = Index(sc, p_.vars[s.var].count);
        s.value = TextExpr(sc);
        return s;
      }
    }
    std::vector<Ty> types = NumericTypes();
    types.push_back(Ty::Bit);
    Stmt s = NewStmt(Stmt::K::Assign, sc);
    if (!PickTarget(s, sc, 20, types)) return s;
    const Var& v = p_.vars[s.var];
    if (v.count) s.index = Index(sc, v.count);
    if (v.ty == Ty::Bit) {
      std::vector<int> bits;
      bits_ = true;
      for (int x : Visible(sc, false))
        if (p_.vars[x].ty == Ty::Bit) bits.push_back(x);
      bits_ = false;
      s.value = r_.Chance(50) || bits.empty() ? NumE(r_.Below(2)) : VarE(r_.Pick(bits));
      if (r_.Chance(30))
        if (ExprP cell = forms_.CellBitOp(sc, true)) s.value = cell;
      if (r_.Chance(8))
        if (ExprP yield = Yield(sc)) s.value = yield;
    } else if (ExprP yield = r_.Chance(8) ? Yield(sc) : nullptr) {
      // into a target of every type
      s.value = yield;
    } else if ((v.ty == Ty::Float || v.ty == Ty::Long) && OwnEeprom(sc) && r_.Chance(10)) {
      // a four-digit &H from &H8000 beside a ReadEE as wide as the target: how the place
      // reads the constant depends on the values ReadEE gives there
      Expr ee;
      ee.k = Expr::K::Builtin;
      ee.text = "ReadEE";
      ee.a = {EeAddress(sc)};
      const ExprP hex = NumE(r_.Range(0x8000, 0xFFFF) - 0x10000, Notation::Hex);
      const ExprP sum = BinE(r_.Chance(50) ? Op::Add : Op::Sub, Ex(sc, o_.exprDepth - 1), hex);
      s.value = Place(BinE(r_.Chance(50) ? Op::Add : Op::Sub, sum, MakeE(std::move(ee))), v.ty == Ty::Float);
    } else {
      s.value = Place(Ex(sc, o_.exprDepth), v.ty == Ty::Float);
    }
    return s;
  }

  Stmt IfStmt(const Scope& sc) {
    Stmt s = NewStmt(Stmt::K::If, sc);
    Scope in = sc;
    in.depth++;
    const int arms = 1 + (r_.Chance(30) ? 1 : 0);
    for (int i = 0; i < arms; ++i) {
      s.conds.push_back(Condition(sc));
      s.blocks.push_back(Body(in));
    }
    if (r_.Chance(40)) s.blocks.push_back(Body(in));
    return s;
  }

  Block Body(const Scope& sc) override {
    Block b;
    const int n = 1 + r_.Below(2);
    for (int i = 0; i < n; ++i) AddStatement(b, sc);
    return b;
  }

  void ForStmt(Block& b, const Scope& sc) {
    // A counter of its own (a global in the main program, a local in a procedure), which
    // nothing but its loop changes: a Sub called in the body cannot step it.
    static const std::vector<Ty> kinds = {Ty::Byte, Ty::Integer, Ty::Word};
    const Ty kind = r_.Pick(kinds);
    Stmt s = NewStmt(Stmt::K::For, sc);
    s.var = AddVar(sc.proc < 0 ? "Fc" + Letter(kind) : "Kc" + Letter(kind), kind, 0, sc.proc, false);
    if (sc.proc >= 0) p_.procs[sc.proc].locals.push_back(s.var);
    const Ty t = p_.vars[s.var].ty;
    const std::int64_t lo = t == Ty::Integer ? -32768 : 0;
    const std::int64_t hi = t == Ty::Byte ? 255 : (t == Ty::Integer ? 32767 : 65535);
    std::int64_t step = r_.Chance(50) ? 1 : 1 + r_.Below(r_.Chance(80) ? 4 : 300);
    if (t == Ty::Byte) step = std::min<std::int64_t>(step, 255);
    const bool down = r_.Chance(35);
    if (down) step = -step;
    s.hasStep = step != 1 || r_.Chance(20);
    s.step = step;
    forms_.NamedStep(s);
    const int passes = 1 + r_.Below(5);
    std::int64_t start;
    switch (r_.Below(3)) {
      case 0: start = down ? hi - r_.Below(6) : lo + r_.Below(6); break;  // near the counter's ends
      case 1: start = down ? lo + std::abs(step) * passes : hi - std::abs(step) * passes; break;
      default: start = r_.Range(std::max<std::int64_t>(lo, -300), std::min<std::int64_t>(hi, 300)); break;
    }
    start = std::clamp(start, lo, hi);
    std::int64_t end = start + step * (passes - 1) + (r_.Chance(30) ? step / 2 : 0);
    // an end the counter cannot hold (brought into the counter's range)
    if (r_.Chance(15)) end = down ? lo - 1 - r_.Below(5) : hi + 1 + r_.Below(40000);
    s.from = start < 0 ? Unary(Expr::K::Neg, NumE(-start)) : NumE(start);
    if (r_.Chance(30)) {
      s.to = Place(Ex(sc, 1), false);
    } else {
      s.to = end < 0 ? Unary(Expr::K::Neg, NumE(-end)) : NumE(end);
    }
    Scope in = sc;
    in.depth++;
    in.frozen.insert(s.var);
    in.loops.push_back("For");
    s.blocks = {Body(in)};
    b.push_back(s);
    // What the counter holds after the loop is not said: it is set again.
    b.push_back(InitOf(s.var, -1));
  }

  void WhileStmt(Block& b, const Scope& sc) {
    if (Closed(sc)) return;  // its guard is a global
    const int guard = AddVar("Gd", Ty::Byte, 0, -1, false);
    Stmt init = NewStmt(Stmt::K::Assign, sc);
    init.var = guard;
    init.value = NumE(0);
    b.push_back(init);
    Stmt s = NewStmt(Stmt::K::While, sc);
    s.limit = 1 + r_.Below(5);
    Cond c;
    c.terms.push_back({VarE(guard), Rel::Lt, NumE(s.limit)});
    if (r_.Chance(70)) {
      const Cond more = Condition(sc);
      c.orJoin.push_back(false);
      c.terms.insert(c.terms.end(), more.terms.begin(), more.terms.end());
      c.orJoin.insert(c.orJoin.end(), more.orJoin.begin(), more.orJoin.end());
    }
    s.conds = {c};
    Scope in = sc;
    in.depth++;
    in.frozen.insert(guard);
    in.loops.push_back("While");
    Stmt step = NewStmt(Stmt::K::Incr, in);
    step.var = guard;
    step.pinned = true;
    Block body = {step};
    const Block more = Body(in);
    body.insert(body.end(), more.begin(), more.end());
    s.blocks = {body};
    b.push_back(s);
  }

  // An expression without Floats (a Float selector is refused).
  ExprP IntEx(const Scope& sc, int depth) override {
    intOnly_ = true;
    ExprP e = Ex(sc, depth);
    intOnly_ = false;
    return e;
  }

  // -32767 or -32768 written in decimals.
  ExprP LowestIntegerE() { return Unary(Expr::K::Neg, NumE(r_.Chance(50) ? 32768 : 32767)); }

  Stmt SelectStmt(const Scope& sc) {
    Stmt s = NewStmt(Stmt::K::Select, sc);
    s.value = Place(IntEx(sc, 2), false);
    // -32767 or -32768 selecting among bits too: worked as an Integer, not the Long of the
    // constant's own type, which a bit Case value could not be loaded in
    ExprP bitCase = r_.Chance(2) ? (r_.Chance(50) ? forms_.BitLeaf(sc) : forms_.BitLogicE(sc)) : nullptr;
    if (bitCase) s.value = LowestIntegerE();
    intOnly_ = true;
    Scope in = sc;
    in.depth++;
    const int arms = 1 + r_.Below(4);
    for (int i = 0; i < arms; ++i) {
      CaseArm arm;
      switch (r_.Weighted({55, 25, 20})) {
        case 0: {
          arm.kind = CaseArm::Kind::Values;
          const int n = 1 + (r_.Chance(30) ? 1 + r_.Below(2) : 0);
          for (int k = 0; k < n; ++k) arm.values.push_back(r_.Chance(75) ? Constant() : Leaf(sc));
          break;
        }
        case 1: {
          arm.kind = CaseArm::Kind::Range;
          std::int64_t a = ConstValue() % 1000, z = a + r_.Below(300);
          if (r_.Chance(20)) {
            a = -a;
          }
          arm.values = {a < 0 ? Unary(Expr::K::Neg, NumE(-a)) : NumE(a), NumE(z)};
          break;
        }
        default:
          arm.kind = CaseArm::Kind::Relation;
          arm.rel = static_cast<Rel>(r_.Below(6));
          arm.values = {Constant()};
          break;
      }
      s.arms.push_back(arm);
    }
    if (bitCase) {
      CaseArm arm;
      arm.kind = CaseArm::Kind::Values;
      arm.values = {bitCase};
      s.arms.insert(s.arms.begin() + r_.Below(static_cast<int>(s.arms.size()) + 1), arm);
    }
    intOnly_ = false;
    for (CaseArm& arm : s.arms) arm.body = Body(in);
    s.hasElse = r_.Chance(50);
    if (s.hasElse) s.elseBody = Body(in);
    bool flt = FloatIn(s.value);
    for (const CaseArm& arm : s.arms)
      for (const ExprP& e : arm.values) flt = flt || FloatIn(e);
    if (flt) {
      s.value = WithoutBitOps(s.value);
      for (CaseArm& arm : s.arms)
        for (ExprP& e : arm.values) e = WithoutBitOps(e);
    }
    return s;
  }

  // The variable s works on, one of `types` (an array's element in `arrays_pct` of a
  // hundred where there is one). With none in sight s becomes an empty If (nothing to
  // change here) and the answer is false.
  bool PickTarget(Stmt& s, const Scope& sc, int arrays_pct, const std::vector<Ty>& types) {
    const bool arrays = r_.Chance(arrays_pct);
    std::vector<int> targets = Targets(sc, arrays, types);
    if (targets.empty()) targets = Targets(sc, false, types);
    if (targets.empty()) {
      s.k = Stmt::K::If;
      s.conds = {Condition(sc)};
      s.blocks = {Block{}};
      return false;
    }
    s.var = r_.Pick(targets);
    return true;
  }

  Stmt IncrStmt(const Scope& sc) {
    Stmt s = NewStmt(r_.Chance(50) ? Stmt::K::Incr : Stmt::K::Decr, sc);
    if (!PickTarget(s, sc, 30, {Ty::Byte, Ty::Integer, Ty::Word})) return s;
    if (p_.vars[s.var].count) s.index = Index(sc, p_.vars[s.var].count);
    return s;
  }

  Stmt PrintStmt(const Scope& sc) {
    Stmt s = NewStmt(Stmt::K::Print, sc);
    const int n = 1 + r_.Below(3);
    for (int i = 0; i < n; ++i) {
      PrintItem it;
      it.e = Place(Ex(sc, 2), false);
      if (o_.strings && r_.Chance(15)) it.e = PrintText(sc);
      if (r_.Chance(8)) {
        bits_ = true;
        std::vector<int> bits;
        for (int x : Visible(sc, false))
          if (p_.vars[x].ty == Ty::Bit) bits.push_back(x);
        bits_ = false;
        if (!bits.empty()) it.e = VarE(r_.Pick(bits));
      }
      it.semicolon = i + 1 < n;
      s.items.push_back(it);
      if (i + 1 < n) {
        Expr sep;
        sep.k = Expr::K::Text;
        sep.text = " ";
        s.items.push_back({MakeE(std::move(sep)), true});
      }
    }
    return s;
  }

  // ------------------------------------------------------------------ settling

  static bool Replace(Block& b, int id, const std::function<bool(Block&, size_t)>& fn) {
    for (size_t i = 0; i < b.size(); ++i) {
      if (b[i].id == id) return fn(b, i);
      for (auto& inner : b[i].blocks)
        if (Replace(inner, id, fn)) return true;
      for (auto& arm : b[i].arms)
        if (Replace(arm.body, id, fn)) return true;
      if (Replace(b[i].elseBody, id, fn)) return true;
    }
    return false;
  }

  // Drops every Goto to `label` from `b` and the blocks inside it.
  static void DropGotos(Block& b, const std::string& label) {
    std::erase_if(b, [&](const Stmt& s) { return s.k == Stmt::K::Goto && s.word == label; });
    for (Stmt& s : b) {
      for (auto& inner : s.blocks) DropGotos(inner, label);
      for (auto& arm : s.arms) DropGotos(arm.body, label);
      DropGotos(s.elseBody, label);
    }
  }

  bool ReplaceAnywhere(int id, const std::function<bool(Block&, size_t)>& fn) {
    if (Replace(p_.main, id, fn)) return true;
    for (Proc& pr : p_.procs)
      if (Replace(pr.body, id, fn)) return true;
    return false;
  }

  // The outermost For, While or Do around statement `id` in `b` (`outer` the one found so
  // far); -1 where `id` is not in `b`, `outer` where it stands in no loop.
  static int OutermostLoopAround(const Block& b, int id, int outer) {
    for (const Stmt& s : b) {
      if (s.id == id) return outer;
      const bool loop = s.k == Stmt::K::For || s.k == Stmt::K::While || s.k == Stmt::K::Do;
      const int in = loop && outer == id ? s.id : outer;
      for (const auto& inner : s.blocks)
        if (const int f = OutermostLoopAround(inner, id, in); f >= 0) return f;
      for (const auto& arm : s.arms)
        if (const int f = OutermostLoopAround(arm.body, id, in); f >= 0) return f;
      if (const int f = OutermostLoopAround(s.elseBody, id, in); f >= 0) return f;
    }
    return -1;
  }

  int OutermostLoopAround(int id) const {
    if (const int f = OutermostLoopAround(p_.main, id, id); f >= 0) return f;
    for (const Proc& pr : p_.procs)
      if (const int f = OutermostLoopAround(pr.body, id, id); f >= 0) return f;
    return id;
  }

  // Runs the model and draws every statement that took an open step again (a few times,
  // then drops it), until the program runs to its end. A loop that runs too long does so
  // whatever its body holds: each statement of the body drawn again runs out of steps in
  // turn (a handler has only a few steps), so after a few such rounds the loop around it
  // is dropped.
  void Settle() {
    std::map<int, int> tries;
    int tooLong = 0;
    for (int round = 0; round < 400; ++round) {
      const ModelResult m = RunModel(p_);
      if (m.ok) return;
      tooLong = m.why == "runs too long" ? tooLong + 1 : 0;
      const int id = tooLong > 8 ? OutermostLoopAround(m.badStmt) : m.badStmt;
      const int n = tooLong > 8 ? tries[id] = 3 : ++tries[id];
      std::string label;
      const bool done = ReplaceAnywhere(id, [&](Block& b, size_t i) {
        if (b[i].k == Stmt::K::Label) {
          // (the steps ran out where the label stands: drawn anew or dropped alone it
          // would leave its Gotos jumping to no label, so it goes with them)
          label = b[i].word;
          b.erase(b.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (b[i].k == Stmt::K::Return && n < 6) {
          b[i] = Redraw(b[i]);
        } else if (n < 3 && !b[i].pinned) {
          b[i] = Redraw(b[i]);
        } else {
          b.erase(b.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return true;
      });
      if (!label.empty()) {
        DropGotos(p_.main, label);
        for (Proc& pr : p_.procs) DropGotos(pr.body, label);
      }
      if (!done) break;
    }
    // Give up on the rest: a program of the initial assignments only (and the handler's
    // start and the wait for its runs).
    std::erase_if(p_.main, [](const Stmt& s) {
      return !s.init && s.k != Stmt::K::HandlerOn && s.k != Stmt::K::HandlerWait;
    });
  }

  Rng r_;
  GenOptions o_;
  bool intOnly_ = false;
  bool format_ = false;  // the program sets the number format
  bool handler_ = false;  // the program has a Timer0 handler
  int counter_ = -1;      // the handler's counter of runs
  // Bits stand where a Bit is wanted (a Bit target or parameter, a test against 0 or 1, a
  // Print item of their own); in an expression a Bit worked as a Long is refused.
  bool bits_ = false;
  Program p_;
  int names_ = 0;
  int ids_ = 0;
  std::map<int, Scope> scopes_;
  FormsGen forms_{*this};
};

}  // namespace

Program Generate(std::uint64_t seed, const Chip& chip, const GenOptions& options) {
  return Generator(seed, chip, options).Build();
}

}  // namespace qbc::random_programs
