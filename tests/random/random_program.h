#pragma once
// A random program as a tree: its variables, constants, procedures and statements. The
// generator builds it, the printer writes it as a BASIC document, the model runs it on
// the host, and the reducer cuts statements away from it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qbc::random_programs {

enum class Ty : std::uint8_t { Bit, Byte, Integer, Word, Long, Float, String };

const char* TyName(Ty t);
bool IsInteger(Ty t);  // Bit, Byte, Integer, Word, Long
bool IsSigned(Ty t);   // Integer, Long
int TyBytes(Ty t);     // bytes of one value (a String: 0, its length decides)
// v cut to the bits of t as the chip keeps them (an Integer or a Long signed).
std::int64_t Wrap(std::int64_t v, Ty t);

struct Var {
  std::string name;
  Ty ty = Ty::Byte;
  int count = 0;   // elements of an array; 0 for a scalar
  int len = 0;     // declared length of a String
  int proc = -1;   // owning procedure; -1 for a global
  bool param = false;
  bool handler = false;  // a global only the interrupt handler uses
  // A flash table (Dim T(n) As Flash Type): its elements, written after End as a data list
  // (numbers in `data`, a String table's texts in `texts`, Floats by their spelling).
  bool flash = false;
  std::vector<std::int64_t> data;
  std::vector<std::string> texts;
};

enum class Notation : std::uint8_t { Dec, Hex, Bin, Named };
enum class Op : std::uint8_t { Add, Sub, Mul, Div, Mod, And, Or, Xor };
enum class Rel : std::uint8_t { Lt, Le, Eq, Ge, Gt, Ne };

const char* OpText(Op o);
const char* RelText(Rel r);

struct Expr;
using ExprP = std::shared_ptr<const Expr>;

struct Expr {
  enum class K : std::uint8_t {
    Num,      // an integer constant: num (a named one may be negative)
    Real,     // a Float constant: real, spelled as text (or a named one)
    Text,     // a string literal: text
    Var,      // a scalar variable: var
    Elem,     // an array element: var, a[0] the index
    Neg,      // - a[0]
    Not,      // Not a[0]
    Bin,      // a[0] op a[1]
    Builtin,  // text(a...): Abs, MakeWord, Len, Mid, ...
    Call,     // a Function: procs[var](a...)
    BitOf,    // var.num, or var.a[0] (a bit number in a variable): one bit of a variable
    PortBit,  // text.num (PORTB.2), or text.a[0]: one bit of an I/O register
  };
  // (nota: a Num's spelling, and a BitOf's or PortBit's constant bit number's, its text in
  // `word`: B.&H3, PORTB.Kb2)
  K k = K::Num;
  std::int64_t num = 0;
  float real = 0;
  Notation nota = Notation::Dec;
  std::string text;   // Text: the literal; Real: its spelling; Named: the constant's name; Builtin: its name
  int var = -1;
  Op op = Op::Add;
  std::vector<ExprP> a;
  // A direction word or a constant count kept as written (Shift, Rotate).
  std::string word;
};

struct Cmp {
  ExprP l;
  Rel rel = Rel::Eq;
  ExprP r;
  // Written "Not(l) rel r": a Not in front of the comparison turns it over.
  bool negated = false;
};

// Comparisons joined by And and Or, taken from left to right: a comparison that holds
// before "Or" makes the whole condition hold, one that fails before "And" makes it fail.
struct Cond {
  std::vector<Cmp> terms;
  std::vector<bool> orJoin;  // terms.size() - 1 joins: true "Or", false "And"
};

struct Stmt;
using Block = std::vector<Stmt>;

struct CaseArm {
  enum class Kind : std::uint8_t { Values, Range, Relation } kind = Kind::Values;
  std::vector<ExprP> values;  // Values: one or more; Range: from, to; Relation: one
  Rel rel = Rel::Eq;
  Block body;
};

struct PrintItem {
  ExprP e;
  bool semicolon = true;  // followed by ";" (no line end)
};

struct Stmt {
  enum class K : std::uint8_t {
    Assign,   // var[(index)] = value
    If,       // conds[i] Then blocks[i] ... [Else blocks.back()]
    While,    // While conds[0] (first term: the guard var < limit) ... Wend
    For,      // For var = from To to [Step step] ... Next
    Select,   // Select Case value / arms / [Case Else elseBody]
    Incr,     // Incr var[(index)]
    Decr,
    Print,    // items
    CallSub,  // procs[proc](args)
    Return,   // Return value (last statement of a Function)
    WriteEE,  // WriteEE value, index (address)
    Shift,    // Shift(word, count, var)
    Rotate,   // Rotate(word, count, var)
    Format,   // Format(count, decimals): the number format of the texts made after it runs
    LeadChar, // LeadChar = "word": the character that fills a formatted number's places
    HandlerOn,    // var = 0, the handler's interrupt and the timer started (proc: the handler)
    HandlerWait,  // waits until the handler ran `count` times (var: its counter), interrupts off
    Do,       // Do / blocks[0] / Loop [While conds[0]] (word: another word than While)
    Exit,     // Exit word (Do, For, While, Sub, Function)
    Label,    // word: (a label of Goto and On)
    Goto,     // Goto word
    On,       // On value Goto labels... or On value procs[0]() , procs[1]() ...
    Swap,     // Swap var [, var2]
    SetBit,   // Set place (a Bit variable, a variable's bit, a port bit)
    ResetBit, // Reset place
    Toggle,   // Toggle place (a port bit)
    BitSet,   // place = value (a variable's bit or a port bit as the target)
    Poke,     // Poke(index, value)
    List,     // var = (args...): a whole array filled from a list
    Wait,     // word value: WaitMs or WaitUs, the count a Float or a Long
  };
  K k = K::Assign;
  int id = 0;  // unique within the program
  int var = -1;
  ExprP index;
  ExprP value;
  std::vector<Cond> conds;
  std::vector<Block> blocks;
  ExprP from, to;
  bool hasStep = false;
  std::int64_t step = 1;
  std::string stepName;  // a Step written as a constant's name
  std::vector<CaseArm> arms;
  bool hasElse = false;
  Block elseBody;
  std::vector<PrintItem> items;
  std::vector<ExprP> args;
  int proc = -1;
  std::string word;   // Shift/Rotate direction
  std::int64_t count = 1;  // Shift/Rotate count; Format's places
  int decimals = 0;        // Format's decimals
  // Format's places and decimals, Shift's count written as expressions (from, to, value)
  // where they are set.
  std::vector<std::string> labels;  // On .. Goto's labels
  std::vector<int> procs;           // On's Subs (each called without arguments)
  int var2 = -1;                    // Swap's second variable
  ExprP place;                      // the bit of SetBit, ResetBit, Toggle and BitSet
  int limit = 0;      // While: the guard's bound
  bool pinned = false;  // kept by the reducer (a loop guard's step)
  // A variable's first value: the reducer takes it away only with the variable, since the
  // chip's SRAM is not cleared and a value read before it would be the chip's noise.
  bool init = false;
};

struct ConstDecl {
  std::string name;
  bool real = false;
  std::int64_t num = 0;
  float realValue = 0;
  std::string spelling;  // the value as written after "="
};

struct Proc {
  std::string name;
  bool isFunction = false;
  // The interrupt handler: its name is the vector's, `save` its save level ("" for none).
  bool isHandler = false;
  std::string save;
  int rearm = 0;  // the handler's last line: Timer0 = rearm, and the overflow flag cleared (the
                 // next run 8 * (256 - rearm) cycles on)
  // Works on its own parameters and locals alone (no global, no Print, no EEPROM), so that
  // the handler may call it.
  bool confined = false;
  Ty result = Ty::Byte;
  std::vector<int> params;  // indices into Program::vars
  std::vector<int> locals;
  Block body;
};

// What a chip has, read from its device file (random_chips.cpp).
struct Chip {
  std::string name;       // $device name: "m88"
  std::string simavr;     // simavr's name: "atmega88"
  bool hasMul = true;
  bool hasUart = true;
  int sram = 1024;        // bytes of SRAM
  int ramEnd = 0x4FF;     // the last SRAM address
  int flash = 8192;       // bytes of flash
  int eeprom = 512;
  // The register holding Timer0's overflow flag (TIFR0, or TIFR where the timers share
  // one) and the flag's bit.
  std::string timerFlags = "TIFR0";
  int overflowBit = 0;
  // The simulator has a core for it: its programs are run; the others are compiled and
  // assembled only (a valid program refused is a fault all the same).
  bool simulated = true;
};

// A device file whose chip no program can be made for, and why.
struct ChipNotTaken {
  std::string name, why;
};

// Every chip of the installation's device files that programs are made for, and the ones
// they cannot be made for.
const std::vector<Chip>& Chips();
const std::vector<ChipNotTaken>& ChipsNotTaken();
const Chip* FindChip(const std::string& name);
// Why no program is made for `name` (a device file that is not there too).
std::string WhyNotTaken(const std::string& name);

// A declaration written wrongly (random_names.h): its lines among the declarations, at the
// start of the main program and after everything else. The program must give one compile
// error, on the line `at` stands on alone, that holds `message`, and no other (none, and it
// is only compiled, where `allowed`). The model runs the program without it.
struct Mistake {
  std::string form;  // what it is, for reports and counts
  std::string declarations, main, tail;
  std::string at;
  std::string message;
  bool allowed = false;
};

struct Program {
  Chip chip;
  std::uint64_t seed = 0;
  int stack = 64;  // $stack
  // A statement the docs refuse (a Float bit operation): the program must not compile.
  // The model does not run such a program.
  int mustRefuse = -1;  // the statement's id
  std::string refusal;  // why
  // Where the refusal must be reported: a text that stands on that line alone (empty: any
  // line).
  std::string refusalAt;
  // The word address the procedures and the library begin at (0: right after the main
  // program), beyond 64 KB or 128 KB of flash where the chip has it.
  int farCode = 0;
  std::vector<Var> vars;
  std::vector<ConstDecl> consts;
  std::vector<Proc> procs;
  Block main;
  std::optional<Mistake> mistake;
};

// The BASIC document.
std::string ProgramText(const Program& p);
// One statement's line (its first line for a block), for reports.
std::string StatementLine(const Program& p, const Stmt& s);
std::string ExprText(const Program& p, const ExprP& e);
// The precedence level the printer gives an expression (1 Or/Xor, 2 And, 3 Not, 4 sums,
// 5 terms, 6 factors): a child below its place's level is written in parentheses.
int ExprLevel(const Expr& e);
constexpr int kSumLevel = 4, kTermLevel = 5;

// Every statement of the program (main and procedures), depth first.
void ForEachStmt(Program& p, const std::function<void(Stmt&)>& fn);
int CountStatements(const Program& p);
// The program without the variables, constants and procedures nothing refers to.
Program Prune(const Program& p);
// Whether each variable p uses beside its first values has all the first values it has in
// before (p is before with statements taken away, variables numbered alike).
bool FirstValuesKept(const Program& p, const Program& before);

}  // namespace qbc::random_programs
