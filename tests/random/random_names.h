#pragma once
// Declarations and names in the random check (docs/random-programs.md, "Names"): a random
// program given one mistaken declaration, a reserved word of the language declared as a
// name in one of the forms a name is declared in (a variable, a Const, a Sub, a Function,
// a label, a parameter, a Local, a $def alias) and used as the declaration meant it, or a
// declaration users write wrongly. The program must be refused with one compile error, on
// the declaration's line, that says what is wrong; nothing follows from it (Const True,
// False, On and Off compile).
#include <cstdint>

#include "tests/random/random_program.h"

namespace qbc::random_programs {

// Gives `p` a mistake drawn from `seed`; the program's own draws are left as they are. A
// program that must be refused for a statement of its own (Program::mustRefuse) is left
// without one.
void AddMistake(Program& p, std::uint64_t seed);

}  // namespace qbc::random_programs
