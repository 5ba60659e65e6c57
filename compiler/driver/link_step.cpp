#include "compiler/driver/link_step.h"

#include <algorithm>
#include <optional>

#include "compiler/codegen/asm_reading/asm_view.h"
#include "compiler/codegen/control_flow.h"
#include "compiler/codegen/division/reciprocal_division.h"
#include "compiler/codegen/far_jumps.h"
#include "compiler/codegen/proc_calls.h"
#include "compiler/codegen/string_pool.h"
#include "compiler/codegen/y_room_check.h"

#include "compiler/base/decl_text.h"
#include "compiler/driver/link_order.h"
#include "compiler/base/compile_error.h"
#include "compiler/base/source_names.h"
#include "compiler/base/line_errors.h"
#include "compiler/base/names.h"
#include "compiler/base/symbols.h"
#include "compiler/base/text_rows.h"
#include "compiler/codegen/handlers/handler_areas.h"
#include "compiler/codegen/handlers/handler_finish.h"
#include "compiler/driver/memory_check.h"
#include "compiler/frontend/handler_cells.h"

namespace qbc {

namespace {

// The words beyond the flash the program takes, where the divisions by constants could
// spare that many (0 otherwise: a program they cannot bring into the flash is not
// compiled again). `codeEnd`: where the code ended before the far jumps were reached;
// only a program that comes near the flash's end is read again whole for its size, and
// only one beyond it has what its divisions could spare worked out.
int DivisionWordsOverFlash(CompilerState& st, std::uint32_t codeEnd) {
  if (st.ErrorCount != 0 || !HasConstantDivisionSites(st)) return 0;
  const long flashWords = st.dev.FlashEnd / 2;
  if (flashWords <= 0) return 0;
  // (reaching a far target lengthens a jump by a word: a thousand of them are not near)
  if (static_cast<long>(codeEnd) + 1024 < flashWords) return 0;
  std::optional<int> sparable;
  // (reaching far targets only lengthens the code: one already past what the divisions
  // could spare stays past it)
  if (static_cast<long>(codeEnd) > flashWords) {
    sparable = ConstantDivisionsMostSparable(st);
    if (static_cast<long>(codeEnd) > flashWords + *sparable) return 0;
  }
  const AsmView finished(st.out.Str(), OutputFiles(st), AsmView::Keep::kLayout);
  const long over = static_cast<long>(finished.CodeEnd()) - flashWords;
  if (over <= 0) return 0;
  if (!sparable) sparable = ConstantDivisionsMostSparable(st);
  return over <= *sparable ? static_cast<int>(over) : 0;
}

}  // namespace

int EmitLibraryAndSummary(CompilerState& st) {
  ReportUndefinedGotoLabels(st);
  ReportCallsOfUndeclaredNames(st);
  // A declared handler that was never defined leaves its vector jumping to no label.
  for (const HandlerCells::Place& d : st.Cells<HandlerCells>().Declared) {
    const int k = FindSub(st, d.Name);
    if (k != 0 && !st.sym.Procs[k - 1].Defined)
      CompileErrorAt(st, d.FileName, d.LineNumber, "Interrupt " + UpperText(SourceName(d.Name)) + " is declared but has no handler!");
  }
  // A Sub or Function that is called but has no body: its calls would jump to a label
  // that does not exist.
  for (int i = 0; i < st.sym.SubCount; ++i) {
    const ProcRecord& p = st.sym.Procs[i];
    const DeclaredName* d = FindName(st, p.Name);
    if (!p.Used || p.Defined || d == nullptr || d->Kind == NameKind::kInterrupt) continue;
    CompileErrorAt(st, d->FileName, d->LineNumber,
                   std::string(NameKindWord(d->Kind)) + " " + UpperText(SourceName(p.Name)) + " is declared but never defined!");
  }
  for (int i = 1; i <= st.sym.GlobalVarCount; ++i) {
    const GlobalVarRecord& v = st.sym.GlobalVars[i];
    if (v.Storage != kStorageFlash || v.Initialized) continue;
    // (at its Dim: the line after the program's last, where the reading stands, has no text)
    const std::string message = "Constant " + UpperText(SourceName(v.Name)) + " is not initialized!";
    if (const DeclaredName* d = FindName(st, v.Name); d != nullptr)
      CompileErrorAt(st, d->FileName, d->LineNumber, message);
    else
      CompileError(st, message);
  }

  EmitProcArgAreaLoads(st);
  FinishHandlerArgArea(st);
  st.out.Line();
  EmitStringConstantPool(st);

  RunLinkOrder(st, LinkOrder());
  int over = 0;
  {
    // The finished program read once as avra reads it: how deep each routine takes the
    // hardware stack, what each handler's code does, where the data end and where the
    // labels and relative jumps lie.
    const CodeMap code = ProgramCodeMap(st);
    if (st.ErrorCount == 0) CheckYRoomAgainstText(st, code);
    const bool handlers = ProgramHasHandlers(st);
    const HandlerMemory memory = handlers ? FinishHandlers(st, code) : HandlerMemory{};
    CheckProgramMemory(st, code, memory);
    std::uint32_t codeEnd = code.View().CodeEnd();
    if (handlers) {
      // (the handlers' entries and exits moved the code after them)
      const AsmView layout(st.out.Str(), OutputFiles(st), AsmView::Keep::kLayout);
      ReachFarTargets(st, layout);
      codeEnd = layout.CodeEnd();
    } else {
      ReachFarTargets(st, code.View());
    }
    over = DivisionWordsOverFlash(st, codeEnd);
  }
  ReportNamesTheCompilerWrites(st);

  st.out.Line();
  st.out.Line(";System Global Variables:" + SignedNumberText(st.sym.SystemVarBytes) + "  bytes");
  st.out.Line(";User   Global Variables:" + SignedNumberText(st.sym.UserVarBytes) + "  bytes");
  return over;
}

void ReportCompiledOk(CompilerState& st) {
  if (st.ErrorCount == 0 && st.report != nullptr)
    st.report->SetText("Quorvil Compiler :" + SignedNumberText(st.src.SourceLineNumber - 1) +
                       " lines compiled OK\r\n" + MemoryCheckNotes(st));
}

}  // namespace qbc
