/*
 * Holds the keyword rows of the peripheral statements in one constant table. Each row pairs a
 * keyword with its generator's name and the generator itself. Rows that yield a value carry a
 * result kind: a byte, or any width for ShiftIn. Rows without a result kind are plain statements.
 */
#include "compiler/statements/peripherals/dispatch_rows.h"

#include "compiler/statements/peripherals/dtmf_statement.h"
#include "compiler/statements/peripherals/keypad_functions.h"
#include "compiler/statements/peripherals/pc_key_statements.h"
#include "compiler/statements/peripherals/rc5_statement.h"
#include "compiler/statements/peripherals/shift_statements.h"
#include "compiler/statements/peripherals/sound_statement.h"
#include "compiler/statements/peripherals/spi_statements.h"

namespace qbc {

namespace {

// One row per keyword (see dispatch_row.h). A row whose generator is not built yet
// carries nullptr: the statement is reported as not supported yet.
constexpr DispatchRow kRows[] = {
    // Peripherals
    {"sound", "CompileSoundStatement", CompileSoundStatement},
    {"dtmf", "CompileDtmfStatement", CompileDtmfStatement},
    {"rc5", "CompileRc5Statement", CompileRc5Statement},
    {"key", "CompileKeyFunction", CompileKeyFunction, RowResult::kByte},
    {"nokey", "CompileNoKeyFunction", CompileNoKeyFunction, RowResult::kByte},
    {"pckey", "CompilePcKeyFunction", CompilePcKeyFunction, RowResult::kByte},
    {"pckeysend", "CompilePcKeySendStatement", CompilePcKeySendStatement},
    {"spi", "CompileSpiFunction", CompileSpiFunction, RowResult::kByte},
    {"spiin", "CompileSpiInStatement", CompileSpiInStatement},
    {"spiout", "CompileSpiOutStatement", CompileSpiOutStatement},
    {"shiftout", "CompileShiftOutStatement", CompileShiftOutStatement},
    {"shiftin", "CompileShiftInFunction", CompileShiftInFunction, RowResult::kAnyWidth},
};

}  // namespace

// The span views the static table itself, so it stays valid for the whole run and keeps the rows
// in the order written above.
std::span<const DispatchRow> PeripheralDispatchRows() { return kRows; }

}  // namespace qbc
