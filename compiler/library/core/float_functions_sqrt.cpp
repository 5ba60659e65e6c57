// Square root of the float library.
#include "compiler/library/core/float_functions.h"

namespace qbc {

// _Fsqrt: correctly rounded, digit by digit. A = x * 4^h with x in [1, 4): the mantissa
// with its leading one is x for an odd exponent field and x/2 for an even one; the root r
// of x is built one bit b at a time from 1/2 (the bit 1 is always there) down to 2^-23,
// and one more step gives the bit below (the exact root never lies halfway between two
// floats, so that bit alone rounds). The root's exponent field is h + 127: the field's
// upper seven bits plus 64, one less for an even field.
//
// Fixed point with 2^-23 in bit 0, three bytes each: the root r in r24..r22 and the
// remainder R = (x - r^2) 2^k / 2 (k the bits found) in r20..r18. The bit b fits when
// R >= r + b/2, and R is doubled after each step; R < 2^24 between the steps, so that the
// doubled R has at most one bit more, in the carry, and when it is there b fits without
// a comparison. r24..r22 hold r + q (q = b/2) and r21:zh:zl the mask 3q: when b fits, R
// loses r + q and the mask's two bits go in (setting b, q already set); the mask moves one
// place and toggles q off and the next q on, so that r24..r22 hold the next r + q. The
// mask's last bit leaving ends the steps at b = 2^-22; an odd field, x below 2, starts at
// b = 1/4 (1/2 never fits there), an even one at b = 1/2 with R = x/2 - 1/2.
//
// The last bit of the root and the bit below it: with r fixed, the doubled R against r
// (R and r even, so R > r also for r + 1), and R less r + 1 and r + 1 where it fits, then
// r + 1 again where the bit below fits (the rounding).
//
// -0 and +0 give +0; every other negative operand, infinity and NaN give NaN. A subnormal
// operand is first made a normal one 2^64 times as large by the core's packing, and its
// root's exponent then starts 32 lower.
void EmitFloatSqrtRoutine(CompilerState& st) {
  st.out.Line();
  EmitFloatFunctionText(st, R"(
_Fsqrt: mov     xh,r24
        lsl     xh
        mov     xh,r25
        rol     xh
        breq    _Fsqr8
        brcs    _Fsqr9
        cpi     xh,0xFF
        brne    _Fsqr1
_Fsqr9: rjmp    _Fnan
_Fsqr8: mov     r7,r24
        or      r7,r23
        or      r7,r22
        breq    _Fsqr7
        brcs    _Fsqr9
        clt
        ldi     r25,0x41
        rcall   _Fback
        subi    r25,0x20
        rjmp    _Fsqr1
_Fsqr7: rjmp    _Fclr
_Fsqr1: mov     xh,r25
        subi    xh,0xC0
        @movw   r18,r22
        mov     r20,r24
        clr     r22
        clr     r23
        @movw   r30,r22
        ldi     r24,0x90
        ldi     r21,0x30
        sbrc    r20,7
        rjmp    _Fsqr2
        dec     xh
        subi    r20,0xC0
        subi    r24,0xF0
        lsl     r21
        rjmp    _Fsq1
_Fsqr2: andi    r20,0x7F
_Fsq1:  lsl     r18
        rol     r19
        rol     r20
        brcs    _Fsq2
        cp      r18,r22
        cpc     r19,r23
        cpc     r20,r24
        brcs    _Fsq3
_Fsq2:  sub     r18,r22
        sbc     r19,r23
        sbc     r20,r24
        or      r22,zl
        or      r23,zh
        or      r24,r21
_Fsq3:  lsr     r21
        ror     zh
        ror     zl
        eor     r22,zl
        eor     r23,zh
        eor     r24,r21
        brcc    _Fsq1
_Fsq4:  lsl     r18
        rol     r19
        rol     r20
        brcs    _Fsq5
        cp      r22,r18
        cpc     r23,r19
        cpc     r24,r20
        brcc    _Fsq6
_Fsq5:  sbc     r18,r22
        sbc     r19,r23
        sbc     r20,r24
        subi    r22,0xFF
        sbci    r23,0xFF
        sbci    r24,0xFF
_Fsq6:  lsr     zl
        brcs    _Fsq4
        lsl     r24
        lsr     xh
        ror     r24
        mov     r25,xh
        ret)");
}

}  // namespace qbc
