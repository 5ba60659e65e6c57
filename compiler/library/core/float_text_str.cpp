// Float to text: _Fstr, the scientific text of a float in _s1tmp, its digits exactly
// rounded from an integer product (the scaling facts and the table in float_text_scale.h).
#include "compiler/library/core/float_text.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/base/core_flash_read.h"
#include "compiler/base/pair_move.h"
#include "compiler/base/decl_text.h"
#include "compiler/library/core/float_text_scale.h"

namespace qbc {

namespace {

// The product bytes P1..P9 of _Fstr's multiply with mul (P0 is never needed: nothing
// carries out of it).
constexpr const char* kProduct[10] = {"", "r26", "r27", "r8", "r9", "r10", "r11", "r12", "r13", "r14"};

std::string HexByte(std::uint32_t value) { return Hex2(value, HexForm::Prefixed0xUpper); }

// The bytes `regs` (lowest first) shifted up a bit: "lsl" on the first (with `label`),
// "rol" on the others.
void ShiftUp(AsmWriter& out, std::string_view label, std::initializer_list<const char*> regs) {
  bool first = true;
  for (const char* reg : regs) {
    out.Instr(first ? label : std::string_view(), Sep::kColumn, first ? "lsl" : "rol", reg);
    first = false;
  }
}

// The flash read of one table byte into `reg`, in the device's form.
void ReadTableByte(CompilerState& st, const std::string& reg) {
  WriteFlashReadLines(st, std::string(AsmWriter::ColumnWidth, ' '), Sep::kColumn, reg, reg != "r0");
}

// Z = the table entry r20 (index * 7 bytes from _FtblTen); where the flash reaches
// beyond 64 KB the caller's RAMPZ goes on the stack and RAMPZ takes the address's third
// byte. r25 is scratch.
void EmitTableAddress(CompilerState& st, bool mul, bool rampz) {
  AsmWriter& out = st.out;
  if (rampz) out.Text(R"(
        in      r25,RAMPZ
        push    r25)");
  if (mul) {
    out.Text(R"(
        ldi     r25,0x07
        mul     r20,r25
        movw    zl,r0)");
  } else {
    out.Text(R"(
        mov     zl,r20
        clr     zh
        lsl     zl
        rol     zh
        lsl     zl
        rol     zh
        lsl     zl
        rol     zh
        sub     zl,r20
        sbci    zh,0x00)");
  }
  if (!rampz) {
    out.Text(R"(
        subi    zl,byte1(-_FtblTen*2)
        sbci    zh,byte2(-_FtblTen*2))");
    return;
  }
  out.Text(R"(
        ldi     r25,byte1(_FtblTen*2)
        add     zl,r25
        ldi     r25,byte2(_FtblTen*2)
        adc     zh,r25
        ldi     r25,byte3(_FtblTen*2)
        brcc    _Fstr4
        inc     r25
_Fstr4: out     RAMPZ,r25)");
}

void EmitRampzBack(CompilerState& st, bool rampz) {
  if (rampz) st.out.Text(R"(
        pop     r25
        out     RAMPZ,r25)");
}

// m (r24:r23:r22) times the table entry at Z, byte by byte with mul: the entry's bytes
// t0..t6 are read in turn and m * tj added into P(j) .. P(j + 3), the top one new (r21 = 0).
void EmitProductWithMul(CompilerState& st) {
  AsmWriter& out = st.out;
  out.Instr(Sep::kColumn, "clr", "r21");
  ReadTableByte(st, "r25");
  out.Text(R"(
        mul     r22,r25
        mov     r26,r1
        mul     r23,r25
        add     r26,r0
        mov     r27,r1
        adc     r27,r21
        mul     r24,r25
        add     r27,r0
        mov     r8,r1
        adc     r8,r21)");
  for (int j = 1; j <= 6; ++j) {
    const std::string p0 = kProduct[j], p1 = kProduct[j + 1], p2 = kProduct[j + 2], p3 = kProduct[j + 3];
    ReadTableByte(st, "r25");
    const std::pair<const char*, std::string> lines[] = {
        {"mul", "r24,r25"}, {"add", p2 + ",r0"}, {"mov", p3 + ",r1"}, {"adc", p3 + ",r21"},
        {"mul", "r22,r25"}, {"add", p0 + ",r0"}, {"adc", p1 + ",r1"}, {"adc", p2 + ",r21"},
        {"adc", p3 + ",r21"}, {"mul", "r23,r25"}, {"add", p1 + ",r0"}, {"adc", p2 + ",r1"},
        {"adc", p3 + ",r21"}};
    for (const auto& [mnemonic, operands] : lines) out.Instr(Sep::kColumn, mnemonic, operands);
  }
}

// The same product by shift and add: the entry in r15, r21, r25, r26, r27, r1, r0, the sum
// in r14..r8; m's bytes one after the other in r22, whose bits leave it as the sum's low
// bits come in, eight steps each that add the entry when the bit of m that left is 1. At
// the end r22 holds product byte 2 (bytes 0 and 1 are dropped). RAMPZ is given back once
// the entry is read.
void EmitProductByShifts(CompilerState& st, bool rampz) {
  AsmWriter& out = st.out;
  for (const char* reg : {"r15", "r21", "r25", "r26", "r27", "r1", "r0"}) ReadTableByte(st, reg);
  if (rampz) out.Text(R"(
        pop     r30
        out     RAMPZ,r30)");
  out.Text(R"(
        clr     r8
        clr     r9
        clr     r10
        clr     r11
        clr     r12
        clr     r13
        clr     r14
        ldi     r30,0x03
        rjmp    _Fst26
_Fst25: mov     r22,r23
        mov     r23,r24
_Fst26: ldi     r31,0x08
        lsr     r22
_Fst20: brcc    _Fst21
        add     r8,r15
        adc     r9,r21
        adc     r10,r25
        adc     r11,r26
        adc     r12,r27
        adc     r13,r1
        adc     r14,r0
_Fst21: ror     r14
        ror     r13
        ror     r12
        ror     r11
        ror     r10
        ror     r9
        ror     r8
        ror     r22
        dec     r31
        brne    _Fst20
        dec     r30
        brne    _Fst25)");
}

// r14..r8 times r18 into r15..r8 with mul, the top byte's carry left out: the even bytes'
// products moved into place, the odd ones' added from r23:r22, r25:r24, r31:r30.
void EmitFractionTimes(CompilerState& st) {
  st.out.Text(R"(
        mul     r9,r18
        movw    r22,r0
        mul     r11,r18
        movw    r24,r0
        mul     r13,r18
        movw    r30,r0
        mul     r8,r18
        movw    r8,r0
        mul     r10,r18
        movw    r10,r0
        mul     r12,r18
        movw    r12,r0
        mul     r14,r18
        movw    r14,r0
        add     r9,r22
        adc     r10,r23
        adc     r11,r24
        adc     r12,r25
        adc     r13,r30
        adc     r14,r31)");
}

// The digits behind the first, two to a step with mul (their count r19 even): the fraction
// in r14..r8 times 100; the carry out in r15 (r21 = 0) is split into its two digits,
// tens = v * 103 >> 10.
void EmitDigitsWithMul(CompilerState& st) {
  st.out.Instr("_Fstr9", Sep::kColumn, "ldi", "r18,0x64");
  EmitFractionTimes(st);
  st.out.Text(R"(
        adc     r15,r21
        ldi     r18,0x67
        mul     r15,r18
        mov     r22,r1
        lsr     r22
        lsr     r22
        ldi     r18,0xF6
        mul     r22,r18
        add     r0,r15
        subi    r22,0xD0
        st      X+,r22
        ldi     r22,0x30
        add     r22,r0
        st      X+,r22
        subi    r19,0x02
        brne    _Fstr9)");
}

// The same a digit to a step by shift and add: the fraction times 2 in r15..r8, a copy of
// it times 4 added (r31, r30, r25..r22, r1, r0 hold the copy); the carry out in r15.
void EmitDigitsByShifts(CompilerState& st) {
  AsmWriter& out = st.out;
  out.Instr("_Fstr9", Sep::kColumn, "clr", "r15");
  ShiftUp(out, {}, {"r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15"});
  PairMoveText(st, R"(
        @movw   r0,r8
        @movw   r22,r10
        @movw   r24,r12
        @movw   r30,r14)");
  for (int twice = 0; twice < 2; ++twice) ShiftUp(out, {}, {"r0", "r1", "r22", "r23", "r24", "r25", "r30", "r31"});
  out.Text(R"(
        add     r8,r0
        adc     r9,r1
        adc     r10,r22
        adc     r11,r23
        adc     r12,r24
        adc     r13,r25
        adc     r14,r30
        adc     r15,r31
        mov     r18,r15
        subi    r18,0xD0
        st      X+,r18
        dec     r19
        brne    _Fstr9)");
}

}  // namespace

// _Fstr: A and the number of decimals d in r19 (more than 6 is taken as 6) give, in
// _s1tmp, a sign character (" " or "-"), a digit, "." and d digits when d is not 0, "E",
// the exponent's sign and two exponent digits, then a 0 byte; zero and the subnormals
// give " 0[.000]E+00", infinities and NaN "Err". Returns the text's address in r25:r24;
// keeps every register but A, B, r0, X and Z (it saves r1 and r8..r15), and never uses Y
// (an interrupt handler puts its locals below Y whenever it fires).
//
// The digits are the float's exact value rounded to the 1 + d digits written, a value
// exactly halfway taking the digits further from zero; integers only (the scaling facts
// are in float_text_scale.h):
// - x = field * 19729 - 15215 gives the table index of the decimal exponent k (r20) and
//   delta (r18 = delta + 2, with mul 2^(delta + 2)); m (r24:r23:r22, the leading one put
//   back) times the table entry of 10^-k is the float times 10^-k, a number from 1 to 20,
//   2^(78 - delta) times too large and at most 2^-50.4 above it. Where the chip multiplies
//   (mul), nine product bytes are summed while the entry is read byte by byte; elsewhere by
//   shift and add, a byte of m at a time.
// - Bytes 2 .. 9 of the product shifted up by 2 + delta (with mul, multiplied by 2^(2 +
//   delta)): the integer part in r25, a 56-bit fraction in r14..r8. An integer part of
//   10 .. 19 is the digit 1 (and k + 1) followed by the units; each further digit is what
//   multiplying the fraction by ten carries out of it (with mul two digits at a time, by a
//   hundred).
// - The value is never below the float's (the table entries lie above the powers), and
//   nothing but an exact half lies that close to a half from below: the text rounds up
//   where the fraction behind the last digit is a half or more (with no decimals behind
//   the "1" of 10 .. 19, where the units digit is 5 or more). Rounding up carries through
//   the digits written; a carry out of the first makes it 1 and k + 1.
void EmitFloatStrRoutine(CompilerState& st) {
  AsmWriter& out = st.out;
  // (the digits two at a time need movw beside mul; every chip with mul has it)
  const bool mul = st.dev.HardwareMultiplier && st.dev.MovwInstruction;
  const bool rampz = st.dev.NeedRampz;
  out.Line();
  out.Text(R"(
_Fstr:  push    r1
        push    r8
        push    r9
        push    r10
        push    r11
        push    r12
        push    r13
        push    r14
        push    r15
        ldi     xl,byte1(_s1tmp)
        ldi     xh,byte2(_s1tmp)
        cpi     r19,0x07
        brlo    _Fstr0
        ldi     r19,0x06
_Fstr0: mov     r21,r24
        lsl     r21
        mov     r21,r25
        rol     r21
        brne    _Fstr1
        ldi     r20,0x20
        st      X+,r20
        ldi     r20,0x30
        st      X+,r20
        tst     r19
        breq    _Fst24
        ldi     r21,0x2E
        st      X+,r21
_Fst23: st      X+,r20
        dec     r19
        brne    _Fst23)");
  out.Instr("_Fst24", Sep::kColumn, "ldi", "r20," + HexByte(static_cast<std::uint32_t>(-kFloatTextFirstPower)));
  out.Text(R"(
        rjmp    _Fst17
_Fstr1: cpi     r21,0xFF
        brne    _Fstr2
        ldi     r20,0x45
        st      X+,r20
        ldi     r20,0x72
        st      X+,r20
        st      X+,r20
        rjmp    _Fst22
_Fstr2: ldi     r20,0x20
        sbrc    r25,7
        ldi     r20,0x2D
        st      X+,r20
        ori     r24,0x80)");
  // x = field * scale - offset: index in r20, the fraction in zh:zl.
  const std::uint32_t scale = kFloatTextLog2Scale, offset = kFloatTextLog2Offset;
  if (mul) {
    out.Instr(Sep::kColumn, "ldi", "r20," + HexByte(scale));
    out.Text(R"(
        mul     r21,r20
        movw    zl,r0)");
    out.Instr(Sep::kColumn, "ldi", "r20," + HexByte(scale >> 8));
    out.Text(R"(
        mul     r21,r20
        add     zh,r0
        clr     r20
        adc     r20,r1)");
  } else {
    // a copy of the field (r18:r25) shifted to each 1 bit of the scale and added: the low
    // byte's bits into zh:zl (at most 255 * 255, no carry out), the high byte's into r20:zh
    out.Text(R"(
        clr     zl
        clr     zh
        clr     r20)");
    for (int half = 0; half < 2; ++half) {
      out.Instr(Sep::kColumn, "mov", "r25,r21");
      out.Instr(Sep::kColumn, "clr", "r18");
      for (int bit = 0, at = 0; bit < 8; ++bit) {
        if (!((scale >> (8 * half + bit)) & 1)) continue;
        for (; at < bit; ++at) {
          out.Instr(Sep::kColumn, "lsl", "r25");
          out.Instr(Sep::kColumn, "rol", "r18");
        }
        out.Instr(Sep::kColumn, "add", half ? "zh,r25" : "zl,r25");
        out.Instr(Sep::kColumn, "adc", half ? "r20,r18" : "zh,r18");
      }
    }
  }
  out.Instr(Sep::kColumn, "subi", "zl," + HexByte(offset));
  out.Instr(Sep::kColumn, "sbci", "zh," + HexByte(offset >> 8));
  out.Instr(Sep::kColumn, "sbci", "r20," + HexByte(offset >> 16));
  // delta + 2 (with mul 2^(delta + 2)): the scale goes into the fraction delta times.
  out.Instr(Sep::kColumn, "ldi", mul ? "r18,0x02" : "r18,0x01");
  out.Instr("_Fstr3", Sep::kColumn, mul ? "lsl" : "inc", "r18");
  out.Instr(Sep::kColumn, "subi", "zl," + HexByte(scale));
  out.Instr(Sep::kColumn, "sbci", "zh," + HexByte(scale >> 8));
  out.Instr(Sep::kColumn, "brcc", "_Fstr3");
  EmitTableAddress(st, mul, rampz);
  if (mul) {
    EmitProductWithMul(st);
    EmitRampzBack(st, rampz);
  } else {
    EmitProductByShifts(st, rampz);
  }
  // Integer part and fraction: r25:r14..r8 and product byte 2 (r27 with mul, r22 by shift
  // and add) shifted up by delta + 2, with mul by multiplying by 2^(delta + 2) (no bits
  // overlap: the sums carry nothing).
  if (mul) {
    out.Text(R"(
        mul     r27,r18
        mov     r26,r1)");
    EmitFractionTimes(st);
    out.Text(R"(
        add     r8,r26
        mov     r25,r15)");
  } else {
    out.Instr(Sep::kColumn, "clr", "r25");
    ShiftUp(out, "_Fstr7", {"r22", "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r25"});
    out.Instr(Sep::kColumn, "dec", "r18");
    out.Instr(Sep::kColumn, "brne", "_Fstr7");
  }
  out.Text(R"(
        ldi     xl,byte1(_s1tmp+1)
        ldi     xh,byte2(_s1tmp+1)
        cpi     r25,0x0A
        brlo    _Fstr8
        subi    r25,0x0A
        inc     r20
        ldi     r18,0x31
        st      X+,r18
        tst     r19
        brne    _Fst12
        cpi     r25,0x05
        brsh    _Fst14
        rjmp    _Fst17
_Fst12: ldi     r18,0x2E
        st      X+,r18
        subi    r25,0xD0
        st      X+,r25
        dec     r19
        rjmp    _Fst10
_Fstr8: subi    r25,0xD0
        st      X+,r25
        tst     r19
        breq    _Fst10
        ldi     r18,0x2E
        st      X+,r18)");
  // r19: the digits still to write. Two to a step with mul: an odd count takes one more,
  // whose 5 or more rounds up (T set); otherwise the fraction behind the last digit.
  if (mul) out.Text(R"(
_Fst10: bst     r19,0
        sbrc    r19,0
        inc     r19
        tst     r19)");
  else out.Instr("_Fst10", Sep::kColumn, "tst", "r19");
  out.Instr(Sep::kColumn, "breq", "_Fst11");
  if (mul) EmitDigitsWithMul(st);
  else EmitDigitsByShifts(st);
  if (mul) out.Instr("_Fst11", Sep::kColumn, "brts", "_Fst13");
  out.Instr(mul ? "" : "_Fst11", Sep::kColumn, "sbrs", "r14,7");
  out.Instr(Sep::kColumn, "rjmp", "_Fst17");
  PairMoveText(st, "_Fst14: @movw   zl,xl");
  out.Text(R"(
_Fst15: ld      r18,-Z
        cpi     r18,0x2E
        breq    _Fst15
        inc     r18
        cpi     r18,0x3A
        brlo    _Fst16
        ldi     r18,0x30
        st      Z,r18
        cpi     zl,byte1(_s1tmp+1)
        brne    _Fst15
        ldi     r18,0x31
        inc     r20
_Fst16: st      Z,r18
_Fst17: ldi     r18,0x45
        st      X+,r18
        ldi     r18,0x2B)");
  out.Instr(Sep::kColumn, "subi", "r20," + HexByte(static_cast<std::uint32_t>(-kFloatTextFirstPower)));
  out.Text(R"(
        brcc    _Fst18
        ldi     r18,0x2D
        neg     r20
_Fst18: st      X+,r18
        ldi     r18,0x2F
_Fst19: inc     r18
        subi    r20,0x0A
        brcc    _Fst19
        st      X+,r18
        subi    r20,0xC6
        st      X+,r20
_Fst22: clr     r18
        st      X,r18
        ldi     r24,byte1(_s1tmp)
        ldi     r25,byte2(_s1tmp)
        pop     r15
        pop     r14
        pop     r13
        pop     r12
        pop     r11
        pop     r10
        pop     r9
        pop     r8
        pop     r1
        ret)");
  if (mul) out.Text(R"(
_Fst13: ld      r18,-X
        cpi     r18,0x35
        brsh    _Fst14
        rjmp    _Fst17)");
  out.Text(R"(
_FtblTen:)");
  // The table: two 7-byte entries to a line (a line of an odd count is padded).
  std::vector<std::uint8_t> bytes;
  for (std::uint64_t entry : kFloatTextPowers)
    for (int b = 0; b < kFloatTextPowerBytes; ++b) bytes.push_back(static_cast<std::uint8_t>(entry >> (8 * b)));
  for (size_t i = 0; i < bytes.size(); i += 2 * kFloatTextPowerBytes) {
    std::string line = ".db ";
    for (size_t b = i; b < std::min(bytes.size(), i + 2 * kFloatTextPowerBytes); ++b)
      line += (b == i ? "" : ", ") + HexByte(bytes[b]);
    out.Line(line);
  }
}

}  // namespace qbc
