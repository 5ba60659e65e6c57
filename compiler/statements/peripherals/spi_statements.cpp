#include "compiler/statements/peripherals/spi_statements.h"

#include <cstdint>
#include <string>

#include "compiler/base/flags/bus_flags.h"
#include "compiler/base/symbols.h"
#include "compiler/codegen/array_elements.h"
#include "compiler/codegen/frame_vars.h"
#include "compiler/codegen/operand_store.h"
#include "compiler/codegen/statement_kit.h"
#include "compiler/codegen/string_lines.h"
#include "compiler/codegen/type_registers.h"
#include "compiler/statements/peripherals/block_operands.h"
#include "compiler/statements/peripherals/byte_transfers.h"
#include "compiler/statements/peripherals/spi_cells.h"

namespace qbc {

namespace {

// The received value into the element at X, lowest byte first.
void StoreAtX(CompilerState& st, std::uint8_t type) {
  switch (type) {
    case kTypeByte:
      st.out.Instr(Sep::kWide, "st", "X,zl");
      break;
    case kTypeLong:
      st.out.Instr(Sep::kWide, "st", "X+,zl");
      st.out.Instr(Sep::kWide, "st", "X+,zh");
      st.out.Instr(Sep::kWide, "st", "X+,r18");
      st.out.Instr(Sep::kWide, "st", "X,r19");
      break;
    default:
      st.out.Instr(Sep::kWide, "st", "X+,zl");
      st.out.Instr(Sep::kWide, "st", "X,zh");
      break;
  }
}

// The array element at the current token ("name(index)"), received into its place.
// False after a compile error. `wanted` goes out as the type the statement's values were
// last loaded as.
bool ReceiveElement(CompilerState& st, std::uint8_t& wanted) {
  const std::string name = st.TokText();
  const int g = FindGlobalVar(st, name);
  if (g == 0) {
    CompileError(st, "Is this array?");
    return false;
  }
  const GlobalVarRecord& v = st.sym.GlobalVars[g];
  const auto type = v.Storage == kStorageFlash ? std::nullopt : ReceivedType(st, v.VarType);
  if (!type) {
    if (v.Storage == kStorageFlash) ReportInPlace(st, "Must be variable or array element!");
    return false;
  }
  ++st.src.TokenIndex;
  ExpectToken(st, "(");
  CheckConstantArrayIndex(st, v);
  kit::LoadValue(st, st.dev.AddressValueType());
  ExpectToken(st, ")");
  EmitPushArrayIndex(st);
  // Read as a byte the element leaves X on its first byte.
  wanted = kTypeByte;
  EmitLoadArrayElement(st, name, v.VarType, kTypeByte);
  EmitReceiveValue(st, "_SPIch", *type);
  StoreAtX(st, *type);
  return true;
}

// A global string: characters up to a 0 byte or its declared length, then its terminator.
void ReceiveString(CompilerState& st, const GlobalVarRecord& v) {
  st.out.Instr(Sep::kWide, "ldi", "r25," + Dec(v.ElementSize - 1));
  st.out.Instr(Sep::kWide, "ldi", "xl,byte1(" + v.Name + ")");
  st.out.Instr(Sep::kWide, "ldi", "xh,byte2(" + v.Name + ")");
  CallLibrary(st, "_SPIst", NeedSPIst);
}

// A plain variable or local at the current token. False after a compile error. `wanted`
// as for ReceiveElement.
bool ReceiveVariable(CompilerState& st, std::uint8_t& wanted) {
  const std::string name = st.TokText();
  const int local = FindLocalVar(st, name);
  const int global = local == 0 ? FindGlobalVar(st, name) : 0;
  if (local == 0 && global == 0) {
    CompileError(st, "Unknown identifier  " + SourceName(name));
    return false;
  }
  const std::uint8_t varType = local != 0 ? st.sym.LocalVars[local - 1].VarType : st.sym.GlobalVars[global].VarType;
  if (global != 0 && varType == kTypeString && st.sym.GlobalVars[global].Storage != kStorageFlash) {
    ReceiveString(st, st.sym.GlobalVars[global]);
    ++st.src.TokenIndex;
    return true;
  }
  const auto type = ReceivedType(st, varType);
  if (!type) return false;
  EmitReceiveValue(st, "_SPIch", *type);
  wanted = *type;
  if (local != 0)
    EmitStoreFrameVar(st, name, "zl", *type, *type);
  else
    EmitStoreVariable(st, name, "zl", *type, *type);
  ++st.src.TokenIndex;
  return true;
}

// Without $spi the unit is never switched on and every transfer waits for SPIF for ever.
void CheckConfigured(CompilerState& st) {
  if (!st.Cells<SpiCells>().SpiConfigured) ReportInPlace(st, "SPI is not configured!");
}

}  // namespace

void CompileSpiInStatement(CompilerState& st) {
  CheckConfigured(st);
  ++st.src.TokenIndex;
  // (the type the last value was loaded as)
  std::uint8_t wanted = kTypeNone;
  while (!kit::AtStatementEnd(st)) {
    bool ok = true;
    if (IsBlockForm(st)) {
      wanted = EmitBlockOperands(st);
      CallLibrary(st, "_SPIal", NeedSPIal);
    } else if (st.Tok().Kind == kTokCallName) {
      ok = ReceiveElement(st, wanted);
    } else if (st.Tok().Kind == kTokName) {
      ok = ReceiveVariable(st, wanted);
    } else {
      CompileError(st, "Must be variable or array element!");
      ok = false;
    }
    if (!ok) {
      SkipToStatementEnd(st);
      break;
    }
    if (st.TokText() != ";") break;
    ++st.src.TokenIndex;
  }
  st.used.Set(NeedSPIch);
}

void CompileSpiOutStatement(CompilerState& st) {
  CheckConfigured(st);
  ++st.src.TokenIndex;
  st.used.Set(NeedSpiOut);
  if (IsBlockForm(st)) {
    EmitBlockOperands(st);
    CallLibrary(st, "_SpAll", NeedSpiOutAll);
    return;
  }
  EmitSendValues(st, "_SpiO");
}

Operand CompileSpiFunction(CompilerState& st, std::uint8_t wanted, Place into) {
  CheckConfigured(st);
  ++st.src.TokenIndex;
  ExpectToken(st, "(");
  kit::LoadValue(st, kTypeByte);
  CallLibrary(st, "_SpiO", NeedSpiOut);
  st.Cells<SpiCells>().SpiFunctionUsed = true;
  ExpectToken(st, ")");
  Operand operand = wanted;
  operand.held = strlines::WidenResult(st, 1, false, wanted, into);
  operand.place = into;
  return operand;
}

}  // namespace qbc
