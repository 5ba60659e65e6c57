#pragma once
// The model of the forms drawn beside the first ones (random_gen_forms.h): Do loops, Exit,
// Goto and labels, On, Swap, bits and port bits, Set, Reset and Toggle, Peek, Poke and
// VarPtr, flash tables and Find8/Find16, whole arrays from lists. The machine of
// random_model.cpp runs every statement; it hands these to FormsModel, which works them
// out through what the machine offers (ModelHost), by the rules of docs/random-programs.md.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/random/random_program.h"

namespace qbc::random_programs {

// A step the docs leave open: the statement that took it and why.
struct Open {
  int stmt;
  std::string why;
};

struct Val {
  bool set = false;
  std::int64_t i = 0;
  float f = 0;
  std::string s;
};

// Leaving blocks: an Exit (its word: Do, For, While, Sub, Function), or a Goto (its label).
// The block that holds the label, or the loop or procedure the Exit names, takes it.
struct ExitSignal {
  std::string word;
};
struct GotoSignal {
  std::string label;
};

class ModelHost {
 public:
  virtual ~ModelHost() = default;
  [[noreturn]] virtual void Fail(const std::string& why) = 0;
  // The value an assignment to a target of type x stores.
  virtual Val AssignValue(const ExprP& e, Ty x) = 0;
  // A number worked in the type of its own operands (a Print item, Poke's value): its
  // value and that type.
  virtual Val OwnValue(const ExprP& e, Ty& type) = 0;
  virtual bool Holds(const Cond& c) = 0;
  virtual void RunBlock(const Block& b) = 0;
  virtual Val& Cell(int var, const ExprP& index) = 0;
  virtual std::vector<Val>& Cells(int var) = 0;
  virtual std::string Text(const ExprP& e) = 0;
  virtual void CallSub(int proc) = 0;  // a Sub without parameters
  virtual void Tick() = 0;             // one more pass of a loop (the step budget)
};

class FormsModel {
 public:
  FormsModel(const Program& p, ModelHost& host) : p_(p), h_(host) {}

  // Runs s when it is a statement of the forms (false for the others).
  bool Exec(const Stmt& s);
  // 0 or 1: a bit of a variable (B.3, B.K) or of the port (PORTB.2).
  std::int64_t BitValue(const Expr& e);
  // The value of Peek, VarPtr, Find8 or Find16 in a place worked in w, and its own type
  // (false for another function).
  bool Builtin(const Expr& e, Ty w, Ty& own, Val& r);
  // PORTB as the program left it (-1: the program does not use the port).
  int Port() const { return portUsed_ ? port_ : -1; }
  // What the run met (an On's selector within or past its entries).
  const std::vector<std::string>& Met() const { return met_; }
  // The cells of a flash table, as its data list gives them.
  static std::vector<Val> TableCells(const Var& v);

 private:
  void SetBit(const Stmt& s, int value);  // value -1: toggle
  // A variable's byte and where it stands, for Peek and Poke (an address VarPtr(V) + k).
  void Address(const ExprP& e, int& var, std::int64_t& offset);
  std::uint8_t ByteOf(int var, std::int64_t offset);
  void SetByte(int var, std::int64_t offset, std::uint8_t b);

  const Program& p_;
  ModelHost& h_;
  std::uint8_t port_ = 0;  // PORTB: every bit is 0 at reset
  bool portUsed_ = false;
  std::vector<std::string> met_;
};

}  // namespace qbc::random_programs
