/*
 * Holds, as assembler text, a float-to-text routine for AVR chips, and builds from it the form for
 * chips without a hardware multiplier. kFloatStrBeforeMul is the routine written with mul and
 * movw. FloatStrBefore returns it unchanged, or rewrites three stretches of it with shift-and-add
 * loops. Each rewrite finds its stretch by the exact text of the stretch's first line and of the
 * line after it, so the marker strings, indentation included, must match the routine character for
 * character. The rewrites run in order on one copy, and each searches the text that the one before
 * it left.
 */
#pragma once
// The float-to-text routine _Fstr as it was before its digits were taken two at a time from
// a value never below the float's: the text the compiler wrote for the ATmega8 and ATmega88
// (mul, movw, lpm Rd,Z+), and the ATtiny85's (shift and add) made from it. Kept for the
// benchmark that runs it beside today's routine on the same floats.
#include <string>
#include <string_view>

namespace qbc::bench {

// The routine treats r19 as the count of decimals and lowers 7 or more to 6. It writes its text
// through X into _s1tmp, ends it with a zero byte and gives the buffer's address in r24:r25. The
// biased exponent is gathered into r21 from r25 and bit 7 of r24; an exponent of zero or of all
// ones takes a short fixed text. Otherwise a sign character goes first and the hidden bit is set.
// The exponent times a constant then picks, in r20, a 7-byte row of _FtblTen (row times 8 minus
// row, so row 3 starts at byte 21), and the 24-bit significand is multiplied by that row into
// r8..r15.
inline constexpr const char* kFloatStrBeforeMul = R"(
_Fstr:  push    r1
        push    r8
        push    r9
        push    r10
        push    r11
        push    r12
        push    r13
        push    r14
        push    r15
        push    r16
        push    r17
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
        ldi     r20,0x2E
        st      X+,r20
        ldi     r20,0x30
_Fst23: st      X+,r20
        dec     r19
        brne    _Fst23
_Fst24: ldi     r20,0x45
        st      X+,r20
        ldi     r20,0x2B
        st      X+,r20
        ldi     r20,0x30
        st      X+,r20
        st      X+,r20
        rjmp    _Fst22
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
        ori     r24,0x80
        ldi     r20,0x11
        mul     r21,r20
        movw    zl,r0
        ldi     r20,0x4D
        mul     r21,r20
        add     zh,r0
        clr     r20
        adc     r20,r1
        subi    zl,0x6F
        sbci    zh,0x3B
        sbci    r20,0x00
        clr     r18
        cpi     zl,0x11
        ldi     r25,0x4D
        cpc     zh,r25
        brlo    _Fstr3
        inc     r18
        cpi     zl,0x21
        ldi     r25,0x9A
        cpc     zh,r25
        brlo    _Fstr3
        inc     r18
        cpi     zl,0x31
        ldi     r25,0xE7
        cpc     zh,r25
        brlo    _Fstr3
        inc     r18
_Fstr3:
        mov     zl,r20
        clr     zh
        lsl     zl
        rol     zh
        lsl     zl
        rol     zh
        lsl     zl
        rol     zh
        sub     zl,r20
        sbci    zh,0x00
        ldi     r25,byte1(_FtblTen*2)
        add     zl,r25
        ldi     r25,byte2(_FtblTen*2)
        adc     zh,r25
        clr     r17
        lpm     r25,Z+
        mul     r22,r25
        mov     r16,r1
        mul     r23,r25
        add     r16,r0
        mov     r8,r1
        adc     r8,r17
        mul     r24,r25
        add     r8,r0
        mov     r9,r1
        adc     r9,r17
        lpm     r25,Z+
        mul     r24,r25
        add     r9,r0
        mov     r10,r1
        adc     r10,r17
        mul     r22,r25
        add     r16,r0
        adc     r8,r1
        adc     r9,r17
        adc     r10,r17
        mul     r23,r25
        add     r8,r0
        adc     r9,r1
        adc     r10,r17
        lpm     r25,Z+
        mul     r24,r25
        add     r10,r0
        mov     r11,r1
        adc     r11,r17
        mul     r22,r25
        add     r8,r0
        adc     r9,r1
        adc     r10,r17
        adc     r11,r17
        mul     r23,r25
        add     r9,r0
        adc     r10,r1
        adc     r11,r17
        lpm     r25,Z+
        mul     r24,r25
        add     r11,r0
        mov     r12,r1
        adc     r12,r17
        mul     r22,r25
        add     r9,r0
        adc     r10,r1
        adc     r11,r17
        adc     r12,r17
        mul     r23,r25
        add     r10,r0
        adc     r11,r1
        adc     r12,r17
        lpm     r25,Z+
        mul     r24,r25
        add     r12,r0
        mov     r13,r1
        adc     r13,r17
        mul     r22,r25
        add     r10,r0
        adc     r11,r1
        adc     r12,r17
        adc     r13,r17
        mul     r23,r25
        add     r11,r0
        adc     r12,r1
        adc     r13,r17
        lpm     r25,Z+
        mul     r24,r25
        add     r13,r0
        mov     r14,r1
        adc     r14,r17
        mul     r22,r25
        add     r11,r0
        adc     r12,r1
        adc     r13,r17
        adc     r14,r17
        mul     r23,r25
        add     r12,r0
        adc     r13,r1
        adc     r14,r17
        lpm     r25,Z+
        mul     r24,r25
        add     r14,r0
        mov     r15,r1
        adc     r15,r17
        mul     r22,r25
        add     r12,r0
        adc     r13,r1
        adc     r14,r17
        adc     r15,r17
        mul     r23,r25
        add     r13,r0
        adc     r14,r1
        adc     r15,r17
        clr     r25
        subi    r18,0xFE
_Fstr7: lsl     r8
        rol     r9
        rol     r10
        rol     r11
        rol     r12
        rol     r13
        rol     r14
        rol     r15
        rol     r25
        dec     r18
        brne    _Fstr7
        neg     r21
        add     r21,r20
        sub     r21,r19
        subi    r21,0x91
        cpi     r25,0x0A
        brlo    _Fstr8
        subi    r25,0x0A
        inc     r20
        inc     r21
        ldi     r18,0x31
        st      X+,r18
        tst     r19
        breq    _Fst11
        ldi     r18,0x2E
        st      X+,r18
        rjmp    _Fstr9
_Fstr8: inc     r19
_Fstr9: ori     r25,0x30
        st      X+,r25
        cpi     xl,byte1(_s1tmp+2)
        brne    _Fst10
        cpi     r19,0x02
        brlo    _Fst10
        ldi     r18,0x2E
        st      X+,r18
_Fst10: clr     r25
        lsl     r9
        rol     r10
        rol     r11
        rol     r12
        rol     r13
        rol     r14
        rol     r15
        rol     r25
        mov     r8,r9
        movw    r0,r10
        movw    r16,r12
        movw    r30,r14
        mov     r18,r25
        lsl     r8
        rol     r0
        rol     r1
        rol     r16
        rol     r17
        rol     r30
        rol     r31
        rol     r18
        lsl     r8
        rol     r0
        rol     r1
        rol     r16
        rol     r17
        rol     r30
        rol     r31
        rol     r18
        add     r9,r8
        adc     r10,r0
        adc     r11,r1
        adc     r12,r16
        adc     r13,r17
        adc     r14,r30
        adc     r15,r31
        adc     r25,r18
        dec     r19
        brne    _Fstr9
_Fst11: cpi     r25,0x05
        brsh    _Fst14
        cpi     r25,0x04
        brne    _Fst17
        mov     r18,r15
        and     r18,r14
        and     r18,r13
        cpi     r18,0xFF
        brne    _Fst17
        cpi     r21,0x18
        brsh    _Fst17
_Fst12: tst     r21
        breq    _Fst13
        lsr     r24
        ror     r23
        ror     r22
        brcs    _Fst17
        dec     r21
        rjmp    _Fst12
_Fst13: sbrs    r22,0
        rjmp    _Fst17
_Fst14: mov     zl,xl
        mov     zh,xh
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
        ldi     r18,0x2B
        subi    r20,0x26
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
        pop     r17
        pop     r16
        pop     r15
        pop     r14
        pop     r13
        pop     r12
        pop     r11
        pop     r10
        pop     r9
        pop     r8
        pop     r1
        ret
_FtblTen:
.db 0x88, 0x0D, 0xB5, 0x50, 0x99, 0x76, 0x96, 0xDB, 0x48, 0xBB, 0x1A, 0xC2, 0xBD, 0xF0
.db 0x15, 0x07, 0xC9, 0x7B, 0xCE, 0x97, 0xC0, 0x11, 0x6C, 0x3A, 0x96, 0x0B, 0x13, 0x9A
.db 0x1B, 0xE0, 0xC3, 0x56, 0xDF, 0x84, 0xF6, 0xE3, 0x4C, 0x36, 0x12, 0x19, 0x37, 0xC5
.db 0xB5, 0x70, 0x2B, 0xA8, 0xAD, 0xC5, 0x9D, 0x22, 0x81, 0x45, 0x40, 0x7C, 0x6F, 0xFC
.db 0x4E, 0x67, 0x04, 0xCD, 0xC9, 0xF2, 0xC9, 0x0B, 0xB9, 0x36, 0xD7, 0x07, 0x8F, 0xA1
.db 0x09, 0x94, 0xF8, 0x78, 0x39, 0x3F, 0x81, 0x0F, 0x20, 0xF4, 0x27, 0x8F, 0xCB, 0xCE
.db 0xA5, 0x19, 0x90, 0xB9, 0xA5, 0x6F, 0xA5, 0x84, 0x14, 0x40, 0x61, 0x51, 0x59, 0x84
.db 0xA1, 0xED, 0xCC, 0xCE, 0x1B, 0xC2, 0xD3, 0xB4, 0x57, 0x0A, 0x3F, 0x16, 0x68, 0xA9
.db 0x90, 0xAC, 0x6E, 0x32, 0x78, 0x86, 0x87, 0x80, 0x7A, 0x17, 0xB7, 0x26, 0xD7, 0xD8
.db 0x00, 0x62, 0xAC, 0xC5, 0xEB, 0x78, 0xAD, 0x00, 0xE8, 0x89, 0x04, 0x23, 0xC7, 0x8A
.db 0x00, 0x40, 0x76, 0x3A, 0x6B, 0x0B, 0xDE, 0x00, 0x00, 0xC5, 0x2E, 0xBC, 0xA2, 0xB1
.db 0x00, 0x00, 0x04, 0xBF, 0xC9, 0x1B, 0x8E, 0x00, 0x00, 0xA0, 0x31, 0xA9, 0x5F, 0xE3
.db 0x00, 0x00, 0x80, 0xF4, 0x20, 0xE6, 0xB5, 0x00, 0x00, 0x00, 0x2A, 0xE7, 0x84, 0x91
.db 0x00, 0x00, 0x00, 0x10, 0xA5, 0xD4, 0xE8, 0x00, 0x00, 0x00, 0x40, 0xB7, 0x43, 0xBA
.db 0x00, 0x00, 0x00, 0x00, 0xF9, 0x02, 0x95, 0x00, 0x00, 0x00, 0x00, 0x28, 0x6B, 0xEE
.db 0x00, 0x00, 0x00, 0x00, 0x20, 0xBC, 0xBE, 0x00, 0x00, 0x00, 0x00, 0x80, 0x96, 0x98
.db 0x00, 0x00, 0x00, 0x00, 0x00, 0x24, 0xF4, 0x00, 0x00, 0x00, 0x00, 0x00, 0x50, 0xC3
.db 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x9C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFA
.db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0
.db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC
.db 0xD7, 0xA3, 0x70, 0x3D, 0x0A, 0xD7, 0xA3, 0xDF, 0x4F, 0x8D, 0x97, 0x6E, 0x12, 0x83
.db 0x65, 0x19, 0xE2, 0x58, 0x17, 0xB7, 0xD1, 0x84, 0x47, 0x1B, 0x47, 0xAC, 0xC5, 0xA7
.db 0x69, 0x6C, 0xAF, 0x05, 0xBD, 0x37, 0x86, 0x42, 0x7A, 0xE5, 0xD5, 0x94, 0xBF, 0xD6
.db 0xCE, 0x61, 0x84, 0x11, 0x77, 0xCC, 0xAB, 0xA5, 0xB4, 0x36, 0x41, 0x5F, 0x70, 0x89
.db 0xD5, 0xED, 0xBD, 0xCE, 0xFE, 0xE6, 0xDB, 0xAA, 0x24, 0xCB, 0x0B, 0xFF, 0xEB, 0xAF
.db 0x88, 0x50, 0x6F, 0x09, 0xCC, 0xBC, 0x8C, 0x0E, 0xB4, 0x4B, 0x42, 0x13, 0x2E, 0xE1
.db 0xD8, 0x5C, 0x09, 0x35, 0xDC, 0x24, 0xB4, 0xAC, 0xB0, 0x3A, 0xF7, 0x7C, 0x1D, 0x90
.db 0xE1, 0x4D, 0xC4, 0xBE, 0x94, 0x95, 0xE6, 0xB4, 0xA4, 0x36, 0x32, 0xAA, 0x77, 0xB8
.db 0x5D, 0x1D, 0x92, 0x8E, 0xEE, 0x92, 0x93, 0x61, 0x95, 0xB6, 0x7D, 0x4A, 0x1E, 0xEC
.db 0x1A, 0x11, 0x92, 0x64, 0x08, 0xE5, 0xBC, 0x7B, 0xDA, 0x74, 0x50, 0xA0, 0x1D, 0x97
.db 0x2C, 0xF7, 0xBA, 0x80, 0x00, 0xC9, 0xF1, 0x8A, 0x92, 0x95, 0x00, 0x9A, 0x6D, 0xC1
.db 0x3B, 0x75, 0x44, 0xCD, 0x14, 0xBE, 0x9A, 0xC5, 0xEE, 0xD3, 0xAE, 0x87, 0x96, 0xF7
.db 0x9D, 0x58, 0x76, 0x25, 0x06, 0x12, 0xC6, 0x7E, 0xE0, 0x91, 0xB7, 0xD1, 0x74, 0x9E
.db 0xCA, 0x00, 0x83, 0xF2, 0xB5, 0x87, 0xFD, 0x3B, 0x9A, 0x35, 0xF5, 0xF7, 0xD2, 0xCA
.db 0xFC, 0x14, 0x5E, 0xF7, 0x5F, 0x42, 0xA2, 0xFC, 0x43, 0x4B, 0x2C, 0xB3, 0xCE, 0x81
.db 0x94, 0x39, 0x45, 0xAD, 0x1E, 0xB1, 0xCF, 0xDD, 0xFA, 0xD0, 0xBD, 0x4B, 0x27, 0xA6
.db 0x4A, 0x62, 0xDA, 0x97, 0x3C, 0xEC, 0x84, 0x77, 0xD0, 0xC3, 0xBF, 0x2D, 0xAD, 0xD4
.db 0x92, 0x73, 0x69, 0x99, 0x24, 0x24, 0xAA, 0x75, 0x5C, 0x54, 0x14, 0xEA, 0x1C, 0x88
.db 0x22, 0xC7, 0x53, 0xED, 0xDC, 0xC7, 0xD9
)";

// The three rewrites come in this order. First, the exponent product becomes eight shift-and-add
// steps over r21's bits; these give in r20:zh:zl the same 24-bit product as the two mul
// instructions, the subi/sbci chain adding the constant whose bytes the mul form loads (0x11,
// 0x4D), since AVR has no add-immediate. Second, two pushes go in before the row is addressed.
// Third, the significand-by-row product becomes 24 steps: the whole row is loaded into r18, r19,
// r25, r26, r27, r1 and r0, and the sum is shifted right through r15..r9 and the multiplier
// r8:r16:r17.
inline std::string FloatStrBefore(bool multiplier) {
  // Building a std::string from the literal copies it, so each call starts from the unchanged
  // routine and only the copy is rewritten.
  std::string t = kFloatStrBeforeMul;
  // Chips with a multiplier get the text untouched. The routine saves r1 on entry and restores it
  // before ret, as each mul overwrites r0:r1.
  if (multiplier) return t;
  // the lines from `first` up to `next` (not included) become `lines`
  auto replace = [&t](std::string_view first, std::string_view next, std::string_view lines) {
    // `next` is sought from where `first` begins, so a `next` equal to `first` matches at that
    // same place and the stretch is empty; the second call below therefore only inserts its lines
    // before "mov zl,r20" and removes nothing. If `first` is absent, `from` is npos and the
    // replace below throws std::out_of_range. If only `next` is absent, everything from `first` to
    // the end is replaced.
    const std::size_t from = t.find(first), to = t.find(next, from);
    // The lines given have no final newline, so one is added; `next` starts with its own
    // indentation and has to stay on a line of its own. Among the inserted lines, r19 is pushed
    // before r18 and r18 is popped first, so each register regains its value after the 24-step
    // loop. X is reloaded with _s1tmp+1 because the row bytes used r26:r27 and the sign character
    // already stands at _s1tmp.
    t.replace(from, to - from, std::string(lines) + "\n");
  };
  // the exponent product by shift and add
  replace("        ldi     r20,0x11\n", "        subi    zl,0x6F\n", R"(        clr     zl
        clr     zh
        clr     r20
        mov     r25,r21
        ldi     r18,0x08
_Fstr5: lsl     zl
        rol     zh
        rol     r20
        lsl     r25
        brcc    _Fstr6
        subi    zl,0xEF
        sbci    zh,0xB2
        sbci    r20,0xFF
_Fstr6: dec     r18
        brne    _Fstr5)");
  // d and delta wait on the stack while the entry is in r18, r19, ...
  replace("        mov     zl,r20\n", "        mov     zl,r20\n", "        push    r19\n        push    r18");
  // and the product of m and the entry by shift and add
  replace("        clr     r17\n", "        clr     r25\n", R"(        lpm     r18,Z+
        lpm     r19,Z+
        lpm     r25,Z+
        lpm     r26,Z+
        lpm     r27,Z+
        lpm     r1,Z+
        lpm     r0,Z+
        clr     r9
        clr     r10
        clr     r11
        clr     r12
        clr     r13
        clr     r14
        clr     r15
        mov     r8,r24
        mov     r16,r23
        mov     r17,r22
        ldi     r30,0x18
        lsr     r8
        ror     r16
        ror     r17
_Fst20: brcc    _Fst21
        add     r9,r18
        adc     r10,r19
        adc     r11,r25
        adc     r12,r26
        adc     r13,r27
        adc     r14,r1
        adc     r15,r0
_Fst21: ror     r15
        ror     r14
        ror     r13
        ror     r12
        ror     r11
        ror     r10
        ror     r9
        ror     r8
        ror     r16
        ror     r17
        dec     r30
        brne    _Fst20
        pop     r18
        pop     r19
        ldi     xl,byte1(_s1tmp+1)
        ldi     xh,byte2(_s1tmp+1))");
  // From the product on, both forms share the same text. The sum is shifted left 2 to 5 bits (r18
  // from the threshold compares, plus 2), leaving the first digit in r25; if that reaches 10, a
  // leading digit is written and 10 is taken off. Each later digit comes from multiplying the
  // fraction by ten, as twice it plus eight times it. A next digit of 5 or more, or of 4 under a
  // narrower test, rounds up, carrying back over the written digits and past the point. The
  // exponent is written as a sign and two digits.
  return t;
}

}  // namespace qbc::bench
