#include "compiler/codegen/flash_tables.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "compiler/base/core_flash_read.h"
#include "compiler/base/flags/core_flags.h"
#include "compiler/codegen/emit_lines.h"
#include "compiler/codegen/operand_load.h"
#include "compiler/codegen/float_literal.h"
#include "compiler/codegen/expression_parser.h"
#include "compiler/codegen/expression_type.h"
#include "compiler/base/compile_error.h"
#include "compiler/base/decl_text.h"
#include "compiler/base/source_names.h"
#include "compiler/frontend/numeric_constants.h"
#include "compiler/codegen/frame_vars.h"
#include "compiler/codegen/integer_to_float.h"
#include "compiler/codegen/string_lines.h"
#include "compiler/codegen/type_registers.h"
#include "compiler/base/symbols.h"

namespace qbc {

namespace {

// The rightmost `digits` lower-case hexadecimal digits of the value, zero-padded.
std::string HexDigits(unsigned long long value, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llx", value);
  return std::string(buf + 16 - digits);
}

// The decimal values an element takes: negative ones are stored as their two's complement,
// so a byte holds -128..255 and a word -32768..65535; a long the Long's values alone (no
// type holds a decimal number past them: &H and &B give the bits of the negative ones).
struct ElementRange {
  long long low;
  long long high;
};
ElementRange DecimalRange(std::uint8_t elementType) {
  switch (elementType) {
    case kTypeByte: return {-128, 255};
    case kTypeInteger: return {-32768, 32767};
    case kTypeWord: return {-32768, 65535};
    default: return {-2147483648LL, 2147483647LL};
  }
}

// A long element as two .dw words, low word first.
std::string LongWords(unsigned long long v) {
  return "0x" + HexDigits(v & 0xFFFF, 4) + ",0x" + HexDigits((v >> 16) & 0xFFFF, 4);
}

// A value the element cannot hold would reach the assembler only as a warning about a
// cut value, and the table would read back something else.
void ReportElementTooLarge(CompilerState& st) {
  ReportInPlace(st, "Value does not fit the table's element type!");
}

// The hexadecimal digits of an integer element; 0 for a Float.
int ElementDigits(std::uint8_t elementType) {
  switch (elementType) {
    case kTypeByte: return 2;
    case kTypeInteger:
    case kTypeWord: return 4;
    case kTypeLong: return 8;
    default: return 0;
  }
}

// A float element: the single-precision pattern of the number's text as two words, low
// word first.
void PutFloatElement(CompilerState& st, const std::string& text) {
  try {
    const std::string hex = FloatLiteralToHex(text);
    st.out.Put("0x" + hex.substr(4, 4) + ",0x" + hex.substr(0, 4));
  } catch (const CompileFailure&) {
    ReportInPlace(st, "Float constant out of range!");
  }
}

// An integer element of `value`, refused where it does not `fit`; a negative one is its
// two's complement in the element's width.
void PutIntegerElement(CompilerState& st, double value, std::uint8_t elementType, bool fits, int digits) {
  if (!fits) {
    ReportElementTooLarge(st);
    return;
  }
  const unsigned long long bits =
      static_cast<unsigned long long>(static_cast<long long>(value)) & ((1ULL << (digits * 4)) - 1);
  st.out.Put(elementType == kTypeLong ? LongWords(bits) : "0x" + HexDigits(bits, digits));
}

// An element written as &H or &B digits (TokenIndex on the word after "&"): the number
// the constant loaders give it, with its sign, as an assignment of it stores it (&HFFFF
// is -1 in a Long table as in L = &HFFFF, -&H10 is -16, a Float table's &H10 is 16.0).
// The element's edges are an assignment's (an Integer's bits reach &HFFFF and
// &B1111111111111111).
void EmitPatternElement(CompilerState& st, const WrittenConstant& w, std::uint8_t elementType, int digits) {
  const bool hex = w.text[0] == 'h';
  const std::string valueDigits = w.text.substr(1);
  if (valueDigits.empty() || valueDigits.size() > 32 ||
      valueDigits.find_first_not_of(hex ? "0123456789abcdef" : "01") != std::string::npos) {
    ReportInPlace(st, "Wrong!");
    return;
  }
  const std::optional<std::int32_t> loaded = PatternConstantValue(w.text);
  if (!loaded) {
    ReportElementTooLarge(st);
    return;
  }
  const double value = w.sign == '-' ? -static_cast<double>(*loaded) : static_cast<double>(*loaded);
  if (elementType == kTypeFloat) {
    PutFloatElement(st, std::to_string(static_cast<long long>(value)));
    return;
  }
  if (digits == 0) return;
  // Digits whose bits are the element's are written as they stand (0xa5 in a Word table).
  const unsigned long long written = std::strtoull(valueDigits.c_str(), nullptr, hex ? 16 : 2);
  const unsigned long long mask = (1ULL << (digits * 4)) - 1;
  if (w.sign == 0 && elementType != kTypeLong && written <= mask &&
      (static_cast<unsigned long long>(static_cast<long long>(value)) & mask) == written) {
    st.out.Put(hex ? "0x" + valueDigits : "0x" + HexDigits(written, written > 0xFF ? 4 : 2));
    return;
  }
  PutIntegerElement(st, value, elementType, ConstantFitsType(value, elementType), digits);
}

// The table's byte address into r24, r25 (r16 with RAMPZ), from its label.
void LoadLabelAddress(CompilerState& st, const std::string& name) {
  st.out.Instr(Sep::kWide, "ldi", "r24,byte1(" + name + "*2)");
  st.out.Instr(Sep::kWide, "ldi", "r25,byte2(" + name + "*2)");
  if (st.dev.NeedRampz) st.out.Instr(Sep::kWide, "ldi", "r16,byte3(" + name + "*2)");
}

// Z (and RAMPZ) += the table's byte address, in r24, r25 (r16); the index is already in
// zl, zh (r18).
void AddTableAddress(CompilerState& st) {
  st.out.Instr(Sep::kWide, "add", "zl,r24");
  st.out.Instr(Sep::kWide, "adc", "zh,r25");
  if (st.dev.NeedRampz) {
    st.out.Instr(Sep::kWide, "adc", "r18,r16");
    st.out.Instr(Sep::kWide, "out", "RAMPZ,r18");
  }
}

void ScaleIndex(CompilerState& st) {
  st.out.Instr(Sep::kWide, "lsl", "zl");
  st.out.Instr(Sep::kWide, "rol", "zh");
  if (st.dev.NeedRampz) st.out.Instr(Sep::kWide, "rol", "r18");
}

// Reads the 16-bit element at Z into zh:zl (low byte first in flash).
void ReadWordElement(CompilerState& st, const char* postIncrementOperands) {
  const std::string& lpm = st.mn.LpmMnemonic;
  if (HasLpmPostIncrement(st)) {
    st.out.Instr(Sep::kNarrow, lpm, postIncrementOperands);
  } else {
    WriteFlashReadLines(st, st.out.MnemonicIndent, Sep::kNarrow, "r1", true);
  }
  st.out.Instr(lpm);
  st.out.Instr(Sep::kWide, "mov", "zh,r0");
  st.out.Instr(Sep::kWide, "mov", "zl,r1");
}

// Reads the 4-byte element at Z, low byte first: a long into zl, zh, r18, r19, a float
// into r22..r25. Z steps by the chip's own read where it has one (elpm Rd,Z+ carries into
// RAMPZ), else as WriteFlashReadLines steps it: an element across 64 KB reads whole.
void ReadFourBytes(CompilerState& st, bool isFloat) {
  const char* const longRegs[] = {"r20", "r21", "r18", "r19"};
  const char* const floatRegs[] = {"r22", "r23", "r24", "r25"};
  for (int k = 0; k < 4; ++k) {
    const std::string reg = isFloat ? floatRegs[k] : longRegs[k];
    if (k < 3) {
      WriteFlashReadLines(st, st.out.MnemonicIndent, Sep::kNarrow, reg, true);
    } else {
      st.out.Instr(st.mn.LpmMnemonic);
      st.out.Instr(Sep::kWide, "mov", reg + ",r0");
    }
  }
  if (!isFloat) {
    st.out.Instr(Sep::kWide, "mov", "zl,r20");
    st.out.Instr(Sep::kWide, "mov", "zh,r21");
  }
}

// The upper bytes of an element read into a wider integer context.
void WidenElement(CompilerState& st, std::uint8_t elementType, std::uint8_t wanted) {
  EmitWidenInteger(st, kWorkRegisters, elementType, wanted);
}

// Returns the type the index was left in.
std::uint8_t CompileFind(CompilerState& st, bool sixteen, std::uint8_t wanted) {
  ++st.src.TokenIndex;
  ExpectToken(st, "(");
  // The value searched for is compared with entries of the table's width: a Word, or the
  // Byte an 8-bit entry is (wanted as the caller's type it was loaded as a Float for F =
  // Find8(9 , T), and 300 was searched as its low byte).
  ParseSum(st, sixteen ? std::uint8_t{kTypeWord} : std::uint8_t{kTypeByte});
  if (sixteen) {
    st.out.Instr(Sep::kWide, "mov", "r25,zl");
    st.out.Instr(Sep::kWide, "mov", "r24,zh");
  } else {
    st.out.Instr(Sep::kWide, "mov", "r24,zl");
  }
  ExpectToken(st, ",");
  const std::string name = st.TokText();
  const int g = FindGlobalVar(st, name);
  int count = 0;
  if (g == 0 || st.sym.GlobalVars[g].Storage != kStorageFlash) {
    ReportInPlace(st, SourceName(name) + " is not Flash Table!");
  } else {
    const GlobalVarRecord& v = st.sym.GlobalVars[g];
    // The search reads through RAMPZ:Z on a chip with RAMPZ: the table's page, not what
    // an earlier read left there.
    EmitLoadFlashLabelZ(st, name);
    // The routines compare exactly the number of elements they are given.
    count = TableElementCount(v);
    if (v.IndexType == kTypeByte && count <= 255) {
      st.used.Set(sixteen ? NeedFnd16 : NeedFnd8);
      st.out.Instr(Sep::kWide, "ldi", "xl," + Dec(count));
      // A program that also searches a table of 256 or more elements gets only the
      // 16-bit-count form of the routine: it finds its count in r22:r23.
      st.out.Instr(Sep::kWide, "ldi", "r22,byte1(" + Dec(count) + ")");
      st.out.Instr(Sep::kWide, "ldi", "r23,byte2(" + Dec(count) + ")");
    } else if (v.IndexType == kTypeByte || v.IndexType == kTypeInteger || v.IndexType == kTypeWord) {
      st.used.Set(sixteen ? NeedFnd16Alt : NeedFnd8Alt);
      st.out.Instr(Sep::kWide, "ldi", "r22,byte1(" + Dec(count) + ")");
      st.out.Instr(Sep::kWide, "ldi", "r23,byte2(" + Dec(count) + ")");
    } else {
      ReportInPlace(st, "Table length not defined!");
    }
  }
  EmitCall(st, sixteen ? "_Fnd16" : "_Fnd8");
  ++st.src.TokenIndex;
  ExpectToken(st, ")");
  // Both routines leave the 1-based index in zh:zl, which passes a byte only in a table
  // of more than 255 elements; it is widened into the type wanted (a Long, a Float).
  strlines::WidenResult(st, 2, false, wanted, Place::kWorkRegisters);
  const bool wantedNumber = (wanted >= kTypeByte && wanted <= kTypeLong) || wanted == kTypeFloat;
  // (its own type is that of the indexes, as its typing counts them: Find16 in a table of
  // up to 255 elements is a Byte too)
  const std::uint8_t own = count > 255 ? kTypeWord : kTypeByte;
  const std::uint8_t held = wantedNumber ? wanted : own;
  return held;
}

}  // namespace

int TableElementCount(const GlobalVarRecord& v) {
  int bytes = v.ElementSize;
  if (bytes == 0) bytes = (v.VarType == kTypeInteger || v.VarType == kTypeWord) ? 2 : 1;
  return static_cast<std::uint16_t>(v.Size) / bytes;
}

void EmitTableElement(CompilerState& st, std::uint8_t elementType) {
  const int digits = ElementDigits(elementType);
  const int first = st.src.TokenIndex;
  const std::optional<WrittenConstant> w = ReadWrittenConstant(st, 0);
  if (!w) {
    // (a sign before something that is no number is read past, as the number it was not)
    if (st.TokText() == "-" || st.TokText() == "+") ++st.src.TokenIndex;
    const TokenRecord& tok = st.Tok();
    if (tok.Kind == kTokName) {
      CompileError(st, "Must be numeric constant");
    } else if (tok.Kind == kTokAmpersand) {
      ++st.src.TokenIndex;
      ReportInPlace(st, "Wrong!");
    } else if (tok.Kind == kTokString) {
      st.out.Line("\"" + tok.Text + "\"");
    }
  } else {
    st.src.TokenIndex = static_cast<std::int16_t>(first + w->tokens - 1);
    if (w->form == WrittenConstant::Form::kPattern) {
      EmitPatternElement(st, *w, elementType, digits);
    } else if (elementType == kTypeFloat) {
      // (a minus before a named constant's negative value cancels its sign)
      std::string text = w->text;
      if (w->sign == '-') text = text[0] == '-' ? text.substr(1) : "-" + text;
      if (w->form == WrittenConstant::Form::kNumber && (text.back() == 'e' || text.back() == 'E')) {
        text += st.TokText(1) + st.TokText(2);
        st.src.TokenIndex = static_cast<std::int16_t>(st.src.TokenIndex + 2);
      }
      PutFloatElement(st, text);
    } else if (digits != 0) {
      const double magnitude = std::trunc(LeadingNumber(w->text));
      const double value = w->sign == '-' ? -magnitude : magnitude;
      const ElementRange range = DecimalRange(elementType);
      PutIntegerElement(st, value, elementType,
                        value >= static_cast<double>(range.low) && value <= static_cast<double>(range.high), digits);
    }
  }
  ++st.src.TokenIndex;
  if (st.TokText() == "<EOL>") --st.src.TokenIndex;
}

namespace {

// Reads element `e` of a table: the index is in zl, zh (r18 with RAMPZ); `loadAddress`
// puts the table's byte address into r24, r25 (r16), `tableInZ` into Z (and RAMPZ). The
// element lands in the working registers as `wanted`. Returns the type it was left in.
template <class LoadAddress, class TableInZ>
std::uint8_t ReadElement(CompilerState& st, std::uint8_t e, std::uint8_t wanted, LoadAddress loadAddress,
                         TableInZ tableInZ) {
  std::uint8_t held = e;
  switch (e) {
    case kTypeByte:
      loadAddress();
      AddTableAddress(st);
      st.out.Instr(st.mn.LpmMnemonic);
      st.out.Instr(Sep::kWide, "mov", "zl,r0");
      WidenElement(st, e, wanted);
      break;
    case kTypeInteger:
    case kTypeWord:
      ScaleIndex(st);
      loadAddress();
      AddTableAddress(st);
      ReadWordElement(st, "r1, Z+");
      WidenElement(st, e, wanted);
      break;
    case kTypeLong:
    case kTypeFloat:
      ScaleIndex(st);
      ScaleIndex(st);
      loadAddress();
      AddTableAddress(st);
      ReadFourBytes(st, e == kTypeFloat);
      // a float element wanted as an integer: truncated into the integer registers
      if (e == kTypeFloat) held = EmitConvertFromFloat(st, held, wanted, Place::kWorkRegisters);
      break;
    case kTypeString:
    case kTypeFlashString:
      st.out.Instr(Sep::kWide, "mov", "r24,zl");
      tableInZ();
      CallLibrary(st, "_FSC", NeedFSC);
      // Z is on the text in flash
      held = kTypeFlashString;
      break;
    default:
      ReportInPlace(st, "LookUp error!");
      break;
  }
  // an integer element wanted as a float
  if (wanted == kTypeFloat && EmitIntegerToFloat(st, e, IntegerInWorkRegisters(), {.wordCopies = true})) {
    held = kTypeFloat;
  }
  return held;
}

}  // namespace

std::uint8_t EmitTableRead(CompilerState& st, const std::string& name, std::uint8_t element, std::uint8_t wanted) {
  return ReadElement(
      st, element, wanted, [&] { LoadLabelAddress(st, name); }, [&] { EmitLoadFlashLabelZ(st, name); });
}

std::uint8_t EmitTableReadAtIndex(CompilerState& st, int localIndex, std::uint8_t element, std::uint8_t wanted) {
  // The procedure was handed the table's whole address: its third byte is the page the
  // element lies in, whatever RAMPZ holds here.
  return ReadElement(
      st, element, wanted, [&] { EmitLoadFlashTableAddress(st, localIndex, kLeftRegisters); },
      [&] {
        EmitLoadFlashTableAddress(st, localIndex, kWorkRegisters);
        if (st.dev.NeedRampz) st.out.Instr(Sep::kWide, "out", "RAMPZ,r18");
      });
}

void ParseTableIndex(CompilerState& st) {
  // the index of a program-memory address: 16 bits, or 24 bits where RAMPZ is needed
  const std::uint8_t indexType = ParseExpression(st, st.dev.NeedRampz ? kTypeLong : kTypeWord).held;
  // A byte, integer or word index comes widened to zh only: its third byte is 0, not
  // what r18 last held (the element's page would be wrong).
  if (st.dev.NeedRampz && (indexType == kTypeByte || indexType == kTypeInteger || indexType == kTypeWord))
    st.out.Instr(Sep::kWide, "clr", "r18");
}

bool EmitLoadTableAddress(CompilerState& st, const std::string& name) {
  if (const int k = FindLocalVar(st, name); k != 0) {
    if (st.sym.LocalVars[k - 1].Storage != kStorageFlash) return false;
    EmitLoadFlashTableAddress(st, k, kWorkRegisters);
    return true;
  }
  const int g = FindGlobalVar(st, name);
  if (g == 0 || st.sym.GlobalVars[g].Storage != kStorageFlash) return false;
  st.out.Instr(Sep::kWide, "ldi", "zl,byte1(" + name + "*2)");
  st.out.Instr(Sep::kWide, "ldi", "zh,byte2(" + name + "*2)");
  if (st.dev.NeedRampz) st.out.Instr(Sep::kWide, "ldi", "r18,byte3(" + name + "*2)");
  return true;
}

Operand CompileFind16Function(CompilerState& st, std::uint8_t wanted) {
  Operand index = wanted;
  index.held = CompileFind(st, true, wanted);
  return index;
}
Operand CompileFind8Function(CompilerState& st, std::uint8_t wanted) {
  Operand index = wanted;
  index.held = CompileFind(st, false, wanted);
  return index;
}

}  // namespace qbc
