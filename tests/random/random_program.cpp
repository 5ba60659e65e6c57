/*
 * Turns a Program tree into source text in the dialect and rewrites the tree in two ways. The
 * Writer prints expressions with only the parentheses the precedence levels call for, and prints
 * statements indented two spaces per depth. ProgramText lays out the whole program in a fixed
 * order: directives, Declares, Consts, Dim lines, main, flash table data, an optional .ORG, then
 * the procedures, with the three parts of a Mistake placed among them. Walk and ForEachStmt visit
 * every statement. Pruner marks what main reaches, and Prune uses those marks to build a smaller
 * Program with vars and procs renumbered; FirstValuesKept compares counts of init statements.
 */
#include "tests/random/random_program.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace qbc::random_programs {

// The names as a Dim or As clause writes them; a value outside the enum gives "?".
const char* TyName(Ty t) {
  switch (t) {
    case Ty::Bit: return "Bit";
    case Ty::Byte: return "Byte";
    case Ty::Integer: return "Integer";
    case Ty::Word: return "Word";
    case Ty::Long: return "Long";
    case Ty::Float: return "Float";
    case Ty::String: return "String";
  }
  return "?";
}

// Bit counts as an integer type here along with Byte, Integer, Word and Long.
bool IsInteger(Ty t) { return t != Ty::Float && t != Ty::String; }
bool IsSigned(Ty t) { return t == Ty::Integer || t == Ty::Long; }

// Cuts v to the width of t, and Integer and Long come back sign-extended. For example, Wrap(300,
// Byte) is 300 & 0xFF = 44, and Wrap(40000, Integer) keeps 0x9C40, which read as int16 is -25536.
// Float and String return v unchanged.
std::int64_t Wrap(std::int64_t v, Ty t) {
  switch (t) {
    case Ty::Bit: return v & 1;
    case Ty::Byte: return v & 0xFF;
    case Ty::Word: return v & 0xFFFF;
    case Ty::Integer: return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
    case Ty::Long: return static_cast<std::int32_t>(static_cast<std::uint32_t>(v & 0xFFFFFFFF));
    default: return v;
  }
}

// The bytes a value of t takes in memory; String gives 0.
int TyBytes(Ty t) {
  switch (t) {
    case Ty::Bit:
    case Ty::Byte: return 1;
    case Ty::Integer:
    case Ty::Word: return 2;
    case Ty::Long:
    case Ty::Float: return 4;
    case Ty::String: return 0;
  }
  return 0;
}

// Mod, And, Or and Xor are spelled as words, as the dialect writes them.
const char* OpText(Op o) {
  switch (o) {
    case Op::Add: return "+";
    case Op::Sub: return "-";
    case Op::Mul: return "*";
    case Op::Div: return "/";
    case Op::Mod: return "Mod";
    case Op::And: return "And";
    case Op::Or: return "Or";
    case Op::Xor: return "Xor";
  }
  return "?";
}

const char* RelText(Rel r) {
  switch (r) {
    case Rel::Lt: return "<";
    case Rel::Le: return "<=";
    case Rel::Eq: return "=";
    case Rel::Ge: return ">=";
    case Rel::Gt: return ">";
    case Rel::Ne: return "<>";
  }
  return "?";
}

namespace {

// Precedence levels of the dialect, lowest first.
constexpr int kOrLevel = 1, kAndLevel = 2, kNotLevel = 3, kFactorLevel = 6;

// Or and Xor share the lowest level, and Mul, Div and Mod all fall to the default, kTermLevel. Not
// sits above And, so an operand of And may be a bare Not, while Not itself takes a whole sum.
int Level(const Expr& e) {
  switch (e.k) {
    case Expr::K::Bin:
      switch (e.op) {
        case Op::Or:
        case Op::Xor: return kOrLevel;
        case Op::And: return kAndLevel;
        case Op::Add:
        case Op::Sub: return kSumLevel;
        default: return kTermLevel;
      }
    case Expr::K::Not: return kNotLevel;
    default: return kFactorLevel;
  }
}

// Spells a Num in its notation. A hex or binary number that carries its own text keeps that
// spelling, so leading zeros survive.
std::string NumText(const Expr& e) {
  // a spelling of its own (leading zeros, the digits of a width's edge)
  if ((e.nota == Notation::Hex || e.nota == Notation::Bin) && !e.text.empty()) return e.text;
  switch (e.nota) {
    case Notation::Named: return e.text;
    case Notation::Hex: {
      // a negative value is the 16-bit (four digits) or 32-bit (eight) pattern
      std::ostringstream s;
      std::int64_t bits = e.num;
      // A negative hex value is shown as its two's-complement pattern. For example, -1 becomes
      // 0xFFFF and prints "&HFFFF", while -40000 is below -32768, is masked to 32 bits and prints
      // "&HFFFF63C0".
      if (bits < 0) bits = bits >= -32768 ? bits & 0xFFFF : bits & 0xFFFFFFFF;
      s << "&H" << std::uppercase << std::hex << bits;
      if (e.num < 0 && e.num >= -32768 && bits < 0x1000) {
        std::string t = s.str().substr(2);
        return "&H" + std::string(4 - t.size(), '0') + t;
      }
      return s.str();
    }
    case Notation::Bin: {
      std::string bits;
      // Builds the binary digits from the low bit up by inserting each at the front. For example,
      // 5 gives "101".
      for (std::int64_t v = e.num; v > 0; v >>= 1) bits.insert(bits.begin(), static_cast<char>('0' + (v & 1)));
      // Zero leaves the loop with no digits, so it is written "&B0".
      if (bits.empty()) bits = "0";
      return "&B" + bits;
    }
    case Notation::Dec:
      // (a number of more digits than any integer holds)
      if (!e.text.empty()) return e.text;
      break;
  }
  // Named numbers and hex numbers have returned already, so this covers a Dec without text and any
  // Bin that got here.
  return std::to_string(e.num);
}

// A constant bit number as written after "." (the Expr's spelling of it).
std::string BitNumberText(const Expr& e) {
  // A bit number keeps its spelling in word rather than text, so a temporary Expr moves it into
  // text before NumText reads it.
  Expr n;
  n.num = e.num;
  n.nota = e.nota;
  n.text = e.word;
  return NumText(n);
}

class Writer {
 public:
  explicit Writer(const Program& p) : p_(p) {}

  // `floor`: the lowest level the place takes without parentheses (1 where a whole
  // expression stands, kSumLevel where only a sum does). `first`: the expression begins
  // the place, where a sign may stand bare. `last`: nothing of the place follows it (a
  // sum, a term, a sign or Not read on would take it): a Not there stands bare, as it may
  // wherever an operand does, and takes no more than it (Print Not X, A + Not B, F(Not
  // B)); the left side of a comparison is no such place (a Not there turns the comparison
  // over).
  std::string E(const ExprP& e, int floor = kOrLevel, bool first = true, bool last = true) const {
    // Example: for a - (b - c), Bin Sub has level lv = kSumLevel and the right operand is asked
    // for lv + 1, so the inner Sub gets parentheses. The left operand is asked only for lv, so a -
    // b - c stays bare.
    std::string t = Bare(*e, first, last);
    const bool neg = e->k == Expr::K::Neg;
    const bool bareNot = e->k == Expr::K::Not && last && BareNots();
    // A negation anywhere but the start of its place is bracketed, giving a + (-b), as is anything
    // below the floor unless it is a bare Not allowed there.
    if ((Level(*e) < floor && !bareNot) || (neg && !first)) return "(" + t + ")";
    return t;
  }

  std::string CondText(const Cond& c) const {
    std::string t;
    for (size_t i = 0; i < c.terms.size(); ++i) {
      if (i) t += c.orJoin[i - 1] ? " Or " : " And ";
      const Cmp& m = c.terms[i];
      // A negated comparison wraps only its left side in Not(...). Otherwise the left side is
      // passed last = false, so a Not there is bracketed when below the sum level rather than
      // turning the whole comparison over.
      const std::string left = m.negated ? "Not(" + E(m.l) + ")" : E(m.l, kSumLevel, true, false);
      t += left + " " + RelText(m.rel) + " " + E(m.r, kSumLevel);
    }
    return t;
  }

  std::string Args(const std::vector<ExprP>& a) const {
    std::string t = "(";
    // Each argument must be at least a sum, so an And, Or or Not argument gets parentheses.
    for (size_t i = 0; i < a.size(); ++i) t += (i ? " , " : "") + E(a[i], kSumLevel);
    return t + ")";
  }

  std::string Target(const Stmt& s) const {
    std::string t = p_.vars[s.var].name;
    if (s.index) t += "(" + E(s.index) + ")";
    return t;
  }

  void Blk(const Block& b, int depth, std::ostringstream& out) const {
    for (const Stmt& s : b) Statement(s, depth, out);
  }

  // Gives the first line of a statement. For block statements this is only the header: Statement
  // adds the body and the closing line. Forms not listed here go to FormHead.
  std::string Head(const Stmt& s) const {
    switch (s.k) {
      case Stmt::K::Assign: return Target(s) + " = " + E(s.value);
      case Stmt::K::If: return "If " + CondText(s.conds[0]) + " Then";
      case Stmt::K::While: return "While " + CondText(s.conds[0]);
      case Stmt::K::For: {
        std::string t = "For " + p_.vars[s.var].name + " = " + E(s.from) + " To " + E(s.to, kSumLevel);
        // The Step is written from the number or, when stepName is set, from that spelling; Pruner
        // also accepts it as a constant's name with a leading "-".
        if (s.hasStep) t += " Step " + (s.stepName.empty() ? std::to_string(s.step) : s.stepName);
        return t;
      }
      case Stmt::K::Select: return "Select Case " + E(s.value, kSumLevel);
      case Stmt::K::Incr: return "Incr " + Target(s);
      case Stmt::K::Decr: return "Decr " + Target(s);
      case Stmt::K::Print: {
        std::string t = "Print";
        for (const PrintItem& it : s.items) {
          t += " " + E(it.e, kSumLevel);
          if (it.semicolon) t += " ;";
        }
        return t;
      }
      case Stmt::K::CallSub: return p_.procs[s.proc].name + Args(s.args);
      case Stmt::K::Return: return "Return " + E(s.value, kSumLevel);
      case Stmt::K::WriteEE: return "WriteEE(" + E(s.index, kSumLevel) + " , " + E(s.value, kSumLevel) + ")";
      case Stmt::K::Shift:
      case Stmt::K::Rotate:
        return std::string(s.k == Stmt::K::Shift ? "Shift(" : "Rotate(") + s.word + " , " +
               (s.value ? E(s.value, kSumLevel) : std::to_string(s.count)) + " , " + p_.vars[s.var].name + ")";
      case Stmt::K::Format:
        if (s.from) return "Format(" + E(s.from, kSumLevel) + " , " + E(s.to, kSumLevel) + ")";
        return "Format(" + std::to_string(s.count) + " , " + std::to_string(s.decimals) + ")";
      case Stmt::K::LeadChar: return "LeadChar = \"" + s.word + "\"";
      case Stmt::K::HandlerOn:
        // One line joined by ":": it clears the counter variable, then enables the handler and
        // interrupts, and only then starts Timer0.
        return p_.vars[s.var].name + " = 0 : Enable " + p_.procs[s.proc].name + " : Enable Interrupts : Start Timer0";
      case Stmt::K::HandlerWait:
        // Busy-waits in an empty While until the counter reaches count, then turns interrupts off.
        return "While " + p_.vars[s.var].name + " < " + std::to_string(s.count) + " : Wend : Disable Interrupts";
      default: return FormHead(s);
    }
    return "?";
  }

  // The statements of the forms added to the first ones: loops and jumps, bits, memory.
  std::string FormHead(const Stmt& s) const {
    switch (s.k) {
      case Stmt::K::Do: return "Do";
      case Stmt::K::Exit: return "Exit " + s.word;
      case Stmt::K::Label: return s.word + ":";
      case Stmt::K::Goto: return "Goto " + s.word;
      case Stmt::K::On: {
        // " Goto" is written only when there are labels. Proc targets are written as bare calls
        // with "()", and a statement is expected to carry either labels or procs.
        std::string t = "On " + E(s.value, kSumLevel) + (s.labels.empty() ? "" : " Goto");
        for (size_t i = 0; i < s.labels.size(); ++i) t += (i ? " , " : " ") + s.labels[i];
        for (size_t i = 0; i < s.procs.size(); ++i) t += (i ? " , " : " ") + p_.procs[s.procs[i]].name + "()";
        return t;
      }
      // A Swap without a second variable (var2 below 0) writes one name only.
      case Stmt::K::Swap: return "Swap " + p_.vars[s.var].name + (s.var2 >= 0 ? " , " + p_.vars[s.var2].name : "");
      case Stmt::K::SetBit: return "Set " + E(s.place);
      case Stmt::K::ResetBit: return "Reset " + E(s.place);
      case Stmt::K::Toggle: return "Toggle " + E(s.place);
      case Stmt::K::BitSet: return E(s.place) + " = " + E(s.value);
      case Stmt::K::Poke: return "Poke(" + E(s.index, kSumLevel) + " , " + E(s.value, kSumLevel) + ")";
      case Stmt::K::List: return p_.vars[s.var].name + " = " + Args(s.args);
      case Stmt::K::Wait: return s.word + " " + E(s.value, kSumLevel);
      default: return "?";
    }
  }

  // For an If, blocks[0] follows the If line, each later block with a matching cond gets an
  // ElseIf, and any extra block is the Else. For example, 2 conds and 3 blocks print If, ElseIf,
  // Else.
  void Statement(const Stmt& s, int depth, std::ostringstream& out) const {
    const std::string ind(2 * depth, ' ');
    switch (s.k) {
      case Stmt::K::If:
        for (size_t i = 0; i < s.blocks.size(); ++i) {
          if (i == 0)
            out << ind << Head(s) << "\n";
          else if (i < s.conds.size())
            out << ind << "ElseIf " << CondText(s.conds[i]) << " Then\n";
          else
            out << ind << "Else\n";
          Blk(s.blocks[i], depth + 1, out);
        }
        out << ind << "End If\n";
        return;
      case Stmt::K::While:
        out << ind << Head(s) << "\n";
        Blk(s.blocks[0], depth + 1, out);
        out << ind << "Wend\n";
        return;
      case Stmt::K::For:
        out << ind << Head(s) << "\n";
        Blk(s.blocks[0], depth + 1, out);
        out << ind << "Next\n";
        return;
      case Stmt::K::Do:
        out << ind << "Do\n";
        Blk(s.blocks[0], depth + 1, out);
        // A Do with no condition closes with a bare "Loop". Otherwise the keyword is s.word, or
        // "While" when the word is empty.
        out << ind << "Loop" << (s.conds.empty() ? "" : " " + (s.word.empty() ? "While" : s.word) + " " + CondText(s.conds[0]))
            << "\n";
        return;
      case Stmt::K::Select:
        out << ind << Head(s) << "\n";
        for (const CaseArm& arm : s.arms) {
          out << ind << "  Case ";
          switch (arm.kind) {
            case CaseArm::Kind::Values:
              for (size_t i = 0; i < arm.values.size(); ++i) out << (i ? " , " : "") << E(arm.values[i], kSumLevel);
              break;
            case CaseArm::Kind::Range:
              out << E(arm.values[0], kSumLevel) << " To " << E(arm.values[1], kSumLevel);
              break;
            case CaseArm::Kind::Relation:
              out << RelText(arm.rel) << " " << E(arm.values[0], kSumLevel);
              break;
          }
          out << "\n";
          // Case lines sit one step in from Select, so their bodies go two steps in.
          Blk(arm.body, depth + 2, out);
        }
        if (s.hasElse) {
          out << ind << "  Case Else\n";
          Blk(s.elseBody, depth + 2, out);
        }
        out << ind << "End Select\n";
        return;
      default:
        out << ind << Head(s) << "\n";
    }
  }

 private:
  // Whether the Nots of the program stand bare where they may (half the programs, by their
  // seed: both forms are checked).
  bool BareNots() const { return (p_.seed & 1) == 0; }

  std::string Bare(const Expr& e, bool first, bool last) const {
    switch (e.k) {
      case Expr::K::Num: return NumText(e);
      case Expr::K::Real: return e.text;
      case Expr::K::Text: return "\"" + e.text + "\"";
      case Expr::K::Var: return p_.vars[e.var].name;
      case Expr::K::Elem: return p_.vars[e.var].name + "(" + E(e.a[0]) + ")";
      // The operand is asked for the factor level and is not first, so -(-x) and -(a + b) keep
      // their parentheses.
      case Expr::K::Neg: return "-" + E(e.a[0], kFactorLevel, false, last);
      case Expr::K::Not: return "Not " + E(e.a[0], kSumLevel, true, last);
      case Expr::K::Bin: {
        const int lv = Level(e);
        // The left operand keeps the place's first flag but is never last, since the operator
        // follows it. The right operand inherits last.
        return E(e.a[0], lv, first, false) + " " + OpText(e.op) + " " + E(e.a[1], lv + 1, false, last);
      }
      case Expr::K::Builtin: {
        std::string t = e.text + "(";
        // An extra word argument goes before the expression arguments, followed by a separator
        // only if any arguments follow.
        if (!e.word.empty()) t += e.word + (e.a.empty() ? "" : " , ");
        for (size_t i = 0; i < e.a.size(); ++i) t += (i ? " , " : "") + E(e.a[i], kSumLevel);
        return t + ")";
      }
      case Expr::K::Call: return p_.procs[e.var].name + Args(e.a);
      case Expr::K::BitOf:
      case Expr::K::PortBit:
        // (a constant bit number in any spelling: 3, &H3, &B11, a Const's name)
        return (e.k == Expr::K::BitOf ? p_.vars[e.var].name : e.text) + "." +
               (e.a.empty() ? BitNumberText(e) : E(e.a[0], kFactorLevel));
    }
    return "?";
  }

  const Program& p_;
};

// Appends "Name(count) As [Flash ]Type", plus " * len" for strings; a count of 0 means a scalar. p
// is not read.
void DimLine(const Program& p, const Var& v, std::string& t) {
  t += v.name;
  if (v.count) t += "(" + std::to_string(v.count) + ")";
  t += std::string(" As ") + (v.flash ? "Flash " : "") + TyName(v.ty);
  if (v.ty == Ty::String) t += " * " + std::to_string(v.len);
  (void)p;
}

std::string ParamList(const Program& p, const Proc& pr) {
  std::string t = "(";
  for (size_t i = 0; i < pr.params.size(); ++i) {
    if (i) t += " , ";
    DimLine(p, p.vars[pr.params[i]], t);
  }
  return t + ")";
}

std::string Signature(const Program& p, const Proc& pr) {
  // Handlers take no parameters and may carry a Save clause; Subs and Functions print their
  // parameter lists, and Functions add a result type.
  if (pr.isHandler) return "Interrupt " + pr.name + "()" + (pr.save.empty() ? "" : " , Save " + pr.save);
  std::string t = (pr.isFunction ? "Function " : "Sub ") + pr.name + ParamList(p, pr);
  if (pr.isFunction) t += std::string(" As ") + TyName(pr.result);
  return t;
}

}  // namespace

std::string ExprText(const Program& p, const ExprP& e) { return Writer(p).E(e); }

int ExprLevel(const Expr& e) { return Level(e); }

std::string StatementLine(const Program& p, const Stmt& s) { return Writer(p).Head(s); }

// The order matters. Declares and Consts come before the Dim lines, and the Mistake's declarations
// after them. Its main lines come before the program's own statements, and its tail after every
// procedure, so the tail of "a Sub never closed" ends the text.
std::string ProgramText(const Program& p) {
  std::ostringstream out;
  out << "$device = " << p.chip.name << "\n$clock = 8\n$stack = " << p.stack << "\n";
  if (p.chip.hasUart) out << "$baud = 38400\n";
  for (const Proc& pr : p.procs) {
    // Each handler gets its Timer0 directive right before its Declare Interrupt.
    if (pr.isHandler) out << "$timer0 = timer , prescale = 8\nDeclare Interrupt " << pr.name << "()\n";
    if (!pr.isHandler) out << "Declare " << Signature(p, pr) << "\n";
  }
  for (const ConstDecl& c : p.consts) out << "Const " << c.name << " = " << c.spelling << "\n";
  // Dim lines of a few variables each, as people write them.
  std::string line;
  int on_line = 0;
  for (const Var& v : p.vars) {
    // Parameters and Locals (proc >= 0) are declared by their procedure, not in Dim lines.
    if (v.proc >= 0) continue;
    line += on_line ? " , " : "Dim ";
    DimLine(p, v, line);
    // Four variables per Dim line; for example, six globals give one line of four and one of two.
    if (++on_line == 4) {
      out << line << "\n";
      line.clear();
      on_line = 0;
    }
  }
  if (on_line) out << line << "\n";
  if (p.mistake) out << p.mistake->declarations;
  Writer w(p);
  if (p.mistake) out << p.mistake->main;
  w.Blk(p.main, 0, out);
  out << "End\n";
  // the flash tables' elements
  for (const Var& v : p.vars) {
    if (!v.flash) continue;
    out << v.name << " = ";
    for (int k = 0; k < v.count; ++k) {
      // eight values a line (a line that goes on ends with ","; a Byte line an even count)
      if (k) out << (k % 8 == 0 ? ",\n" : ", ");
      // Strings are always quoted from texts. Other types use a non-empty texts entry when there
      // is one, else the number in data.
      if (v.ty == Ty::String)
        out << "\"" << v.texts[static_cast<size_t>(k)] << "\"";
      else if (k < static_cast<int>(v.texts.size()) && !v.texts[static_cast<size_t>(k)].empty())
        out << v.texts[static_cast<size_t>(k)];  // a Float's spelling
      else
        out << v.data[static_cast<size_t>(k)];
    }
    out << "\n";
  }
  // A nonzero farCode places an .ORG before the procedures, so their code lands at that address.
  if (p.farCode) {
    char org[48];
    std::snprintf(org, sizeof org, "$asm\n.ORG 0x%X\n$end asm\n", static_cast<unsigned>(p.farCode));
    out << org;
  }
  for (const Proc& pr : p.procs) {
    out << "\n" << Signature(p, pr) << "\n";
    if (!pr.locals.empty()) {
      std::string loc = "  Local ";
      for (size_t i = 0; i < pr.locals.size(); ++i) {
        if (i) loc += " , ";
        DimLine(p, p.vars[pr.locals[i]], loc);
      }
      out << loc << "\n";
    }
    w.Blk(pr.body, 1, out);
    // The handler runs again when Timer0 next overflows, counted from its end: the main
    // program goes on between its runs however long one takes (an overflow while it ran
    // is dropped).
    if (pr.isHandler)
      out << "  Timer0 = " << pr.rearm << " : " << p.chip.timerFlags << " = " << (1 << p.chip.overflowBit) << "\n";
    out << (pr.isHandler ? "End Interrupt\n" : pr.isFunction ? "End Function\n" : "End Sub\n");
  }
  if (p.mistake) out << p.mistake->tail;
  return out.str();
}

namespace {

// Preorder: each statement before its nested blocks, then its Case arms, then its Case Else body.
void Walk(Block& b, const std::function<void(Stmt&)>& fn) {
  for (Stmt& s : b) {
    fn(s);
    for (auto& inner : s.blocks) Walk(inner, fn);
    for (auto& arm : s.arms) Walk(arm.body, fn);
    Walk(s.elseBody, fn);
  }
}

}  // namespace

// Main is visited first, then each procedure's body in order.
void ForEachStmt(Program& p, const std::function<void(Stmt&)>& fn) {
  Walk(p.main, fn);
  for (Proc& pr : p.procs) Walk(pr.body, fn);
}

namespace {

// Marks and renumbers what a program refers to.
struct Pruner {
  const Program& p;
  // One flag per var, proc and const of the Program, at the same indexes.
  std::vector<bool> vars, procs, consts;
  // When set, Mark skips init statements, nested blocks included, so only the other uses count.
  bool skipInits = false;

  explicit Pruner(const Program& prog)
      : p(prog), vars(prog.vars.size()), procs(prog.procs.size()), consts(prog.consts.size()) {}

  // A Named constant is matched by name: through word for BitOf and PortBit, through text for
  // other kinds.
  void Mark(const ExprP& e) {
    if (!e) return;
    if (e->k == Expr::K::Var || e->k == Expr::K::Elem || e->k == Expr::K::BitOf) vars[e->var] = true;
    if (e->k == Expr::K::Call) MarkProc(e->var);
    if (e->nota == Notation::Named)
      for (size_t i = 0; i < p.consts.size(); ++i)
        if (p.consts[i].name == (e->k == Expr::K::BitOf || e->k == Expr::K::PortBit ? e->word : e->text))
          consts[i] = true;
    for (const ExprP& a : e->a) Mark(a);
  }
  void MarkProc(int i) {
    // The flag is set before the body is walked, so recursion and mutual calls stop.
    if (procs[i]) return;
    procs[i] = true;
    // A marked proc keeps all its parameters and Locals even if its body never reads them, so its
    // signature is unchanged.
    for (int v : p.procs[i].params) vars[v] = true;
    for (int v : p.procs[i].locals) vars[v] = true;
    Mark(p.procs[i].body);
  }
  void Mark(const Block& b) {
    for (const Stmt& s : b) {
      if (skipInits && s.init) continue;
      if (s.var >= 0) vars[s.var] = true;
      if (s.proc >= 0) MarkProc(s.proc);
      if (s.var2 >= 0) vars[s.var2] = true;
      for (int pr : s.procs) MarkProc(pr);
      for (const ExprP& e : {s.index, s.value, s.from, s.to, s.place}) Mark(e);
      for (const Cond& c : s.conds)
        for (const Cmp& m : c.terms) {
          Mark(m.l);
          Mark(m.r);
        }
      for (const ExprP& e : s.args) Mark(e);
      for (const PrintItem& it : s.items) Mark(it.e);
      for (const CaseArm& arm : s.arms)
        for (const ExprP& e : arm.values) Mark(e);
      if (!s.stepName.empty())
        for (size_t i = 0; i < p.consts.size(); ++i)
          if (p.consts[i].name == s.stepName || "-" + p.consts[i].name == s.stepName) consts[i] = true;
      for (const Block& inner : s.blocks) Mark(inner);
      for (const CaseArm& arm : s.arms) Mark(arm.body);
      Mark(s.elseBody);
    }
  }

  std::vector<int> varMap, procMap;

  // Exprs are shared and const, so renumbering builds fresh copies down the tree instead of
  // changing nodes other statements may share.
  ExprP Renumber(const ExprP& e) const {
    if (!e) return e;
    Expr c = *e;
    // Relies on Mark having kept every var and proc the tree names; an unmarked one maps to -1.
    if (c.k == Expr::K::Var || c.k == Expr::K::Elem || c.k == Expr::K::BitOf) c.var = varMap[c.var];
    if (c.k == Expr::K::Call) c.var = procMap[c.var];
    for (ExprP& a : c.a) a = Renumber(a);
    return std::make_shared<const Expr>(std::move(c));
  }
  void Renumber(Block& b) const {
    for (Stmt& s : b) {
      if (s.var >= 0) s.var = varMap[s.var];
      if (s.proc >= 0) s.proc = procMap[s.proc];
      if (s.var2 >= 0) s.var2 = varMap[s.var2];
      for (int& pr : s.procs) pr = procMap[pr];
      s.place = Renumber(s.place);
      s.index = Renumber(s.index);
      s.value = Renumber(s.value);
      s.from = Renumber(s.from);
      s.to = Renumber(s.to);
      for (Cond& c : s.conds)
        for (Cmp& m : c.terms) {
          m.l = Renumber(m.l);
          m.r = Renumber(m.r);
        }
      for (ExprP& e : s.args) e = Renumber(e);
      for (PrintItem& it : s.items) it.e = Renumber(it.e);
      for (CaseArm& arm : s.arms)
        for (ExprP& e : arm.values) e = Renumber(e);
      for (Block& inner : s.blocks) Renumber(inner);
      for (CaseArm& arm : s.arms) Renumber(arm.body);
      Renumber(s.elseBody);
    }
  }
};

// n[var] counts the init statements that give var a first value, across all nested blocks.
void CountFirstValues(const Block& b, std::vector<int>& n) {
  for (const Stmt& s : b) {
    if (s.init) n[static_cast<size_t>(s.var)]++;
    for (const Block& inner : s.blocks) CountFirstValues(inner, n);
    for (const CaseArm& arm : s.arms) CountFirstValues(arm.body, n);
    CountFirstValues(s.elseBody, n);
  }
}

std::vector<int> FirstValues(const Program& p) {
  std::vector<int> n(p.vars.size());
  CountFirstValues(p.main, n);
  for (const Proc& pr : p.procs) CountFirstValues(pr.body, n);
  return n;
}

}  // namespace

// Checks that, for every variable main reaches through statements other than its inits, p holds as
// many init statements for it as before. Both Programs must use the same variable numbering.
bool FirstValuesKept(const Program& p, const Program& before) {
  Pruner used(p);
  used.skipInits = true;
  used.Mark(p.main);
  const std::vector<int> now = FirstValues(p), then = FirstValues(before);
  for (size_t v = 0; v < p.vars.size(); ++v)
    if (used.vars[v] && now[v] != then[v]) return false;
  return true;
}

// Keeps only what main reaches, directly or through called procs. Procs are copied first so that a
// kept variable's owning proc can be renumbered. Kept items stay in their old order.
Program Prune(const Program& p) {
  Pruner m(p);
  m.Mark(p.main);
  Program out = p;
  out.vars.clear();
  out.procs.clear();
  out.consts.clear();
  m.varMap.assign(p.vars.size(), -1);
  m.procMap.assign(p.procs.size(), -1);
  for (size_t i = 0; i < p.procs.size(); ++i)
    if (m.procs[i]) {
      m.procMap[i] = static_cast<int>(out.procs.size());
      out.procs.push_back(p.procs[i]);
    }
  for (size_t i = 0; i < p.vars.size(); ++i)
    if (m.vars[i]) {
      m.varMap[i] = static_cast<int>(out.vars.size());
      Var v = p.vars[i];
      if (v.proc >= 0) v.proc = m.procMap[v.proc];
      out.vars.push_back(v);
    }
  for (size_t i = 0; i < p.consts.size(); ++i)
    if (m.consts[i]) out.consts.push_back(p.consts[i]);
  for (Proc& pr : out.procs) {
    for (int& v : pr.params) v = m.varMap[v];
    for (int& v : pr.locals) v = m.varMap[v];
    m.Renumber(pr.body);
  }
  // Main is renumbered last, after every kept procedure's params, locals and body.
  m.Renumber(out.main);
  return out;
}

int CountStatements(const Program& p) {
  int n = 0;
  // The callback only counts, so casting away const leaves p unchanged.
  ForEachStmt(const_cast<Program&>(p), [&](Stmt&) { ++n; });
  return n;
}

}  // namespace qbc::random_programs
