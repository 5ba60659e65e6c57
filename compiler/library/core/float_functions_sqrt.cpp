// Square root of the float library.
#include "compiler/library/core/float_functions.h"

namespace qbc {

// _Fsqrt: correctly rounded, digit by digit. A = x * 4^h with x in [1, 4): the mantissa
// with its leading one is x for an odd exponent field and x/2 for an even one; the root of
// x is built one bit at a time from 1 down to 2^-23, and one more step gives the bit below
// (the exact root never lies halfway between two floats, so that bit alone rounds). The
// root's exponent field is h + 127: the field's upper seven bits plus 64, one less for an
// even field.
//
// Fixed point with 2^-23 in bit 0: the remainder R = (x - r^2) * 2^i in r21..r18 and
// T = 2r in r25..r22, where r holds the i bits found so far. A step doubles R and tries
// T + m (m, in xl:zh:zl, the bit being tried, which lies below the bits of 2r); when it
// fits, it is taken off R and T becomes 2r + 2m (adding m again carries m one place up).
// It starts from r = 0 with the bit 1, which always fits, on x (the even field's x/2 enters
// before the doubling); m leaving zl ends the 24 steps. The last bit is R > r; the core's
// packing (_Fback) rounds with it.
//
// -0 and +0 give +0; every other negative operand, infinity and NaN give NaN. A subnormal
// operand is first made a normal one 2^64 times as large by the core's packing, and its
// root's exponent then starts 32 lower.
void EmitFloatSqrtRoutine(CompilerState& st) {
  st.out.Line();
  EmitFloatFunctionText(st, R"(
_Fsqrt: bst     r25,7
        mov     xh,r24
        lsl     xh
        mov     xh,r25
        rol     xh
        brcs    _Fsqr8
        breq    _Fsqr8
        cpi     xh,0xFF
        brne    _Fsqr1
_Fsqr9: rjmp    _Fnan
_Fsqr8: lsl     r25
        or      r25,r24
        or      r25,r23
        or      r25,r22
        breq    _Fsqr7
        brcs    _Fsqr9
        ldi     r25,0x41
        rcall   _Fback
        mov     xh,r25
        subi    xh,0xE0
        rjmp    _Fsqr2
_Fsqr1: mov     xh,r25
        subi    xh,0xC0
_Fsqr2: mov     r18,r22
        mov     r19,r23
        mov     r20,r24
        ori     r20,0x80
        clr     r21
        clr     r7
        lsl     r24
        clr     r24
        clr     r25
        mov     r22,r24
        mov     r23,r25
        mov     zl,r24
        mov     zh,r25
        ldi     xl,0x80
        brcs    _Fsq22
        dec     xh
_Fsq21: lsl     r18
        rol     r19
        rol     r20
        rol     r21
_Fsq22: or      r22,zl
        or      r23,zh
        or      r24,xl
        sub     r18,r22
        sbc     r19,r23
        sbc     r20,r24
        sbc     r21,r25
        brcs    _Fsq23
        add     r22,zl
        adc     r23,zh
        adc     r24,xl
        adc     r25,r7
        rjmp    _Fsq24
_Fsq23: add     r18,r22
        adc     r19,r23
        adc     r20,r24
        adc     r21,r25
        eor     r22,zl
        eor     r23,zh
        eor     r24,xl
_Fsq24: lsr     xl
        ror     zh
        ror     zl
        brcc    _Fsq21
        lsr     r25
        ror     r24
        ror     r23
        ror     r22
        cp      r22,r18
        cpc     r23,r19
        cpc     r24,r20
        cpc     r25,r21
        mov     r25,xh
        ror     xh
_Fsqr7: rjmp    _Fback)");
}

}  // namespace qbc
