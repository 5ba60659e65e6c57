/*
 * Emits the AVR assembly routines that read from a hardware UART channel: a blocking read of one
 * character into zl, a line reader that fills the shared input buffer, and a read of a fixed count
 * of bytes. The line and byte-count readers get each character by calling the channel's GetChar
 * routine, so they depend on that routine being emitted too.
 */
#include "compiler/library/comm/uart_input.h"

#include <string>
#include <string_view>

#include "compiler/base/text_rows.h"
#include "compiler/library/comm/text_to_number.h"
#include "compiler/library/comm/uart_registers.h"
#include "compiler/frontend/uart_cells.h"

namespace qbc {

namespace {

// Label suffix for the channel: for example, channel 0 gives "_GetCh" and channel 2 gives
// "_GetCh2".
std::string Digit(int uart) { return uart == 0 ? "" : std::to_string(uart); }


}  // namespace

void EmitGetCharRoutine(CompilerState& st, int uart) {
  st.out.Line();
  st.out.Line(uart == 0 ? ";////// GetChar /////////////////////////////"
                        : ";////// GetChar" + std::to_string(uart) + " ////////////////////////////");
  const UartRegisters regs = UartRegistersOf(st, uart);
  WriteUartWait(st, regs, "_GetCh" + Digit(uart), "0x07", "zl");
  WriteUartRead(st, regs, "zl");
  st.out.Instr("ret");
}

void EmitInputRoutine(CompilerState& st, int uart) {
  st.out.Line();
  st.out.Line(";////// Input /////////////////////////////");
  WriteUartText(st, std::string("_Input#:\\tldi\\t\\txl,byte1(") + kInputBuffer + ")", uart);
  st.out.Instr(Sep::kWide, "ldi", std::string("xh,byte2(") + kInputBuffer + ")");
  // At most six characters are stored. Once r25 reaches 0, further characters are read and dropped
  // until CR, and the 0 byte is written after the last stored one.
  st.out.Instr(Sep::kWide, "ldi", "r25,0x06");
  // r24 keeps the capacity of the destination: a backspace with nothing stored is ignored,
  // so X never moves before the text.
  WriteUartText(st, R"(
_InSt%%:\tmov\t\tr24,r25
_InLp#:\trcall\t_GetCh#)",
               uart);
  // Only channel 0 checks the configured terminator, before CR. Its jump target carries no channel
  // digit, which matches Digit(0).
  if (uart == 0 && st.Cells<UartCells>().InputTermCharSet) {
    st.out.Instr(Sep::kWide, "cpi", "zl,0x" + st.Cells<UartCells>().InputTermChar);
    st.out.Instr(Sep::kNarrow, "breq", "_InEnd");
  }
  WriteUartText(st, R"(
\t\tcpi\t\tzl,0x0d
\t\tbreq\t_InEnd#
\t\tcpi\t\tzl,0x0a
\t\tbreq\t_InLp#
\t\tcpi\t\tzl,0x08
\t\tbreq\t_InBck#
\t\ttst\t\tr25
\t\tbreq\t_InLp#
\t\tst\t\tX+,zl
\t\tdec\t\tr25
\t\trjmp\t_InLp#
_InEnd#:\tclr\t\tzl
\t\tst\t\tX,zl
\t\tret
_InBck#:\tcp\t\tr25,r24
\t\tbrsh\t_InLp#
\t\tinc\t\tr25
\t\tsbiw\txl,0x01
\t\trjmp\t_InLp#)",
               uart);
}

void EmitHardInputBinAllRoutine(CompilerState& st, int uart) {
  st.out.Line();
  st.out.Line(uart == 0 ? ";////// HardInputBinAll ///////////////////"
                        : ";////// HardInputBinAll" + std::to_string(uart) + " //////////////////");
  // A count of 0 in zl returns at once, instead of the loop reading 256 bytes.
  WriteUartText(st, R"(
_IBAll#:\tmov\t\tr25,zl
\t\ttst\t\tr25
\t\tbrne\t_IBAL#
\t\tret
_IBAL#:\trcall\t_GetCh#
\t\tst\t\tX+,zl
\t\tdec\t\tr25
\t\tbrne\t_IBAL#
\t\tret)",
               uart);
}

}  // namespace qbc
