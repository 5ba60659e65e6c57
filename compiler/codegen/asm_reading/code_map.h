#pragma once
// What the code that can run from a label does, read from the generated text itself as
// avra reads it (the program's own lines, the procedures, the library routines and the
// files and macros they bring in, asm_view.h): the registers it
// changes, whether it works on Y, reads flash above 64 KB, writes EIND, names certain
// cells or turns interrupts on (its reach), and how deep it takes the hardware stack (its depth). Both
// walks follow each jump and branch to its target, both ways of a skip, and each call into
// the routine it calls (a routine's reach and depth are worked out once). They end at
// "ret" and "reti". The reach walk is reach_walk.cpp, the depth walk depth_walk.cpp; the
// decoding of a line both share, code_map.cpp.
//
// Where the text does not say where the code goes on (an indirect jump or call, a "ret"
// or "reti" reached with bytes pushed since the entry: it jumps to what they say) or a
// line is not understood, the reach is unknown: whatever a reader of the result cares for
// must then be assumed; the depth is then not known either, but where the jump or call goes
// into a table the compiler noted (JumpTable): the depth walk and the walk of Y go on at
// each of its entries.
//
// A store through X, Y or Z is read as "sts" is where the walk knows the address (a
// constant loaded before, also through pushes, pops and moves); where it does not know
// the address to lie above the I/O registers, the store may write SREG (turning
// interrupts on), RAMPZ, EIND and any register. Addresses worked out from a cell's address or
// from Y (the software stack) lie above them: the compiler's own arrays, strings and
// frames; an address a routine is given counts where it is called.
//
// The depth is its own walk, the one every program pays for: it goes over the stack steps
// of the reading (AsmView::StackLines), each a line that jumps, calls or returns or a run
// of lines that only push, pop or go on, so the main program's thousands of lines cost
// little and no record of each line is kept, and each routine's figure (its pushes plus its
// deepest call) is worked out once for all its callers.
#include <array>
#include <bitset>
#include <cstdint>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/codegen/asm_reading/asm_view.h"
#include "compiler/codegen/asm_reading/routine_figures.h"

namespace qbc {

struct CodeReach {
  std::bitset<32> written;     // r0 .. r31
  bool usesY = false;          // reads or writes yl/yh, or through Y
  bool readsFlash = false;     // elpm, or a write of RAMPZ
  bool writesEind = false;     // a write of EIND (the page of eijmp and eicall)
  // sei, bset 7, a reti (but the handler's own at its end), or SREG written from anything
  // but a copy of it or a value with bit 7 clear (also through its data address)
  bool enablesInterrupts = false;
  bool unknown = false;        // an indirect jump or call, or a line not understood
  std::set<std::string> cells; // the watched cell labels its operands name
};

// The deepest the hardware stack goes below a label's entry: pushes and the return
// addresses of calls, with the callees' own; not known where the walk meets pushes without
// bound, an indirect jump or call (but into a table the compiler noted), a write of SP (but
// the start-up's) or a routine that calls itself.
struct StackDepth {
  int bytes = 0;
  bool known = true;
  // Not known for recursion alone: each routine that calls itself (by its first stack
  // step: AsmView::LabelsOfStep names it) with the most bytes one level of it takes (its
  // pushes and calls on the way back to it, return addresses included).
  std::map<std::size_t, int> recursions;
  bool onlyRecursion() const { return !known && !recursions.empty(); }
  static StackDepth NotKnown() {
    StackDepth d;
    d.known = false;
    return d;
  }
};

// How far the code from a label takes the software stack Y below the Y it starts with:
// its own lines and the library routines it calls (each routine's figure worked out once;
// one already being walked, further down, adds nothing again), and where Y stands at each
// call of a procedure (whose own code is walked from its own label).
struct YReading {
  int bytes = 0;  // the deepest Y goes below the entry's
  int net = 0;    // where Y stands when it returns, from the entry's
  // The deepest Y stands below the entry's at each of the calls YFacts::calls names (by
  // the number the compiler gave it): the code called there is not walked.
  std::map<int, int> calls;
  // Every way the code can go was followed; where not (an indirect jump or call, a target
  // the text does not give, code running into data), the figures are those of the ways
  // followed, and `why` says where the first one ended.
  bool whole = true;
  // A change of Y in the compiler's own lines the walk does not follow (`why` says which):
  // the figures say nothing.
  bool yUnread = false;
  // The program's own lines ($asm, the files they include) move Y: the figures say nothing.
  bool program = false;
  std::string why;
};

// What the text does not say of Y, for its walk: the lines that move Y by a register's
// count (by where they begin in the output: the most bytes they move, down negative), the
// calls of procedures (by where they begin: the compiler's number of the call), the
// library routines that leave a text below their caller's Y (by label, in lower case: its
// bytes), the program's own assembler lines (output ranges) and the start-up's lines that
// set Y (an output range: no room); whether every SRAM address fits a byte (a move of Y
// there may take its low byte alone: DeviceProfile::ByteAddresses).
struct YFacts {
  std::map<std::size_t, int> moves;
  std::map<std::size_t, int> calls;
  std::unordered_map<std::string, int> routineTexts;
  std::vector<std::pair<std::size_t, std::size_t>> programLines;
  std::pair<std::size_t, std::size_t> setUp{0, 0};
  bool byteAddresses = false;
};

// A table the compiler wrote for an indexed jump (On .. Goto, On .. Sub): where the line of
// the indirect jump (or call) into it begins in the output, the table's label, its entries
// (each a jump, or a call and a jump past the table) and the words of each. The text alone
// does not say where such a jump goes: the walks take each entry as a way it may go.
struct JumpTable {
  std::size_t jump = 0;
  std::string label;
  int entries = 0;
  int entryWords = 0;
};

class CodeMap {
 public:
  // `text`: the whole output, read as avra reads it (asm_view.h; `files` tells where its
  // included files are); `returnBytes`: what a call pushes (2, or 3 on chips with more
  // than 128 KB of flash); `watchedCells`: cell labels whose mention CodeReach::cells
  // reports (compared without regard to case); `keep`: kAll for the reach (From), kStack
  // where only depths are asked for; `kept`: whether the text may change while this map
  // is read (AsmView::Text).
  CodeMap(std::string_view text, int returnBytes, std::vector<std::string> watchedCells, AsmFiles files = {},
          AsmView::Keep keep = AsmView::Keep::kAll, AsmView::Text kept = AsmView::Text::kCopied);

  // The reach of the code from `label` (compared without regard to case, as the assembler
  // does); nullopt when no code line carries that label. `ownReturn`: where the line of a
  // handler's own closing reti begins in the output (every other reti turns interrupts on).
  std::optional<CodeReach> From(const std::string& label, std::optional<std::size_t> ownReturn = std::nullopt) const;
  // How deep the code from `label` takes the hardware stack; nullopt when no code line
  // carries that label.
  std::optional<StackDepth> DepthFrom(const std::string& label) const;
  // The output from `begin` to `end` sets the stack up (the start-up's loads of SP): its
  // writes of SP leave the depth known.
  void SetStackSetUp(std::size_t begin, std::size_t end) { setUp_ = {begin, end}; }
  // The facts the walk of Y takes from the compiler (YFacts).
  void SetYFacts(YFacts facts);
  // The tables the compiler's indirect jumps and calls go through (JumpTable): the depth
  // walk and the walk of Y follow those into each entry; any other is not followed.
  void SetJumpTables(const std::vector<JumpTable>& tables);
  // How far below its entry's Y the code from `label` takes Y (y_walk.cpp); nullopt when
  // no code line carries that label.
  std::optional<YReading> YFrom(const std::string& label) const;
  // The size a data segment line gives the cell `label` (".byte N").
  std::optional<int> CellBytes(const std::string& label) const;
  // The address past the last byte the data segment reserves one cell after the other
  // (a variable placed at an address of its own is not counted; 0 when there is none).
  long DataEnd() const;
  // The text as read (also where its labels and relative jumps lie).
  const AsmView& View() const { return view_; }

 private:
  // A code line's instruction, read when a walk comes to it.
  struct Line {
    std::string mnemonic;  // lower case; empty for a data line in the code
    std::array<std::string_view, 3> operands;  // as written, trimmed
    std::size_t count = 0;
    bool tooMany = false;  // more operands than an instruction has
  };
  // A routine as its callers see it: its reach, the address pairs it was given that it
  // stores through (bit r: the pair from register r), and what its registers hold when
  // it returns (reach_walk.cpp's values).
  struct Routine {
    CodeReach reach;
    std::uint32_t storesThrough = 0;
    std::array<std::uint16_t, 32> returned{};
    bool open = false;  // called inside its own walk, which has not ended
  };
  using Values = std::array<std::uint16_t, 32>;
  Line Decode(std::size_t i) const;
  // `called`: the values its caller calls it with (a routine given an address below the
  // I/O registers, a null address it tests, is walked again with them); its stores
  // through them and what it returns are then said in the caller's terms.
  Routine RoutineReach(std::size_t first, const Values* called = nullptr) const;
  // `ownReturn` given: the walk starts at a handler (the interrupted code's registers),
  // else at a routine (its caller's: `givenValues`, or what each register held).
  void Walk(std::size_t first, Routine& routine, std::optional<std::size_t> ownReturn,
            const Values* givenValues = nullptr) const;
  // The depth walks go over the stack steps (AsmView::StackLines).
  StackDepth RoutineDepth(std::size_t first) const;
  StackDepth WalkDepth(std::size_t first) const;
  // Where the step's line jumps, branches or calls to; `inside` set where the target lies
  // inside a run past its first line (the steps cannot tell whether a line begins there).
  std::optional<std::size_t> StepTarget(std::size_t from, bool* inside = nullptr) const;
  std::optional<std::size_t> StepRelative(std::size_t from, std::int64_t target, bool* inside) const;
  // Whether every jump to the program counter lands where a step begins (or where no
  // line begins).
  bool StepsWhole() const;
  // The entries (their steps) of the table the indirect jump or call of step `from` goes
  // through; nullopt where the compiler noted none there or an entry begins no step.
  std::optional<std::vector<std::size_t>> TableEntries(std::size_t from) const;
  std::optional<std::size_t> Target(std::size_t from, std::string_view operand) const;
  std::optional<std::size_t> Relative(std::size_t from, long words) const;
  std::optional<int> Register(std::string_view operand, std::size_t at) const;

  AsmView view_;
  int returnBytes_;
  std::vector<std::string> watched_;
  std::int64_t sreg_ = -1;   // I/O addresses; -1: the text gives none
  std::int64_t rampz_ = -1;
  std::int64_t eind_ = -1;
  std::int64_t spl_ = -1;
  mutable std::string scratch_;
  mutable std::map<std::size_t, Routine> routines_;
  mutable std::map<std::pair<std::size_t, Values>, Routine> calledWith_;
  mutable std::set<std::size_t> walking_;
  mutable bool metOpenWalk_ = false;
  // The depth walks: each routine's figure, and the deepest each step was come to with by
  // the walk `depthWalk_[step]` names.
  mutable code_walk::RoutineFigures<StackDepth> depths_;
  mutable std::vector<std::uint32_t> depthWalk_;
  mutable std::vector<int> depthAt_;
  mutable std::uint32_t depthWalks_ = 0;
  // The depth walks under way, outermost first: the routine each walks (its first step)
  // and the bytes from its entry to the callee's of the call it is following (its depth
  // there and the return address).
  mutable std::vector<std::pair<std::size_t, int>> openCalls_;
  std::pair<std::size_t, std::size_t> setUp_{0, 0};
  // The compiler's tables, by where the line of the jump into each begins.
  std::map<std::size_t, JumpTable> tables_;
  std::int64_t sp_ = -1;  // the I/O address of SP (SPL), -1: the text gives none
  // The walk of Y: the facts and each routine's figure.
  YFacts yFacts_;
  // The routines that leave a text below their caller's Y, by their first stack step: the
  // bytes of the first of its labels (in their order) YFacts::routineTexts names.
  std::unordered_map<std::size_t, int> yTextSteps_;
  mutable code_walk::RoutineFigures<YReading> yRoutines_;
  YReading RoutineY(std::size_t first) const;
  YReading WalkY(std::size_t first) const;
  // Whether a step of kind StackStep::kStackPointer writes SP outside the set-up.
  bool WritesStackPointer(const AsmView::StackLine& s) const;
};

}  // namespace qbc
