#include "compiler/statements/hardware/timer_access.h"

#include <string>

#include "compiler/base/compile_error.h"
#include "compiler/base/decl_text.h"
#include "compiler/codegen/expression_parser.h"
#include "compiler/codegen/statement_kit.h"
#include "compiler/codegen/string_lines.h"
#include "compiler/codegen/type_registers.h"
#include "compiler/statements/hardware/register_bits.h"
#include "compiler/codegen/io_access.h"
#include "compiler/frontend/device_facts.h"

namespace qbc {

namespace {

// A count or capture register: one byte (the 8-bit timers) or a low and a high byte.
struct TimerRegister {
  std::string low;
  std::string high;  // empty for an 8-bit register
};

// A register the device lacks is written by name all the same (the assembler names it);
// the data space reaches every address.

TimerRegister CountRegister(const CompilerState& st, int timer) {
  const std::string base = "TCNT" + std::to_string(timer);
  if (timer == 0 || timer == 2 || (timer == 1 && !RegisterAddress(st, base + "L") && RegisterAddress(st, base)))
    return {base, ""};
  return {base + "L", base + "H"};
}

// The value form: the register is read low byte first (the high byte is latched by that
// read) and widened to what the expression wants, `into` the place it asked for. Returns
// the value as an operand held in the type it lies in: the wanted one where it was
// widened, else a Byte or a Word, the register's width.
Operand EmitValue(CompilerState& st, const TimerRegister& reg, std::uint8_t wanted, Place into) {
  EmitRegisterRead(st, reg.low, "zl", Reach::kData);
  if (!reg.high.empty()) EmitRegisterRead(st, reg.high, "zh", Reach::kData);
  const int bytes = reg.high.empty() ? 1 : 2;
  Operand operand = wanted;
  operand.held = strlines::WidenResult(st, bytes, false, wanted, into);
  operand.place = into;
  return operand;
}

}  // namespace

Operand CompileTimerAccess(CompilerState& st, int timer, std::uint8_t wanted, Place into) {
  ++st.src.TokenIndex;
  const TimerRegister reg = CountRegister(st, timer);
  if (st.expr.StatementContext) return EmitValue(st, reg, wanted, into);
  const std::uint8_t width = reg.high.empty() ? kTypeByte : kTypeWord;
  ExpectToken(st, "=");
  const Operand worked = timer == 1 ? ParseExpression(st, width, into) : ParseSum(st, width, into);
  // The high byte goes first: writing the low byte moves both into the register.
  if (!reg.high.empty()) EmitRegisterWrite(st, reg.high, "zh", Reach::kData);
  EmitRegisterWrite(st, reg.low, "zl", Reach::kData);
  Operand operand = worked.type;
  operand.held = worked.held;
  return operand;
}

Operand CompileCaptureFunction(CompilerState& st, int timer, std::uint8_t wanted) {
  const std::string word = st.TokText();
  ++st.src.TokenIndex;
  if (!st.expr.StatementContext) {
    // The capture register is only read: a statement made of it would do nothing.
    CompileError(st, UpperText(word) + " cannot stand alone!");
    return wanted;
  }
  // A timer without input capture has no register to read (the tiny26 and tiny25/45/85
  // Timer1, the ATmega406's).
  if (!st.sym.DeviceSymbols.empty() && !TimerOf(st, timer).capture) {
    ReportInPlace(st, "Unexisting feature!");
    Operand operand = wanted;
    operand.held = kTypeWord;
    return operand;
  }
  // (a capture register is never the one operator's left operand)
  const std::string base = "ICR" + std::to_string(timer);
  return EmitValue(st, {base + "L", base + "H"}, wanted, Place::kWorkRegisters);
}

}  // namespace qbc
