#include "compiler/statements/math/byte_functions.h"

#include "compiler/base/flags/arith_flags.h"
#include "compiler/base/flags/core_flags.h"
#include "compiler/codegen/statement_kit.h"
#include "compiler/statements/math/function_result.h"

namespace qbc {

namespace {

// One byte argument through a routine that leaves a byte in zl.
Operand CompileByteRoutine(CompilerState& st, const char* routine, UsedFlag flag, UsedFlag helper,
                           std::uint8_t wanted) {
  FunctionResult result(st, wanted);
  CompileFirstArgument(st, kTypeByte);
  CallLibrary(st, routine, flag);
  st.used.Set(helper);
  ExpectToken(st, ")");
  return result.Yield(kTypeByte);
}

}  // namespace

Operand CompileBcdFunction(CompilerState& st, std::uint8_t wanted) {
  return CompileByteRoutine(st, "_Bcd", NeedBcd, NeedDiv8u, wanted);
}

Operand CompileFromBcdFunction(CompilerState& st, std::uint8_t wanted) {
  return CompileByteRoutine(st, "_FBcd", NeedFromBcd, NeedMul8u, wanted);
}

Operand CompileMakeWordFunction(CompilerState& st, std::uint8_t wanted) {
  FunctionResult result(st, wanted);
  ++st.src.TokenIndex;
  ExpectToken(st, "(");
  kit::LoadBytePair(st);
  ExpectToken(st, ")");
  return result.Yield(kTypeWord);
}

Operand CompileMsbFunction(CompilerState& st, std::uint8_t wanted) {
  FunctionResult result(st, wanted);
  CompileFirstArgument(st, kTypeWord);
  st.out.Instr(Sep::kWide, "mov", "zl,zh");
  ExpectToken(st, ")");
  return result.Yield(kTypeByte);
}

Operand CompileHexFunction(CompilerState& st, std::uint8_t wanted) {
  FunctionResult result(st, wanted);
  // an expression wanted in no type is worked in the type that holds its operands
  const std::uint8_t type = kit::NumberType(CompileFirstArgument(st, kTypeNone));
  switch (type) {
    case kTypeByte:
      EmitCall(st, "_ToHB");
      break;
    case kTypeInteger:
    case kTypeWord:
      EmitCall(st, "_ToHW");
      break;
    case kTypeLong:
      EmitCall(st, "_ToHL");
      break;
    default:
      // no digits of a bit, float or text: the work area would hand on its old text
      CompileError(st, "Must be Byte, Integer, Word or Long!");
      break;
  }
  ExpectToken(st, ")");
  st.used.Set(NeedNumToHex);
  st.used.Set(NeedStoreStr);
  Operand text = result.Yield(kTypeNone);
  text.held = kTypeString;
  return text;
}

}  // namespace qbc
