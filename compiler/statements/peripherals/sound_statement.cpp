#include "compiler/statements/peripherals/sound_statement.h"

#include "compiler/base/flags/delay_flags.h"
#include "compiler/base/flags/hardware_flags.h"
#include "compiler/codegen/statement_kit.h"
#include "compiler/statements/peripherals/sound_cells.h"

namespace qbc {

void CompileSoundStatement(CompilerState& st) {
  ++st.src.TokenIndex;
  // the half period in zh, the group count in zl
  kit::LoadBytePair(st);
  if (st.Cells<SoundCells>().SoundPinDeclared)
    EmitCall(st, "_Sound");
  else
    ReportInPlace(st, "Sound pin not declared!");
  st.used.Set(NeedSound);
  st.used.Set(NeedWaitUs);
}

}  // namespace qbc
