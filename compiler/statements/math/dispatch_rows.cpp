/*
 * Lists the math-area keywords as constant rows for the dispatcher: each row pairs a lowercase
 * keyword with its generator's name as text, the generator itself (or nullptr) and, for functions,
 * the kind of value it leaves. Statements such as swap, sort, the Mem keywords and nop carry no
 * result kind. Every float function shares CompileFloatFunction and is told apart by its member
 * number, which picks its routine, argument count and degree handling from the member table in
 * float_functions.cpp. Sqrt has its own generator with a result of its argument's type, since it
 * also takes whole numbers (a Byte radicand gives a 16-bit root, a Float one a float root).
 */
#include "compiler/statements/math/dispatch_rows.h"

#include "compiler/statements/math/abs_function.h"
#include "compiler/statements/math/byte_functions.h"
#include "compiler/statements/math/float_functions.h"
#include "compiler/statements/math/memory_blocks.h"
#include "compiler/statements/math/random_numbers.h"
#include "compiler/statements/math/shift_rotate.h"
#include "compiler/statements/math/string_keywords.h"
#include "compiler/statements/math/swap_nop.h"

namespace qbc {

namespace {

// One row per keyword (see dispatch_row.h). A row whose generator is not built yet
// carries nullptr: the statement is reported as not supported yet.
constexpr DispatchRow kRows[] = {
    // String functions
    {"hex", "CompileHexFunction", CompileHexFunction, RowResult::kNumberText},
    {"asc", "CompileAscFunction", CompileAscFunction, RowResult::kByte},
    {"ltrim", "CompileLTrimFunction", nullptr, RowResult::kText},
    {"rtrim", "CompileRTrimFunction", nullptr, RowResult::kText},
    {"ucase", "CompileUCaseFunction", CompileUCaseFunction, RowResult::kText},
    {"lcase", "CompileLCaseFunction", CompileLCaseFunction, RowResult::kText},
    // Numbers and data
    {"bcd", "CompileBcdFunction", CompileBcdFunction, RowResult::kByte},
    {"frombcd", "CompileFromBcdFunction", CompileFromBcdFunction, RowResult::kByte},
    {"msb", "CompileMsbFunction", CompileMsbFunction, RowResult::kByte},
    {"abs", "CompileAbsFunction", CompileAbsFunction, RowResult::kMagnitude},
    {"swap", "CompileSwapStatement", CompileSwapStatement},
    {"makeword", "CompileMakeWordFunction", CompileMakeWordFunction, RowResult::kWord},
    {"varptr", "CompileVarPtrFunction", CompileVarPtrFunction, RowResult::kWord},
    {"crc8", "CompileCrc8Function", CompileCrc8Function, RowResult::kByte},
    {"rnd", "CompileRndFunction", CompileRndFunction, RowResult::kByte},
    {"randomize", "CompileRandomizeStatement", CompileRandomizeStatement},
    {"sort", "CompileSortStatement", CompileSortStatement},
    {"memload", "CompileMemLoadStatement", CompileMemLoadStatement},
    {"memcopy", "CompileMemCopyStatement", CompileMemCopyStatement},
    {"memfill", "CompileMemFillStatement", CompileMemFillStatement},
    {"shift", "CompileShiftStatement", CompileShiftStatement, RowResult::kOfLastArgumentType},
    {"rotate", "CompileRotateStatement", CompileRotateStatement, RowResult::kOfLastArgumentType},
    // Floating-point functions
    {.keyword = "sin", .generator = "CompileSinFunction", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatSin},
    {.keyword = "cos", .generator = "CompileCosFunction", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatCos},
    {.keyword = "tan", .generator = "CompileTanFunction", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatTan},
    {.keyword = "asin", .generator = "CompileAsinFunction", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatAsin},
    {.keyword = "acos", .generator = "CompileAcosFunction", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatAcos},
    {.keyword = "atan", .generator = "CompileAtanFunction", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatAtan},
    {.keyword = "atan2", .generator = "CompileAtan2Function", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatAtan2},
    {.keyword = "sinh", .generator = "CompileSinhFunction", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatSinh},
    {.keyword = "cosh", .generator = "CompileCoshFunction", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatCosh},
    {.keyword = "tanh", .generator = "CompileTanhFunction", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatTanh},
    {"sqrt", "CompileSqrtFunction", CompileSqrtFunction, RowResult::kOfArgument},
    {.keyword = "sqr", .generator = "CompileSqrFunction", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatSqr},
    {.keyword = "pow", .generator = "CompilePowFunction", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatPow},
    {.keyword = "exp", .generator = "CompileExpFunction", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatExp},
    {.keyword = "log", .generator = "CompileLogFunction", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatLog},
    {.keyword = "log10", .generator = "CompileLog10Function", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatLog10},
    {.keyword = "degtorad", .generator = "CompileDegToRadFunction", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatDegToRad},
    {.keyword = "radtodeg", .generator = "CompileRadToDegFunction", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatRadToDeg},
    {.keyword = "int", .generator = "CompileIntFunction", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatInt},
    {.keyword = "fract", .generator = "CompileFractFunction", .result = RowResult::kFloat, .numbered = CompileFloatFunction, .number = kFloatFract},
    // No operation
    {"nop", "CompileNopStatement", CompileNopStatement},
};

}  // namespace

// The span views the constant array directly, so it stays valid for the whole run and its length
// is the number of rows written above; a new keyword needs only a new row there.
std::span<const DispatchRow> MathDispatchRows() { return kRows; }

}  // namespace qbc
