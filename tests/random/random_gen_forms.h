#pragma once
// The forms the generator draws beside its first ones (docs/random-programs.md, "What the
// programs hold"): loops and jumps (Do, Exit, Goto and labels, On), bits and port bits,
// memory (flash tables, Find8/Find16, Peek, Poke, VarPtr, lists, Swap), and values (the
// edges of every width, Format with variable or no places, text positions and shift
// counts in variables, named and negative steps), each family in a file of its own.
#include <map>
#include <string>
#include <vector>

#include "tests/random/random_gen_host.h"

namespace qbc::random_programs {

class FormsGen {
 public:
  explicit FormsGen(GenHost& host) : h_(host) {}

  // Declarations: the flash tables.
  void Declare();
  // One statement (or a group: a loop with its guard, jumps with their labels) of the
  // forms, added to b; nothing where none fits.
  void AddStatement(Block& b, const Scope& sc);
  // An operand of the forms (a bit, a port bit, a table element, Peek, Find8/Find16), or
  // nullptr. `intOnly`: the place takes no Floats.
  ExprP Leaf(const Scope& sc, bool intOnly);
  // A bit: a Bit variable, a variable's bit or a port bit (nullptr where there is none).
  ExprP BitLeaf(const Scope& sc);
  // Bits alone, a bit however wide its place: a bit's Not, two bits joined by And, Or or
  // Xor, a Not in front of either or of the two (nullptr where there is no bit).
  ExprP BitLogicE(const Scope& sc);
  // An array element or a Function result (Bytes, Integers, Words; Longs too with `longs`)
  // and a constant, 1 or 0 mostly, joined by And, Or or Xor: what a bit is set to or
  // compared with (nullptr where there is neither).
  ExprP CellBitOp(const Scope& sc, bool longs);
  // An Integer or Word element or Function result alone, or plus 0 or 256: a whole value a
  // bit is compared with (nullptr where there is neither).
  ExprP WideCell(const Scope& sc);
  // A constant at a width's edge (either side of each range), in decimals, &H or &B.
  ExprP EdgeConstant();
  // An element of a flash table of texts, or nullptr.
  ExprP TableText(const Scope& sc);
  // A text position or count (Mid, Left, Right, Instr, Asc): a number from lo to hi, or
  // one worked out from a variable.
  ExprP Position(const Scope& sc, int lo, int hi);
  // A Shift statement's or function's count: a constant, or a variable or expression.
  ExprP ShiftCount(const Scope& sc, std::int64_t constant);
  // Format's places and decimals written as expressions or a zero (s.from, s.to), or
  // left as the constants the generator drew.
  void FormatPlaces(Stmt& s, const Scope& sc);
  // A For loop's step written as a constant's name (s.stepName), sometimes.
  void NamedStep(Stmt& s);
  // A statement the compiler must refuse, put somewhere in the main program (false when
  // none was drawn).
  bool Refusal();
  // A loop's statement for Redraw: true for a Do loop.
  static bool IsLoop(const Stmt& s) { return s.k == Stmt::K::Do; }
  // An operand of the first forms: one operand (not bits joined or negated), no bit, no
  // Peek.
  bool PlainOperand(const Expr& e) {
    const bool bitVar = (e.k == Expr::K::Var || e.k == Expr::K::Elem) && h_.P().vars[static_cast<size_t>(e.var)].ty == Ty::Bit;
    return !bitVar && e.k != Expr::K::BitOf && e.k != Expr::K::PortBit && e.k != Expr::K::Not && e.k != Expr::K::Bin &&
           !(e.k == Expr::K::Builtin && e.text == "Peek");
  }
  // Whether every label the jumps in s name stands in s too.
  static bool SelfContained(const Stmt& s);

 private:
  // families (random_gen_flow.cpp)
  void DoLoop(Block& b, const Scope& sc);
  void ExitStmt(Block& b, const Scope& sc);
  void ForwardGoto(Block& b, const Scope& sc);
  void BackwardGoto(Block& b, const Scope& sc);
  void OnStmt(Block& b, const Scope& sc);
  void SelectTextOrBit(Block& b, const Scope& sc);
  // families (random_gen_bits.cpp)
  void BitStmt(Block& b, const Scope& sc);
  ExprP PortBitE(const Scope& sc, bool constantBit);
  // A variable's bit: a constant number (spelled by SpellBitNumber), or the one `number`
  // holds.
  ExprP BitOfE(int var, std::int64_t bit, ExprP number = nullptr);
  // A constant bit number written in decimals, &H (with a leading zero sometimes), &B or
  // as a Const's name.
  void SpellBitNumber(Expr& e);
  // families (random_gen_values.cpp)
  void WaitStmt(Block& b, const Scope& sc);
  // families (random_gen_memory.cpp)
  void MemoryStmt(Block& b, const Scope& sc);
  void PeekStmt(Block& b, const Scope& sc);
  ExprP MemoryLeaf(const Scope& sc);
  ExprP PeekAddress(const Scope& sc, int& var, bool write);

  std::string NewLabel();
  // A guard variable: a global Byte in the main program, a local of the procedure.
  int Guard(const Scope& sc);
  // A condition that holds or not, with a jump or an exit in the block it guards.
  Stmt GuardedIf(const Scope& sc, Block then);

  GenHost& h_;
  int labels_ = 0;
  // A label a Goto in the statements being drawn may jump to: in an enclosing block of the
  // same procedure (-1: the main program), further on, or back with a guard that bounds
  // the passes (-1: none).
  struct Target {
    std::string name;
    int proc = -1;
    int guard = -1;
    int limit = 0;
  };
  std::vector<Target> targets_;
};

}  // namespace qbc::random_programs
