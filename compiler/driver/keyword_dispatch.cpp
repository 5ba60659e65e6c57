#include "compiler/driver/keyword_dispatch.h"

#include "compiler/base/reserved_words.h"
#include "compiler/base/source_names.h"
#include "compiler/driver/keyword_list.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "compiler/base/compile_error.h"
#include "compiler/base/decl_text.h"
#include "compiler/codegen/assignment.h"
#include "compiler/codegen/dispatch_rows.h"
#include "compiler/frontend/source_reader.h"
#include "compiler/frontend/tokenizer.h"
#include "compiler/statements/comm_display/dispatch_rows.h"
#include "compiler/statements/hardware/dispatch_rows.h"
#include "compiler/statements/math/dispatch_rows.h"
#include "compiler/statements/peripherals/dispatch_rows.h"
#include "compiler/statements/program/dispatch_rows.h"

namespace qbc {

namespace {

// Every area's rows, taken in once. A new area adds its function here; a new statement
// adds its row to its area's dispatch_rows.cpp.
constexpr std::span<const DispatchRow> (*kAreaRows[])() = {
    ProgramDispatchRows,
    GeneralDispatchRows,
    HardwareDispatchRows,
    MathDispatchRows,
    PeripheralDispatchRows,
    CommDisplayDispatchRows,
};

void PassOverStatement(CompilerState& st) {
  while (st.TokText() != "<EOL>" && !IsWord(st.Tok(), ":")) ++st.src.TokenIndex;
}

// The rows sorted by keyword, for a binary search.
const std::vector<const DispatchRow*>& SortedRows() {
  static const std::vector<const DispatchRow*> sorted = [] {
    std::vector<const DispatchRow*> v;
    for (auto rows : kAreaRows)
      for (const DispatchRow& r : rows()) v.push_back(&r);
    std::sort(v.begin(), v.end(), [](const DispatchRow* a, const DispatchRow* b) { return a->keyword < b->keyword; });
    return v;
  }();
  return sorted;
}

}  // namespace

const DispatchRow* FindDispatchRow(std::string_view keyword) {
  const auto& rows = SortedRows();
  auto it = std::lower_bound(rows.begin(), rows.end(), keyword,
                             [](const DispatchRow* r, std::string_view k) { return r->keyword < k; });
  if (it != rows.end() && (*it)->keyword == keyword) return *it;
  return nullptr;
}

const std::vector<const DispatchRow*>& DispatchRows() { return SortedRows(); }

bool YieldsValue(const DispatchRow& row) { return row.result != RowResult::kNone; }

namespace {

// An array named like a timer's, a counter's or SPI's word ("spi", "spiin") takes the line's
// one-operator form for its element's value, as those words do; every other array element
// takes its value through the working registers.
bool NamedLikeAPlacedWord(const std::string& name) {
  const std::string first5 = name.substr(0, 5);
  return first5 == "spiin" || first5 == "timer" || name.starts_with("counter") || name == "spi";
}

// Calls the row's generator; a function's value is compiled as `wanted`, and goes `into` the
// registers asked for where its generator takes them (else into the working registers).
Operand RunRow(CompilerState& st, const DispatchRow& row, Wanted wanted, Place into) {
  if (row.fn.statement != nullptr) {
    row.fn.statement(st);
    return wanted.type;
  }
  if (row.fn.value != nullptr) return row.fn.value(st, wanted);
  if (row.fn.placed != nullptr) return row.fn.placed(st, wanted, into);
  if (row.fn.placeRead != nullptr) return row.fn.placeRead(st, wanted);
  if (row.numbered.statement != nullptr) {
    row.numbered.statement(st, row.number);
    return wanted.type;
  }
  if (row.numbered.value != nullptr) return row.numbered.value(st, row.number, wanted);
  if (row.numbered.placed != nullptr) return row.numbered.placed(st, row.number, wanted, into);
  if (row.numbered.placeRead != nullptr) return row.numbered.placeRead(st, row.number, wanted);
  CompileError(st, "Not supported yet: " + UpperText(st.TokText()));
  PassOverStatement(st);
  return Operand::NothingLoaded(wanted);
}

}  // namespace

Operand DispatchFactorKeyword(CompilerState& st, Wanted wanted, Place into) {
  const DispatchRow* row = FindDispatchRow(st.TokText());
  if (row != nullptr && YieldsValue(*row)) {
    // A keyword met by the factor parser stands inside an expression, wherever the
    // expression is (a Sub's argument, a selector, an index): Shift and Rotate give their
    // value and leave the variable, a timer's count is read.
    st.expr.StatementContext = true;
    return RunRow(st, *row, wanted, into);
  }
  CompileError(st, UpperText(st.TokText()) + " cannot stand in an expression!");
  return wanted.type;
}

void DispatchKeyword(CompilerState& st) {
  const std::string& text = st.TokText();
  // where the statement's first operand goes, for a generator that takes a place
  const Place first = OneOperatorPlace(st);

  // Only keywords dispatch: an array whose name has a row (or any other name) is an
  // assignment target.
  const DispatchRow* row = st.Tok().Kind == kTokKeyword ? FindDispatchRow(text) : nullptr;
  if (row == nullptr) {
    st.expr.StatementContext = true;
    CompileAssignment(st, NamedLikeAPlacedWord(text) ? first : Place::kWorkRegisters);
    return;
  }
  if (row->keyword == "glcdinit"_word) {
    ++st.src.TokenIndex;
    if (row->fn.statement != nullptr) row->fn.statement(st);
    CheckStatementEnd(st);
    return;
  }
  RunRow(st, *row, kTypeNone, first);
}

}  // namespace qbc
