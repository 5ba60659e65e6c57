/*
 * A table of keyword rows for statement and function compilation, each row giving the keyword, its
 * generator's name as text and the generator itself, and GeneralDispatchRows hands the table out.
 * Rows for functions that yield a value add a RowResult naming the kind of result (a byte, a byte
 * or word, text, a table index and so on), while statement rows leave it out. The rows are grouped
 * by subject, and a reader of the span sees them in the order written here.
 */
#include "compiler/codegen/dispatch_rows.h"

#include "compiler/codegen/control_flow.h"
#include "compiler/codegen/flash_tables.h"
#include "compiler/codegen/handlers/handler_definition.h"
#include "compiler/codegen/procedures.h"
#include "compiler/codegen/string_functions.h"

namespace qbc {

namespace {

// One row per keyword (see dispatch_row.h). A row whose generator is not built yet
// carries nullptr: the statement is reported as not supported yet.
constexpr DispatchRow kRows[] = {
    // Declarations and program structure
    {"on", "CompileOnStatement", CompileOnStatement},
    // Control flow
    {"if", "CompileIfStatement", CompileIfStatement},
    {"select", "CompileSelectStatement", CompileSelectStatement},
    {"do", "CompileDoStatement", CompileDoStatement},
    {"while", "CompileWhileStatement", CompileWhileStatement},
    {"for", "CompileForStatement", CompileForStatement},
    {"goto", "CompileGotoStatement", CompileGotoStatement},
    // Procedures
    {"sub", "CompileSubDefinition", CompileSubDefinition},
    {"function", "CompileFunctionDefinition", CompileFunctionDefinition},
    {"interrupt", "CompileInterruptDefinition", CompileInterruptDefinition},
    {"return", "CompileReturnStatement", CompileReturnStatement},
    // Memory and waits
    {"peek", "CompilePeekFunction", CompilePeekFunction, RowResult::kByteOrWord},
    {"cpeek", "CompileCpeekFunction", CompileCpeekFunction, RowResult::kByte},
    {"poke", "CompilePokeStatement", CompilePokeStatement},
    {"waitus", "CompileWaitUsStatement", CompileWaitUsStatement},
    {"waitms", "CompileWaitMsStatement", CompileWaitMsStatement},
    {"wait", "CompileWaitStatement", CompileWaitStatement},
    {"incr", "CompileIncrStatement", CompileIncrStatement},
    {"decr", "CompileDecrStatement", CompileDecrStatement},
    // Bits and pins
    {"toggle", "CompileToggleStatement", CompileToggleStatement},
    {"bitwait", "CompileBitWaitStatement", CompileBitWaitStatement},
    // Flash tables
    {"find8", "CompileFind8Function", CompileFind8Function, RowResult::kTableIndex},
    {"find16", "CompileFind16Function", CompileFind16Function, RowResult::kTableIndex},
    // String functions
    {"chr", "CompileChrFunction", CompileChrFunction, RowResult::kChar},
    {"str", "CompileStrFunction", CompileStrFunction, RowResult::kNumberText},
    {"len", "CompileLenFunction", CompileLenFunction, RowResult::kByte},
    {"left", "CompileLeftFunction", CompileLeftFunction, RowResult::kText},
    {"right", "CompileRightFunction", CompileRightFunction, RowResult::kText},
    {"mid", "CompileMidFunction", CompileMidFunction, RowResult::kText},
    {"val", "CompileValFunction", CompileValFunction, RowResult::kIntegerOrLong},
    {"hexval", "CompileHexValFunction", CompileHexValFunction, RowResult::kWordOrLong},
    {"instr", "CompileInstrFunction", CompileInstrFunction, RowResult::kByte},
};

}  // namespace

// The span views the constexpr array in this file's anonymous namespace, so it stays valid for the
// whole run and nothing is copied; every call yields the same rows in the same order.
std::span<const DispatchRow> GeneralDispatchRows() { return kRows; }

}  // namespace qbc
