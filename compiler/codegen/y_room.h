#pragma once
// The software stack below Y, a fact of each piece of code worked out once as it is
// compiled. Y grows down from RAMEND less $stack (the main program) or from the top of a
// handler's own area; a procedure's frame (its parameters, which its caller pushes, and
// its locals) lies at and above the Y its body runs with. Below that the code uses:
// - the values pushed for a call still being built: a call made inside another call's
//   argument list places its frame below the arguments pushed so far, so each call notes
//   the bytes its caller holds below its frame when the call begins
//   (CallGraphCells::Call::YBelow);
// - what it keeps below Y without moving Y, or moves Y over by a count known only when it
//   runs: the text a number routine builds below its caller's Y and leaves there for it
//   (RoutineYBytes), the scratch copies a text compare makes of Left, Mid and Right terms
//   and of characters (each at most its text's declared length and the terminator), the
//   areas taken for a number's text kept aside and for a string assignment that reads its
//   target.
// The SRAM check reads the main program's figure (YRoom(kMainProgram)), the handlers'
// areas each handler's: one figure for every reader, so a construct that takes room below
// Y is counted wherever it runs by noting it here where it is compiled.
//
// A number routine's text is as long as the widest format the whole program gives, known
// only once every statement is compiled: a note made with such a text keeps the routine's
// label, and its bytes are counted when the figure is read.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/base/operand.h"
#include "compiler/base/state.h"

namespace qbc {

// A scratch copy held below Y: its bytes, and the register its code keeps its size in.
struct YCopy {
  YBytes bytes;
  std::string sizeRegister;
};

// A line that moves Y by a count the text cannot say (a register's): where the line begins
// (an output anchor), the most bytes it moves, and whether down.
struct YMove {
  std::size_t anchor = 0;
  YBytes bytes;
  bool down = true;
};

struct YRoomCells {
  // By body (kMainProgram, or the Procs index of a procedure or handler), the notes of its
  // own code (its calls of procedures aside): for each set of routine texts held (their
  // labels, as a key), the most other bytes held with them.
  std::map<int, std::map<std::vector<std::string>, int>> Own;
  // The scratch copies held below Y by the statement being compiled, in the order made.
  std::vector<YCopy> Held;
  // Every line that moves Y by a register's count, for the reading of the text.
  std::vector<YMove> Moves;
  // What the walk of the finished text found (y_room_check.h), where it could follow the
  // code: the most each body's own code takes below its frame (the arguments it pushes
  // among it), and the bytes below the caller's frame at each call (CallGraphCells::Calls
  // index: its YBelow and the arguments pushed for it); whether the program's own lines
  // move Y.
  std::map<int, int> WalkedOwn;
  std::map<int, int> WalkedCalls;
  bool ProgramMovesY = false;
};

// The code being compiled takes `extra` below what it holds now (the values pushed for
// the calls being built and the scratch copies held): a routine's text, a copy.
void NoteYRoom(CompilerState& st, const YBytes& extra);
// A scratch copy of a text of at most `chars` characters made below Y (with its
// terminator), its size kept in `sizeRegister`, held until released; returns its bytes.
YBytes HoldYScratch(CompilerState& st, const YBytes& chars, const std::string& sizeRegister);
// The last copy held whose size `sizeRegister` keeps given back: the next line moves Y up
// by that register.
void ReleaseYScratch(CompilerState& st, const std::string& sizeRegister);
// The next line moves Y down by a register's count, at most `bytes`: the reading of the
// text learns that count here.
void NoteYMoveDown(CompilerState& st, const YBytes& bytes);
// The bytes the code being compiled holds below its frame now, the texts of routines
// aside (a call records them: the callee's frame lies below them).
YBytes YBytesHeld(const CompilerState& st);
// The bytes a library routine uses below its caller's Y (0 for most): the number-to-text
// routines build their text there, last character first, and leave it for the caller.
// Worked out with the widest format the program gives: ask once every statement is
// compiled.
int RoutineYBytes(const CompilerState& st, std::string_view label);
// Whether the routine leaves a text below Y (RoutineYBytes is not 0 for it).
bool LeavesYText(std::string_view label);
// Every routine that leaves a text below Y (its label in lower case) with its bytes, once
// every statement is compiled.
std::vector<std::pair<std::string, int>> RoutineYTexts(const CompilerState& st);
// The bytes below Y that `b` stands for, once every statement is compiled.
int YBytesOf(const CompilerState& st, const YBytes& b);
// The bound of a part of the text `text` bounds that holds at most `chars` characters (a
// Left, Mid or Right whose count is a constant): a copy of it takes no more than they do.
// Read while statements are being compiled, as WidestNumberTextBytes is.
YBytes TextAtMost(CompilerState& st, const YBytes& text, int chars);
// The most bytes any number's text takes, its terminator included: the widest a number
// routine builds with the widest format, or a float's text. Read while statements are still
// being compiled (the size of an area a text is kept in): the compilation notes it, and a
// Format further down that widens the texts has the program compiled again with the
// widest format known from the start.
int WidestNumberTextBytes(CompilerState& st);
// The same once every statement is compiled.
int WidestNumberText(const CompilerState& st);
// Whether the program takes room below Y for a number's text anywhere (a number routine's
// text, a text kept aside).
bool NumberTextsBelowY(const CompilerState& st);
// The bytes the code being compiled holds below Y now, the texts of routines counted as
// wide as they can be made (read as WidestNumberTextBytes is).
int YBytesHeldNow(CompilerState& st);
// The most bytes below its frame the notes of `body`'s own code hold (its calls aside),
// once every statement is compiled.
int OwnYRoom(const CompilerState& st, int body);
// The most bytes below the frame of `body` that running it takes: its own code's and, for
// each call it makes, what it holds below its frame then, the callee's frame and the
// callee's own figure (a procedure already on the chain adds nothing again: recursion is
// counted once).
int YRoom(const CompilerState& st, int body);
// One level of the recursion through `proc`: the most bytes below Y a chain of calls from
// `proc` back to it takes (what its calls hold then and the frames on the way); 0 where
// `proc` calls itself through no chain.
int YRoomPerLevel(const CompilerState& st, int proc);

}  // namespace qbc
