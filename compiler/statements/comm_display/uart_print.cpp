/*
 * Compiles Print and PrintBin for the hardware UARTs by emitting calls to each UART's own library
 * routines. EmitPrintItems walks a Print list: it handles Hex and Chr items in place and parses
 * every other item as a sum for EmitPrintValue, which picks the output routine by the value's
 * type. PrintBin sends values as raw bytes through the character routine, or a memory block
 * through the block routine. EmitPrintItems also serves Input's prompt, with stepOverSemicolon
 * off.
 */
#include "compiler/statements/comm_display/uart_print.h"

#include <string>

#include "compiler/base/source_names.h"
#include "compiler/base/flags/core_flags.h"
#include "compiler/base/flags/uart_flags.h"
#include "compiler/codegen/statement_kit.h"
#include "compiler/codegen/string_functions.h"
#include "compiler/codegen/string_lines.h"
#include "compiler/frontend/numeric_constants.h"
#include "compiler/statements/comm_display/soft_com_print.h"
#include "compiler/statements/comm_display/uart_ports.h"

namespace qbc {

namespace {

// This call sets no used flag; EmitPrintItems sets port.crlf after every list, which brings _PCL
// in.
void EmitLineEnd(CompilerState& st, const UartPort& port) { EmitCall(st, UartLabel(port, "_PCL")); }

// Hex(x): the number as upper-case hexadecimal text, sent as a string.
void EmitHexItem(CompilerState& st, const UartPort& port) {
  ++st.src.TokenIndex;
  const Operand item = ParseExpression(st, kTypeNone);
  // The conversion routine follows the value's width, and Integer shares _ToHW with Word. Any
  // other type is reported, but NeedNumToHex and the string output are still emitted.
  switch (item.TypeOrHeld()) {
    case kTypeByte: EmitCall(st, "_ToHB"); break;
    case kTypeInteger:
    case kTypeWord: EmitCall(st, "_ToHW"); break;
    case kTypeLong: EmitCall(st, "_ToHL"); break;
    default: ReportInPlace(st, "Must be Byte or Word!"); break;
  }
  st.used.Set(NeedNumToHex);
  CallLibrary(st, UartLabel(port, "_Pst"), port.printString);
}

// Chr(x): the one character whose code x is.
void EmitChrItem(CompilerState& st, const UartPort& port) {
  ++st.src.TokenIndex;
  CompileCharacterCode(st);
  // The character routine takes its code in r24. Its flag is crlf, the same flag that brings in
  // _PCL.
  st.out.Instr(Sep::kWide, "mov", "r24,zl");
  CallLibrary(st, UartLabel(port, "_Pch"), port.crlf);
}

}  // namespace

void EmitPrintValue(CompilerState& st, int uart, bool newLine, int itemStart, const Operand& item) {
  const UartPort& port = UartPortOf(uart);
  const std::uint8_t type = item.TypeOrHeld();
  // A Bit is converted to text as a Byte.
  const std::uint8_t numeric = type == kTypeBit ? std::uint8_t{kTypeByte} : type;
  // For numeric types the kit emits the text conversion, and the one _PrBW label is called with
  // the flag for the type: printByte, printInteger, or printWord for every other number.
  if (kit::EmitNumberToText(st, numeric, kit::LongTextLabel::kAsLabelled)) {
    CallLibrary(st, UartLabel(port, "_PrBW"),
                numeric == kTypeByte ? port.printByte : numeric == kTypeInteger ? port.printInteger : port.printWord);
    if (newLine) EmitLineEnd(st, port);
    return;
  }
  switch (type) {
    case kTypeString: CallLibrary(st, UartLabel(port, "_PSt"), port.printString); break;
    case kTypeFlashString: CallLibrary(st, UartLabel(port, "_PSc"), port.printStringConst); break;
    case kTypeFloat:
      // The float text routines are UART 0's alone.
      if (uart != 0) {
        kit::ReportItemCannotStand(st, itemStart, " cannot be printed on this UART (a Float prints on the first only)!");
        break;
      }
      strlines::EmitFloatToText(st);
      // This uses the unsuffixed label and flag directly, which match the port's only because uart
      // is 0 here.
      CallLibrary(st, "_PSt", NeedPrintString);
      break;
    // After any report the line end is still emitted when newLine is set.
    default: kit::ReportItemCannotStand(st, itemStart, " cannot stand in a PRINT item!"); break;
  }
  if (newLine) EmitLineEnd(st, port);
}

void EmitPrintItems(CompilerState& st, int uart, bool stepOverSemicolon) {
  const UartPort& port = UartPortOf(uart);
  CheckBaudSet(st, static_cast<std::uint8_t>(uart));
  // A Print with nothing to print ends the line, at the end of the line as before a ":".
  if (stepOverSemicolon && AtUartListEnd(st)) EmitLineEnd(st, port);
  bool newLine = false;
  // A ";" ends the loop only when it is left in place, which happens with stepOverSemicolon off.
  while (!AtUartListEnd(st) && st.Tok().Kind != kTokSemicolon) {
    if (IsLanguageWord(st.Tok(), "hex"_word) || IsLanguageWord(st.Tok(), "chr"_word)) {
      if (IsLanguageWord(st.Tok(), "hex"_word))
        EmitHexItem(st, port);
      else
        EmitChrItem(st, port);
      // After Hex or Chr, a ";" is stepped over even with stepOverSemicolon off, and any other
      // token ends the line at once.
      if (st.Tok().Kind == kTokSemicolon)
        ++st.src.TokenIndex;
      else
        EmitLineEnd(st, port);
      continue;
    }
    const auto start = st.src.TokenIndex;
    const Operand item = ParseSum(st, kTypeNone);
    // When the kit finds that no item began at start, nothing is output for it and the loop goes
    // on.
    if (kit::NoItemStarts(st, start, " cannot stand in a PRINT item!")) continue;
    // In Print a; b, a prints without a line end and b with one. After a reported comma, newLine
    // keeps the value from the item before.
    if (st.Tok().Kind == kTokSemicolon) {
      newLine = false;
      if (stepOverSemicolon) ++st.src.TokenIndex;
    } else if (st.Tok().Kind == kTokComma) {
      ++st.src.TokenIndex;
      ReportInPlace(st, "Remove comma!");
    } else {
      newLine = true;
    }
    EmitPrintValue(st, uart, newLine, start, item);
  }
  // This is set even for an empty list, because EmitLineEnd calls _PCL without setting a flag.
  st.used.Set(port.crlf);
}

void CompilePrintStatement(CompilerState& st, int uart) {
  // False means StartUartStatement has already skipped the statement or handed it to the software
  // UART form.
  if (StartUartStatement(st, uart, CompileSoftPrintStatement)) EmitPrintItems(st, uart, true);
}

void CompilePrintBinStatement(CompilerState& st, int uart) {
  if (!StartUartStatement(st, uart, CompileSoftPrintBinStatement)) return;
  const UartPort& port = UartPortOf(uart);
  CheckBaudSet(st, static_cast<std::uint8_t>(uart));
  const std::string chr = UartLabel(port, "_Pch");
  while (!AtUartListEnd(st)) {
    // Only a one-token item followed by "," is taken as the counted form var, count.
    if (st.TokText(1) == ",") {
      // var, count: the count's bytes from the variable's address on, on this UART.
      EmitUartBlockCall(st, UartLabel(port, "_PBAll"), port.printBinAll);
      st.used.Set(port.crlf);
      continue;
    }
    // Each item is sent as its own type.
    const auto start = st.src.TokenIndex;
    const Operand item = ParseExpression(st, kTypeNone);
    if (kit::NoItemStarts(st, start, " cannot stand in a PRINTBIN item!")) continue;
    const std::uint8_t type = item.TypeOrHeld();
    // A Byte sends zl, and an Integer or Word sends zl then zh, low byte first. Only the first
    // call carries the crlf flag.
    if (type == kTypeByte || type == kTypeInteger || type == kTypeWord) {
      st.out.Instr(Sep::kWide, "mov", "r24,zl");
      CallLibrary(st, chr, port.crlf);
      if (type != kTypeByte) {
        st.out.Instr(Sep::kWide, "mov", "r24,zh");
        EmitCall(st, chr);
      }
    } else {
      // Any other type is reported and sends nothing.
      ReportInPlace(st, "Must be Byte or Word!");
    }
    // The ";" between items is optional; without it, the next token starts the next item.
    if (st.Tok().Kind == kTokSemicolon) ++st.src.TokenIndex;
  }
}

}  // namespace qbc
