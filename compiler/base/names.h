#pragma once
// What a name of the program stands for. Every name the whole program shares (a variable,
// a constant, a $def alias, a label, a Sub, Function or interrupt handler) is entered here
// by its declaration, with the line that declared it; a new declaration asks once whether
// its name is free. Parameters and locals belong to their procedure and stay in its
// records. Names arrive as the tokenizer gives them (in lower case, x, y and z as x_, y_
// and z_), and so names the assembler compares without regard to case compare equal here.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "compiler/base/state.h"

namespace qbc {

enum class NameKind : std::uint8_t {
  kVariable,
  kConstant,
  kAlias,
  kLabel,
  kSub,
  kFunction,
  kInterrupt,  // named by its vector; its code is labelled by the vector's number
  kLocal,      // a parameter or local: never entered, it lives in its procedure
};

struct DeclaredName {
  NameKind Kind = NameKind::kVariable;
  std::string FileName;
  std::int32_t LineNumber = 0;
};

struct NameCells {
  // One declaration per name, but for a label beside a constant or alias of its name:
  // the two never meet (see ClaimName).
  std::multimap<std::string, DeclaredName, std::less<>> Names;
  // Declarations refused at their line for the name they gave (a reserved word), each
  // entered all the same as it was meant, so that nothing further is said of it: a name
  // program-wide, or (procedure, name) for a parameter or local, which is seen inside its
  // body alone. The tokenizer never reads them: every other line reads the word as the
  // language's own, and a statement takes the refused name where the language's word
  // cannot stand (see ReadsRefusedName).
  std::set<std::string, std::less<>> RefusedNames;
  std::set<std::pair<std::string, std::string>> RefusedLocals;
};

// Whether a token can name something the program declares: a name, not a keyword, a
// number or a sign.
inline bool IsNameToken(const TokenRecord& token) { return token.Kind == kTokName || token.Kind == kTokCallName; }

// What a name of the program stands for where a line reads it. Every reader asks in this
// one order: a constant, a $def alias, a parameter or local of the procedure being
// compiled, a global variable, a procedure, a register of the device. (Declarations keep
// the names of constants, aliases, variables, parameters and procedures apart; a local
// hides a global of its name.)
enum class NameIs : std::uint8_t { kNothing, kConstant, kAlias, kLocal, kGlobal, kProcedure, kRegister };

struct ResolvedName {
  NameIs is = NameIs::kNothing;
  // The record: Constants, Defs, GlobalVars and IoRegisters by their index; LocalVars and
  // Procs by their index plus one (as FindLocalVar and FindSub give it).
  int index = 0;
  explicit operator bool() const { return is != NameIs::kNothing; }
};

ResolvedName ResolveName(CompilerState& st, std::string_view name);

// What a token of a line names: a string literal is its own text, and a keyword names no
// declaration refused for that word (where the word's declaration was taken, Const True,
// False, On and Off, it names the constant); the statement reads a refused name by
// ReadsRefusedName, which makes its token a name.
ResolvedName ResolveToken(CompilerState& st, const TokenRecord& token);

// Whether `word` names a declaration refused for its name that is seen here: one of the
// whole program, or a parameter or local of the procedure whose body is being compiled.
bool IsRefusedName(const CompilerState& st, std::string_view word);

// Whether the token is the Else that ends the Then part of a one-line If where a statement
// stops: the word, but where a declaration refused for that name is read outside a
// one-line If (Print Else prints it).
bool IsOneLineElse(const CompilerState& st, const TokenRecord& token);

// Whether the keyword token at `index` of the line, which names a refused declaration seen
// here (IsRefusedName), stands for that name where an expression reads it: a word of the
// language that gives no value, or a variable, constant or alias written without an
// argument list (or an array's element). A function of the language keeps its own reading
// where an argument list follows, also beside a Function refused for its name.
bool ReadsRefusedName(const CompilerState& st, long index);

// The (first) declaration of a program-wide name, null when the program declares none.
const DeclaredName* FindName(const CompilerState& st, std::string_view name);

// A declaration, as `kind`, of the name the current token gives. When the name is free
// for it, it is entered (a parameter or local is only checked) and the result is true.
// A reserved word is reported as one, and is then entered as the name it was meant to be
// and remembered as refused (see IsRefusedName): the result is true unless the name is
// also taken otherwise.
// Otherwise a compile error at the current token, which stays where it is, and false: the
// token is no name (a number or text), or the name is already declared, by the
// program (a second parameter or local of one procedure among them; a label and a constant
// or alias of one name never meet and stand beside each other) or by the assembler (a
// register, a name of the device file) where the assembler would see it, or, for a
// constant or alias, it names a parameter or local that the constant would hide.
bool ClaimName(CompilerState& st, NameKind kind);

// True for a name the assembler already gives a meaning: a CPU register (r0..r31, xl..zh),
// one of its expression functions (low, high, byte1 .. byte4, lwrd, hwrd, page, exp2, log2,
// defined) or any register or bit name of the device definition file. Such a name cannot
// label a variable, a label or a procedure.
bool IsAssemblerName(const CompilerState& st, std::string_view name);

// "Variable", "Label", "Sub", ...: the word the messages name a kind with.
std::string_view NameKindWord(NameKind kind);

// Once every line of the program is written: a label, variable or procedure name of the
// program that the compiler's own lines also define (a library routine or one of its
// labels, a generated label "L0001", a pooled text "S000", a system cell) is reported at
// the line that declared it. The assembler would refuse the second definition at a line
// of the .asm.
void ReportNamesTheCompilerWrites(CompilerState& st);

}  // namespace qbc
