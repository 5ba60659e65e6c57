#include "compiler/library/hardware/eeprom_routines.h"

#include <string>

#include "compiler/base/text_rows.h"
#include "compiler/codegen/emit_lines.h"
#include "compiler/statements/hardware/eeprom_statements.h"
#include "compiler/codegen/io_access.h"

namespace qbc {

namespace {

// The one-byte address register is EEARL where the chip has a high byte besides it (m48
// names no EEAR), else EEAR.
void WriteAddress(CompilerState& st) {
  if (WideEepromAddress(st)) {
    EmitRegisterWrite(st, "EEARH", "r25", Reach::kInOut);
    EmitRegisterWrite(st, "EEARL", "r24", Reach::kInOut);
  } else {
    EmitRegisterWrite(st, IoRegisterValue(st, "eearl") >= 0 ? "EEARL" : "EEAR", "r24", Reach::kInOut);
  }
}

// Waits for a write still running. In a program with interrupts the routine then goes on
// with them off, from setting the address to the strobe: a handler that reads or writes
// the EEPROM in between sets the address and the data register to its own (the main
// program's byte went to the handler's address, or the handler's byte to the main
// program's). The wait itself lets interrupts in (a write lasts milliseconds). The
// caller's interrupt flag waits in zh, which the routine keeps.
void WaitAndHold(CompilerState& st, const std::string& label) {
  if (st.sym.HighestVectorUsed == 0) {
    st.out.Instr(label, Sep::kNarrow, "sbic", "EECR,0x01");
    st.out.Instr(Sep::kNarrow, "rjmp", label);
    return;
  }
  st.out.Instr(label, Sep::kNarrow, "push", "zh");
  st.out.Instr(Sep::kWide, "in", "zh,SREG");
  st.out.Instr(label + "1", Sep::kNarrow, "cli");
  st.out.Instr(Sep::kWide, "sbis", "EECR,0x01");
  st.out.Instr(Sep::kNarrow, "rjmp", label + "2");
  st.out.Instr(Sep::kWide, "out", "SREG,zh");
  st.out.Instr(Sep::kNarrow, "rjmp", label + "1");
  st.out.Label(label + "2");
}

// Gives the caller's interrupt flag back.
void Release(CompilerState& st) {
  if (st.sym.HighestVectorUsed == 0) return;
  st.out.Instr(Sep::kWide, "out", "SREG,zh");
  st.out.Instr(Sep::kWide, "pop", "zh");
}

}  // namespace

// Master write enable and write enable must follow within four cycles: with interrupts in
// the program they are set with interrupts off (WaitAndHold), and the caller's I flag is
// put back, so a handler or a program that disabled interrupts is not switched on here.
void EmitWriteEERoutine(CompilerState& st) {
  textrows::WriteHeader(st, ";////// WriteEE ///////////////////////////");
  WaitAndHold(st, "_WrtEE");
  WriteAddress(st);
  EmitRegisterWrite(st, "EEDR", "zl", Reach::kInOut);
  st.out.Instr(Sep::kWide, "sbi", "EECR,0x02");
  st.out.Instr(Sep::kWide, "sbi", "EECR,0x01");
  Release(st);
  st.out.Instr("ret");
}

void EmitReadEERoutine(CompilerState& st) {
  textrows::WriteHeader(st, ";////// ReadEE ////////////////////////////");
  WaitAndHold(st, "_RdEE");
  WriteAddress(st);
  st.out.Instr(Sep::kWide, "sbi", "EECR,0x00");
  EmitRegisterRead(st, "EEDR", "zl", Reach::kInOut);
  Release(st);
  st.out.Instr("ret");
}

}  // namespace qbc
