/*
 * Compiles Print # and PrintBin # for the software channels, passing every byte to the channel's
 * output routine in r24. Print turns each item into text and sends it through the channel's print
 * routines, and it ends the line after every item that is not followed by ";". PrintBin sends the
 * raw bytes of a byte, word or Hex() integer, low byte first. When the interrupt UART is
 * configured, PrintBin uses _TX instead, and every item must be a byte. Each word marks the used
 * flags of the routines it calls, keyed by the channel.
 */
#include "compiler/statements/comm_display/soft_com_print.h"

#include <string>

#include "compiler/base/source_names.h"
#include "compiler/base/flags/core_flags.h"
#include "compiler/base/flags/soft_com_flags.h"
#include "compiler/codegen/statement_kit.h"
#include "compiler/codegen/string_functions.h"
#include "compiler/statements/comm_display/soft_com_channel.h"
#include "compiler/statements/comm_display/uart_ports.h"

namespace qbc {

namespace {

// The channels are 1 to 4 and the flag tables start at 0, so com 2 picks flags[1]; com must stay
// in 1..4.
UsedFlag Of(const UsedFlag (&flags)[4], int com) { return flags[com - 1]; }

void SendByte(CompilerState& st, int com, const char* reg) {
  st.out.Instr(Sep::kWide, "mov", std::string("r24,") + reg);
  EmitCall(st, ComLabel("_Com", com, "O"));
}

// The channel's line-end routine, emitted as a call.
void EmitLineEnd(CompilerState& st, int com) { EmitCall(st, ComLabel("_C", com, "OCL")); }

// Hex(x): its text through the number loop.
void EmitHexItem(CompilerState& st, int com) {
  ++st.src.TokenIndex;
  const Operand item = ParseExpression(st, kTypeNone);
  // The type picks the hex conversion and sets the channel's print flag. NeedNumToHex and the
  // _PCBW call are emitted even after the error.
  switch (item.TypeOrHeld()) {
    case kTypeByte: CallLibrary(st, "_ToHB", Of(kComPrintByte, com)); break;
    case kTypeInteger:
    case kTypeWord: CallLibrary(st, "_ToHW", Of(kComPrintWord, com)); break;
    case kTypeLong: CallLibrary(st, "_ToHL", Of(kComPrintWord, com)); break;
    default: ReportInPlace(st, "Must be Byte or Word!"); break;
  }
  st.used.Set(NeedNumToHex);
  EmitCall(st, ComLabel("_PCBW", com));
}

// The bytes of a byte, integer or word, low byte first; false for any other type.
bool SendBinary(CompilerState& st, int com, std::uint8_t type) {
  // A byte sends zl only; an integer or word sends zl, then zh.
  if (type != kTypeByte && type != kTypeInteger && type != kTypeWord) return false;
  SendByte(st, com, "zl");
  if (type != kTypeByte) SendByte(st, com, "zh");
  return true;
}

}  // namespace

void EmitSoftPrintValue(CompilerState& st, int com, const Operand& item) {
  const std::uint8_t type = item.TypeOrHeld();
  // When the type has a number-to-text path, the text then goes out through _PCBW. A byte sets the
  // byte print flag, and any other number sets the word print flag.
  if (kit::EmitNumberToText(st, type, kit::LongTextLabel::kAsLabelled)) {
    CallLibrary(st, ComLabel("_PCBW", com), Of(type == kTypeByte ? kComPrintByte : kComPrintWord, com));
    return;
  }
  switch (type) {
    case kTypeString: CallLibrary(st, ComLabel("_PC", com, "St"), Of(kComPrintString, com)); break;
    case kTypeFlashString: CallLibrary(st, ComLabel("_PC", com, "Sc"), Of(kComPrintStringConst, com)); break;
    default: ReportInPlace(st, "Must be variable!"); break;
  }
}

void CompileSoftPrintStatement(CompilerState& st) {
  const int com = ReadSoftChannel(st, ComDirection::kOutput, "From 0 to 7!");
  // 0 means no usable channel, so nothing is emitted.
  if (com == 0) return;
  MarkComUsed(st, com, ComDirection::kOutput);
  // A bare Print # with no items only ends the line.
  if (AtUartListEnd(st)) {
    EmitLineEnd(st, com);
    return;
  }
  kit::ExpectComma(st);
  while (!AtUartListEnd(st) && st.Tok().Kind != kTokSemicolon) {
    if (IsLanguageWord(st.Tok(), "hex"_word)) {
      EmitHexItem(st, com);
    } else if (IsLanguageWord(st.Tok(), "chr"_word)) {
      ++st.src.TokenIndex;
      CompileCharacterCode(st);
      SendByte(st, com, "zl");
    } else {
      const auto start = st.src.TokenIndex;
      const Operand item = ParseSum(st, kTypeNone);
      if (kit::NoItemStarts(st, start, " cannot stand in a PRINT item!")) continue;
      EmitSoftPrintValue(st, com, item);
    }
    // A ";" keeps the line open for the next item.
    if (st.Tok().Kind == kTokSemicolon)
      ++st.src.TokenIndex;
    else
      EmitLineEnd(st, com);
  }
}

namespace {

// PrintBin #1 with $com1: each byte through _TX, which waits for the one before.
void CompileInterruptPrintBin(CompilerState& st) {
  if (!ReadInterruptChannel(st)) return;
  kit::ExpectComma(st);
  while (!AtUartListEnd(st)) {
    const auto start = st.src.TokenIndex;
    const Operand item = ParseExpression(st, kTypeNone);
    if (kit::NoItemStarts(st, start, " cannot stand in a PRINTBIN item!")) continue;
    // The ";" is stepped past before the type check, so a rejected item leaves nothing behind.
    if (st.Tok().Kind == kTokSemicolon) ++st.src.TokenIndex;
    if (item.TypeOrHeld() != kTypeByte) {
      ReportInPlace(st, "Must be Byte or Word!");
      continue;
    }
    // _TX takes its byte in r24.
    st.out.Instr(Sep::kWide, "mov", "r24,zl");
    EmitCall(st, "_TX");
  }
}

}  // namespace

void CompileSoftPrintBinStatement(CompilerState& st) {
  // With the interrupt UART configured, PrintBin # takes the _TX path instead of a software
  // channel.
  if (InterruptUartConfigured(st)) {
    CompileInterruptPrintBin(st);
    return;
  }
  const int com = ReadSoftChannel(st, ComDirection::kOutput, "Must be numeric constant");
  if (com == 0) return;
  MarkComUsed(st, com, ComDirection::kOutput);
  kit::ExpectComma(st);
  while (!AtUartListEnd(st)) {
    if (st.Tok().Kind == kTokComma) {
      CompileError(st, "Comma is not allowed here!");
      continue;
    }
    // Every item is sent as its own type.
    const bool hex = IsLanguageWord(st.Tok(), "hex"_word);
    if (hex) ++st.src.TokenIndex;
    const auto start = st.src.TokenIndex;
    const Operand item = ParseExpression(st, kTypeNone);
    if (kit::NoItemStarts(st, start, " cannot stand in a PRINTBIN item!")) continue;
    // This is read before the ";" is stepped past, since the token after it no longer tells.
    const bool lineEnd = hex && st.Tok().Kind != kTokSemicolon;
    if (st.Tok().Kind == kTokSemicolon) ++st.src.TokenIndex;
    // An integer goes out only as Hex(x).
    const std::uint8_t type = item.TypeOrHeld();
    // Hex(i) on an integer sends two bytes; a bare integer is rejected. A long or a string fails
    // SendBinary, and nothing is sent.
    if ((type == kTypeInteger && !hex) || !SendBinary(st, com, type)) {
      ReportInPlace(st, "Must be Byte or Word!");
      continue;
    }
    // Hex(x) sends the value's bytes as they are and ends the line unless ";" follows.
    if (lineEnd) {
      // CR (0x0d), then LF (0x0a), through the channel's output routine.
      st.out.Instr(Sep::kWide, "ldi", "r24,0x0d");
      EmitCall(st, ComLabel("_Com", com, "O"));
      st.out.Instr(Sep::kWide, "ldi", "r24,0x0a");
      EmitCall(st, ComLabel("_Com", com, "O"));
    }
  }
}

}  // namespace qbc
