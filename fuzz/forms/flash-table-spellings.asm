;Quorvil Basic Compiler for AVR 0.1.0
;Created 14:35:33, 13-12-2026
;
.include	"/work/main/build/bin/inc/m168def.inc"
;
		.DSEG
.ORG	0x100

f:						.byte	 4
l:						.byte	 4
k:						.byte	 1
		
_s1tmp:		.byte	14

		.CSEG
.ORG	0x0000

_Reset:
		ldi		yl,byte1(RAMEND)
		out		SPL,yl
		ldi		yh,byte2(RAMEND)
		out		SPL+1,yh
		sbiw	yl,63
		sbiw	yl, 1
		ldi		zl,0x18
		sts		UCSR0B,zl
		ldi		zh,byte2(12)
		ldi		zl,byte1(12)
		sts		UBRR0L,zl
		sts		UBRR0H,zh


;******	USERS BASIC CODE **********************

;-Line--0007----K = 3--
		ldi		zl,byte1(3)
		sts		k,zl

;-Line--0008----F = Tf(K) + Tf(1)--
		lds		zl,k
		clr		zh
		lsl		zl
		rol		zh
		lsl		zl
		rol		zh
		ldi		r24,byte1(tf*2)
		ldi		r25,byte2(tf*2)
		add		zl,r24
		adc		zh,r25
		lpm	r22,Z+
		lpm	r23,Z+
		lpm	r24,Z+
		lpm
		mov		r25,r0
		push	r22
		push	r23
		push	r24
		push	r25
		ldi		zl,byte1(1)
		ldi		zh,byte2(1)
		lsl		zl
		rol		zh
		lsl		zl
		rol		zh
		ldi		r24,byte1(tf*2)
		ldi		r25,byte2(tf*2)
		add		zl,r24
		adc		zh,r25
		lpm	r22,Z+
		lpm	r23,Z+
		lpm	r24,Z+
		lpm
		mov		r25,r0
		pop		r21
		pop		r20
		pop		r19
		pop		r18
		call	_Fadd
		sts		f,r22
		sts		f+1,r23
		sts		f+2,r24
		sts		f+3,r25

;-Line--0009----L = Tl(K) + Ti(2) - Tw(3) + Tb(1)--
		lds		zl,k
		clr		zh
		lsl		zl
		rol		zh
		lsl		zl
		rol		zh
		ldi		r24,byte1(tl*2)
		ldi		r25,byte2(tl*2)
		add		zl,r24
		adc		zh,r25
		lpm	r20,Z+
		lpm	r21,Z+
		lpm	r18,Z+
		lpm
		mov		r19,r0
		mov		zl,r20
		mov		zh,r21
		push	r19
		push	r18
		push	zh
		push	zl
		ldi		zl,byte1(2)
		ldi		zh,byte2(2)
		lsl		zl
		rol		zh
		ldi		r24,byte1(ti*2)
		ldi		r25,byte2(ti*2)
		add		zl,r24
		adc		zh,r25
		lpm	r1, Z+
		lpm
		mov		zh,r0
		mov		zl,r1
		clr		r18
		sbrc	zh,7
		com		r18
		mov		r19,r18
		pop		r24
		pop		r25
		pop		r16
		pop		r17
		add		zl,r24
		adc		zh,r25
		adc		r18,r16
		adc		r19,r17
		push	r19
		push	r18
		push	zh
		push	zl
		ldi		zl,byte1(3)
		ldi		zh,byte2(3)
		lsl		zl
		rol		zh
		ldi		r24,byte1(tw*2)
		ldi		r25,byte2(tw*2)
		add		zl,r24
		adc		zh,r25
		lpm	r1, Z+
		lpm
		mov		zh,r0
		mov		zl,r1
		clr		r18
		clr		r19
		pop		r24
		pop		r25
		pop		r16
		pop		r17
		sub		r24,zl
		sbc		r25,zh
		sbc		r16,r18
		sbc		r17,r19
		mov		zl,r24
		mov		zh,r25
		mov		r18,r16
		mov		r19,r17
		push	r19
		push	r18
		push	zh
		push	zl
		ldi		zl,byte1(1)
		ldi		zh,byte2(1)
		ldi		r24,byte1(tb*2)
		ldi		r25,byte2(tb*2)
		add		zl,r24
		adc		zh,r25
		lpm
		mov		zl,r0
		clr		zh
		clr		r18
		clr		r19
		pop		r24
		pop		r25
		pop		r16
		pop		r17
		add		zl,r24
		adc		zh,r25
		adc		r18,r16
		adc		r19,r17
		sts		l,zl
		sts		l+1,zh
		sts		l+2,r18
		sts		l+3,r19

;-Line--0010----Print F ; L--
		lds		r22,f
		lds		r23,f+1
		lds		r24,f+2
		lds		r25,f+3
		ldi		r19,0x06
		call	_Fstr
		ldi		zl,byte1(_s1tmp)
		ldi		zh,byte2(_s1tmp)
		call	_PSt
		lds		zl,l
		lds		zh,l+1
		lds		r18,l+2
		lds		r19,l+3
		call	_S2str
		call	_PrBW
		call	_PCL

;-Line--0011----End--
L0000:
		jmp	L0000


;-Line--0012----Tb = -&H01 , -&B1 , &HFF , -&B10000000--
tb:
		.db	0x01,0x01,0xff,0x80

;-Line--0013----Ti = -&H7FFF , -&B1 , -&H10 , &H8000--
ti:
		.dw	0x7fff,0x01,0x10,0x8000

;-Line--0014----Tw = -&H1 , -&B1010 , &HFFFF , -&H8000--
tw:
		.dw	0x1,0x0a,0xffff,0x8000

;-Line--0015----Tl = -&H7FFFFFFF , -&B1 , -&H10000 , &H80000000--
tl:
		.dw	0xffff,0x7fff,0x0001,0x0000,0x0000,0x0001,0x0000,0x8000

;-Line--0016----Tf = &H10 , -&H10 , &B101 , -&B11 , &HFFFF , &H7FFFFF--
tf:
		.dw	0x10,0x10,0x05,0x03,0xffff,0x7fffff

;****** END OF USER BASIC CODE ****************


;////// Print Byte & Word /////////////////
_PrBW:	ld		r24,Z+
		tst		r24
		breq	_PBW1
		rcall	_Pch
		rjmp	_PrBW
_PBW1:	ret

;////// Print string //////////////////////
_PSt:	ld		r24,Z+
		tst		r24
		breq	_PStE
		rcall	_Pch
		rjmp	_PSt
_PStE:	ret

;////// Print Cr, Lf & any char////////////
_PCL:	ldi		r24,0x0d
		rcall	_Pch
		ldi		r24,0x0a
_Pch:	lds		r25,UCSR0A
		sbrs	r25,0x05
		rjmp	_Pch
		sts		UDR0,r24
		ret

;////// LongToStr ////////////////////////
_I2str:	sbrs	zh,0x07
		rjmp	_W2str
		ldi		r18,0xff
		ldi		r19,0xff
		rjmp	_S2st1
_B2str:	clr		zh
		clt
		clr		r18
		clr		r19
		rjmp	_L2str
_W2str:	clt
		clr		r18
		clr		r19
		rjmp	_L2str
_S2str:	clt
_S2st1:	sbrs	r19,0x07
		rjmp	_L2str
		com		zl
		com		zh
		com		r18
		com		r19
		subi	zl, -0x01
		sbci	zh, -0x01
		sbci	r18,-0x01
		sbci	r19,-0x01
		set
_L2str:	push	yl
		push	yh
		push	r6
		clr		r6
		st		-Y,r6
_L2st4:	ldi		r21,0x20
		sub		r22,r22
_L2st1:	lsr		r6
		rol		zl
		rol		zh
		rol		r18
		rol		r19
		rol		r22
		rol		r6
		cpi		r22,0x0a
		brcs	_L2st2
		sbci	r22,0x0a
		inc		zl
_L2st2:	dec		r21
		brne	_L2st1
		subi	r22, -0x30
		st		-Y,r22
		mov		r22,zl
		or		r22,zh
		or		r22,r18
		or		r22,r19
		brne	_L2st4
_N2st5:	brtc	_L2st3
		ldi		zl,0x2d
		st		-Y,zl
_L2st3:	mov		zl,yl
		pop		r6
		mov		zh,yh
		pop		yh
		pop		yl
		ret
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
        brne    _Fst23
_Fst24: ldi     r20,0x26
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
        ldi     r18,0x02
_Fstr3: lsl     r18
        subi    zl,0x11
        sbci    zh,0x4D
        brcc    _Fstr3
        ldi     r25,0x07
        mul     r20,r25
        movw    zl,r0
        subi    zl,byte1(-_FtblTen*2)
        sbci    zh,byte2(-_FtblTen*2)
        clr     r21
        lpm     r25,Z+
        mul     r22,r25
        mov     r26,r1
        mul     r23,r25
        add     r26,r0
        mov     r27,r1
        adc     r27,r21
        mul     r24,r25
        add     r27,r0
        mov     r8,r1
        adc     r8,r21
        lpm     r25,Z+
        mul     r24,r25
        add     r8,r0
        mov     r9,r1
        adc     r9,r21
        mul     r22,r25
        add     r26,r0
        adc     r27,r1
        adc     r8,r21
        adc     r9,r21
        mul     r23,r25
        add     r27,r0
        adc     r8,r1
        adc     r9,r21
        lpm     r25,Z+
        mul     r24,r25
        add     r9,r0
        mov     r10,r1
        adc     r10,r21
        mul     r22,r25
        add     r27,r0
        adc     r8,r1
        adc     r9,r21
        adc     r10,r21
        mul     r23,r25
        add     r8,r0
        adc     r9,r1
        adc     r10,r21
        lpm     r25,Z+
        mul     r24,r25
        add     r10,r0
        mov     r11,r1
        adc     r11,r21
        mul     r22,r25
        add     r8,r0
        adc     r9,r1
        adc     r10,r21
        adc     r11,r21
        mul     r23,r25
        add     r9,r0
        adc     r10,r1
        adc     r11,r21
        lpm     r25,Z+
        mul     r24,r25
        add     r11,r0
        mov     r12,r1
        adc     r12,r21
        mul     r22,r25
        add     r9,r0
        adc     r10,r1
        adc     r11,r21
        adc     r12,r21
        mul     r23,r25
        add     r10,r0
        adc     r11,r1
        adc     r12,r21
        lpm     r25,Z+
        mul     r24,r25
        add     r12,r0
        mov     r13,r1
        adc     r13,r21
        mul     r22,r25
        add     r10,r0
        adc     r11,r1
        adc     r12,r21
        adc     r13,r21
        mul     r23,r25
        add     r11,r0
        adc     r12,r1
        adc     r13,r21
        lpm     r25,Z+
        mul     r24,r25
        add     r13,r0
        mov     r14,r1
        adc     r14,r21
        mul     r22,r25
        add     r11,r0
        adc     r12,r1
        adc     r13,r21
        adc     r14,r21
        mul     r23,r25
        add     r12,r0
        adc     r13,r1
        adc     r14,r21
        mul     r27,r18
        mov     r26,r1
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
        adc     r14,r31
        add     r8,r26
        mov     r25,r15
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
        st      X+,r18
_Fst10: bst     r19,0
        sbrc    r19,0
        inc     r19
        tst     r19
        breq    _Fst11
_Fstr9: ldi     r18,0x64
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
        adc     r14,r31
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
        brne    _Fstr9
_Fst11: brts    _Fst13
        sbrs    r14,7
        rjmp    _Fst17
_Fst14: movw    zl,xl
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
_Fst13: ld      r18,-X
        cpi     r18,0x35
        brsh    _Fst14
        rjmp    _Fst17
_FtblTen:
.db 0x8A, 0x0D, 0xB5, 0x50, 0x99, 0x76, 0x96, 0xDC, 0x48, 0xBB, 0x1A, 0xC2, 0xBD, 0xF0
.db 0x17, 0x07, 0xC9, 0x7B, 0xCE, 0x97, 0xC0, 0x12, 0x6C, 0x3A, 0x96, 0x0B, 0x13, 0x9A
.db 0x1D, 0xE0, 0xC3, 0x56, 0xDF, 0x84, 0xF6, 0xE4, 0x4C, 0x36, 0x12, 0x19, 0x37, 0xC5
.db 0xB7, 0x70, 0x2B, 0xA8, 0xAD, 0xC5, 0x9D, 0x24, 0x81, 0x45, 0x40, 0x7C, 0x6F, 0xFC
.db 0x50, 0x67, 0x04, 0xCD, 0xC9, 0xF2, 0xC9, 0x0D, 0xB9, 0x36, 0xD7, 0x07, 0x8F, 0xA1
.db 0x0B, 0x94, 0xF8, 0x78, 0x39, 0x3F, 0x81, 0x10, 0x20, 0xF4, 0x27, 0x8F, 0xCB, 0xCE
.db 0xA7, 0x19, 0x90, 0xB9, 0xA5, 0x6F, 0xA5, 0x86, 0x14, 0x40, 0x61, 0x51, 0x59, 0x84
.db 0xA2, 0xED, 0xCC, 0xCE, 0x1B, 0xC2, 0xD3, 0xB5, 0x57, 0x0A, 0x3F, 0x16, 0x68, 0xA9
.db 0x91, 0xAC, 0x6E, 0x32, 0x78, 0x86, 0x87, 0x81, 0x7A, 0x17, 0xB7, 0x26, 0xD7, 0xD8
.db 0x01, 0x62, 0xAC, 0xC5, 0xEB, 0x78, 0xAD, 0x01, 0xE8, 0x89, 0x04, 0x23, 0xC7, 0x8A
.db 0x01, 0x40, 0x76, 0x3A, 0x6B, 0x0B, 0xDE, 0x01, 0x00, 0xC5, 0x2E, 0xBC, 0xA2, 0xB1
.db 0x01, 0x00, 0x04, 0xBF, 0xC9, 0x1B, 0x8E, 0x01, 0x00, 0xA0, 0x31, 0xA9, 0x5F, 0xE3
.db 0x01, 0x00, 0x80, 0xF4, 0x20, 0xE6, 0xB5, 0x01, 0x00, 0x00, 0x2A, 0xE7, 0x84, 0x91
.db 0x01, 0x00, 0x00, 0x10, 0xA5, 0xD4, 0xE8, 0x01, 0x00, 0x00, 0x40, 0xB7, 0x43, 0xBA
.db 0x01, 0x00, 0x00, 0x00, 0xF9, 0x02, 0x95, 0x01, 0x00, 0x00, 0x00, 0x28, 0x6B, 0xEE
.db 0x01, 0x00, 0x00, 0x00, 0x20, 0xBC, 0xBE, 0x01, 0x00, 0x00, 0x00, 0x80, 0x96, 0x98
.db 0x01, 0x00, 0x00, 0x00, 0x00, 0x24, 0xF4, 0x01, 0x00, 0x00, 0x00, 0x00, 0x50, 0xC3
.db 0x01, 0x00, 0x00, 0x00, 0x00, 0x40, 0x9C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFA
.db 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0
.db 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xCE, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC
.db 0xD8, 0xA3, 0x70, 0x3D, 0x0A, 0xD7, 0xA3, 0xE0, 0x4F, 0x8D, 0x97, 0x6E, 0x12, 0x83
.db 0x66, 0x19, 0xE2, 0x58, 0x17, 0xB7, 0xD1, 0x85, 0x47, 0x1B, 0x47, 0xAC, 0xC5, 0xA7
.db 0x6B, 0x6C, 0xAF, 0x05, 0xBD, 0x37, 0x86, 0x44, 0x7A, 0xE5, 0xD5, 0x94, 0xBF, 0xD6
.db 0xD0, 0x61, 0x84, 0x11, 0x77, 0xCC, 0xAB, 0xA7, 0xB4, 0x36, 0x41, 0x5F, 0x70, 0x89
.db 0xD7, 0xED, 0xBD, 0xCE, 0xFE, 0xE6, 0xDB, 0xAC, 0x24, 0xCB, 0x0B, 0xFF, 0xEB, 0xAF
.db 0x8A, 0x50, 0x6F, 0x09, 0xCC, 0xBC, 0x8C, 0x0F, 0xB4, 0x4B, 0x42, 0x13, 0x2E, 0xE1
.db 0xD9, 0x5C, 0x09, 0x35, 0xDC, 0x24, 0xB4, 0xAE, 0xB0, 0x3A, 0xF7, 0x7C, 0x1D, 0x90
.db 0xE2, 0x4D, 0xC4, 0xBE, 0x94, 0x95, 0xE6, 0xB5, 0xA4, 0x36, 0x32, 0xAA, 0x77, 0xB8
.db 0x5E, 0x1D, 0x92, 0x8E, 0xEE, 0x92, 0x93, 0x63, 0x95, 0xB6, 0x7D, 0x4A, 0x1E, 0xEC
.db 0x1C, 0x11, 0x92, 0x64, 0x08, 0xE5, 0xBC, 0x7D, 0xDA, 0x74, 0x50, 0xA0, 0x1D, 0x97
.db 0x2E, 0xF7, 0xBA, 0x80, 0x00, 0xC9, 0xF1, 0x8B, 0x92, 0x95, 0x00, 0x9A, 0x6D, 0xC1
.db 0x3C, 0x75, 0x44, 0xCD, 0x14, 0xBE, 0x9A, 0xC6, 0xEE, 0xD3, 0xAE, 0x87, 0x96, 0xF7
.db 0x9F, 0x58, 0x76, 0x25, 0x06, 0x12, 0xC6, 0x7F, 0xE0, 0x91, 0xB7, 0xD1, 0x74, 0x9E
.db 0xCB, 0x00, 0x83, 0xF2, 0xB5, 0x87, 0xFD, 0x3C, 0x9A, 0x35, 0xF5, 0xF7, 0xD2, 0xCA
.db 0xFD, 0x14, 0x5E, 0xF7, 0x5F, 0x42, 0xA2, 0xFE, 0x43, 0x4B, 0x2C, 0xB3, 0xCE, 0x81
.db 0x96, 0x39, 0x45, 0xAD, 0x1E, 0xB1, 0xCF, 0xDE, 0xFA, 0xD0, 0xBD, 0x4B, 0x27, 0xA6
.db 0x4C, 0x62, 0xDA, 0x97, 0x3C, 0xEC, 0x84, 0x79, 0xD0, 0xC3, 0xBF, 0x2D, 0xAD, 0xD4
.db 0x94, 0x73, 0x69, 0x99, 0x24, 0x24, 0xAA, 0x76, 0x5C, 0x54, 0x14, 0xEA, 0x1C, 0x88
.db 0x23, 0xC7, 0x53, 0xED, 0xDC, 0xC7, 0xD9

;System Global Variables: 14  bytes
;User   Global Variables: 9  bytes
