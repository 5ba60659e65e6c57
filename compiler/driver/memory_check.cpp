#include "compiler/driver/memory_check.h"

#include <algorithm>
#include <optional>
#include <string>

#include "compiler/base/compile_error.h"
#include "compiler/base/decl_text.h"
#include "compiler/base/line_errors.h"
#include "compiler/base/names.h"
#include "compiler/base/source_names.h"
#include "compiler/base/symbols.h"
#include "compiler/base/text_rows.h"
#include "compiler/codegen/call_graph.h"
#include "compiler/codegen/y_room.h"
#include "compiler/codegen/y_room_check.h"
#include "compiler/frontend/number_format_cells.h"
#include "compiler/frontend/stack_cells.h"

namespace qbc {

namespace {

// Where the depth is not known for recursion alone: each recursive routine (a procedure
// by its name, else the label) and what one level of it takes on each stack.
std::string RecursionNote(CompilerState& st, const CodeMap& code, const StackDepth& main) {
  std::string note;
  for (const auto& [step, level] : main.recursions) {
    const std::vector<std::string> labels = code.View().LabelsOfStep(step);
    if (labels.empty()) continue;
    std::string name = UpperText(labels.front());
    int frames = 0;
    for (const std::string& label : labels) {
      if (const int k = FindSub(st, label); k != 0) {
        name = UpperText(SourceName(st.sym.Procs[k - 1].Name));
        frames = YRoomPerLevel(st, k - 1);
        break;
      }
    }
    note += (note.empty() ? " (" : "; ") + std::string("recursive ") + name + " takes " + std::to_string(level) +
            " bytes of $stack and " + std::to_string(frames) + " bytes below Y at each level";
  }
  return note.empty() ? note : note + ")";
}

// Where "Not enough SRAM" is reported: at the Dim of the first variable (by address) whose
// bytes reach into the room the frames and stacks take at the end of the SRAM, the
// declaration the user shortens or drops; where every variable ends below it (the
// compiler's own cells after them, or frames and stacks that take the SRAM alone), at the
// $stack line, else at the program's last line. (The line after it, where the reading
// stands, is no line at all.)
void ReportSramShortage(CompilerState& st, const CodeMap& code, long room, const std::string& message) {
  const long limit = st.dev.RamStart + room;  // the first byte the variables may not take
  const DeclaredName* first = nullptr;
  long firstAt = 0;
  for (int i = 1; i <= st.sym.GlobalVarCount; ++i) {
    const GlobalVarRecord& v = st.sym.GlobalVars[i];
    if (v.Storage != kStorageSram || v.VarType <= kTypeBit) continue;
    const std::string label = LowerText(v.Name);
    const std::optional<long> at = code.View().DataLabelAddress(label);
    const std::optional<int> bytes = code.View().CellBytes(label);
    if (!at || !bytes || *at + *bytes <= limit || (first != nullptr && *at >= firstAt)) continue;
    if (const DeclaredName* d = FindName(st, v.Name); d != nullptr) {
      first = d;
      firstAt = *at;
    }
  }
  const StackCells& stack = st.Cells<StackCells>();
  if (first != nullptr)
    CompileErrorAt(st, first->FileName, first->LineNumber, message);
  else if (!stack.FileName.empty())
    CompileErrorAt(st, stack.FileName, stack.LineNumber, message);
  else
    CompileErrorAt(st, st.src.IncludeStack[0].FileName, st.src.SourceLineNumber - 1, message);
}

}  // namespace

void CheckProgramMemory(CompilerState& st, const CodeMap& code, const HandlerMemory& handlers) {
  const long stack = textrows::StackSizeValue(st);
  // (no $stack that is a number: reported where it is read)
  if (st.dev.RamEnd <= 0 || stack < 0) return;
  // Y starts at RAMEND less $stack and grows down towards the data (its first push lands
  // below it, the hardware stack's lowest byte lies above it: the byte at Y belongs to
  // neither); the handlers' stack lies at the end of the data. The data is every cell of
  // the program's data segment, those the link step adds after the statements among them
  // (a variable that alone runs past RAMEND was refused at its Dim).
  const long ram = static_cast<long>(st.dev.RamEnd) - st.dev.RamStart + 1;
  const long data = std::max<long>(code.DataEnd(), st.dev.RamStart) - st.dev.RamStart;
  const long frames = RoomBelowY(st, kMainProgram);
  const long need = data + handlers.stackAreaBytes + frames + 1 + stack;
  MemoryCheckCells& counted = st.Cells<MemoryCheckCells>();
  counted.sramCounted = true;
  counted.sramLeft = ram - need;
  if (need > ram && !(data > ram && st.sym.VariableBeyondRamEnd)) {
    std::string message = "Not enough SRAM for the variables, frames and stacks (" + std::to_string(need) + " of " +
                          std::to_string(ram) + " bytes)!";
    // A Format whose places are known only when it runs takes a number's text to be as
    // wide as a byte of places makes it: the user is told where the room went.
    const NumberFormatCells& numbers = st.Cells<NumberFormatCells>();
    const bool runTimeWidth = WidestPlaces(numbers) > numbers.MostDigits || WidestDecimals(numbers) > numbers.MostDecimals;
    if (runTimeWidth && NumberTextsBelowY(st))
      message += " A number's text may be " + std::to_string(WidestNumberText(st)) +
                 " bytes long: a Format sets its places while the program runs.";
    ReportSramShortage(st, code, ram - (need - data), message);
  }
  // The $stack bytes, in every program: the main program's deepest calls and pushes, the
  // handlers' on top (an interrupt can come at main's deepest point), and the copies of
  // the string arguments of main's calls, which begin at its lowest byte and grow up
  // towards the pushes.
  const auto main = code.DepthFrom("_Reset");
  if (!main || !main->known || !handlers.hardwareKnown || ProgramMovesY(st)) {
    // (an indirect jump or call, recursion, a write of SP, code the reading cannot follow,
    // the program's own lines moving Y)
    MemoryCheckCells& cells = st.Cells<MemoryCheckCells>();
    cells.stackUnchecked = true;
    if (main && main->onlyRecursion() && handlers.hardwareKnown && !ProgramMovesY(st))
      cells.recursion = RecursionNote(st, code, *main);
    return;
  }
  const long hardware = main->bytes + handlers.hardwareBytes + DeepestArgCopies(st);
  if (hardware > stack) {
    // (at the $stack line, which is where it is mended)
    const std::string message = "$stack too small: calls and interrupts need " + std::to_string(hardware) + " bytes!";
    const StackCells& where = st.Cells<StackCells>();
    if (where.FileName.empty())
      CompileError(st, message);
    else
      CompileErrorAt(st, where.FileName, where.LineNumber, message);
  }
}

std::string MemoryCheckNotes(const CompilerState& st) {
  const MemoryCheckCells& cells = st.Cells<MemoryCheckCells>();
  return cells.stackUnchecked ? std::string(kStackDepthUnknown) + cells.recursion + "\r\n" : "";
}

}  // namespace qbc
