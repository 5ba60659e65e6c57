// Arcsine, arccosine, arctangent and the two-argument arctangent of the float library.
#include <string>

#include "compiler/base/flags/float_flags.h"
#include "compiler/library/core/float_functions.h"

namespace qbc {

// _FASin and _FACos share one routine, T telling them apart until the first call (set:
// the arccosine) and bit 6 of the byte they keep on the stack after it.
//
// Arcsine: below 2^-13 asin x = x; below 1/2, x + P(u) u x (_Ftbl_Asin, the odd kernel on
// x with its sign, which gives asin(-x) = -asin x bit for bit). From 1/2 on,
// asin |x| = pi/2 - 2 asin s with z = 1/2 - |x|/2 (-|x|/2 from the sign and exponent bits;
// the difference is exact), s = sqrt z and w = P(s^2) s^2 s (the odd kernel short of its
// last addition, _Fod1: A = w wide, B = s split): pi/2 - 2 w - 2 s on the wide steps
// (_Fpi2), pi/2 in two parts so that the difference keeps its last bits, rounded once; x's
// sign last (on the stack; _FAs8 applies a sign byte on the stack to A and returns, the
// hyperbolic tangent's last lines too). The doublings add one to the exponents: at |x| = 1, where s
// and w are 0, that makes them 2^-126, which leave pi/2 and pi/2's rest as 0 does.
//
// Arccosine: pi/2 - asin x for |x| below 1/2, as pi/2 - P(u) u x - x; beyond, 2 (s + w)
// for x > 0 and 2 (pi/2 - w - s) = pi - 2 asin s for x < 0, each on the wide steps.
//
// |x| > 1 (infinity and NaN too) gives NaN: z is negative or NaN there, and so its root.
// They call _Fsqrt, so the emitter sets its used flag (the square root comes later in the
// link order).
void EmitFloatAsinAcosRoutine(CompilerState& st) {
  st.used.Set(NeedFsqrt);
  st.out.Line();
  EmitFloatFunctionText(st, R"(
_FACos: set
        rjmp    _FAs0
_FASin: clt
_FAs0:  mov     xh,r25
        andi    xh,0x7F
        cpi     xh,0x3F
        brsh    _FAs5)");
  EmitFloatTableAddress(st, "_Ftbl_Asin");
  EmitFloatFunctionText(st, R"(
        brts    _FAs1
        cpi     xh,0x39
        brlo    _FAs3
        rjmp    _Fodd
_FAs1:  rcall   _Fod1
        rcall   _Fpi2
        rjmp    _Fback
_FAs5:  mov     xl,r25
        bld     xl,6
        push    xl
        ori     r25,0x80
        subi    r24,0x80
        sbci    r25,0x00
        ldi     r18,0x00
        ldi     r19,0x00
        ldi     r20,0x00
        ldi     r21,0x3F
        rcall   _Fadd
        rcall   _Fsqrt
        tst     r25
        brmi    _FAs9)");
  EmitFloatTableAddress(st, "_Ftbl_Asin");
  EmitFloatFunctionText(st, R"(
        rcall   _Fod1
        pop     xl
        sbrc    xl,6
        rjmp    _FAs6
        push    xl
        inc     r25
        inc     r21
        rcall   _Fpi2
        rcall   _Fback
_FAs8:  pop     xl
        andi    xl,0x80
        eor     r25,xl
_FAs3:  ret
_FAs9:  pop     xl
        rjmp    _Fnan
_FAs6:  sbrc    xl,7
        rjmp    _FAs7
        rcall   _Fwa0
        rjmp    _FAs4
_FAs7:  rcall   _Fpi2
_FAs4:  tst     r25
        breq    _FAs2
        inc     r25
_FAs2:  rjmp    _Fback

_Ftbl_Asin:
.db 0x04, 0x7A, 0x2E, 0x4C, 0xAF, 0x79, 0x45, 0x13
.db 0x48, 0x7A, 0x3A, 0x3A, 0x3E, 0x7B, 0x19, 0x82
.db 0xE4, 0x7C, 0x2A, 0xAA, 0xD6, 0x00)");
}

// _FAtan: the two-argument arctangent of (1, x) (_FAtan2): |x| up to 1 is its
// own quotient, beyond it 1/|x| gives pi/2 - atan(1/|x|); x's sign last, also for a zero
// (atan(-0) is -0). It runs on into _FAtan2, the next row of the link order, whose flag it
// sets.
void EmitFloatAtanRoutine(CompilerState& st) {
  st.used.Set(NeedFAtan2);
  st.out.Line();
  EmitFloatFunctionText(st, R"(
_FAtan: ldi     r21,0x3F
        ldi     r20,0x80
        clr     r19
        clr     r18)");
}

// _FAtan2: the angle of the point (x, y), y in A, x in B, in [-pi, pi]: the arctangent w of
// the smaller magnitude over the larger, so that the quotient never overflows
// (Atan2(1e30, 1e-30) is pi/2), v + N(u)/D(u) u v (_FtblAtan: D, then N, monic; v itself below
// 2^-13, where the next term is below half a unit: the kernel's two thousand cycles are
// skipped for the many tiny quotients, v unpacked by the core's _Fwrk3, with T, its sign,
// as the division left it: +), left wide (_Fodw); when |y| is the larger
// pi/2 - w, or pi/2 + w for x < 0; else pi - w for x < 0, rounded once; y's sign last,
// whatever y's size: a y below the normal floats, whose quotient may be 0, keeps its side
// of the x axis (Atan2(-1.4E-45, -1) is -pi), and so does -0 (Atan2(-0, -1) is -pi as in
// C). pi/2 and pi as _Fpi2 works them: pi/2 - A - B, B = 0 or -pi/2, w taken as -w (T, its
// sign, set from x's) for pi/2 + w. r16 keeps y's
// sign in bit 7, x's in bit 6 and the exchange in bit 0. y = 0 gives 0 for x > 0 and pi for
// x < 0 (also an x below the normal floats: its sign is taken as it is), x = 0 gives pi/2
// with y's sign (the quotient is 0, so that x's sign only chooses between pi/2 - 0 and
// pi/2 + 0), and both 0 NaN (the quotient's). NaN or an infinity in either gives NaN (the
// quotient's). The exchange is the core's _Fmov (its flag comes with Atan's and Atan2's).
void EmitFloatAtan2Routine(CompilerState& st) {
  // y's sign last: the sine's lines where they are linked
  const char* const sign = st.used[NeedFsin] ? " rjmp    _Fsn5" : R"( andi    r16,0x80
        eor     r25,r16
        pop     r16
        ret)";
  st.out.Line();
  EmitFloatFunctionText(st, R"(
_FAtan2:push    r16
        mov     r16,r25
        andi    r16,0x80
        andi    r25,0x7F
        sbrc    r21,7
        ori     r16,0x40
        andi    r21,0x7F
        cp      r18,r22
        cpc     r19,r23
        cpc     r20,r24
        cpc     r21,r25
        brcc    _FAt23
        inc     r16
        rcall   _Fmov
_FAt23: rcall   _Fdiv
        cpi     r25,0x39
        brsh    _FAt28
        rcall   _Fwrk3
        rjmp    _FAt27
_FAt28:)");
  EmitFloatTableAddress(st, "_FtblAtan");
  EmitFloatFunctionText(st, R"(
        rcall   _Fodw
_FAt27: clr     r18
        clr     r19
        @movw   r20,r18
        sbrs    r16,0
        rjmp    _FAt24
        bst     r16,6
        rjmp    _FAt25
_FAt24: sbrs    r16,6
        rjmp    _FAt26
        ldi     r18,0xDB
        ldi     r19,0x0F
        ldi     r20,0xC9
        ldi     r21,0x7F
_FAt25: rcall   _Fpi2
_FAt26: rcall   _Fback
       )" + std::string(sign) + R"(

_FtblAtan:
.db 0x03,0x7f,0x9a,0xfb,0x50,0x82,0xe0,0x39,0xe6,0x84,0x90,0x89
.db 0x15,0x83,0xc7,0x24,0xd9,0x02,0x81,0x62,0x1d,0x9d,0x82,0x04
.db 0xc3,0x37)");
}

}  // namespace qbc
