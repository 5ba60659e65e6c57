#include "compiler/base/core_flash_read.h"

#include "compiler/base/instruction_set.h"

#include <string>

namespace qbc {

void WriteFlashReadLines(CompilerState& st, std::string_view lead, Sep sep, std::string_view reg, bool copy) {
  if (HasLpmPostIncrement(st)) {
    st.out.InstrAfter(lead, sep, st.mn.LpmMnemonic, std::string(reg) + ",Z+");
    return;
  }
  st.out.InstrAfter(lead, sep, st.mn.LpmMnemonic);
  st.out.Instr(Sep::kNarrow, "adiw", "zl,0x01");
  if (st.dev.NeedRampz) {
    // adiw carries into no RAMPZ: past the last byte of a 64 KB page Z runs round to 0,
    // and the page is stepped here, through zl (0 then, and 0 again afterwards). The flags
    // come out as adiw left them.
    st.out.Instr(Sep::kNarrow, "brne", "PC+0x05");
    st.out.Instr(Sep::kWide, "in", "zl,RAMPZ");
    st.out.Instr(Sep::kWide, "inc", "zl");
    st.out.Instr(Sep::kWide, "out", "RAMPZ,zl");
    st.out.Instr(Sep::kWide, "clr", "zl");
  }
  if (copy) st.out.Instr(Sep::kWide, "mov", std::string(reg) + ",r0");
}

void WriteCarryIntoRampz(CompilerState& st, std::string_view scratch) {
  if (!st.dev.NeedRampz) return;
  const std::string r(scratch);
  st.out.Instr(Sep::kNarrow, "brcc", "PC+0x04");
  st.out.Instr(Sep::kWide, "in", r + ",RAMPZ");
  st.out.Instr(Sep::kWide, "inc", r);
  st.out.Instr(Sep::kWide, "out", "RAMPZ," + r);
}

void EmitCoreFlashRead(CompilerState& st, std::string_view label, std::string_view reg) {
  WriteFlashReadLines(st, st.out.LabelLead(label), GapByLength(st.mn.LpmMnemonic), reg, false);
}

}  // namespace qbc
