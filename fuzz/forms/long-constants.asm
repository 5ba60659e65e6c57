;Quorvil Basic Compiler for AVR 0.1.0
;Created 14:35:33, 13-12-2026
;
.include	"/work/main/build/bin/inc/m88def.inc"
;
		.DSEG
.ORG	0x100

b:						.byte	 1
i:						.byte	 2
w:						.byte	 2
l:						.byte	 4
f:						.byte	 4
		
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

;******	USERS BASIC CODE **********************

;-Line--0007----L = 1234567890123456--
		ldi		zl,byte1(1234567890123456)
		ldi		zh,byte2(1234567890123456)
		ldi		r18,byte3(1234567890123456)
		ldi		r19,byte4(1234567890123456)
		sts		l,zl
		sts		l+1,zh
		sts		l+2,r18
		sts		l+3,r19

;-Line--0008----L = -12345678901234567890123456--
		ldi		zl,byte1(-12345678901234567890123456)
		ldi		zh,byte2(-12345678901234567890123456)
		ldi		r18,byte3(-12345678901234567890123456)
		ldi		r19,byte4(-12345678901234567890123456)
		sts		l,zl
		sts		l+1,zh
		sts		l+2,r18
		sts		l+3,r19

;-Line--0009----I = 99999999999999999999--
		ldi		zl,byte1(99999999999999999999)
		ldi		zh,byte2(99999999999999999999)
		sts		i,zl
		sts		i+1,zh

;-Line--0010----W = B + 100000000000000000000000--
		lds		r24,b
		clr		r25
		clr		r16
		clr		r17
		ldi		zl,byte1(100000000000000000000000)
		ldi		zh,byte2(100000000000000000000000)
		ldi		r18,byte3(100000000000000000000000)
		ldi		r19,byte4(100000000000000000000000)
		add		zl,r24
		adc		zh,r25
		adc		r18,r16
		adc		r19,r17
		sts		w,zl
		sts		w+1,zh

;-Line--0011----F = 12345678901234567890123--
		ldi		r22,byte1(0x642750ae)
		ldi		r23,byte2(0x642750ae)
		ldi		r24,byte3(0x642750ae)
		ldi		r25,byte4(0x642750ae)
		sts		f,r22
		sts		f+1,r23
		sts		f+2,r24
		sts		f+3,r25

;-Line--0012----If L = 123456789012345678901 Then B = 1--
		lds		r24,l
		lds		r25,l+1
		lds		r16,l+2
		lds		r17,l+3
		ldi		zl,byte1(123456789012345678901)
		ldi		zh,byte2(123456789012345678901)
		ldi		r18,byte3(123456789012345678901)
		ldi		r19,byte4(123456789012345678901)
		cp		r24,zl
		cpc		r25,zh
		cpc		r16,r18
		cpc		r17,r19
		breq	PC+0x02
		rjmp	L0001
L0002:
		ldi		zl,byte1(1)
		sts		b,zl
L0001:
L0000:

;-Line--0013----Select Case L--
		lds		zl,l
		lds		zh,l+1
		lds		r18,l+2
		lds		r19,l+3
		mov		r24,zl
		mov		r25,zh
		mov		r16,r18
		mov		r17,r19

;-Line--0014----Case 1 : B = 2--
		push	r24
		push	r25
		push	r16
		push	r17
		ldi		zl,byte1(1)
		ldi		zh,byte2(1)
		ldi		r18,byte3(1)
		ldi		r19,byte4(1)
		pop		r17
		pop		r16
		pop		r25
		pop		r24
		cp		r24,zl
		cpc		r25,zh
		cpc		r16,r18
		cpc		r17,r19
		breq	PC+0x02
		rjmp	L0004
		ldi		zl,byte1(2)
		sts		b,zl

;-Line--0015----Case 12345678901234567--
		rjmp	L0003
L0004:
		push	r24
		push	r25
		push	r16
		push	r17
		ldi		zl,byte1(12345678901234567)
		ldi		zh,byte2(12345678901234567)
		ldi		r18,byte3(12345678901234567)
		ldi		r19,byte4(12345678901234567)
		pop		r17
		pop		r16
		pop		r25
		pop		r24
		cp		r24,zl
		cpc		r25,zh
		cpc		r16,r18
		cpc		r17,r19
		breq	PC+0x02
		rjmp	L0005

;-Line--0016----B = 3--
		ldi		zl,byte1(3)
		sts		b,zl

;-Line--0017----Case 1 To 98765432109876543210--
		rjmp	L0003
L0005:
		push	r24
		push	r25
		push	r16
		push	r17
		ldi		zl,byte1(1)
		ldi		zh,byte2(1)
		ldi		r18,byte3(1)
		ldi		r19,byte4(1)
		pop		r17
		pop		r16
		pop		r25
		pop		r24
		cp		r24,zl
		cpc		r25,zh
		cpc		r16,r18
		cpc		r17,r19
		brge	PC+0x02
		rjmp	L0006
		push	r24
		push	r25
		push	r16
		push	r17
		ldi		zl,byte1(98765432109876543210)
		ldi		zh,byte2(98765432109876543210)
		ldi		r18,byte3(98765432109876543210)
		ldi		r19,byte4(98765432109876543210)
		pop		r17
		pop		r16
		pop		r25
		pop		r24
		cp		r24,zl
		cpc		r25,zh
		cpc		r16,r18
		cpc		r17,r19
		breq	PC+0x03
		brlt	PC+0x02
		rjmp	L0006

;-Line--0018----B = 4--
		ldi		zl,byte1(4)
		sts		b,zl

;-Line--0019----End Select--
L0006:
L0003:

;-Line--0020----Select Case B--
		lds		zl,b
		clr		zh
		clr		r18
		clr		r19
		mov		r24,zl
		mov		r25,zh
		mov		r16,r18
		mov		r17,r19

;-Line--0021----Case 300--
		push	r24
		push	r25
		push	r16
		push	r17
		ldi		zl,byte1(300)
		ldi		zh,byte2(300)
		ldi		r18,byte3(300)
		ldi		r19,byte4(300)
		pop		r17
		pop		r16
		pop		r25
		pop		r24
		cp		r24,zl
		cpc		r25,zh
		cpc		r16,r18
		cpc		r17,r19
		breq	PC+0x02
		rjmp	L0008

;-Line--0022----Case 3000000000--
		rjmp	L0007
L0008:
		push	r24
		push	r25
		push	r16
		push	r17
		ldi		zl,byte1(3000000000)
		ldi		zh,byte2(3000000000)
		ldi		r18,byte3(3000000000)
		ldi		r19,byte4(3000000000)
		pop		r17
		pop		r16
		pop		r25
		pop		r24
		cp		r24,zl
		cpc		r25,zh
		cpc		r16,r18
		cpc		r17,r19
		breq	PC+0x02
		rjmp	L0009

;-Line--0023----B = 5--
		ldi		zl,byte1(5)
		sts		b,zl

;-Line--0024----Case -2147483649--
		rjmp	L0007
L0009:
		push	r24
		push	r25
		push	r16
		push	r17
		ldi		zl,byte1(-2147483649)
		ldi		zh,byte2(-2147483649)
		ldi		r18,byte3(-2147483649)
		ldi		r19,byte4(-2147483649)
		pop		r17
		pop		r16
		pop		r25
		pop		r24
		cp		r24,zl
		cpc		r25,zh
		cpc		r16,r18
		cpc		r17,r19
		breq	PC+0x02
		rjmp	L0010

;-Line--0025----End Select--
L0010:
L0007:

;-Line--0026----Print 123456789012345678--
		ldi		zl,byte1(123456789012345678)
		ldi		zh,byte2(123456789012345678)
		ldi		r18,byte3(123456789012345678)
		ldi		r19,byte4(123456789012345678)
		rcall	_S2str
		rcall	_PrBW
		rcall	_PCL

;-Line--0027----End--
L0011:
		rjmp	L0011


;****** END OF USER BASIC CODE ****************


;////// Print Byte & Word /////////////////
_PrBW:	ld		r24,Z+
		tst		r24
		breq	_PBW1
		rcall	_Pch
		rjmp	_PrBW
_PBW1:	ret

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

;System Global Variables: 14  bytes
;User   Global Variables: 13  bytes
