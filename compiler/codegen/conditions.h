#pragma once
// Conditions of If, ElseIf, Do ... Loop While and While: a chain of comparisons joined by
// "and" and "or", of equal rank, taken from left to right. Every comparison becomes a
// compare and a branch to a label; "or" jumps to the true label when its comparison holds,
// every other comparison jumps to the false label when it fails.
//
// Simple comparisons (a variable, register, register bit or variable bit against a short
// operand) are compiled by CompileCondition without the expression machinery: the left
// operand is loaded into r24 (r25, r16, r17; a float into r18..r21), the right operand into
// zl (zh, r18, r19), and a single bit is tested with a skip instruction.
#include <cstdint>
#include <string>

#include "compiler/base/state.h"
#include "compiler/codegen/compare_branch.h"

namespace qbc {

// True when the comparison at TokenIndex is simple enough for CompileCondition. Reads the
// tokens up to the next "or", "and", "then" or ":" and the global variables; moves nothing.
bool IsSimpleCondition(CompilerState& st);

// Compiles one simple comparison (a leading "not" accepted) and returns its relation code;
// leaves TokenIndex on the connective that follows. Returns 0 when it wrote a skip
// instruction itself (a bit test): the caller then writes only the "rjmp" after it, which
// the skip passes over when the jump must not be taken at the connective that follows.
// `compared` comes in as the type the typer chose (0: the operands' own) and goes out as
// the type the branch tests, 0 where that is the type the value was held in: `held`.
Relation CompileCondition(CompilerState& st, std::uint8_t& compared, std::uint8_t& held);

// The relation and right operand of a simple comparison whose left operand is in r24..
// (held as `held`); writes the compare and returns the relation code; `compared` and
// `held` as for CompileCondition.
Relation ParseConditionRelation(CompilerState& st, std::uint8_t& compared, std::uint8_t& held);

// Where a bit operand of a condition is: a register's bit (IsIo: an I/O register named,
// or a $def alias of one), a bit of a numeric variable (IsVarBit: a global or a frame
// variable named by Register), or a Bit variable (IsBitVar: its bit of r3 or r4). `Bit`
// is the bit's number, or the name of the variable that holds it.
struct BitPlace {
  std::string Register;
  std::string Bit;
  bool IsIo = false;
  bool IsVarBit = false;
  bool IsBitVar = false;

  bool IsBit() const { return IsIo || IsVarBit || IsBitVar; }
};

// Loads a named operand into the left registers as `wanted` (0: its own type), or, for a
// bit, returns where the bit is (nothing is loaded); TokenIndex is on the token after the
// name and is moved past a "." and its bit. `held` becomes the type the operand was loaded
// in (its own type, a bit's type).
BitPlace EmitLoadConditionOperand(CompilerState& st, std::string name, std::uint8_t wanted, std::uint8_t& held);

// Loads a global variable of type `own` into r24.. as `wanted` (0: its own type).
void EmitLoadConditionVariable(CompilerState& st, const std::string& name, std::uint8_t wanted, std::uint8_t own);

// Loads a local or parameter (FindLocalVar's index) of type `own` from the Y frame into
// r24.. as `wanted` (0: its own type); a float goes to r18..r21.
void EmitLoadConditionFrameVar(CompilerState& st, int index, std::uint8_t wanted, std::uint8_t own);

// The compare of r24.. with zl.. as `compared`; none for floats.
void EmitConditionCompare(CompilerState& st, std::uint8_t compared);

// The displacement in the Y frame of a local (FindLocalVar's index) of the current
// procedure: its FrameSize less the local's FrameOffset.
int FrameDisplacement(CompilerState& st, int index);

// A number written with a decimal point after a relational operator reaches the token
// table as three tokens ("2", ".", "5"): joins them into one number token "2.5" from
// TokenIndex on (a "-" sign in front is passed over).
void JoinDecimalNumber(CompilerState& st);

// Compiles a whole condition chain from TokenIndex up to the word that ends it ("then",
// "<EOL>", ":", ...), which is left current. Comparisons that fail jump to `falseLabel`;
// "or" comparisons that hold jump to `trueLabel`, made with NewLabel at the first "or" when
// `needTrueLabel` is set (it is cleared then).
void EmitConditionChain(CompilerState& st, const std::string& falseLabel, std::string& trueLabel,
                        bool& needTrueLabel);

}  // namespace qbc
