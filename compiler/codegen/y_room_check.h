#pragma once
// The room below Y held against the generated text. Each generator that takes room below
// Y notes it where it writes the code (y_room.h); a note forgotten would let the SRAM check
// pass a program that runs over its variables. Once the whole program is written, the walk
// of Y (CodeMap::YFrom) reads from the text itself how far each body takes Y: from its
// pushes, its moves by constants, the frames of the procedures it calls; it takes from the
// compiler only what the text cannot say (how far a move by a register's count goes at
// most, how long the text a number routine leaves below Y is). A body whose code goes
// further than its count, or whose code the walk cannot follow, is a fault of the
// compiler: with the check asked for (the tests, the random programs) the compilation
// fails; else the checks go on with the larger figure. The program's own assembler lines
// that move Y leave the room unknown to the compiler: the build report says so.
#include "compiler/base/state.h"
#include "compiler/codegen/asm_reading/code_map.h"

namespace qbc {

// What the walk of Y takes from the compiler, for the output as it stands now.
YFacts YRoomFacts(const CompilerState& st);
// Walks the main program, each procedure and each handler over `code` (made with
// YRoomFacts) and holds what each takes against its count.
void CheckYRoomAgainstText(CompilerState& st, const CodeMap& code);
// The room below the frame of `body` (kMainProgram, or a Procs index) that the SRAM check
// and the handlers' areas reserve: its count, or, where its code was found to take more,
// that.
int RoomBelowY(const CompilerState& st, int body);
// The program's own lines move Y: the depth of the stacks is not known to the compiler.
bool ProgramMovesY(const CompilerState& st);

}  // namespace qbc
