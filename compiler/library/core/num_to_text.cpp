/*
 * Builds the runtime's number-to-text routines from row tables: decimal forms for byte, for
 * byte/word/integer and for long, plus a hexadecimal one. Each decimal form is either plain, with
 * an optional fixed width padded with the LeadChar, or formatted, with _fmtD digits after a point,
 * _fmtC positions before it and an _lchr fill. Every routine saves Y, stores a 0 terminator below
 * it and then stores characters downwards, lowest digit first, so the text reads upward from the
 * final Y, which CloseRows returns in Z. kDigit8/16/32 each produce one digit by dividing the
 * value by ten in place, and kNegate16/32 turn a negative value into its magnitude, with T marking
 * the '-'. The three widths share label names, so a program links only one of them.
 */
#include "compiler/library/core/num_to_text.h"

#include <string>

#include "compiler/base/state.h"
#include "compiler/base/text_rows.h"
#include "compiler/frontend/number_format_cells.h"

namespace qbc {

using textrows::kLead;
using textrows::kSep1;
using textrows::Row;
using textrows::Rows;

namespace {

// ---- pieces shared by the forms -------------------------------------------------------

// Closing lines: Z = text address (both bytes from Y: zh may still hold digits of the
// value), Y restored, r6 restored where it was saved.
Rows CloseRows(std::string_view label, bool saved_r6) {
  // Z takes Y before Y is popped. After the last st -Y, Y points at the text's first character,
  // and the 0 stored at entry closes the text above it.
  Rows r = {{label, "mov", "zl,yl"}};
  // The pops undo the entry's pushes of yl, yh and r6 in reverse order, so r6 comes off first; the
  // byte forms push no r6 and pass false.
  if (saved_r6) r.push_back({"", "pop", "r6"});
  r.push_back({"", "mov", "zh,yh"});
  r.push_back({"", "pop", "yh"});
  r.push_back({"", "pop", "yl"});
  r.push_back({"", "ret", ""});
  return r;
}

// One decimal digit: divide the value by ten bit by bit, store the remainder as a digit
// below Y.
const Rows kDigit8 = {
    {"_N2str", "ldi", "r21,0x08"},
    {"", "sub", "r22,r22"},
    {"_N2st1", "lsr", "zh"},
    {"", "rol", "zl"},
    {"", "rol", "r22"},
    {"", "rol", "zh"},
    {"", "cpi", "r22,0x0a"},
    {"", "brcs", "_N2st2"},
    {"", "sbci", "r22,0x0a"},
    {"", "inc", "zl"},
    {"_N2st2", "dec", "r21"},
    {"", "brne", "_N2st1"},
    {"", "subi", "r22,-0x30"},
    {"", "st", "-Y,r22"},
};
// Each pass shifts the value left through the remainder r22. When r22 reaches ten, the pass
// subtracts ten and sets the quotient bit that the shift left at bit 0. The sbci runs only after
// cpi has left the carry clear, so it takes exactly ten. After a shift r22 is below 20, so its bit
// 7 is always 0, and r6, cleared before the first digit, keeps feeding 0 through lsr. Example: 123
// leaves 12 in the value and stores '3' (3 + 0x30).
const Rows kDigit16 = {
    {"_N2str", "ldi", "r21,0x10"},
    {"", "sub", "r22,r22"},
    {"_N2st1", "lsr", "r6"},
    {"", "rol", "zl"},
    {"", "rol", "zh"},
    {"", "rol", "r22"},
    {"", "rol", "r6"},
    {"", "cpi", "r22,0x0a"},
    {"", "brcs", "_N2st2"},
    {"", "sbci", "r22,0x0a"},
    {"", "inc", "zl"},
    {"_N2st2", "dec", "r21"},
    {"", "brne", "_N2st1"},
    {"", "subi", "r22,-0x30"},
    {"", "st", "-Y,r22"},
};
// The same shift-and-subtract over r19:r18:zh:zl, in 32 passes. Its label _L2st4 is the one the
// long tails and FractionRows call.
const Rows kDigit32 = {
    {"_L2st4", "ldi", "r21,0x20"},
    {"", "sub", "r22,r22"},
    {"_L2st1", "lsr", "r6"},
    {"", "rol", "zl"},
    {"", "rol", "zh"},
    {"", "rol", "r18"},
    {"", "rol", "r19"},
    {"", "rol", "r22"},
    {"", "rol", "r6"},
    {"", "cpi", "r22,0x0a"},
    {"", "brcs", "_L2st2"},
    {"", "sbci", "r22,0x0a"},
    {"", "inc", "zl"},
    {"_L2st2", "dec", "r21"},
    {"", "brne", "_L2st1"},
    {"", "subi", "r22, -0x30"},
    {"", "st", "-Y,r22"},
};

// Two's complement of the 16-bit / 32-bit value, T set for the sign.
const Rows kNegate16 = {
    {"", "com", "zl"},
    {"", "com", "zh"},
    {"", "subi", "zl,-0x01"},
    {"", "sbci", "zh,-0x01"},
    {"", "set", ""},
};
// Adds 1 to the complement by subtracting 0xFF. Each sbci with the previous borrow set takes 0x100
// and leaves its byte unchanged, so the carry ripples up inverted. Example: -1 complements to 0,
// zl becomes 1 and every higher byte stays 0. The most negative value stays 0x80000000, which the
// unsigned digit loop prints as 2147483648.
const Rows kNegate32 = {
    {"", "com", "zl"},
    {"", "com", "zh"},
    {"", "com", "r18"},
    {"", "com", "r19"},
    {"", "subi", "zl, -0x01"},
    {"", "sbci", "zh, -0x01"},
    {"", "sbci", "r18,-0x01"},
    {"", "sbci", "r19,-0x01"},
    {"", "set", ""},
};

// Formatted form, digits after the point: `sub` is the digit subroutine (it returns when
// r25 digits are written or the value is used up, r25 = positions left); the positions
// left are zeros, so every one of the _fmtD places holds a digit. `unfilled` is the label
// after the fill.
Rows FractionRows(std::string_view sub, std::string_view unfilled) {
  // Digits after the point come first, since the text grows downwards. Zeros fill any of the _fmtD
  // places the value did not reach, then '.' (0x2e) follows. Example: 5 with _fmtD 2 writes '5',
  // one '0' and '.', then the integer part's lone '0', reading 0.05. The digit subroutine always
  // writes at least one digit, so an empty integer part still shows 0. With a nonzero _fmtC, the
  // fill rows that follow these pad the positions left in r25.
  return {
      {"", "tst", "r25"},
      {"", "breq", "_N2st7"},
      {"", "rcall", sub},
      {"", "tst", "r25"},
      {"", "breq", "_N2st9"},
      {"", "ldi", "r22,0x30"},
      {"_N2stZ", "st", "-Y,r22"},
      {"", "dec", "r25"},
      {"", "brne", "_N2stZ"},
      {"_N2st9", "ldi", "r22,0x2e"},
      {"", "st", "-Y,r22"},
      // Positions before the point. A count of 0 (the start-up value until the program's
      // first Format runs, and Format's scientific) fixes no width: every digit of the
      // integer part, no fill. Eleven positions outlast the ten digits of any long.
      {"_N2st7", "lds", "r25,_fmtC"},
      {"", "tst", "r25"},
      {"", "brne", "_N2stF"},
      {"", "ldi", "r25,0x0b"},
      {"", "rcall", sub},
      {"", "rjmp", unfilled},
      {"_N2stF", "rcall", sub},
  };
}

// ---- byte -----------------------------------------------------------------------------

Rows ByteRows(bool formatted) {
  // zh, once cleared, is both the 0 that kDigit8 shifts in and the terminator stored below Y.
  const Rows entry = {
      {"_B2str", "clr", "zh"},
      {"", "clt", ""},
      {"", "push", "yl"},
      {"", "push", "yh"},
      {"", "st", "-Y,zh"},
  };
  // In the plain form, digits are written until the value is 0. With a LeadChar, r25 counts three
  // positions, the most digits a byte has, and the tail pads whatever is left. Example: 7 leaves
  // r25 at 2, giving two fill characters, which reads "  7" with a blank LeadChar.
  if (!formatted) {
    const Rows body = {
        {"", "ldi", "r25,3", kLead},
    };
    const Rows tail = {
        {"", "dec", "r25", kLead},
        {"", "tst", "zl"},
        {"", "brne", "_N2str"},
        {"", "tst", "r25", kLead},
        {"", "breq", "_N2st3", kLead},
        // A fill character of 0 (no LeadChar has run yet) fills nothing: the text would
        // otherwise end before its first digit.
        {"", "lds", "zl,_lchr", kLead},
        {"", "tst", "zl", kLead},
        {"", "breq", "_N2st3", kLead},
        {"_N2st4", "st", "-Y,zl", kLead},
        {"", "dec", "r25", kLead},
        {"", "brne", "_N2st4", kLead},
    };
    const Rows close = CloseRows("_N2st3", false);
  return textrows::Join({&entry, &body, &kDigit8, &tail, &close});
  }
  // r25 starts as _fmtD for FractionRows. The digit subroutine and its tail follow the closing
  // ret, so they are reached only by rcall.
  const Rows head = {{"", "lds", "r25,_fmtD"}};
  const Rows frac = FractionRows("_N2str", "_N2st3");
  const Rows fill = {
      {"", "tst", "r25"},
      {"", "breq", "_N2st3"},
      {"", "lds", "r22,_lchr"},
      {"", "tst", "r22"},
      {"", "breq", "_N2st3"},
      {"_N2st4", "st", "-Y,r22"},
      {"", "dec", "r25"},
      {"", "brne", "_N2st4"},
  };
  // After each digit, the subroutine returns with r25 at 0 once the count is written, or with the
  // positions left in r25 once the value reaches 0.
  const Rows sub_tail = {
      {"", "dec", "r25"},
      {"", "breq", "_N2st8"},
      {"", "tst", "zl"},
      {"", "brne", "_N2str"},
      {"_N2st8", "ret", ""},
  };
  const Rows close = CloseRows("_N2st3", false);
  return textrows::Join({&entry, &head, &frac, &fill, &close, &kDigit8, &sub_tail});
}

// ---- integer and word -----------------------------------------------------------------

Rows IntRows(bool formatted) {
  // Each entry clears T and sets its width in r25 (3, 5, 5) only as a kLead row. Only _I2str with
  // bit 7 of zh set falls through into kNegate16; the others jump past it to _W2st4. _B2str clears
  // zh so that a byte divides as a word.
  const Rows entries_plain = {
      {"_B2str", "clr", "zh", kSep1},
      {"", "clt", ""},
      {"", "ldi", "r25,0x03", kLead},
      {"", "rjmp", "_W2st4"},
      {"_W2str", "clt", ""},
      {"", "ldi", "r25,0x05", kLead},
      {"", "rjmp", "_W2st4"},
      {"_I2str", "clt", ""},
      {"", "ldi", "r25,0x05", kLead},
      {"", "sbrs", "zh,0x07"},
      {"", "rjmp", "_W2st4"},
  };
  const Rows entries_fmt = {
      {"_B2str", "clr", "zh", kSep1},
      {"", "clt", ""},
      {"_W2str", "clt", ""},
      {"", "rjmp", "_W2st4"},
      {"_I2str", "clt", ""},
      {"", "sbrs", "zh,0x07"},
      {"", "rjmp", "_W2st4"},
  };
  // The '-' (0x2d) is stored after any fill, so it ends up leading the padded text; with T clear
  // the code skips straight to the close.
  const Rows sign = {
      {"_N2st5", "brtc", "_N2st3"},
      {"", "ldi", "zl,0x2d"},
      {"", "st", "-Y,zl"},
  };
  if (!formatted) {
    const Rows start = {
        {"_W2st4", "push", "yl"},
        {"", "push", "yh"},
        {"", "push", "r6"},
        {"", "clr", "r6"},
        {"", "st", "-Y,r6"},
    };
    const Rows tail = {
        {"", "dec", "r25", kLead},
        {"", "mov", "r22,zl"},
        {"", "or", "r22,zh"},
        {"", "brne", "_N2str"},
        {"", "tst", "r25", kLead},
        {"", "breq", "_N2st5", kLead},
        {"", "lds", "zl,_lchr", kLead},
        {"", "tst", "zl", kLead},
        {"", "breq", "_N2st5", kLead},
        {"_N2st4", "st", "-Y,zl", kLead},
        {"", "dec", "r25", kLead},
        {"", "brne", "_N2st4", kLead},
    };
    const Rows close = CloseRows("_N2st3", true);
    return textrows::Join({&entries_plain, &kNegate16, &start, &kDigit16, &tail, &sign, &close});
  }
  const Rows start = {
      {"_W2st4", "push", "yl"},
      {"", "push", "yh"},
      {"", "push", "r6"},
      {"", "lds", "r25,_fmtD"},
      {"", "clr", "r6"},
      {"", "st", "-Y,r6"},
  };
  const Rows frac = FractionRows("_N2str", "_N2st5");
  const Rows fill = {
      {"", "tst", "r25"},
      {"", "breq", "_N2st5"},
      {"", "lds", "r22,_lchr"},
      {"", "tst", "r22"},
      {"", "breq", "_N2st5"},
      {"_N2st4", "st", "-Y,r22"},
      {"", "dec", "r25"},
      {"", "brne", "_N2st4"},
  };
  const Rows sub_tail = {
      {"", "dec", "r25"},
      {"", "breq", "_N2st8"},
      {"", "mov", "r22,zl"},
      {"", "or", "r22,zh"},
      {"", "brne", "_N2st6"},
      {"_N2st8", "ret", ""},
      {"_N2st6", "mov", "r22,zl"},
      {"", "or", "r22,zh"},
      {"", "brne", "_N2str"},
      {"", "ret", ""},
  };
  const Rows close = CloseRows("_N2st3", true);
  return textrows::Join({&entries_fmt, &kNegate16, &start, &frac, &fill, &sign, &close,
                         &kDigit16, &sub_tail});
}

// ---- long -----------------------------------------------------------------------------

Rows LongRows(bool formatted) {
  const Rows sign = {
      {"_N2st5", "brtc", "_L2st3"},
      {"", "ldi", "zl,0x2d"},
      {"", "st", "-Y,zl"},
  };
  if (!formatted) {
    // The entries widen the narrower values. _I2str sends a non-negative integer to _W2str, which
    // zero-extends it. A negative integer is sign-extended with r19:r18 = 0xFFFF, and _S2st1's
    // bit-7 test then sends it into kNegate32, the only path that sets T. The widths are 3 for a
    // byte, 5 for a word or integer and 10 for a long. Example: integer -5 becomes 0xFFFFFFFB,
    // negates to 5 with T set, and prints as -5.
    const Rows entries = {
        {"_I2str", "sbrs", "zh,0x07"},
        {"", "rjmp", "_W2str"},
        {"", "ldi", "r18,0xff"},
        {"", "ldi", "r19,0xff"},
        {"", "ldi", "r25,0x05", kLead},
        {"", "rjmp", "_S2st1"},
        {"_B2str", "clr", "zh"},
        {"", "clt", ""},
        {"", "clr", "r18"},
        {"", "clr", "r19"},
        {"", "ldi", "r25,0x03", kLead},
        {"", "rjmp", "_L2str"},
        {"_W2str", "clt", ""},
        {"", "clr", "r18"},
        {"", "clr", "r19"},
        {"", "ldi", "r25,0x05", kLead},
        {"", "rjmp", "_L2str"},
        {"_S2str", "clt", ""},
        {"", "ldi", "r25,0x0a", kLead},
        {"_S2st1", "sbrs", "r19,0x07"},
        {"", "rjmp", "_L2str"},
    };
    const Rows start = {
        {"_L2str", "push", "yl"},
        {"", "push", "yh"},
        {"", "push", "r6"},
        {"", "clr", "r6"},
        {"", "st", "-Y,r6"},
    };
    const Rows tail = {
        {"", "dec", "r25", kLead},
        {"", "mov", "r22,zl"},
        {"", "or", "r22,zh"},
        {"", "or", "r22,r18"},
        {"", "or", "r22,r19"},
        {"", "brne", "_L2st4"},
        {"", "tst", "r25", kLead},
        {"", "breq", "_N2st5", kLead},
        {"", "lds", "zl,_lchr", kLead},
        {"", "tst", "zl", kLead},
        {"", "breq", "_N2st5", kLead},
        {"_N2st4", "st", "-Y,zl", kLead},
        {"", "dec", "r25", kLead},
        {"", "brne", "_N2st4", kLead},
    };
    const Rows close = CloseRows("_L2st3", true);
    return textrows::Join({&entries, &kNegate32, &start, &kDigit32, &tail, &sign, &close});
  }
  // The entries fall through one another: _B2str clears zh, _W2str clears r19:r18, and _S2str
  // clears T and tests the sign. Every width therefore reaches the same bit-7 test before _L2str.
  const Rows entries = {
      {"_I2str", "sbrs", "zh,0x07"},
      {"", "rjmp", "_W2str"},
      {"", "ldi", "r18,0xff"},
      {"", "ldi", "r19,0xff"},
      {"", "rjmp", "_S2str"},
      {"_B2str", "clr", "zh"},
      {"_W2str", "clr", "r18"},
      {"", "clr", "r19"},
      {"_S2str", "clt", ""},
      {"", "sbrs", "r19,0x07"},
      {"", "rjmp", "_L2str"},
  };
  const Rows start = {
      {"_L2str", "push", "yl"},
      {"", "push", "yh"},
      {"", "push", "r6"},
      {"", "lds", "r25,_fmtD"},
      {"", "clr", "r6"},
      {"", "st", "-Y,r6"},
  };
  const Rows frac = FractionRows("_L2st4", "_N2st5");
  const Rows fill = {
      {"", "tst", "r25"},
      {"", "breq", "_N2st5"},
      {"", "lds", "r22,_lchr"},
      {"", "tst", "r22"},
      {"", "breq", "_N2st5"},
      {"_N2st4", "st", "-Y,r22"},
      {"", "dec", "r25"},
      {"", "brne", "_N2st4"},
  };
  const Rows sub_tail = {
      {"", "dec", "r25"},
      {"", "breq", "_N2st8"},
      {"", "mov", "r22,zl"},
      {"", "or", "r22,zh"},
      {"", "or", "r22,r18"},
      {"", "or", "r22,r19"},
      {"", "brne", "_N2st6"},
      {"_N2st8", "ret", ""},
      {"_N2st6", "mov", "r22,zl"},
      {"", "or", "r22,zh"},
      {"", "or", "r22,r18"},
      {"", "or", "r22,r19"},
      {"", "brne", "_L2st4"},
      {"", "ret", ""},
  };
  const Rows close = CloseRows("_L2st3", true);
  return textrows::Join({&entries, &kNegate32, &start, &frac, &fill, &sign, &close,
                         &kDigit32, &sub_tail});
}

// NumberFormatCells is read at compile time. kLead goes to WriteRoutine only for the unformatted
// form with a LeadChar set; otherwise kAlways goes. The formatted rows read _lchr at run time
// instead and carry no kLead rows.
void EmitDecimal(CompilerState& st, std::string_view header, Rows (*rows)(bool)) {
  const bool formatted = RoutinesFormat(st.Cells<NumberFormatCells>());
  const bool lead = !formatted && st.Cells<NumberFormatCells>().LeadChar != 0;
  textrows::WriteRoutine(st, header, rows(formatted), lead ? kLead : textrows::kAlways);
}

}  // namespace

void EmitByteToStrRoutine(CompilerState& st) {
  EmitDecimal(st, ";////// ByteToStr ////////////////////////", ByteRows);
}

void EmitIntToStrRoutine(CompilerState& st) {
  EmitDecimal(st, ";////// IntToStr //////////////////////////", IntRows);
}

// The long form defines _B2str, _W2str, _I2str and _S2str, so it alone serves every width. The int
// form defines all of these except _S2str.
void EmitLongToStrRoutine(CompilerState& st) {
  EmitDecimal(st, ";////// LongToStr ////////////////////////", LongRows);
}

// _ToHL converts zl, zh, r18 and r19, _ToHW converts zl and zh, and _ToHB converts zl, each lowest
// byte first, and they share the same closing rows. _ToHex keeps the byte in xl and calls _ToH2
// for the low nibble. It then swaps and falls into _ToH2, whose ret also ends _ToHex. A nibble
// past '9' (0x3a) gets 7 more to reach 'A'. Example: 0x3C stores 'C' and then '3', reading 3C.
void EmitNumToHexRoutine(CompilerState& st) {
  // The text is built downwards below the caller's Y, as the decimal forms build theirs,
  // last digit first: every caller (main code or a handler, which has its own Y) gets a
  // place of its own, and Y moves only by single st -Y steps.
  static const Rows kRows = {
      {"_ToHL", "push", "yl"},
      {"", "push", "yh"},
      {"", "clr", "xl"},
      {"", "st", "-Y,xl"},
      {"", "rcall", "_ToHex"},
      {"", "mov", "zl,zh"},
      {"", "rcall", "_ToHex"},
      {"", "mov", "zl,r18"},
      {"", "rcall", "_ToHex"},
      {"", "mov", "zl,r19"},
      {"", "rjmp", "_ToH1"},
      {"_ToHW", "push", "yl"},
      {"", "push", "yh"},
      {"", "clr", "xl"},
      {"", "st", "-Y,xl"},
      {"", "rcall", "_ToHex"},
      {"", "mov", "zl,zh"},
      {"", "rjmp", "_ToH1"},
      {"_ToHB", "push", "yl"},
      {"", "push", "yh"},
      {"", "clr", "xl"},
      {"", "st", "-Y,xl"},
      {"_ToH1", "rcall", "_ToHex"},
      {"", "mov", "zl,yl"},
      {"", "mov", "zh,yh"},
      {"", "pop", "yh"},
      {"", "pop", "yl"},
      {"", "ret", ""},
      // One byte as two digits, the low one first (the text grows downwards).
      {"_ToHex", "mov", "xl,zl"},
      {"", "rcall", "_ToH2"},
      {"", "mov", "zl,xl"},
      {"", "swap", "zl"},
      {"_ToH2", "andi", "zl,0xf"},
      {"", "subi", "zl,-0x30"},
      {"", "cpi", "zl,0x3a"},
      {"", "brlo", "_ToH3"},
      {"", "subi", "zl,-0x07"},
      {"_ToH3", "st", "-Y,zl"},
      {"", "ret", ""},
  };
  textrows::WriteRoutine(st, ";////// Num to Hex  //////////////////////", kRows);
}

}  // namespace qbc
