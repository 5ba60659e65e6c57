// Power, exponential and logarithms of the float library, with their coefficient tables.
#include <string>

#include "compiler/base/flags/float_flags.h"
#include "compiler/library/core/float_functions.h"

namespace qbc {

// _Fpow: A to the power B. B = 0 gives 1.0; A = 0 gives 0 for B > 0 and NaN for B < 0;
// NaN in either gives NaN; an A or B below the normal floats is a value like any other. A
// negative base needs a whole exponent: |A| ^ B, negative when B is odd; a fractional
// exponent gives NaN. The integer test, after r8..r17 are saved (in Z and xl, B kept in
// r12..r15), shifts B's mantissa left by its exponent less 126, so that the whole part
// leaves into r16, its units bit last, and what stays is the fraction. The sign goes along
// with no byte of its own: A keeps it for an odd B into _Flnr, which adds it to e as 2^14,
// the power adds it so to n, and the exponential's scaling takes it from there (a result
// beyond the floats is NaN or +0 as any).
//
// A whole B from 1 to 31 is first tried as B - 1 multiplications of A (_FpwX, the core's
// product with the bits it rounds away ORed into r17): when none rounds, the power is a
// float exactly and that float is the result (10^3 is 1000, 3^15 14348907; A's odd part to
// the n below 2^24, a power of 2 any n), through the logarithm's last lines (_FlnX), which
// give r8..r17 back in this order; else A and B come back and the power goes on as below.
//
// |A| ^ B = 2^n e^w, with A = m 2^e (_Flnr): B e is exact on the wide steps (B's 24 bits times
// |e|, which has at most 8, _Fe2w and _Fwm) and split into n + g: the whole part shifted out of
// the product's mantissa into n, the fraction g made whole again from its leading one (_Fwa
// with B = 0); the exponential's reduction takes over; a B below the normal floats has no B e
// (0: e^(B e ln 2) is 1 to the last bit for any such B). So the exponent's share of ln A is not
// rounded before it is multiplied by B; g ln 2 is a wide step, and its sum with what waits
// beside it is rounded once (l); w = t + l in two parts, so that no rounding of a w up to 88
// reaches the result. B ln m = B lh + B ll with ln m = lh + ll: lh = 2 sh, sh s's head of 8
// bits rounded to nearest (in r17:r16, e waiting on the stack), and ll = 2 (s - sh) + R(z) z
// s from the exact remainder r = f - sh (f + 2) = (f - 2 sh) - sh f, on the wide steps (sh f
// has at most 32 bits, f - 2 sh at most 24, so that neither step rounds): s - sh = r / (f +
// 2) = r (1 - s) / 2, so ll = r - r s + R(z) z s, R(z) z s and r kept to their 32 bits
// meanwhile. B lh has at most 32 bits: its top 24 are t (split in r8..r11), and the 8 below
// (B lh less t, exact) and B ll (on the stack meanwhile) go on beside g ln 2 in l; so s's
// rounding and R(z)'s error reach the result only through ll, some hundredths of ln m. f = 0
// (A a power of 2) needs no way of its own: sh = 0 makes lh 2^-126, and B ll takes B lh off
// exactly. The sum beside g ln 2 waits on the stack (32 bits) for the part of e, which e = 0
// leaves out, t in r8..r11; B is in r12..r15 (split), e then n in r17:r16. |B e| from 512
// on is beyond the floats: g is then 2^127 with the sign of B e, so that w is too (|t| stays
// below 0.35 |B|). l, rounded to 24 bits, and t go to the exponential split, as its
// reduction takes them (_Fexpc). _FpwM multiplies A by r12..r15 (B, or s before), _FpwA
// unpacks r8..r11 into A, _FpwB also -sh into B. The power saves r8..r17 with the logarithm's lines (_Flsv, left
// with Z and C set, back at _FpwS), in the order _Fexpn saves them, so that its last step
// goes on in _Fexpn past the saving and unpacking (_Fexpc), whose end gives them back and
// returns.
void EmitFloatPowRoutine(CompilerState& st) {
  st.out.Line();
  EmitFloatFunctionText(st, R"(
_Fpow:  @movw   r26,r20
        lsl     xl
        rol     xh
        brne    _Fpw1
        or      xl,r19
        or      xl,r18
        brne    _Fpw1
        ldi     r25,0x3F
        ldi     r24,0x80
        clr     r23
        clr     r22
        ret
_Fpw1:  @movw   r30,r24
        lsl     zl
        rol     zh
        brne    _Fpw2
        or      zl,r23
        or      zl,r22
        brne    _Fpw2
        sbrs    r21,7
        rjmp    _Fclr
_Fpw0:  rjmp    _Fnan
_Fpw2:  cpi     zh,0xFF
        breq    _Fpw0
        cpi     xh,0xFF
        breq    _Fpw0
        sez
        rjmp    _Flsv
_FpwS:  @movw   r12,r18
        @movw   r14,r20
        lsl     r14
        rol     r15
        ror     r14
        clr     r16
        @movw   r30,r18
        mov     xl,r20
        ori     xl,0x80
        subi    xh,0x7F
        brcs    _FpwF
        cpi     xh,0x18
        brsh    _Fpw4
_Fpw3:  lsl     zl
        rol     zh
        rol     xl
        rol     r16
        dec     xh
        brpl    _Fpw3
        or      zl,zh
        or      zl,xl
        brne    _FpwF
        sbrs    r16,0
_Fpw4:  andi    r25,0x7F
        cpi     r21,0x42
        brsh    _FpwG
        @movw   r8,r22
        @movw   r10,r24
        clr     r17
_FpwL:  dec     r16
        breq    _FpwE
        @movw   r18,r8
        @movw   r20,r10
        rcall   _FpwX
        rjmp    _FpwL
_FpwE:  tst     r17
        breq    _FpwN
        @movw   r22,r8
        @movw   r24,r10
        rjmp    _FpwG
_FpwF:  sbrs    r25,7
        rjmp    _FpwG
        rcall   _Fnan
_FpwN:  rjmp    _FlnX
_FpwG:  push    r12
        push    r13
        push    r14
        push    r15
        rcall   _Flnr
        push    r16
        push    r17
        rcall   _FpwM
        bld     r24,7
        push    xh
        push    r22
        push    r23
        push    r24
        push    r25
        @movw   r16,r14
        mov     xl,r13
        lsl     xl
        adc     r16,r7
        brvs    _FpwV
        brcc    _FpwR
_FpwV:  subi    r16,0x80
        inc     r17
_FpwR:  rcall   _FpwB
        inc     r21
        rcall   _Fwa0
        bld     r24,7
        push    r22
        push    r23
        push    r24
        push    r25
        rcall   _FpwB
        rcall   _Fwm
        pop     r21
        pop     r20
        pop     r19
        pop     r18
        rcall   _Fwa0
        push    xh
        bld     r24,7
        @movw   r8,r22
        @movw   r10,r24
        rcall   _FpwA
        rcall   _FpwM
        pop     xl
        rcall   _Flw9
        pop     r21
        pop     r20
        pop     r19
        pop     r18
        pop     xl
        rcall   _Fwa
        @movw   r10,r16
        inc     r11
        clr     r9
        clr     r8
        pop     r17
        pop     r16
        pop     r15
        pop     r14
        pop     r13
        pop     r12
        rcall   _FpwM
        bld     r24,7
        push    xh
        push    r22
        push    r23
        push    r24
        push    r25
        rcall   _FpwA
        rcall   _FpwM
        @movw   r8,r22
        @movw   r10,r24
        bld     r10,7
        @movw   r18,r8
        @movw   r20,r10
        subi    r20,0x80
        rcall   _Fwa0
        pop     r21
        pop     r20
        pop     r19
        pop     r18
        pop     xl
        rcall   _Fwa
        bld     r24,7
        push    xh
        push    r22
        push    r23
        push    r24
        push    r25
_Fpw7:  mov     r18,r17
        subi    r18,0xE0
        andi    r18,0x40
        sub     r17,r18
        mov     xl,r16
        or      xl,r17
        breq    _FpwZ
        rcall   _Fe2w
        clr     r16
        mov     r17,r18
        rcall   _FpwM
        mov     xl,r25
        subi    xl,0x7F
        brcs    _FpwJ
        cpi     xl,0x09
        brsh    _FpwO
        clr     r20
        clr     r21
_FpwC:  lsl     xh
        rol     r22
        rol     r23
        rol     r24
        rol     r20
        rol     r21
        dec     xl
        brpl    _FpwC
        brtc    _FpwH
        com     r21
        neg     r20
        sbci    r21,0xFF
_FpwH:  mov     r16,r20
        add     r17,r21
        ldi     r25,0x7E
        clr     r21
        rcall   _Fwa
        rjmp    _FpwJ
_FpwZ:  mov     r17,r18
        clr     r25
        rjmp    _FpwJ
_FpwO:  ldi     r25,0xFE
        ldi     r24,0x80
_FpwJ:  ldi     r21,0x7E
        ldi     r20,0x31
        ldi     r19,0x72
        ldi     r18,0x18
        rcall   _Fwm
_Fpw13: pop     r21
        pop     r20
        pop     r19
        pop     r18
        pop     xl
        rcall   _Fwa
        rcall   _Fwr
        bld     r24,7
        @movw   r18,r22
        @movw   r20,r24
        @movw   r22,r8
        @movw   r24,r10
        rjmp    _Fexpc
_FpwB:  @movw   r20,r16
        subi    r20,0x80
        clr     r19
        clr     r18
_FpwA:  @movw   r22,r8
        @movw   r24,r10
        bst     r24,7
        ori     r24,0x80
        clr     xh
        ret
_FpwM:  @movw   r18,r12
        @movw   r20,r14
        rjmp    _Fwm
_FpwX:  rcall   _Fwrk1
        rcall   _FmulD
        or      r17,xh
        or      r17,r0
        rjmp    _Fback)");
}

// _Fexp: e^A. Beyond the floats the scaling gives NaN above (from 88.72284 on) and 0 below
// (at and below -87.33655); NaN gives NaN.
//
// _Fexpn: e^(A + B) 2^n, n (signed) in X, for A + B = w below 256 (from there on NaN
// above, 0 below, and NaN for NaN in A or B), on the wide steps: A and B split in r8..r11
// and r12..r15, w = A + B wide; w = k ln 2 + r, k the nearest whole number to w log2 e
// (0 while |w| is below 0.345703125, 0x3EB10000, a little below ln 2 / 2), taken from
// the product's top 16 bits by shifting (halves away from 0; 0 just below ln 2 / 2 too,
// where -k is 0 and r is w), r = (A - k ln 2 head) +
// (B - k ln 2 rest) with ln 2 in two parts (a head of 15 bits, whose product with k below
// 2^9 is exact, and the rest; B - k ln 2 rest rounded to 24 bits waits in r12..r15, -k on
// the stack); e^r = 1 + r + E(r) r^2 by Horner's rule on r (_FtblExp ends in the two
// coefficients 1, _Fpotw, wide), then n + k added to its exponent: NaN above the floats,
// 0 below, the result rounded once. n + k is in r17:r16; the reduction gives r8..r15 back
// before the kernel, so that the polynomial's frame goes no deeper than the reduction.
// From 256 on, n + k is set to +-7168 and r to 0, which the scaling takes beyond the
// floats (+7168 for NaN). 2^14 added to n (n + k within +-2^13) makes the result negative
// (the power's sign). _Fexpz: with B = 0 (e^A 2^n). _Fexpc: _Fexpn past its saving (r16,
// r17, then r8..r15) and its unpacking, A and B split and n in r17:r16, for a caller that
// saved them in the same order (the power's last step). _Fexq: A + r12..r15 (split).
//
// _Fhyp, for sinh and cosh, entered by a jump with a byte c in zl (0xBE: sinh, 0x3E: cosh,
// the top byte of -1/4 or 1/4), which waits on the stack: E + c/E with E = e^|A| / 2 (_Fexpn with n = -1),
// negative for a negative A (n's 2^14), so that sinh(-x) = -sinh x bit for bit: E - 1/(4E)
// for c = -1/4, E + 1/(4E) for c = 1/4.
void EmitFloatExpRoutine(CompilerState& st) {
  // with the logarithm, its saving and its last lines serve here too
  const bool log = st.used[NeedFlog];
  st.out.Line();
  EmitFloatFunctionText(st, R"(
_Fexp:  clr     xl
        clr     xh
_Fexpz: clr     r18
        clr     r19
        @movw   r20,r18
_Fexpn:)" + std::string(log ? R"( sub     zl,zl
        rjmp    _Flsv)" : R"( push    r16
        push    r17
        push    r8
        push    r9
        push    r10
        push    r11
        push    r12
        push    r13
        push    r14
        push    r15)") + R"(
_Fexpq: @movw   r16,r26
        lsl     r24
        rol     r25
        ror     r24
        lsl     r20
        rol     r21
        ror     r20
_Fexpc: @movw   r8,r22
        @movw   r10,r24
        @movw   r12,r18
        @movw   r14,r20
        cpi     r25,0xFF
        breq    _Fexp2
        cpi     r21,0xFF
        breq    _Fexp2
        bst     r24,7
        ori     r24,0x80
        clr     xh
        rcall   _Fwa0
        cpi     r25,0x87
        brlo    _Fexp4
        brtc    _Fexp2
        ldi     r17,0xE4
        rjmp    _Fexp1
_Fexp2: ldi     r17,0x1C
_Fexp1: clr     r16
        rcall   _Fclr
        rjmp    _Fexp5
_Fexp4: cpi     r25,0x7D
        brlo    _Fexp5
        brne    _Fexp6
        cpi     r24,0xB1
        brlo    _Fexp5
_Fexp6: ldi     r21,0x7F
        ldi     r20,0x38
        ldi     r19,0xAA
        ldi     r18,0x3B
        rcall   _Fwm
        ldi     xl,0x8E
        sub     xl,r25
_Fexp7: lsr     r24
        ror     r23
        dec     xl
        brne    _Fexp7
        adc     r23,r7
        adc     r24,r7
        brts    _Fexp8
        add     r16,r23
        adc     r17,r24
        set
        rjmp    _Fexp9
_Fexp8: sub     r16,r23
        sbc     r17,r24
        clt
_Fexp9: ldi     r25,0x8E
        clr     r22
        clr     xh
        rcall   _Fwan
        mov     xl,r24
        bld     xl,7
        push    r23
        push    xl
        push    r25
        ldi     r21,0x6B
        ldi     r20,0x3F
        ldi     r19,0xBE
        ldi     r18,0x8E
        rcall   _Fwm
        rcall   _Fexq
        rcall   _Fwr
        bld     r24,7
        @movw   r12,r22
        @movw   r14,r24
        pop     r25
        pop     r24
        pop     r23
        clr     r22
        clr     xh
        bst     r24,7
        ori     r24,0x80
        ldi     r21,0x7E
        ldi     r20,0x31
        ldi     r19,0x72
        ldi     r18,0x00
        rcall   _Fwm
        @movw   r18,r8
        @movw   r20,r10
        rcall   _Fwa0
        rcall   _Fexq
_Fexp5: pop     r15
        pop     r14
        pop     r13
        pop     r12
        pop     r11
        pop     r10
        pop     r9
        pop     r8)");
  EmitFloatTableAddress(st, "_FtblExp");
  EmitFloatFunctionText(st, R"(
        rcall   _Fpotw
        subi    r17,0xE0
        bst     r17,6
        andi    r17,0xBF
        subi    r17,0x20
        add     r25,r16
        adc     r17,r7
        brpl    _Fexp0
        clr     r25
_Fexp0: breq    _Fexp3
        ldi     r25,0xFF
_Fexp3: rcall   _Fback)" + std::string(log ? R"(
        rjmp    _FlnY)" : R"(
        pop     r17
        pop     r16
        ret)") + R"(
_Fexq:  @movw   r18,r12
        @movw   r20,r14
        rjmp    _Fwa0)");
  if (st.used[NeedFsinh] || st.used[NeedFcosh])
    EmitFloatFunctionText(st, R"(
_Fhyp:  push    zl
        ldi     xl,0xFF
        ldi     xh,0xFF
        sbrc    r25,7
        ldi     xh,0x3F
        andi    r25,0x7F
        rcall   _Fexpz
        rcall   _Fba
        pop     r25
        ldi     r24,0x80
        clr     r23
        clr     r22
        push    r18
        push    r19
        push    r20
        push    r21
        rcall   _Fdiv
        pop     r21
        pop     r20
        pop     r19
        pop     r18
        rjmp    _Fadd)");
  EmitFloatFunctionText(st, R"(

_FtblExp:
.db 0x06, 0x75, 0x35, 0xF6, 0x01, 0x78
.db 0x09, 0x13, 0xCE, 0x7A, 0x2A, 0xAB
.db 0x3A, 0x7C, 0x2A, 0xAA, 0x58, 0x7D
.db 0x7F, 0xFF, 0xFF, 0x7F, 0x00, 0x00
.db 0x00, 0x7F, 0x00, 0x00, 0x00, 0x00)");
}

// _Fpl1: A + 1 (the hyperbolic tangent's and the power's).
void EmitFloatLn2Routine(CompilerState& st) {
  st.out.Line();
  EmitFloatFunctionText(st, R"(
_Fpl1:  clr     r18
        clr     r19
        ldi     r20,0x80
        ldi     r21,0x3F
        rjmp    _Fadd)");
}

// _Fln: ln A = e ln 2 + ln m on the wide steps, rounded once: ln m (_Flnr, _Flnt), then for
// e not 0 e ln 2 rest + ln m, then e ln 2 head + that (ln 2 in two parts, the head's product
// with e exact), the sums waiting in r8..r12 (split, and the 8 bits below). _Flog: ln A
// log10 e, the product on the wide steps too, rounded once (T tells the two apart, on the
// stack above the saved registers). A <= 0 (-0 too), an infinity and NaN give NaN; an A
// below the normal floats is a value (Log(1.4E-45) is -103.2789). _Flsv: r8..r17 saved, for
// the power too (which comes with the logarithm) and the exponential where it is linked: the
// logarithm's tests leave Z clear; Z set sends the power (C set) back to _FpwS and the
// exponential (C clear) to _Fexpq. _FlnX: r8..r17 back and return (the logarithm's end and
// the power's; the exponential's from _FlnY, r17 and r16).
//
// _Flnr: |A| = m 2^e with m in [sqrt(1/2), sqrt(2)) (A neither 0 nor beyond the floats; one
// below the normal floats is first made a normal one 2^64 times as large by the core's
// packing, T telling to take 64 off e; from m = 1.4142139, 0x3FB50500, on m / 2: a
// two-byte compare a little above sqrt 2), e in r17:r16 (2^14 added for a negative A, the
// power's sign), f = m - 1 (exact; 0 for m = 1), s = f / (f + 2) (f + 2 and s rounded to
// 24 bits), z = s^2 (rounded to 24 bits), R(z) z by Horner's rule on z (R of degree 2, its
// coefficients loaded as they are used), left wide in A; s in r12..r15, z in r8..r11, f on
// the stack and then in r8..r11 (split). _Flnt: from them ln m wide in A, ln m = 2 atanh s
// = 2 s + R(z) z s = f - (f - R(z) z) s, since 2 s = f - f s: s's rounding lands on the
// small term. The power takes the parts from _Flnr and ln m from _Flnt where it needs it.
// _Flne: A = e B + A (the wide A waiting in r8..r12 meanwhile, B a part of ln 2). _Fe2w: e
// (r17:r16, not 0; |e| below 256) as a wide value, made whole by the sum's last lines
// (_Fwan). _Flw8: A + B, B's two low bytes 0 (m - 1, f + 2).
void EmitFloatLogRoutine(CompilerState& st) {
  st.out.Line();
  EmitFloatFunctionText(st, R"(
_Flog:  set
        rjmp    _Fln0
_Fln:   clt
_Fln0:  mov     xl,r24
        lsl     xl
        mov     xl,r25
        rol     xl
        brcs    _Fln1
        cpi     xl,0xFF
        breq    _Fln1
        or      xl,r24
        or      xl,r23
        or      xl,r22
        brne    _Fln2
_Fln1:  rjmp    _Fnan
_Fln2:  bld     xl,7
_Flsv:  push    r16
        push    r17
        push    r8
        push    r9
        push    r10
        push    r11
        push    r12
        push    r13
        push    r14
        push    r15)");
  // the power (Z and C set) and the exponential (Z set, C clear) save theirs here too
  if (st.used[NeedFpow])
    EmitFloatFunctionText(st, R"(
        brne    _Fln3
        brcc    _Flsx
        rjmp    _FpwS
_Flsx:  rjmp    _Fexpq)");
  else if (st.used[NeedFexp])
    EmitFloatFunctionText(st, R"(
        brne    _Fln3
        rjmp    _Fexpq)");
  EmitFloatFunctionText(st, R"(
_Fln3:  push    xl
        rcall   _Flnr
        rcall   _Flnt
        mov     xl,r16
        or      xl,r17
        breq    _Fln5
        ldi     r21,0x6B
        ldi     r20,0x3F
        ldi     r19,0xBE
        ldi     r18,0x8E
        rcall   _Flne
        ldi     r21,0x7E
        ldi     r20,0x31
        ldi     r19,0x72
        ldi     r18,0x00
        rcall   _Flne
_Fln5:  pop     xl
        sbrs    xl,7
        rjmp    _Fln6
        ldi     r21,0x7D
        ldi     r20,0x5E
        ldi     r19,0x5B
        ldi     r18,0xD9
        rcall   _Fwm
_Fln6:  rcall   _Fback
_FlnX:  pop     r15
        pop     r14
        pop     r13
        pop     r12
        pop     r11
        pop     r10
        pop     r9
        pop     r8
_FlnY:  pop     r17
        pop     r16
        ret
_Flne:  mov     r12,xh
        bld     r24,7
        @movw   r8,r22
        @movw   r10,r24
        rcall   _Fe2w
        rcall   _Fwm
        @movw   r18,r8
        @movw   r20,r10
        mov     xl,r12
        rjmp    _Fwa
_Fe2w:  mov     r24,r16
        bst     r17,7
        sbrc    r17,7
        neg     r24
        ldi     r25,0x86
        clr     r23
        clr     r22
        clr     xh
        rjmp    _Fwan
_Flnr:  clt
_Flw0:  mov     r16,r24
        lsl     r16
        mov     r16,r25
        rol     r16
        brne    _Flw1
        bst     r25,7
        ldi     r25,0x41
        clr     xh
        rcall   _Fback
        set
        rjmp    _Flw0
_Flw1:  clr     r17
        sbrc    r25,7
        ldi     r17,0x40
        subi    r16,0x7F
        sbci    r17,0x00
        brtc    _Flw2
        subi    r16,0x40
        sbci    r17,0x00
_Flw2:  ldi     r25,0x7F
        ori     r24,0x80
        cpi     r23,0x05
        ldi     xl,0xB5
        cpc     r24,xl
        brlo    _Flw3
        dec     r25
        subi    r16,0xFF
        sbci    r17,0xFF
_Flw3:  clr     xh
        clt
        ldi     r21,0x7F
        ldi     r20,0x80
        rcall   _Flw8
        mov     xl,r24
        bld     xl,7
        push    r22
        push    r23
        push    xl
        push    r25
        mov     r11,r25
        mov     r10,xl
        @movw   r8,r22
        ldi     r21,0x80
        clr     r20
        rcall   _Flw8
        rcall   _Fwr
        bld     r24,7
        @movw   r18,r22
        @movw   r20,r24
        @movw   r22,r8
        @movw   r24,r10
        bst     r24,7
        ori     r24,0x80
        clr     xh
        rcall   _Fwd
        rcall   _Fwr
        bld     r24,7
        @movw   r12,r22
        @movw   r14,r24
        @movw   r18,r22
        @movw   r20,r24
        ori     r24,0x80
        clr     xh
        rcall   _Fwm
        rcall   _Fwr
        bld     r24,7
        @movw   r8,r22
        @movw   r10,r24
        ldi     r25,0x7D
        ldi     r24,0x99
        ldi     r23,0x38
        ldi     r22,0x42
        clr     xh
        clt
        rcall   _Flw5
        ldi     r21,0x7D
        ldi     r20,0x4C
        ldi     r19,0xAD
        ldi     r18,0x70
        rcall   _Fwa0
        rcall   _Flw5
        ldi     r21,0x7E
        ldi     r20,0x2A
        ldi     r19,0xAA
        ldi     r18,0xBD
        rcall   _Fwa0
        rcall   _Flw5
        pop     r11
        pop     r10
        pop     r9
        pop     r8
        ret
_Flnt:  rcall   _Flw4)");
  // With the power linked, its product by r12..r15 (_FpwM) serves, and its r - r s takes
  // r's 8 low bits in xl (_Flw9).
  const bool pow = st.used[NeedFpow];
  EmitFloatFunctionText(st, pow ? R"(
        rcall   _FpwM
_Flw4:  clr     xl
_Flw9:  bld     r7,7)"
                                : R"(
        @movw   r18,r12
        @movw   r20,r14
        rcall   _Fwm
_Flw4:  bld     r7,7)");
  EmitFloatFunctionText(st, std::string(R"(
        com     r7
        bst     r7,7
        clr     r7
        @movw   r18,r8
        @movw   r20,r10
        rjmp    )") + (pow ? "_Fwa" : "_Fwa0") + R"(
_Flw5:  @movw   r18,r8
        @movw   r20,r10
        rjmp    _Fwm
_Flw8:  clr     r19
        clr     r18
        rjmp    _Fwa0)");
}

}  // namespace qbc
