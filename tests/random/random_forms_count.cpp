/*
 * Works out which named forms a generated Program holds, for counting them over a run of seeds.
 * FormsHeld first checks the spellings in flash tables. It then walks the main block and then each
 * procedure body in order with one Counter, which inspects every statement's operands, conditions,
 * kind and nested blocks and inserts matching names into a shared set. It finally adds what the
 * model met while running the program and the refusal the program was built to trigger. The
 * Counter keeps state across the whole walk, namely the labels already passed and whether Format
 * and LeadChar were seen, so the walking order decides some forms.
 */
#include "tests/random/random_forms_count.h"

#include <functional>

namespace qbc::random_programs {

// A function-local static, so the table is built once on first use and then returned by reference.
// Its order is the order the forms are reported in.
const std::vector<std::string>& FormNames() {
  static const std::vector<std::string> names = {
      "Do .. Loop",
      "Do .. Loop While",
      "Exit Do",
      "Exit For",
      "Exit While",
      "Exit Sub",
      "Exit Function",
      "Goto forward",
      "Goto backward",
      "Goto out of a For",
      "On .. Goto",
      "On .. Goto within its entries",
      "On .. Goto past its entries",
      "On .. Sub()",
      "On .. Sub() within its entries",
      "On .. Sub() past its entries",
      "Select Case Byte",
      "Select Case Integer",
      "Select Case Word",
      "Select Case Long",
      "Select Case Bit",
      "Select Case String",
      "Select Case of an expression",
      "Case list",
      "Case To",
      "Case relation (Is)",
      "Case Else",
      "For Step negative",
      "For Step a constant's name",
      "For Step a negative constant's name",
      "Format places from a variable",
      "Format with no places",
      "Format and LeadChar",
      "flash table element",
      "flash table of texts",
      "Find8",
      "Find16",
      "String array element",
      "String array from a list",
      "text position in a variable",
      "Swap of one variable",
      "Swap of two variables",
      "Bit variable in an expression",
      "variable's bit read",
      "variable's bit number in a variable",
      "port bit read",
      "bit in a condition",
      "Set",
      "Reset",
      "Toggle",
      "bit as a target",
      "whole array from a list",
      "Peek",
      "Poke",
      "VarPtr",
      "Incr or Decr of an element",
      "Shift by a variable",
      "constant at a width's edge in decimals",
      "constant at a width's edge in &H",
      "constant at a width's edge in &B",
      "ReadEE beside a four-digit &H from &H8000 for a Float or Long target",
      "refused: a For step from a variable",
      "refused: a Rotate count from a variable",
      "refused: a Swap of a Long",
      "refused: a Set or Reset of a Long's bit",
      "refused: a Toggle of a Bit variable (Toggle takes an I/O register's bit)",
      "refused: an Exit outside its block",
      "refused: a Goto to a label the program does not have",
      "refused: a constant beyond every integer type",
      "refused: a Loop Until",
      "refused: a Select Case of a Float",
      "refused: a constant of 16 to 26 digits",
      "refused: a Case value beyond every integer type",
      "bit set to an element or a Function result and a constant joined by a bit operator",
      "bit compared with an element or a Function result and a constant joined by a bit operator",
      "bit compared with an element or a Function result, alone or plus a constant",
      "bit on the left of a comparison with a number",
      "-32767 or -32768 against a lone bit, in a comparison or as a Select with a bit Case",
      "flash table element with a minus before &H or &B",
      "Float table element in &H or &B",
      "a function's number alone into: Bit",
      "a function's number alone into: Byte",
      "a function's number alone into: Integer",
      "a function's number alone into: Word",
      "a function's number alone into: Long",
      "a function's number alone into: Float",
      "bit number in &H",
      "bit number in &B",
      "bit number as a Const's name",
      "Not as an operand, bare where it ends its place",
      "Not in front of a comparison",
      "Poke of a Float value",
      "On of a Float selector",
      "WaitMs of a Float",
      "WaitMs of a Long",
      "WaitUs of a Float",
      "WaitUs of a Long",
  };
  return names;
}

namespace {

// Inserting into a set collapses repeats, so a program counts once for a form however many times
// it holds it.
void Note(std::set<std::string>& held, const std::string& form) { held.insert(form); }

// The ends of the Byte, Integer, Word and Long ranges and the values just past them. For example,
// 32767 and 32768 straddle Integer's top, and -32768 and -32769 straddle its bottom.
bool IsEdge(std::int64_t v) {
  static const std::set<std::int64_t> edges = {0,      1,      127,        128,        255,         256,         32767,
                                               32768,  32769,  65535,      65536,      2147483647,  2147483648LL,
                                               -1,     -128,   -129,       -255,       -256,        -32767,      -32768,
                                               -32769, -65535, -65536,     -2147483647, -2147483648LL};
  return edges.count(v) > 0;
}

// What one place holds, not counting the arguments and indexes in it (each a place of its
// own): a ReadEE, a four-digit &H from &H8000 on.
void PlaceHolds(const ExprP& e, bool& readEE, bool& high16) {
  // Optional operands may be null, so callers can pass a statement's value without checking it.
  if (!e) return;
  // A hex constant held as a negative 16-bit value with a short spelling. For example, num -32768
  // with text "&H8000" sets high16.
  if (e->k == Expr::K::Num && e->nota == Notation::Hex && e->num < 0 && e->num >= -32768 &&
      (e->text.empty() || e->text.size() <= 6))
    high16 = true;
  // A builtin ends the descent, because its arguments are places of their own. A ReadEE nested
  // inside another builtin is therefore not seen here.
  if (e->k == Expr::K::Builtin) {
    if (e->text == "ReadEE") readEE = true;
    return;
  }
  // An element, a call and a variable's bit also stop the descent, since their indexes and
  // arguments are separate places.
  if (e->k == Expr::K::Elem || e->k == Expr::K::Call || e->k == Expr::K::BitOf) return;
  for (const ExprP& a : e->a) PlaceHolds(a, readEE, high16);
}

// An element or a Function result and a constant joined by And, Or or Xor.
bool CellBitOp(const ExprP& e) {
  // Only the order cell-then-constant matches, so "1 And arr(i)" does not count. The check reads
  // a[0] and a[1] of a Bin without checking their count.
  return e && e->k == Expr::K::Bin && (e->op == Op::And || e->op == Op::Or || e->op == Op::Xor) &&
         (e->a[0]->k == Expr::K::Elem || e->a[0]->k == Expr::K::Call) && e->a[1]->k == Expr::K::Num;
}

// An element or a Function result alone, or plus a constant.
bool WideCell(const ExprP& e) {
  if (!e) return false;
  // Peels "+ constant" off repeatedly, so (arr(i) + 256) + 0 still counts as a cell.
  if (e->k == Expr::K::Bin && e->op == Op::Add && e->a[1]->k == Expr::K::Num) return WideCell(e->a[0]);
  return e->k == Expr::K::Elem || e->k == Expr::K::Call;
}

// Only a scalar Var of type Bit, a variable's bit or a port bit counts. An element of a Bit array
// does not.
bool IsBit(const Program& p, const ExprP& e) {
  return e->k == Expr::K::BitOf || e->k == Expr::K::PortBit ||
         (e->k == Expr::K::Var && p.vars[static_cast<size_t>(e->var)].ty == Ty::Bit);
}

// -32767 or -32768 in decimals.
bool LowestInteger(const ExprP& e) {
  // Matches only a Neg over a decimal literal, that is the spelling -32767 or -32768. A negative
  // &H constant or a Num holding the negative value directly does not match.
  return e->k == Expr::K::Neg && e->a[0]->k == Expr::K::Num && e->a[0]->nota == Notation::Dec &&
         (e->a[0]->num == 32768 || e->a[0]->num == 32767);
}

// A bit, or bits joined by And, Or, Xor and Not.
bool BitsAlone(const Program& p, const ExprP& e) {
  // Recurses through Not and And, Or and Xor, so Not (b1 Xor b2) counts as bits alone.
  if (IsBit(p, e)) return true;
  if (e->k == Expr::K::Not) return BitsAlone(p, e->a[0]);
  return e->k == Expr::K::Bin && (e->op == Op::And || e->op == Op::Or || e->op == Op::Xor) && BitsAlone(p, e->a[0]) &&
         BitsAlone(p, e->a[1]);
}

// Shared because both a comparison and a Select Case note this form.
const char* const kLowestAgainstBit = "-32767 or -32768 against a lone bit, in a comparison or as a Select with a bit Case";

class Counter {
 public:
  // Whether a Float stands in e (a variable, an element, a constant, a Function result).
  bool HasFloat(const ExprP& e) const {
    if (e->k == Expr::K::Real) return true;
    if ((e->k == Expr::K::Var || e->k == Expr::K::Elem) && p_.vars[static_cast<size_t>(e->var)].ty == Ty::Float)
      return true;
    if (e->k == Expr::K::Call && p_.procs[static_cast<size_t>(e->var)].result == Ty::Float) return true;
    for (const ExprP& a : e->a)
      if (HasFloat(a)) return true;
    return false;
  }

  // The Counter keeps references to p and held, so both must outlive it.
  Counter(const Program& p, std::set<std::string>& held) : p_(p), held_(held) {}

  // inFor tells whether some enclosing For surrounds the block. It is handed unchanged to each
  // statement.
  void Blk(const Block& b, bool inFor) {
    for (size_t i = 0; i < b.size(); ++i) Statement(b, i, inFor);
  }

 private:
  void Note(const std::string& form) { held_.insert(form); }

  // A constant bit number's spelling.
  void BitNumber(const Expr& e) {
    // A bit number held in a variable has an operand and no spelling to count.
    if (!e.a.empty()) return;
    switch (e.nota) {
      case Notation::Hex: Note("bit number in &H"); break;
      case Notation::Bin: Note("bit number in &B"); break;
      case Notation::Named: Note("bit number as a Const's name"); break;
      default: break;
    }
  }

  // bitPlace is true where a Bit is expected: the left bit of a comparison, a Bit assignment,
  // print items and a statement's place. Only elsewhere does a Bit variable count as "in an
  // expression". Operands below are always walked with bitPlace false.
  void E(const ExprP& e, bool bitPlace = false) {
    if (!e) return;
    switch (e->k) {
      case Expr::K::Num:
        // Hex and binary constants count whenever they carry a spelled text; IsEdge is not
        // consulted for them.
        if (e->nota == Notation::Hex && !e->text.empty()) Note("constant at a width's edge in &H");
        if (e->nota == Notation::Bin && !e->text.empty()) Note("constant at a width's edge in &B");
        // Decimal edges count only above 255, so 255 does not count but 256 and 65535 do.
        if (e->nota == Notation::Dec && IsEdge(e->num) && e->num > 255) Note("constant at a width's edge in decimals");
        break;
      case Expr::K::Var:
        if (p_.vars[static_cast<size_t>(e->var)].ty == Ty::Bit && !bitPlace) Note("Bit variable in an expression");
        break;
      case Expr::K::Elem: {
        const Var& v = p_.vars[static_cast<size_t>(e->var)];
        if (v.flash) Note(v.ty == Ty::String ? "flash table of texts" : "flash table element");
        if (v.ty == Ty::String && !v.flash) Note("String array element");
        break;
      }
      case Expr::K::Neg:
        // For a negated decimal, the literal must exceed 128 and its negation must be an edge. So
        // -129 and -32768 count, but -128 does not.
        if (e->a[0]->k == Expr::K::Num && e->a[0]->nota == Notation::Dec && IsEdge(-e->a[0]->num) && e->a[0]->num > 128)
          Note("constant at a width's edge in decimals");
        break;
      case Expr::K::BitOf:
        Note("variable's bit read");
        if (!e->a.empty()) Note("variable's bit number in a variable");
        BitNumber(*e);
        break;
      case Expr::K::PortBit:
        Note("port bit read");
        BitNumber(*e);
        break;
      case Expr::K::Not:
        // (printed bare where it ends its place in programs of an even seed)
        if ((p_.seed & 1) == 0) Note("Not as an operand, bare where it ends its place");
        break;
      case Expr::K::Builtin:
        if (e->text == "Peek" || e->text == "VarPtr" || e->text == "Find8" || e->text == "Find16") Note(e->text);
        // Any argument of these text builtins that is not a number literal, a text literal or a
        // String variable or element counts. A Byte variable as Mid's start is an example.
        if ((e->text == "Mid" || e->text == "Left" || e->text == "Right" || e->text == "Instr" || e->text == "Asc"))
          for (size_t k = 0; k < e->a.size(); ++k)
            if (e->a[k]->k != Expr::K::Num && e->a[k]->k != Expr::K::Text &&
                !(e->a[k]->k == Expr::K::Var && p_.vars[static_cast<size_t>(e->a[k]->var)].ty == Ty::String) &&
                !(e->a[k]->k == Expr::K::Elem && p_.vars[static_cast<size_t>(e->a[k]->var)].ty == Ty::String))
              Note("text position in a variable");
        // Reads a[0] unchecked. A Shift builtin whose first operand is not a literal counts as
        // shifting by a variable.
        if (e->text == "Shift" && e->a[0]->k != Expr::K::Num) Note("Shift by a variable");
        break;
      default: break;
    }
    for (const ExprP& a : e->a) E(a);
  }

  // Each comparison term is checked in both operand orders for the cell-against-bit forms. The
  // -32767 or -32768 form, however, is checked only with the constant on the left.
  void C(const Cond& c) {
    for (const Cmp& m : c.terms) {
      if ((CellBitOp(m.l) && IsBit(p_, m.r)) || (CellBitOp(m.r) && IsBit(p_, m.l)))
        Note("bit compared with an element or a Function result and a constant joined by a bit operator");
      if ((WideCell(m.l) && IsBit(p_, m.r)) || (WideCell(m.r) && IsBit(p_, m.l)))
        Note("bit compared with an element or a Function result, alone or plus a constant");
      if (IsBit(p_, m.l) && !IsBit(p_, m.r) && m.r->k != Expr::K::Num) Note("bit on the left of a comparison with a number");
      if (LowestInteger(m.l) && IsBit(p_, m.r)) Note(kLowestAgainstBit);
      // Whether the left operand is a bit is passed to E as bitPlace, so a Bit variable being
      // compared is not also counted as a Bit in an expression.
      const bool bit = m.l->k == Expr::K::BitOf || m.l->k == Expr::K::PortBit ||
                       (m.l->k == Expr::K::Var && p_.vars[static_cast<size_t>(m.l->var)].ty == Ty::Bit);
      if (bit) Note("bit in a condition");
      if (m.negated) Note("Not in front of a comparison");
      E(m.l, bit);
      E(m.r);
    }
  }

  // The order is: operands, then kind-specific forms, then the place, then Format and LeadChar,
  // then nested blocks. Because of this, a label written in any earlier statement or its nested
  // blocks is already in labelsBehind_ when a later Goto is seen.
  void Statement(const Block& b, size_t i, bool inFor) {
    const Stmt& s = b[i];
    if (s.place) BitNumber(*s.place);
    // When the statement assigns to a Bit variable, its index, value, from and to are all walked
    // as bit places.
    for (const ExprP& e : {s.index, s.value, s.from, s.to}) E(e, s.k == Stmt::K::Assign && s.var >= 0 &&
                                                                     p_.vars[static_cast<size_t>(s.var)].ty == Ty::Bit);
    for (const Cond& c : s.conds) C(c);
    for (const ExprP& e : s.args) E(e);
    // Print items are bit places, so printing a Bit variable does not count as a Bit in an
    // expression.
    for (const PrintItem& it : s.items) E(it.e, true);
    switch (s.k) {
      case Stmt::K::Do: Note(s.conds.empty() ? "Do .. Loop" : "Do .. Loop While"); break;
      // The form name is built from the block word, e.g. word "For" gives "Exit For".
      case Stmt::K::Exit: Note("Exit " + s.word); break;
      case Stmt::K::Goto:
        // (labels are met in the order they are written)
        Note(labelsBehind_.count(s.word) ? "Goto backward" : "Goto forward");
        // inFor stays true through every block nested under a For, including Select arms and Else
        // bodies inside it.
        if (inFor) Note("Goto out of a For");
        break;
      // A label is recorded only when the walk reaches it, so a Goto written before its label
      // counts as forward.
      case Stmt::K::Label: labelsBehind_.insert(s.word); break;
      case Stmt::K::On:
        // An On with no labels is taken as the On .. Sub() form.
        Note(s.labels.empty() ? "On .. Sub()" : "On .. Goto");
        if (HasFloat(s.value)) Note("On of a Float selector");
        break;
      case Stmt::K::Select: {
        const Expr& v = *s.value;
        // A variable or element selector is named by its type, e.g. a Word variable gives "Select
        // Case Word". A bit selector gives Bit, and anything else is an expression.
        if (v.k == Expr::K::Var || v.k == Expr::K::Elem)
          Note(std::string("Select Case ") + TyName(p_.vars[static_cast<size_t>(v.var)].ty));
        else if (v.k == Expr::K::BitOf || v.k == Expr::K::PortBit)
          Note("Select Case Bit");
        else
          Note("Select Case of an expression");
        for (const CaseArm& arm : s.arms) {
          // Only the first value of a Values arm is tested for being bits alone.
          if (LowestInteger(s.value) && arm.kind == CaseArm::Kind::Values && BitsAlone(p_, arm.values[0]))
            Note(kLowestAgainstBit);
          if (arm.kind == CaseArm::Kind::Values && arm.values.size() > 1) Note("Case list");
          if (arm.kind == CaseArm::Kind::Range) Note("Case To");
          if (arm.kind == CaseArm::Kind::Relation) Note("Case relation (Is)");
          for (const ExprP& e : arm.values) E(e);
        }
        if (s.hasElse) Note("Case Else");
        break;
      }
      case Stmt::K::For:
        if (s.step < 0) Note("For Step negative");
        if (!s.stepName.empty()) {
          bool named = false;
          for (const ConstDecl& c : p_.consts)
            if (c.name == s.stepName || "-" + c.name == s.stepName) named = true;
          // A negative step from a name without a minus means the constant itself is negative. For
          // example, Const Kn = -2 with Step Kn counts as a negative constant's name, while Step
          // -K2 with K2 = 2 counts as a constant's name.
          if (named) Note(s.stepName[0] != '-' && s.step < 0 ? "For Step a negative constant's name" : "For Step a constant's name");
        }
        break;
      case Stmt::K::Format:
        if (s.from) Note("Format places from a variable");
        if (!s.from && s.count == 0) Note("Format with no places");
        // formats_ and leadChar_ stay set for the rest of the walk, across blocks and procedures.
        // So a Format and a LeadChar anywhere, in either order, add the joint form once both are
        // seen.
        formats_ = true;
        break;
      case Stmt::K::LeadChar: leadChar_ = true; break;
      case Stmt::K::Swap: Note(s.var2 >= 0 ? "Swap of two variables" : "Swap of one variable"); break;
      case Stmt::K::SetBit: Note("Set"); break;
      case Stmt::K::ResetBit: Note("Reset"); break;
      case Stmt::K::Toggle: Note("Toggle"); break;
      case Stmt::K::BitSet:
        Note("bit as a target");
        if (CellBitOp(s.value)) Note("bit set to an element or a Function result and a constant joined by a bit operator");
        break;
      case Stmt::K::Poke:
        Note("Poke");
        if (HasFloat(s.value)) Note("Poke of a Float value");
        break;
      // s.word is the statement's keyword. Any value without a Float counts as "of a Long".
      case Stmt::K::Wait: Note(std::string(s.word) + (HasFloat(s.value) ? " of a Float" : " of a Long")); break;
      case Stmt::K::List:
        // A list filling a String array counts separately from one filling any other array.
        Note(p_.vars[static_cast<size_t>(s.var)].ty == Ty::String ? "String array from a list" : "whole array from a list");
        break;
      case Stmt::K::Incr:
      case Stmt::K::Decr:
        if (s.index) Note("Incr or Decr of an element");
        break;
      case Stmt::K::Shift:
        if (s.value) Note("Shift by a variable");
        break;
      case Stmt::K::Assign:
        // A nonzero count makes the target a String array, so the assignment writes one of its
        // elements.
        if (s.var >= 0 && p_.vars[static_cast<size_t>(s.var)].ty == Ty::String && p_.vars[static_cast<size_t>(s.var)].count)
          Note("String array element");
        if (s.var >= 0 && p_.vars[static_cast<size_t>(s.var)].ty == Ty::Bit && CellBitOp(s.value))
          Note("bit set to an element or a Function result and a constant joined by a bit operator");
        // These builtins give a number assigned alone to the target. The form is named by the
        // target's type, e.g. "a function's number alone into: Word".
        if (s.var >= 0 && s.value && s.value->k == Expr::K::Builtin &&
            (s.value->text == "Len" || s.value->text == "Asc" || s.value->text == "Instr" || s.value->text == "Val" ||
             s.value->text == "HexVal" || s.value->text == "ReadEE"))
          Note(std::string("a function's number alone into: ") + TyName(p_.vars[static_cast<size_t>(s.var)].ty));
        // Both flags must come from the same place, the value outside its arguments and indexes,
        // for a Float or Long target to count.
        if (s.var >= 0 && (p_.vars[static_cast<size_t>(s.var)].ty == Ty::Float || p_.vars[static_cast<size_t>(s.var)].ty == Ty::Long)) {
          bool readEE = false;
          bool high16 = false;
          PlaceHolds(s.value, readEE, high16);
          if (readEE && high16) Note("ReadEE beside a four-digit &H from &H8000 for a Float or Long target");
        }
        break;
      default: break;
    }
    // The place is walked last, as a bit place, so a Bit variable being set is not counted as a
    // Bit in an expression.
    if (s.place) E(s.place, true);
    if (formats_ && leadChar_) Note("Format and LeadChar");
    // Only a For's own blocks set inFor. Case arms and the Else body keep the caller's value.
    for (const Block& inner : s.blocks) Blk(inner, inFor || s.k == Stmt::K::For);
    for (const CaseArm& arm : s.arms) Blk(arm.body, inFor);
    Blk(s.elseBody, inFor);
  }

  const Program& p_;
  std::set<std::string>& held_;
  std::set<std::string> labelsBehind_;
  bool formats_ = false, leadChar_ = false;
};

}  // namespace

// For each flash table that is not a String table, its texts are checked. A text starting "-&"
// counts as a minus before &H or &B, and any '&' in a Float table counts as a Float table element
// in &H or &B.
std::set<std::string> FormsHeld(const Program& p, const ModelResult& m) {
  std::set<std::string> held;
  for (const Var& v : p.vars)
    if (v.flash && v.ty != Ty::String)
      for (const std::string& t : v.texts) {
        if (t.rfind("-&", 0) == 0) Note(held, "flash table element with a minus before &H or &B");
        if (v.ty == Ty::Float && t.find('&') != std::string::npos) Note(held, "Float table element in &H or &B");
      }
  // One Counter serves main and every procedure, so labels passed and the Format and LeadChar
  // flags carry from main into the procedures in order.
  Counter c(p, held);
  c.Blk(p.main, false);
  for (const Proc& pr : p.procs) c.Blk(pr.body, false);
  // Adds forms only a run shows, such as an On's selector within or past its entries, as met by
  // the model.
  for (const std::string& met : m.met) held.insert(met);
  // A non-negative mustRefuse marks a program built to be refused; its refusal text is appended to
  // "refused: " to form the name.
  if (p.mustRefuse >= 0) held.insert("refused: " + p.refusal);
  return held;
}

}  // namespace qbc::random_programs
