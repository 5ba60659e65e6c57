/*
 * Holds the assembly text of a single-precision float library for the ATmega8 as one raw string,
 * and builds from it a text for the ATtiny85, which has no mul instruction.
 * FloatLibraryBeforeTiny85 copies the ATmega8 text and applies a fixed series of find-and-replace
 * steps. The mantissa product in _Fmul4 and the four byte products in _Fqml are rewritten to call
 * shift-and-add subroutines, which are inserted after an unconditional jump or return. Each step
 * matches an exact snippet of the ATmega8 text, so the two must be edited together.
 */
#pragma once
// The float library as it was before the float functions were held to their bounds on the
// chips without mul and the square root to avr-libc's cycles: the text the emitters wrote
// for the ATmega8 (mul, movw, lpm Rd,Z+), the core, the arithmetic, the square root and the
// 14 functions, and the ATtiny85's (the same without mul) made from it, kept for the
// benchmark that runs them beside today's on the same arguments.
#include <string>
#include <string_view>

namespace qbc::bench {

// _Fwrk1 unpacks both operands: the XOR of their signs goes to T, and the exponents go to r25 and
// r21 with the hidden bit restored (a zero exponent becomes 1). _Fback rounds and repacks from
// r25, r24:r23:r22, the guard byte xh and the sticky byte r0. Most entry points are therefore
// rcall _Fwrk1, a core routine, then rjmp _Fback. _Fwrk0 pops one two-byte return address before
// falling into _Fnan, so an INF or NaN operand returns straight to the caller of whichever routine
// rcalled _Fwrk1 or _Fwrk3. Table addresses use label*2 because lpm reads bytes while labels count
// words.
inline constexpr const char* kFloatLibraryBeforeMega8 = R"(
;  Single-precision float library: IEEE 754 format, A in r25..r22, B in r21..r18
;  Round to nearest even; results below the normal range are 0; INF/NaN gives NaN
;  Uses r0, r7 (left 0), X, Z, T; keeps r1..r6, r8..r17 and Y

_Fwrk1: mov     r0,r25
        eor     r0,r21
        bst     r0,7
_Fwrk2: lsl     r20
        rol     r21
        cpi     r21,0xFF
        breq    _Fwrk0
        clr     xl
        cp      xl,r21
        ror     r20
        sbrs    r20,7
        inc     r21
_Fwrk3: lsl     r24
        rol     r25
        cpi     r25,0xFF
        breq    _Fwrk0
        clr     xh
        cp      xh,r25
        ror     r24
        sbrs    r24,7
        inc     r25
        ret
_Fwrk0: pop     r0
        pop     r0
_Fnan:  ldi     r25,0xFF
        ldi     r24,0xC0
        clr     r7
        ret
_Fback: clr     r7
        tst     r25
        breq    _Fclr
        cpi     r25,0xFF
        breq    _Fnan
        sbrs    r24,7
        rjmp    _Fbck1
_Fbck3: cpse    r0,r7
        ori     xh,0x01
        sbrc    r22,0
        ori     xh,0x01
        cpi     xh,0x81
        sbci    r22,0xFF
        sbci    r23,0xFF
        sbci    r24,0xFF
        sbci    r25,0xFF
        cpi     r25,0xFF
        breq    _Fnan
        lsl     r24
        lsr     r25
        ror     r24
        bld     r25,7
        ret
_Fbck1: tst     r24
        brmi    _Fbck3
        brne    _Fbck2
        cp      r23,r7
        cpc     r22,r7
        cpc     xh,r7
        breq    _Fclr
        cpi     r25,0x09
        brlo    _Fclr
        subi    r25,0x08
        mov     r24,r23
        mov     r23,r22
        mov     r22,xh
        clr     xh
        rjmp    _Fbck1
_Fbck2: dec     r25
        breq    _Fclr
        lsl     xh
        rol     r22
        rol     r23
        rol     r24
        brpl    _Fbck2
        rjmp    _Fbck3
_Fclr:  clr     xh
        clr     r22
        clr     r23
        clr     r24
_Fclr1: clr     r25
        ret
_Fxsf:  bst     r25,7
        rcall   _Fwrk3
        cpi     r25,0x7F
        brlo    _Fclr
        cpi     r25,0x9F
        brsh    _Fclr
        ldi     zl,0x9E
        sub     zl,r25
        mov     r25,r24
        mov     r24,r23
        mov     r23,r22
        clr     r22
        rjmp    _Fxsf2
_Fxsf1: mov     r22,r23
        mov     r23,r24
        mov     r24,r25
        clr     r25
_Fxsf2: subi    zl,0x08
        brcc    _Fxsf1
        subi    zl,0xF8
        brne    _Fxsf3
        brtc    _Fneg1
        rjmp    _Fneg
_Fxsf3: lsr     r25
        ror     r24
        ror     r23
        ror     r22
        dec     zl
        brne    _Fxsf3
        brtc    _Fneg1
_Fneg:  com     r25
        com     r24
        com     r23
        neg     r22
        sbci    r23,0xFF
        sbci    r24,0xFF
        sbci    r25,0xFF
_Fneg1: ret
_Fba:   mov     r21,r25
        mov     r20,r24
        mov     r19,r23
        mov     r18,r22
        ret
_Fus2f: clt
        rjmp    _Fs2f1
_Fs2f:  bst     r25,7
        brtc    _Fs2f1
        rcall   _Fneg
_Fs2f1: mov     xh,r22
        mov     r22,r23
        mov     r23,r24
        mov     r24,r25
        ldi     r25,0x9E
        clr     r0
        rjmp    _Fback

_Fsub:  subi    r21,0x80
_Fadd:  mov     r7,r25
        rcall   _Fwrk1
        rcall   _FaddD
        rjmp    _Fback
_FaddD: clr     r0
        cp      xh,xl
        cpc     r22,r18
        cpc     r23,r19
        cpc     r24,r20
        cpc     r25,r21
        brcc    _Fadd1
        eor     xh,xl
        eor     xl,xh
        eor     xh,xl
        eor     r22,r18
        eor     r18,r22
        eor     r22,r18
        eor     r23,r19
        eor     r19,r23
        eor     r23,r19
        eor     r24,r20
        eor     r20,r24
        eor     r24,r20
        eor     r25,r21
        eor     r21,r25
        eor     r25,r21
        brtc    _Fadd1
        com     r7
_Fadd1: tst     r21
        breq    _Fadd7
        sub     r21,r25
        neg     r21
        cpi     r21,0x1A
        brsh    _Fadd7
        sbrs    r21,2
        rjmp    _Fadd2
        swap    xl
        mov     r0,xl
        andi    xl,0x0F
        eor     r0,xl
        swap    r18
        eor     xl,r18
        andi    r18,0x0F
        eor     xl,r18
        swap    r19
        eor     r18,r19
        andi    r19,0x0F
        eor     r18,r19
        swap    r20
        eor     r19,r20
        andi    r20,0x0F
        eor     r19,r20
_Fadd2: sbrs    r21,1
        rjmp    _Fadd3
        lsr     r20
        ror     r19
        ror     r18
        ror     xl
        ror     r0
        lsr     r20
        ror     r19
        ror     r18
        ror     xl
        ror     r0
_Fadd3: sbrs    r21,0
        rjmp    _Fadd4
        lsr     r20
        ror     r19
        ror     r18
        ror     xl
        ror     r0
_Fadd4: subi    r21,0x08
        brcs    _Fadd5
        or      r0,xl
        mov     xl,r18
        mov     r18,r19
        mov     r19,r20
        clr     r20
        rjmp    _Fadd4
_Fadd5: brts    _Fadd6
        add     xh,xl
        adc     r22,r18
        adc     r23,r19
        adc     r24,r20
        brcc    _Fadd7
        or      r0,xh
        ror     r24
        ror     r23
        ror     r22
        ror     xh
        inc     r25
_Fadd7: bst     r7,7
        ret
_Fadd6: neg     r0
        sbc     xh,xl
        sbc     r22,r18
        sbc     r23,r19
        sbc     r24,r20
        bst     r7,7
        ret

_Fpow2: mov     r21,r25
        mov     r20,r24
        mov     r19,r23
        mov     r18,r22
_Fmul:  rcall   _Fwrk1
        rcall   _FmulD
        rjmp    _Fback
_Fmu11: rjmp    _Fclr
_FmulD: tst     r25
        breq    _Fmu11
        tst     r21
        breq    _Fmu11
        clr     zh
        add     r25,r21
        rol     zh
        subi    r25,0x7F
        sbci    zh,0x00
        sbrc    r24,7
        rjmp    _Fmul2
        mov     zl,r24
        or      zl,r23
        or      zl,r22
        breq    _Fmu11
_Fmul1: lsl     r22
        rol     r23
        rol     r24
        subi    r25,0x01
        sbci    zh,0x00
        sbrs    r24,7
        rjmp    _Fmul1
_Fmul2: sbrc    r20,7
        rjmp    _Fmul4
        mov     zl,r20
        or      zl,r19
        or      zl,r18
        breq    _Fmu11
_Fmul3: lsl     r18
        rol     r19
        rol     r20
        subi    r25,0x01
        sbci    zh,0x00
        sbrs    r20,7
        rjmp    _Fmul3
_Fmul4: push    r1
        clr     r7
        mov     zl,r20
        mul     r24,zl
        movw    r20,r0
        mul     r23,r19
        movw    xl,r0
        mul     r24,r19
        add     xh,r0
        adc     r20,r1
        adc     r21,r7
        mul     r23,zl
        add     xh,r0
        adc     r20,r1
        adc     r21,r7
        mul     r24,r18
        add     xl,r0
        adc     xh,r1
        adc     r20,r7
        adc     r21,r7
        mul     r22,zl
        add     xl,r0
        adc     xh,r1
        adc     r20,r7
        adc     r21,r7
        mul     r22,r18
        mov     zl,r0
        mov     r24,r1
        mul     r23,r18
        add     r24,r0
        adc     xl,r1
        adc     xh,r7
        adc     r20,r7
        adc     r21,r7
        mul     r22,r19
        add     r24,r0
        adc     xl,r1
        adc     xh,r7
        adc     r20,r7
        adc     r21,r7
        pop     r1
        mov     r0,zl
        or      r0,r24
        mov     r24,r21
        mov     r23,r20
        mov     r22,xh
        mov     xh,xl
        sbrc    r24,7
        rjmp    _Fmul8
        lsl     xh
        rol     r22
        rol     r23
        rol     r24
        rjmp    _Fmul9
_Fmul8: subi    r25,0xFF
        sbci    zh,0xFF
_Fmul9: tst     zh
        breq    _Fmu10
        ldi     r25,0xFF
        brpl    _Fmu10
        rjmp    _Fclr
_Fmu10: ret

_Finv:  mov     r21,r25
        mov     r20,r24
        mov     r19,r23
        mov     r18,r22
        ldi     r25,0x3F
        ldi     r24,0x80
        clr     r23
        clr     r22
_Fdiv:  rcall   _Fwrk1
        rcall   _FdivD
        rjmp    _Fback
_FdivD: clr     r7
        clr     zh
        sub     r25,r21
        sbc     zh,zh
        subi    r25,0x81
        sbci    zh,0xFF
_Fdiv2: sbrs    r20,7
        rjmp    _Fdiv1
_Fdiv4: sbrs    r24,7
        rjmp    _Fdiv3
        mov     xl,r22
        mov     zl,r23
        mov     r21,r24
        clr     r0
        cp      xl,r18
        cpc     zl,r19
        cpc     r21,r20
        brcc    _Fdiv5
        lsl     xl
        rol     zl
        rol     r21
        rol     r0
        subi    r25,0x01
        sbci    zh,0x00
_Fdiv5: sub     xl,r18
        sbc     zl,r19
        sbc     r21,r20
        sbc     r0,r7
        ldi     xh,0x02
        rcall   _Fdiv9
        mov     r24,xh
        ldi     xh,0x01
        rcall   _Fdiv9
        mov     r23,xh
        ldi     xh,0x01
        rcall   _Fdiv9
        mov     r22,xh
        lsl     xl
        rol     zl
        rol     r21
        rol     r0
        ldi     xh,0x80
        cp      xl,r18
        cpc     zl,r19
        cpc     r21,r20
        cpc     r0,r7
        breq    _Fdiv6
        ldi     xh,0xFF
        brcc    _Fdiv6
        clr     xh
_Fdiv6: clr     r0
        tst     zh
        breq    _Fdi10
_Fdiv7: ldi     r25,0xFF
        brpl    _Fdi10
_Fdi11: rjmp    _Fclr
_Fdi10: ret
_Fdiv9: lsl     xl
        rol     zl
        rol     r21
        rol     r0
        sub     xl,r18
        sbc     zl,r19
        sbc     r21,r20
        sbc     r0,r7
        brcc    _Fdiv8
        add     xl,r18
        adc     zl,r19
        adc     r21,r20
        adc     r0,r7
_Fdiv8: rol     xh
        brcc    _Fdiv9
        com     xh
        ret
_Fdiv1: mov     zl,r20
        or      zl,r19
        or      zl,r18
        breq    _Fdiv7
        lsl     r18
        rol     r19
        rol     r20
        subi    r25,0xFF
        sbci    zh,0xFF
        rjmp    _Fdiv2
_Fdiv3: mov     zl,r24
        or      zl,r23
        or      zl,r22
        breq    _Fdi11
        lsl     r22
        rol     r23
        rol     r24
        subi    r25,0x01
        sbci    zh,0x00
        rjmp    _Fdiv4
_Fmov:	push	r22
		push	r23
		push	r24
		push	r25
		mov		r25,r21
		mov		r24,r20
		mov		r23,r19
		mov		r22,r18
		pop		r21
		pop		r20
		pop		r19
		pop		r18
		ret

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
_Fsqr2: movw    r18,r22
        mov     r20,r24
        ori     r20,0x80
        clr     r21
        clr     r7
        lsl     r24
        clr     r24
        clr     r25
        movw    r22,r24
        movw    r30,r24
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
_Fsqr7: rjmp    _Fback

_F2e:   bst     r25,7
        rcall   _Fwrk3
        mov     zl,r24
        or      zl,r23
        or      zl,r22
        breq    _F2e3
        clr     zh
        sbrc    r24,7
        rjmp    _F2e1
_F2e0:  lsl     r22
        rol     r23
        rol     r24
        subi    r25,0x01
        sbci    zh,0x00
        sbrs    r24,7
        rjmp    _F2e0
_F2e1:  add     r25,r20
        adc     zh,r21
        brvc    _F2e2
        sbrc    r21,7
_F2e3:  rjmp    _Fclr
        ldi     r25,0xFF
        rjmp    _F2e4
_F2e2:  brmi    _F2e3
        breq    _F2e4
        ldi     r25,0xFF
_F2e4:  clr     r0
        rjmp    _Fback

_Fmod:  andi    r21,0x7F
        brne    _Fmod1
        sbrs    r20,7
        rjmp    _Fnan
_Fmod1: push    r18
        push    r19
        push    r20
        push    r21
        rcall   _Fdiv
        clr     r20
        clr     r21
        rcall   _Fmodf
        pop     r21
        pop     r20
        pop     r19
        pop     r18
        rjmp    _Fmul

_Fmodf: movw    r30,r20
        mov     r20,r24
        lsl     r20
        mov     r21,r25
        rol     r21
        cpi     r21,0x7F
        brsh    _Fmdf1
        clr     r18
        clr     r19
        clr     r20
        clr     r21
        rjmp    _Fmdf5
_Fmdf1: cpi     r21,0xFF
        brne    _Fmdf2
        rcall   _Fba
        rcall   _Fmdf5
        rjmp    _Fnan
_Fmdf2: cpi     r21,0x96
        brlo    _Fmdf3
        rcall   _Fba
        rcall   _Fmdf5
        rjmp    _Fclr
_Fmdf3: push    r22
        push    r23
        push    r24
        push    r25
        push    zl
        push    zh
        rcall   _Fxsf
        rcall   _Fs2f
        pop     zh
        pop     zl
        rcall   _Fba
        rcall   _Fmdf5
        subi    r21,0x80
        pop     r25
        pop     r24
        pop     r23
        pop     r22
        rjmp    _Fadd
_Fmdf5: mov     r0,zl
        or      r0,zh
        breq    _Fmdf6
        st      Z+,r18
        st      Z+,r19
        st      Z+,r20
        st      Z,r21
_Fmdf6: ret

_Fcos:  push    r16
        ldi     r16,0x40
        rjmp    _Fsn1
_Fsin:  push    r16
        mov     r16,r25
        andi    r16,0x80
_Fsn1:  rcall   _Fquad
        sbrc    r16,6
        rjmp    _Fsn3
        ldi     ZL,byte1(_FtblSin*2)
        ldi     ZH,byte2(_FtblSin*2)
        rcall   _Fodd
        rjmp    _Fsn5
_Fsn3:  rcall   _Fpow2
        ldi     ZL,byte1(_FtblCos*2)
        ldi     ZH,byte2(_FtblCos*2)
        rcall   _Fpot
_Fsn5:  sbrc    r16,7
        subi    r25,0x80
        pop     r16
        ret

_FtblSin:
.db 0x02, 0x72, 0xCC, 0x74, 0x64, 0x78, 0x08, 0x83
.db 0x30, 0x7C, 0xAA, 0xAA, 0xA2, 0x00

_FtblCos:
.db 0x04, 0x6F, 0x4D, 0x2B, 0x87, 0x75, 0xB6, 0x07
.db 0x18, 0x7A, 0x2A, 0xAA, 0xA7, 0x7E, 0x80, 0x00
.db 0x00, 0x7F, 0x00, 0x00, 0x00, 0x00

_FACos: set
        rjmp    _FAs0
_FASin: clt
_FAs0:  mov     xh,r25
        andi    xh,0x7F
        cpi     xh,0x3F
        brsh    _FAs5
        ldi     ZL,byte1(_Ftbl_Asin*2)
        ldi     ZH,byte2(_Ftbl_Asin*2)
        brts    _FAs1
        cpi     xh,0x39
        brlo    _FAs3
        rjmp    _Fodd
_FAs1:  rcall   _Fod1
        rjmp    _Fpi2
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
        brmi    _FAs9
        ldi     ZL,byte1(_Ftbl_Asin*2)
        ldi     ZH,byte2(_Ftbl_Asin*2)
        rcall   _Fod1
        pop     xl
        sbrc    xl,6
        rjmp    _FAs6
        push    xl
        subi    r24,0x80
        sbci    r25,0xFF
        subi    r20,0x80
        sbci    r21,0xFF
        rcall   _Fpi2
_FAs8:  pop     xl
        andi    xl,0x80
        eor     r25,xl
        ret
_FAs9:  pop     xl
        rjmp    _Fnan
_FAs6:  sbrc    xl,7
        rjmp    _FAs7
        rcall   _Fadd
        rjmp    _FAs4
_FAs7:  rcall   _Fpi2
_FAs4:  tst     r25
        breq    _FAs3
        subi    r24,0x80
        sbci    r25,0xFF
_FAs3:  ret

_Ftbl_Asin:
.db 0x04, 0x7A, 0x2E, 0x4C, 0xAF, 0x79, 0x45, 0x13
.db 0x48, 0x7A, 0x3A, 0x3A, 0x3E, 0x7B, 0x19, 0x82
.db 0xE4, 0x7C, 0x2A, 0xAA, 0xD6, 0x00

_Ftan:  push    r16
        mov     r16,r25
        swap    r16
        andi    r16,0x08
        rcall   _Fquad
        ldi     ZL,byte1(_FtblTan*2)
        ldi     ZH,byte2(_FtblTan*2)
        rcall   _Fodd
        sbrs    r16,6
        rjmp    _Ftn3
        mov     xh,r25
        andi    xh,0x7F
        cpi     r24,0x80
        ldi     xl,0x33
        cpc     xh,xl
        brsh    _Ftn2
        rcall   _Fnan
_Ftn2:  rcall   _Finv
        subi    r25,0x80
_Ftn3:  swap    r16
        rjmp    _Fsn5

_FtblTan:
.db 0x01, 0x7D, 0xCF, 0x7D, 0x9E, 0x7F, 0x00, 0x00
.db 0x00, 0x02, 0x71, 0x8B, 0xD1, 0x80, 0x75, 0xE5
.db 0x94, 0x89, 0x7D, 0x2A, 0xAA, 0xAA

_Fqmx:  clr     r18
        clr     r19
        movw    r20,r18
_Fqml:  lpm	r7,Z+
        mul     r22,r7
        add     r0,r18
        adc     r1,xh
        mov     r18,r1
        mov     r8,r9
        mov     r9,r10
        mov     r10,r11
        mov     r11,r12
        mov     r12,r13
        mov     r13,r14
        mov     r14,r15
        mov     r15,r0
        mul     r23,r7
        add     r0,r18
        adc     r1,xh
        add     r0,r19
        adc     r1,xh
        movw    r18,r0
        mul     r24,r7
        add     r0,r19
        adc     r1,xh
        add     r0,r20
        adc     r1,xh
        mov     r19,r0
        mov     r20,r1
        mul     r25,r7
        add     r0,r20
        adc     r1,xh
        add     r0,r21
        adc     r1,xh
        movw    r20,r0
        dec     xl
        brne    _Fqml
_Fqm9:  ret
_Fquad: andi    r25,0x7F
        cpi     r24,0x49
        ldi     xl,0x3F
        cpc     r25,xl
        brlo    _Fqm9
        rcall   _Fwrk3
        push    r8
        push    r9
        push    r10
        push    r12
        push    r13
        push    r14
        push    r15
        push    r1
        push    r11
        ldi     zl,0xFE
        sub     zl,r25
        clr     r25
        mov     xl,zl
        ori     xl,0xF8
        rjmp    _Fqd2
_Fqd1:  lsl     r22
        rol     r23
        rol     r24
        rol     r25
_Fqd2:  inc     xl
        brne    _Fqd1
        lsr     zl
        lsr     zl
        lsr     zl
        clr     zh
        subi    zl,byte1(-_Ftbl2pi*2)
        sbci    zh,byte2(-_Ftbl2pi*2)
        ldi     xl,0x0B
        rcall   _Fqmx
        movw    r22,r12
        movw    r24,r14
        ldi     r21,0x20
        add     r21,r25
        andi    r21,0xC0
        add     r16,r21
        bst     r25,5
        brtc    _Fqd3
        com     r8
        com     r9
        com     r10
        com     r11
        com     r22
        com     r23
        com     r24
        com     r25
_Fqd3:  andi    r25,0x3F
        ldi     r21,0x82
_Fqd4:  lsl     r8
        rol     r9
        rol     r10
        rol     r11
        rol     r22
        rol     r23
        rol     r24
        rol     r25
        dec     r21
        sbrs    r25,7
        rjmp    _Fqd4
        push    r21
        ldi     xl,0x04
        ldi     ZL,byte1(_Ftblpi2*2)
        ldi     ZH,byte2(_Ftblpi2*2)
        rcall   _Fqmx
        pop     r25
        mov     xh,r18
        mov     r22,r19
        mov     r23,r20
        mov     r24,r21
        mov     r0,r25
        rcall   _Fback
        pop     r11
        pop     r1
        rjmp    _Fpot8

_Ftbl2pi:
.db 0xC8, 0x21, 0x9E, 0xCC, 0x4A, 0xB1, 0x6D, 0xE0
.db 0x6E, 0x9A, 0xFA, 0xE8, 0xAB, 0x13, 0xFE, 0x94
.db 0x0A, 0x22, 0x27, 0xB7, 0xC1, 0x7C, 0x51, 0x00
.db 0x00, 0x00, 0x00, 0x00

_Ftblpi2:
.db 0x51, 0xED, 0x87, 0x64

_FAtan: ldi     r21,0x3F
        ldi     r20,0x80
        clr     r19
        clr     r18
        rjmp    _FAt21

_FAtan2:mov     xl,r25
        andi    xl,0x7F
        brne    _FAt21
        sbrs    r24,7
        andi    r25,0x7F
_FAt21: push    r16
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
        brlo    _FAt27
        ldi     ZL,byte1(_FtblAtan*2)
        ldi     ZH,byte2(_FtblAtan*2)
        rcall   _Fodd
_FAt27: clr     r18
        clr     r19
        movw    r20,r18
        sbrc    r16,0
        rjmp    _FAt24
        sbrs    r16,6
        rjmp    _FAt26
        ldi     r18,0xDB
        ldi     r19,0x0F
        ldi     r20,0xC9
        ldi     r21,0xBF
        rjmp    _FAt25
_FAt24: sbrc    r16,6
        subi    r25,0x80
_FAt25: rcall   _Fpi2
_FAt26: rjmp    _Fsn5

_FtblAtan:
.db 0x03,0x7a,0x47,0x3a,0xb1,0x7e,0x10,0x1f,0x21,0x7f,0x39,0xcc
.db 0xfc,0x7f,0x00,0x00,0x00,0x02,0x7a,0xa4,0x8b,0x56,0x7d,0x91
.db 0x56,0x0b,0x7d,0xaa,0xaa,0xa6

_Fpow:  movw    r26,r20
        lsl     xl
        rol     xh
        brne    _Fpw1
        rjmp    _Fone
_Fpw1:  movw    r30,r24
        lsl     zl
        rol     zh
        brne    _Fpw2
        sbrs    r21,7
        rjmp    _Fclr
_Fpw0:  rjmp    _Fnan
_Fpw2:  cpi     zh,0xFF
        breq    _Fpw0
        cpi     xh,0xFF
        breq    _Fpw0
        mov     r0,xh
        sbrs    r25,7
        rjmp    _Fpw5
        movw    r30,r18
        mov     xl,r20
        ori     xl,0x80
        subi    xh,0x7F
        brcs    _Fpw0
        cpi     xh,0x18
        brsh    _Fpw4
_Fpw3:  lsl     zl
        rol     zh
        rol     xl
        dec     xh
        brpl    _Fpw3
        or      zl,zh
        or      zl,xl
        brne    _Fpw0
        brcs    _Fpw5
_Fpw4:  andi    r25,0x7F
_Fpw5:  push    r16
        push    r17
        push    r8
        push    r9
        push    r10
        push    r11
        push    r12
        push    r13
        push    r14
        push    r15
        push    r18
        push    r19
        push    r20
        push    r21
        push    r0
        rcall   _Flnc
        pop     xl
        movw    r30,r10
        lsl     zl
        rol     zh
        add     xl,zh
        brcs    _Fpw6
        cpi     xl,0xFE
        brsh    _Fpw6
        rcall   _Flnf
        pop     r15
        pop     r14
        pop     r13
        pop     r12
        push    r7
        push    r7
        push    r7
        push    r7
        movw    r18,r12
        movw    r20,r14
        rcall   _Fmul
        rjmp    _Fpw7
_Fpw6:  push    r22
        push    r23
        push    r24
        push    r25
        movw    r22,r8
        movw    r24,r10
        rcall   _Fpw12
        rcall   _Fsub
        rcall   _Fpw15
        rcall   _Fpw16
        rcall   _Fba
        pop     r25
        pop     r24
        pop     r23
        pop     r22
        rcall   _Flnk
        rcall   _Fpw12
        pop     r15
        pop     r14
        pop     r13
        pop     r12
        movw    r8,r18
        movw    r10,r20
        movw    r18,r12
        movw    r20,r14
        rcall   _Fmul
        rcall   _Fpw14
        push    r22
        push    r23
        push    r24
        push    r25
        movw    r22,r8
        movw    r24,r10
        rcall   _Fpw11
        rcall   _Fmul
_Fpw7:  push    r22
        push    r23
        push    r24
        push    r25
        rcall   _Fe2f
        tst     r25
        breq    _Fpw13
        movw    r8,r22
        movw    r10,r24
        rcall   _Fpw11
        rcall   _Fmul
        mov     xl,r25
        andi    xl,0x7F
        cpi     xl,0x44
        brsh    _Fpw8
        rcall   _Fba
        rcall   _Fxsf
        subi    r17,0xE0
        andi    r17,0x40
        add     r17,r23
        mov     r16,r22
        rcall   _Fs2f
        rcall   _Fsub
        subi    r25,0x80
        rcall   _Fpw14
        ldi     r18,0x18
        ldi     r19,0x72
        ldi     r20,0x31
        ldi     r21,0x3F
        rcall   _Fmul
_Fpw13: pop     r11
        pop     r10
        pop     r9
        pop     r8
        pop     r21
        pop     r20
        pop     r19
        pop     r18
        rcall   _Fadd
        rcall   _Fba
        movw    r22,r8
        movw    r24,r10
        rjmp    _Fexpb
_Fpw8:  mov     r25,r15
        sbrc    r17,0
        subi    r25,0x80
        ori     r25,0x7F
        clr     r24
        rjmp    _Fpw13
_Fpw14: push    r22
        push    r23
        push    r24
        push    r25
        rcall   _Fpw10
        rcall   _Fsub
        movw    r18,r8
        movw    r20,r10
        rcall   _Fmul
        pop     r21
        pop     r20
        pop     r19
        pop     r18
        rjmp    _Fadd
_Fpw16: push    r22
        push    r23
        push    r24
        push    r25
        movw    r22,r8
        movw    r24,r10
        rcall   _Fba
        clr     r18
        andi    r19,0xF0
        rcall   _Fsub
        rjmp    _Fpw17
_Fpw15: push    r22
        push    r23
        push    r24
        push    r25
        movw    r22,r8
        movw    r24,r10
        clr     r22
        andi    r23,0xF0
_Fpw17: rcall   _Fpw11
        subi    r21,0x80
        rcall   _Fmul
        pop     r21
        pop     r20
        pop     r19
        pop     r18
        rjmp    _Fadd
_Fpw12: rcall   _Fpw11
        subi    r20,0x80
        sbci    r21,0xFF
        ret
_Fpw10: movw    r22,r12
        movw    r24,r14
_Fpw11: clr     r18
        mov     r19,r13
        andi    r19,0xF0
        movw    r20,r14
        ret

_Fodd:  ldi     xl,0xD0
        rjmp    _Fpot0
_Fod1:  ldi     xl,0x90
_Fpot0: push    r8
        push    r9
        push    r10
        push    r12
        push    r13
        push    r14
        push    r15
        push    r22
        push    r23
        push    r24
        push    r25
        rjmp    _Fpot1
_Fpot:  ldi     xl,0x10
        push    r8
        push    r9
        push    r10
        push    r12
        push    r13
        push    r14
        push    r15
_Fpot1: mov     r10,xl
		lpm	xl,Z+
        sub     r10,xl
        movw    r8,r30
        sbrc    r10,7
        rcall   _Fpow2
        movw    r12,r22
        movw    r14,r24
        rcall   _Fpot9
        movw    r22,r18
        movw    r24,r20
_Fpot3: rcall   _Fpotb
        rcall   _Fmul
        rcall   _Fpot9
        rcall   _Fadd
        sec
        adc     r10,r7
        brhc    _Fpot3
		lpm	xl,Z+
        sub     r10,xl
        sbrc    r10,4
        rjmp    _Fpot6
        movw    r8,r30
        push    r22
        push    r23
        push    r24
        push    r25
        rcall   _Fpot9
        movw    r22,r18
        movw    r24,r20
_Fpot4: rcall   _Fpotb
        rcall   _Fmul
        rcall   _Fpot9
        rcall   _Fadd
        sec
        adc     r10,r7
        brhc    _Fpot4
        pop     r21
        pop     r20
        pop     r19
        pop     r18
        rcall   _Fdiv
_Fpot6: rcall   _Fpotb
        sbrs    r10,7
        rjmp    _Fpot8
        rcall   _Fmul
        pop     r15
        pop     r14
        pop     r13
        pop     r12
        rcall   _Fpotb
        rcall   _Fmul
        rcall   _Fpotb
        sbrc    r10,6
        rcall   _Fadd
_Fpot8: pop     r15
        pop     r14
        pop     r13
        pop     r12
        pop     r10
        pop     r9
        pop     r8
        ret
_Fpi2:  movw    r30,r18
        push    r20
        push    r21
        ldi     r18,0x2E
        ldi     r19,0xBD
        ldi     r20,0x3B
        ldi     r21,0xB3
        rcall   _Fsub
        pop     r21
        pop     r20
        movw    r18,r30
        movw    r30,r22
        push    r24
        push    r25
        movw    r22,r18
        movw    r24,r20
        subi    r25,0x80
        ldi     r18,0xDB
        ldi     r19,0x0F
        ldi     r20,0xC9
        ldi     r21,0x3F
        rcall   _Fadd
        pop     r21
        pop     r20
        movw    r18,r30
        rjmp    _Fsub
_Fpotb: movw    r18,r12
        movw    r20,r14
        ret
_Fpot9: movw    r30,r8
		lpm	r21,Z+
		lpm	r20,Z+
		lpm	r19,Z+
		lpm	r18,Z+
        movw    r8,r30
        lsl     r20
        ror     r21
        ror     r20
        ret

_Flog:  rcall   _Fln
        ldi     r18,0xD9
        ldi     r19,0x5B
        ldi     r20,0xDE
        ldi     r21,0x3E
        rjmp    _Fmul
_Fln:   mov     xl,r24
        lsl     xl
        mov     xl,r25
        rol     xl
        brcs    _Fln1
        inc     xl
        cpi     xl,0x02
        brsh    _Fln2
_Fln1:  rjmp    _Fnan
_Fln2:  push    r8
        push    r9
        push    r10
        push    r11
        push    r12
        push    r13
        push    r14
        push    r15
        push    r16
        push    r17
        rcall   _Flnc
        rcall   _Flnf
        movw    r12,r22
        movw    r14,r24
        clr     r8
        clr     r9
        clr     r10
        clr     r11
        rcall   _Fe2f
        rcall   _Fkln2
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
        ret
_Fe2f:  movw    r22,r16
        subi    r23,0xE0
        andi    r23,0xBF
        subi    r23,0x20
        clr     r24
        sbrc    r23,7
        com     r24
        mov     r25,r24
        rjmp    _Fs2f
_Flnc:  mov     r16,r24
        lsl     r16
        mov     r16,r25
        rol     r16
        clr     r17
        sbrc    r25,7
        ldi     r17,0x40
        subi    r16,0x7F
        sbci    r17,0x00
        ldi     r25,0xBF
        ori     r24,0x80
        cpi     r23,0x05
        ldi     xl,0xB5
        cpc     r24,xl
        brlo    _Flm1
        andi    r24,0x7F
        subi    r16,0xFF
        sbci    r17,0xFF
_Flm1:  rcall   _Fpl1
        subi    r25,0x80
        movw    r8,r22
        movw    r10,r24
        ldi     r18,0x00
        ldi     r19,0x00
        ldi     r20,0x00
        ldi     r21,0x40
        rcall   _Fadd
        rcall   _Fba
        movw    r22,r8
        movw    r24,r10
        rcall   _Fdiv
        movw    r12,r22
        movw    r14,r24
        rcall   _Fpow2
        push    r22
        push    r23
        push    r24
        push    r25
        ldi     r18,0x42
        ldi     r19,0x38
        ldi     r20,0x99
        ldi     r21,0x3E
        rcall   _Fmul
        ldi     r18,0x70
        ldi     r19,0xAD
        ldi     r20,0xCC
        ldi     r21,0x3E
        rcall   _Fadd
        pop     r21
        pop     r20
        pop     r19
        pop     r18
        push    r18
        push    r19
        push    r20
        push    r21
        rcall   _Fmul
        ldi     r18,0xBD
        ldi     r19,0xAA
        ldi     r20,0x2A
        ldi     r21,0x3F
        rcall   _Fadd
        pop     r21
        pop     r20
        pop     r19
        pop     r18
        rjmp    _Fmul
_Flnf:  movw    r18,r8
        movw    r20,r10
_Flnk:  push    r18
        push    r19
        push    r20
        push    r21
        subi    r25,0x80
        rcall   _Fadd
        movw    r18,r12
        movw    r20,r14
        rcall   _Fmul
        subi    r25,0x80
        pop     r21
        pop     r20
        pop     r19
        pop     r18
        rjmp    _Fadd

_Fkln2: push    r22
        push    r23
        push    r24
        push    r25
        ldi     r18,0x8E
        ldi     r19,0xBE
        ldi     r20,0xBF
        ldi     r21,0x35
        rcall   _Fmul
        movw    r18,r12
        movw    r20,r14
        rcall   _Fadd
        movw    r12,r22
        movw    r14,r24
        pop     r25
        pop     r24
        pop     r23
        pop     r22
        clr     r18
        ldi     r19,0x72
        ldi     r20,0x31
        ldi     r21,0x3F
        rcall   _Fmul
        movw    r18,r8
        movw    r20,r10
        rcall   _Fadd
        movw    r18,r12
        movw    r20,r14
        rjmp    _Fadd
_Fpl1:  clr     r18
        clr     r19
        ldi     r20,0x80
        ldi     r21,0x3F
        rjmp    _Fadd

_Fexp:  clr     xl
        clr     xh
_Fexpz: clr     r18
        clr     r19
        clr     r20
        clr     r21
_Fexpn: push    r16
        push    r17
        push    r8
        push    r9
        push    r10
        push    r11
        push    r12
        push    r13
        push    r14
        push    r15
        movw    r16,r26
_Fexpb:
        movw    r8,r22
        movw    r10,r24
        movw    r12,r18
        movw    r14,r20
        rcall   _Fadd
        mov     xh,r25
        andi    xh,0x7F
        cpi     r24,0x80
        ldi     xl,0x43
        cpc     xh,xl
        brlo    _Fexp4
        clr     r16
        ldi     r17,0x1C
        subi    r24,0x80
        sbci    r25,0xFF
        sbrc    r25,7
        ldi     r17,0xE4
        rjmp    _Fexp5
_Fexp4: cpi     r24,0xB1
        ldi     xl,0x3E
        cpc     xh,xl
        brlo    _Fexp5
        ldi     r18,0x3B
        ldi     r19,0xAA
        ldi     r20,0xB8
        ldi     r21,0x3F
        rcall   _Fmul
        clr     r18
        clr     r19
        clr     r20
        mov     r21,r25
        andi    r21,0x80
        ori     r21,0x3F
        rcall   _Fadd
        rcall   _Fxsf
        add     r16,r22
        adc     r17,r23
        rcall   _Fs2f
        subi    r25,0x80
        rcall   _Fkln2
_Fexp5: pop     r15
        pop     r14
        pop     r13
        pop     r12
        pop     r11
        pop     r10
        pop     r9
        pop     r8
        ldi     ZL,byte1(_FtblExp*2)
        ldi     ZH,byte2(_FtblExp*2)
        rcall   _Fpot
        lsl     r24
        mov     xl,r25
        rol     xl
        clr     xh
        subi    r17,0xE0
        bst     r17,6
        andi    r17,0xBF
        subi    r17,0x20
        add     xl,r16
        adc     xh,r17
        brmi    _Fexp7
        brne    _Fexp6
        tst     xl
        breq    _Fexp7
        mov     r25,xl
        lsr     r25
        ror     r24
        bld     r25,7
        rjmp    _Fexp8
_Fexp6: rcall   _Fnan
        rjmp    _Fexp8
_Fexp7: rcall   _Fclr
_Fexp8: pop     r17
        pop     r16
        ret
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
        rjmp    _Fadd
_Fone:  ldi     r25,0x3F
        ldi     r24,0x80
        clr     r23
        clr     r22
        ret

_FtblExp:
.db 0x06, 0x75, 0x35, 0xF6, 0x01, 0x78
.db 0x09, 0x13, 0xCE, 0x7A, 0x2A, 0xAB
.db 0x3A, 0x7C, 0x2A, 0xAA, 0x58, 0x7D
.db 0x7F, 0xFF, 0xFF, 0x7F, 0x00, 0x00
.db 0x00, 0x7F, 0x00, 0x00, 0x00, 0x00

_Fsinh: mov     xl,r25
        andi    xl,0x7F
        cpi     r24,0x80
        ldi     xh,0x3F
        cpc     xl,xh
        brsh    _Fsh2
        ldi     ZL,byte1(_FtblSinh*2)
        ldi     ZH,byte2(_FtblSinh*2)
        rjmp    _Fodd
_Fsh2:  ldi     zl,0xBE
        rjmp    _Fhyp

_FtblSinh:
.db 0x03, 0x6C, 0x3D, 0x2E, 0x8D, 0x72, 0x4F, 0xFE
.db 0x83, 0x78, 0x08, 0x88, 0x9B, 0x7C, 0x2A, 0xAA
.db 0xAB, 0x00

_Fcosh: andi    r25,0x7F
        ldi     zl,0x3E
        rjmp    _Fhyp

_Ftanh: mov     xl,r25
        andi    xl,0x7F
        cpi     r24,0x0D
        ldi     xh,0x3F
        cpc     xl,xh
        brsh    _Fth0
        ldi     ZL,byte1(_FtblTanh*2)
        ldi     ZH,byte2(_FtblTanh*2)
        rjmp    _Fodd
_Fth0:  push    r25
        andi    r25,0x7F
        cpi     r24,0x11
        ldi     xl,0x41
        cpc     r25,xl
        brlo    _Fth3
        rcall   _Fba
        rcall   _Fsub
        rjmp    _Fth7
_Fth3:  subi    r24,0x80
        sbci    r25,0xFF
        rcall   _Fexp
        rcall   _Fpl1
        rcall   _Finv
        subi    r24,0x80
        sbci    r25,0x7F
_Fth7:  rcall   _Fpl1
        pop     xl
        andi    xl,0x80
        eor     r25,xl
        ret

_FtblTanh:
.db 0x01, 0x7D, 0x4F, 0x2D, 0x25, 0x7F, 0x00, 0x00
.db 0x00, 0x01, 0x75, 0xCB, 0x23, 0xBF, 0x7D, 0xAA
.db 0xAA, 0xA6
)";

// The ATtiny85's text: the ATmega8's with its products by shift and add where that one
// multiplies (the float product's bytes, the reduction's byte products).
inline std::string FloatLibraryBeforeTiny85() {
  // The literal is copied into a std::string so it can be edited. The ATmega8 constant itself
  // stays as it is, and a fresh ATtiny85 text is built on every call.
  std::string t = kFloatLibraryBeforeMega8;
  // Replaces only the first occurrence of from, searching from the start each time, and leaves the
  // text unchanged with no error when from is absent. A snippet that differs from the ATmega8 text
  // by one space, tab or newline therefore leaves that part in its mul form. The ATmega8 text
  // mixes tabs (in _Fmov and some lpm lines) with spaces, so each snippet below must copy its
  // exact whitespace.
  auto replace = [&t](std::string_view from, std::string_view to) {
    const std::size_t at = t.find(from);
    // from.size() is the length removed and to may be any length, so the text after the
    // replacement shifts; the next call searches again from position 0, so no stored position goes
    // stale.
    if (at != std::string::npos) t.replace(at, from.size(), to);
  };
  // The nine mul steps of the mantissa product become three passes of _Fmul5, one per byte of B's
  // mantissa: r18, then r19, then r20. Each pass adds A's mantissa, copied to r21:zl:xl, into the
  // accumulator r24:r23:r22:xh and shifts it right. The byte xh holds after the first and second
  // passes is ORed into r0. So r24:r23:r22:xh end as the product's upper four bytes, and r0 is
  // nonzero when either lowest byte is, as the rest of _Fmul4 expects. No r1 push is needed, since
  // r1 is never written.
  replace(R"(_Fmul4: push    r1
        clr     r7
        mov     zl,r20
        mul     r24,zl
        movw    r20,r0
        mul     r23,r19
        movw    xl,r0
        mul     r24,r19
        add     xh,r0
        adc     r20,r1
        adc     r21,r7
        mul     r23,zl
        add     xh,r0
        adc     r20,r1
        adc     r21,r7
        mul     r24,r18
        add     xl,r0
        adc     xh,r1
        adc     r20,r7
        adc     r21,r7
        mul     r22,zl
        add     xl,r0
        adc     xh,r1
        adc     r20,r7
        adc     r21,r7
        mul     r22,r18
        mov     zl,r0
        mov     r24,r1
        mul     r23,r18
        add     r24,r0
        adc     xl,r1
        adc     xh,r7
        adc     r20,r7
        adc     r21,r7
        mul     r22,r19
        add     r24,r0
        adc     xl,r1
        adc     xh,r7
        adc     r20,r7
        adc     r21,r7
        pop     r1
        mov     r0,zl
        or      r0,r24
        mov     r24,r21
        mov     r23,r20
        mov     r22,xh
        mov     xh,xl
)", R"(_Fmul4: mov     r21,r24
        mov     zl,r23
        mov     xl,r22
        clr     r24
        clr     r23
        clr     r22
        clr     xh
        rcall   _Fmul5
        mov     r0,xh
        mov     r18,r19
        rcall   _Fmul5
        or      r0,xh
        mov     r18,r20
        rcall   _Fmul5
)");
  // _Fmul5 is appended after the ret of _Fmu10, so no path falls into it. sec then ror r18 puts a
  // marker at bit 7 and the multiplier's bit 0 in carry. Each pass adds when carry is set, lets
  // the add's carry out of r24 enter at the top through ror r24, shifts right one place, and lsr
  // r18 brings the next bit. The marker empties r18 on the eighth lsr, so the loop runs exactly
  // eight times; for example, r18 = 0x05 adds only on the first and third passes.
  replace("_Fmu10: ret\n", R"(_Fmu10: ret
_Fmul5: sec
        ror     r18
_Fmul6: brcc    _Fmul7
        add     r22,xl
        adc     r23,zl
        adc     r24,r21
_Fmul7: ror     r24
        ror     r23
        ror     r22
        ror     xh
        lsr     r18
        brne    _Fmul6
        ret
)");
  // Each mul rX,r7 becomes mov r0,rX and rcall _Fqm, which leaves the 16-bit product in r1:r0 as
  // mul does, so the add and adc lines after it in _Fqml stay valid. Each of these four
  // instructions occurs once in the text, in _Fqml, so replacing the first occurrence rewrites all
  // of them. For example, r22 = 0x03 and r7 = 0x05 give r1:r0 = 0x000F. The rcall puts one more
  // return address on the stack inside _Fqml's loop.
  for (const char* r : {"r22", "r23", "r24", "r25"})
    replace(std::string("        mul     ") + r + ",r7\n", std::string("        mov     r0,") + r + "\n        rcall   _Fqm\n");
  // _Fqm goes right after the rjmp that ends _Fquad and before the _Ftbl2pi table, where no code
  // runs into it. It multiplies r0 by r7 from the low bit up. lsr r0 puts the first bit in carry;
  // each of eight passes adds r7 to r1 when carry is set, then rotates r1:r0 right, so the
  // multiplier's bits leave r0 while the product's low byte enters it. r16 is pushed because it is
  // the counter here, while the sine, cosine and tangent entries keep flags in r16, into which
  // _Fquad adds the quadrant.
  replace("        rjmp    _Fpot8\n\n_Ftbl2pi:", R"(        rjmp    _Fpot8
_Fqm:   push    r16
        ldi     r16,0x08
        clr     r1
        lsr     r0
_Fqm1:  brcc    _Fqm2
        add     r1,r7
_Fqm2:  ror     r1
        ror     r0
        dec     r16
        brne    _Fqm1
        pop     r16
        ret

_Ftbl2pi:)");
  // When every snippet matches, the returned text keeps each label of the ATmega8 text and adds
  // only _Fmul5 and _Fqm, so the same entry points serve both chips.
  return t;
}

}  // namespace qbc::bench
