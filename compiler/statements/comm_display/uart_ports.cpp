/*
 * Maps a hardware UART number to its own library routine labels and used flags, and holds the
 * steps shared by the Print, PrintBin, Input and InputBin generators. A generator first calls
 * StartUartStatement, which steps past the keyword and checks through UartPresent that the device
 * has the UART. Only when it returns true does the generator compile its list, testing
 * AtUartListEnd between items. The UartPort row from UartPortOf then gives UartLabel the suffix
 * and CallLibrary the flag for each routine.
 */
#include "compiler/statements/comm_display/uart_ports.h"

#include "compiler/base/names.h"
#include "compiler/base/source_names.h"
#include "compiler/base/compile_error.h"
#include "compiler/base/flags/core_flags.h"
#include "compiler/base/flags/uart_flags.h"
#include "compiler/codegen/operand_load.h"
#include "compiler/codegen/statement_kit.h"
#include "compiler/frontend/device_facts.h"
#include "compiler/frontend/source_reader.h"
#include "compiler/statements/comm_display/uart_config.h"
#include "compiler/statements/peripherals/block_operands.h"

namespace qbc {

namespace {

// Row n has number n, which lets UartPortOf index the array directly. Flags follow the UartPort
// field order, so a new flag goes in the same place in every row.
constexpr UartPort kPorts[] = {
    {0, "", NeedPrintCrLf, NeedPrintByte, NeedPrintInteger, NeedPrintWord, NeedPrintString, NeedPrintStringConst,
     NeedPrintBinAll, NeedInput, NeedStrToNum, NeedGetChar, NeedInputBinAll},
    {1, "1", NeedPrintCrLf1, NeedPrintByte1, NeedPrintInteger1, NeedPrintWord1, NeedPrintString1,
     NeedPrintStringConst1, NeedPrintBinAll1, NeedInput1, NeedStrToNum1, NeedGetChar1, NeedInputBinAll1},
    {2, "2", NeedPrintCrLf2, NeedPrintByte2, NeedPrintInteger2, NeedPrintWord2, NeedPrintString2,
     NeedPrintStringConst2, NeedPrintBinAll2, NeedInput2, NeedStrToNum2, NeedGetChar2, NeedInputBinAll2},
    {3, "3", NeedPrintCrLf3, NeedPrintByte3, NeedPrintInteger3, NeedPrintWord3, NeedPrintString3,
     NeedPrintStringConst3, NeedPrintBinAll3, NeedInput3, NeedStrToNum3, NeedGetChar3, NeedInputBinAll3},
};

}  // namespace

// A number outside 0 to 3 falls back to UART 0's row: UartPortOf(7) and UartPortOf(-1) both give
// the unsuffixed routines.
const UartPort& UartPortOf(int uart) { return kPorts[uart >= 0 && uart <= 3 ? uart : 0]; }

std::string UartLabel(const UartPort& port, std::string_view base) {
  std::string label(base);
  label += port.suffix;
  return label;
}

std::string UartStringInputLabel(const UartPort& port) {
  // The digit is written twice, so UART 2 gives _InSt22 and UART 0 gives _InSt00, even though UART
  // 0's other labels have no suffix.
  const char digit = static_cast<char>('0' + port.number);
  return std::string("_InSt") + digit + digit;
}

bool UartPresent(CompilerState& st, int uart) {
  // UART 0, and any number outside 1 to 3, counts as present without a device check.
  if (uart <= 0 || uart > 3) return true;
  if (UartOf(st, uart).present) return true;
  CompileError(st, MissingUartText(uart));
  SkipToStatementEnd(st);
  return false;
}

bool AtUartListEnd(CompilerState& st) { return kit::AtStatementEnd(st) || IsOneLineElse(st, st.Tok()); }

std::uint8_t EmitUartBlockCall(CompilerState& st, const std::string& label, UsedFlag flag) {
  const std::uint8_t worked = EmitBlockOperands(st);
  CallLibrary(st, label, flag);
  return worked;
}

bool StartUartStatement(CompilerState& st, int uart, void (*softForm)(CompilerState&)) {
  st.expr.StatementContext = true;
  ++st.src.TokenIndex;
  // A missing UART has already been reported and skipped, so the caller compiles nothing.
  if (!UartPresent(st, uart)) return false;
  // Only UART 0 has the "#" form. softForm compiles the whole statement from the "#" on, and false
  // tells the caller it is done.
  if (uart == 0 && st.TokText() == "#") {
    softForm(st);
    return false;
  }
  return true;
}

}  // namespace qbc
