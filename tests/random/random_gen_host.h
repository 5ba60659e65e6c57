#pragma once
// What the generator offers the families of forms drawn in files of their own
// (random_gen_*.cpp): its random source, the program being built and the ways it draws
// expressions, conditions and blocks.
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/random/random_generator.h"
#include "tests/random/random_program.h"

namespace qbc::random_programs {

// mt19937_64's output is fixed by the standard, so a seed makes the same program on
// every host (the standard's distributions are not, so none is used).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : g_(seed) {}
  std::uint64_t Next() { return g_(); }
  int Below(int n) { return n <= 1 ? 0 : static_cast<int>(g_() % static_cast<std::uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  std::int64_t Range(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(g_() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[static_cast<size_t>(Below(static_cast<int>(v.size())))];
  }
  // An index drawn by weights.
  int Weighted(const std::vector<int>& w) {
    int total = 0;
    for (int x : w) total += x;
    int r = Below(total);
    for (size_t i = 0; i < w.size(); ++i) {
      if (r < w[i]) return static_cast<int>(i);
      r -= w[i];
    }
    return 0;
  }

 private:
  std::mt19937_64 g_;
};

// What a statement may do where it stands: the procedure it is in, its nesting, the
// variables it must not change (loop counters and guards that enclose it) and the loops
// around it in the procedure, innermost last ("Do", "For", "While": what an Exit leaves).
struct Scope {
  int proc = -1;
  int depth = 0;
  std::set<int> frozen;
  std::vector<std::string> loops;
};

ExprP MakeE(Expr e);
ExprP NumE(std::int64_t v, Notation n = Notation::Dec);
ExprP VarE(int var);
ExprP Unary(Expr::K k, ExprP a);
ExprP BinE(Op op, ExprP a, ExprP b);

class GenHost {
 public:
  virtual ~GenHost() = default;
  virtual Rng& R() = 0;
  virtual Program& P() = 0;
  virtual const GenOptions& Options() const = 0;
  virtual Stmt NewStmt(Stmt::K k, const Scope& sc) = 0;
  virtual int AddVar(const std::string& prefix, Ty t, int count, int proc, bool param) = 0;
  // A variable's first value (an element's where `element` >= 0).
  virtual Stmt InitOf(int var, int element) = 0;
  virtual ExprP Ex(const Scope& sc, int depth) = 0;
  virtual ExprP IntEx(const Scope& sc, int depth) = 0;  // without Floats
  virtual ExprP Leaf(const Scope& sc) = 0;
  virtual ExprP Constant() = 0;
  virtual std::int64_t ConstValue() = 0;
  // One place's expression: a Float in it (or a Float wanted) takes the bit operations out.
  virtual ExprP Place(ExprP e, bool floatWanted) = 0;
  virtual Cond Condition(const Scope& sc) = 0;
  virtual Block Body(const Scope& sc) = 0;
  virtual void AddStatement(Block& b, const Scope& sc) = 0;
  // Variables in sight (numbers and bits, no texts; `arrays`: the arrays instead).
  virtual std::vector<int> Visible(const Scope& sc, bool arrays) const = 0;
  // Variables a statement may change, of `types`.
  virtual std::vector<int> Targets(const Scope& sc, bool arrays, const std::vector<Ty>& types) = 0;
  virtual std::vector<int> TextVars(const Scope& sc, bool arrays) const = 0;
  virtual ExprP TextVar(const Scope& sc) = 0;
  virtual ExprP TextSource(const Scope& sc) = 0;
  virtual ExprP Index(const Scope& sc, int count) = 0;
  // The Subs (functions: false) or Functions a statement may call.
  virtual std::vector<int> Callable(const Scope& sc, bool functions) const = 0;
  // A call of the Function `fn` with arguments drawn for it.
  virtual ExprP CallOf(const Scope& sc, int fn) = 0;
  virtual bool InFunction(const Scope& sc) const = 0;
  // Whether a statement may read or change `var` (a procedure's own, or a global in its
  // reach: the handler's for the handler, none for what the handler may call).
  virtual bool Sees(const Scope& sc, int var) const = 0;
  // The handler and what it may call: nothing the main program reads or changes (its
  // globals, the ports, the EEPROM's bytes, the number format) is touched there.
  virtual bool Confined(const Scope& sc) const = 0;
};

}  // namespace qbc::random_programs
