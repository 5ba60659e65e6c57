;Quorvil Basic Compiler for AVR 0.1.0
;Created 14:35:33, 13-12-2026
;
.include	"/work/main/build/bin/inc/m88def.inc"
;
		.DSEG
.ORG	0x100

s:						.byte	 11
b:						.byte	 1
i:						.byte	 2
w:						.byte	 2
l:						.byte	 4
f:						.byte	 4
ab:						.byte	 3
ai:						.byte	 6
aw:						.byte	 6
al:						.byte	 12
af:						.byte	 12
		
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

;-Line--0007----S = "12345"--
		ldi		zl,byte1(S000*2)
		ldi		zh,byte2(S000*2)
		ldi		r20,11
		ldi		xl,byte1(s)
		ldi		xh,byte2(s)
		rcall	_StStC

;-Line--0008----WriteEE(4 , 1234567)--
		ldi		zl,byte1(4)
		ldi		zh,byte2(4)
		mov		r24,zl
		mov		r25,zh
		ldi		zl,byte1(1234567)
		ldi		zh,byte2(1234567)
		ldi		r18,byte3(1234567)
		ldi		r19,byte4(1234567)
		rcall	_WrtEE
		mov		zl,zh
		adiw	r24,1
		rcall	_WrtEE
		mov		zl,r18
		adiw	r24,1
		rcall	_WrtEE
		mov		zl,r19
		adiw	r24,1
		rcall	_WrtEE

;-Line--0009----Bt = Len(S) : B = Len(S) : I = Len(S) : W = Len(S) : L = Len(S) : F = Len(S)--
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		rcall	_LenS
		bst		zl,0
		bld		r3,0
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		rcall	_LenS
		sts		b,zl
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		rcall	_LenS
		clr		zh
		sts		i,zl
		sts		i+1,zh
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		rcall	_LenS
		clr		zh
		sts		w,zl
		sts		w+1,zh
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		rcall	_LenS
		clr		zh
		clr		r18
		clr		r19
		sts		l,zl
		sts		l+1,zh
		sts		l+2,r18
		sts		l+3,r19
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		rcall	_LenS
		mov		r22,zl
		clr		r23
		clr		r24
		mov		r25,r24
		rcall	_Fs2f
		sts		f,r22
		sts		f+1,r23
		sts		f+2,r24
		sts		f+3,r25

;-Line--0010----Bt = Asc(S) : B = Asc(S , 2) : I = Asc(S) : W = Asc(S , 3) : L = Asc(S) : F = Asc(S)--
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		ld		zl,Z
		bst		zl,0
		bld		r3,0
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		push	zl
		push	zh
		ldi		zl,byte1(2)
		ldi		zh,byte2(2)
		pop		r25
		pop		r24
		add		zl,r24
		adc		zh,r25
		sbiw	zl,0x01
		ld		zl,Z
		sts		b,zl
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		ld		zl,Z
		clr		zh
		sts		i,zl
		sts		i+1,zh
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		push	zl
		push	zh
		ldi		zl,byte1(3)
		ldi		zh,byte2(3)
		pop		r25
		pop		r24
		add		zl,r24
		adc		zh,r25
		sbiw	zl,0x01
		ld		zl,Z
		clr		zh
		sts		w,zl
		sts		w+1,zh
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		ld		zl,Z
		clr		zh
		clr		r18
		clr		r19
		sts		l,zl
		sts		l+1,zh
		sts		l+2,r18
		sts		l+3,r19
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		ld		zl,Z
		mov		r22,zl
		clr		r23
		clr		r24
		clr		r25
		rcall	_Fs2f
		sts		f,r22
		sts		f+1,r23
		sts		f+2,r24
		sts		f+3,r25

;-Line--0011----Bt = Instr(S , "2") : B = Instr(S , "3") : I = Instr(2 , S , "4") : W = Instr(S , "5") : L = Instr(S , "x")--
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		push	zl
		push	zh
		ldi		zl,byte1(S001*2)
		ldi		zh,byte2(S001*2)
		ldi		r24,0x01
		pop	xh
		pop	xl
		rcall	_InStr
		bst		zl,0
		bld		r3,0
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		push	zl
		push	zh
		ldi		zl,byte1(S002*2)
		ldi		zh,byte2(S002*2)
		ldi		r24,0x01
		pop	xh
		pop	xl
		rcall	_InStr
		sts		b,zl
		ldi		zl,byte1(2)
		push	zl
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		push	zl
		push	zh
		ldi		zl,byte1(S003*2)
		ldi		zh,byte2(S003*2)
		ldi		r24,0x01
		pop	xh
		pop	xl
		pop	r20
		rcall	_InSt
		clr		zh
		sts		i,zl
		sts		i+1,zh
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		push	zl
		push	zh
		ldi		zl,byte1(S004*2)
		ldi		zh,byte2(S004*2)
		ldi		r24,0x01
		pop	xh
		pop	xl
		rcall	_InStr
		clr		zh
		sts		w,zl
		sts		w+1,zh
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		push	zl
		push	zh
		ldi		zl,byte1(S005*2)
		ldi		zh,byte2(S005*2)
		ldi		r24,0x01
		pop	xh
		pop	xl
		rcall	_InStr
		clr		zh
		clr		r18
		clr		r19
		sts		l,zl
		sts		l+1,zh
		sts		l+2,r18
		sts		l+3,r19

;-Line--0012----F = Instr(S , "1")--
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		push	zl
		push	zh
		ldi		zl,byte1(S006*2)
		ldi		zh,byte2(S006*2)
		ldi		r24,0x01
		pop	xh
		pop	xl
		rcall	_InStr
		mov		r22,zl
		clr		r23
		clr		r24
		mov		r25,r24
		rcall	_Fs2f
		sts		f,r22
		sts		f+1,r23
		sts		f+2,r24
		sts		f+3,r25

;-Line--0013----Bt = Val(S) : B = Val(S) : I = Val(S) : W = Val(S) : L = Val(S) : F = Val(S)--
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		mov		xl,zl
		mov		xh,zh
		rcall	_St2Nm
		bst		zl,0
		bld		r3,0
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		mov		xl,zl
		mov		xh,zh
		rcall	_St2Nm
		sts		b,zl
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		mov		xl,zl
		mov		xh,zh
		rcall	_St2Nm
		sts		i,zl
		sts		i+1,zh
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		mov		xl,zl
		mov		xh,zh
		rcall	_St2Nm
		sts		w,zl
		sts		w+1,zh
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		mov		xl,zl
		mov		xh,zh
		rcall	_St2Nl
		sts		l,zl
		sts		l+1,zh
		sts		l+2,r18
		sts		l+3,r19
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		mov		xl,zl
		mov		xh,zh
		rcall	_St2Nl
		mov		r22,zl
		mov		r23,zh
		mov		r24,r18
		mov		r25,r19
		rcall	_Fs2f
		sts		f,r22
		sts		f+1,r23
		sts		f+2,r24
		sts		f+3,r25

;-Line--0014----Bt = ReadEE(4) : B = ReadEE(4) : I = ReadEE(4) : W = ReadEE(4) : L = ReadEE(4) : F = ReadEE(4)--
		ldi		zl,byte1(4)
		ldi		zh,byte2(4)
		mov		r24,zl
		mov		r25,zh
		rcall	_RdEE
		bst		zl,0
		bld		r3,0
		ldi		zl,byte1(4)
		ldi		zh,byte2(4)
		mov		r24,zl
		mov		r25,zh
		rcall	_RdEE
		sts		b,zl
		ldi		zl,byte1(4)
		ldi		zh,byte2(4)
		mov		r24,zl
		mov		r25,zh
		rcall	_RdEE
		mov		r23,zl
		adiw	r24,1
		rcall	_RdEE
		mov		zh,zl
		mov		zl,r23
		sts		i,zl
		sts		i+1,zh
		ldi		zl,byte1(4)
		ldi		zh,byte2(4)
		mov		r24,zl
		mov		r25,zh
		rcall	_RdEE
		mov		r23,zl
		adiw	r24,1
		rcall	_RdEE
		mov		zh,zl
		mov		zl,r23
		sts		w,zl
		sts		w+1,zh
		ldi		zl,byte1(4)
		ldi		zh,byte2(4)
		mov		r24,zl
		mov		r25,zh
		rcall	_RdEE
		mov		r23,zl
		adiw	r24,1
		rcall	_RdEE
		mov		zh,zl
		adiw	r24,1
		rcall	_RdEE
		mov		r18,zl
		adiw	r24,1
		rcall	_RdEE
		mov		r19,zl
		mov		zl,r23
		sts		l,zl
		sts		l+1,zh
		sts		l+2,r18
		sts		l+3,r19
		ldi		zl,byte1(4)
		ldi		zh,byte2(4)
		mov		r24,zl
		mov		r25,zh
		rcall	_RdEE
		push	zl
		adiw	r24,1
		rcall	_RdEE
		push	zl
		adiw	r24,1
		rcall	_RdEE
		push	zl
		adiw	r24,1
		rcall	_RdEE
		mov		r25,zl
		pop		r24
		pop		r23
		pop		r22
		sts		f,r22
		sts		f+1,r23
		sts		f+2,r24
		sts		f+3,r25

;-Line--0015----Ab(1) = Len(S) : Ai(2) = Asc(S) : Aw(2) = Instr(S , "3") : Al(1) = Val(S) : Af(2) = ReadEE(4)--
		ldi		zl,byte1(1)
		ldi		zh,byte2(1)
		push	zh
		push	zl
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		rcall	_LenS
		ldi		xl,byte1(ab)
		ldi		xh,byte2(ab)
		pop		r24
		pop		r25
		add		xl, r24
		adc		xh, r25
		st		X,zl
		ldi		zl,byte1(2)
		ldi		zh,byte2(2)
		push	zh
		push	zl
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		ld		zl,Z
		clr		zh
		ldi		xl,byte1(ai)
		ldi		xh,byte2(ai)
		pop		r24
		pop		r25
		lsl		r24
		rol		r25
		add		xl, r24
		adc		xh, r25
		st		X+,zl
		st		X,zh
		ldi		zl,byte1(2)
		ldi		zh,byte2(2)
		push	zh
		push	zl
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		push	zl
		push	zh
		ldi		zl,byte1(S002*2)
		ldi		zh,byte2(S002*2)
		ldi		r24,0x01
		pop	xh
		pop	xl
		rcall	_InStr
		clr		zh
		ldi		xl,byte1(aw)
		ldi		xh,byte2(aw)
		pop		r24
		pop		r25
		lsl		r24
		rol		r25
		add		xl, r24
		adc		xh, r25
		st		X+,zl
		st		X,zh
		ldi		zl,byte1(1)
		ldi		zh,byte2(1)
		push	zh
		push	zl
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		mov		xl,zl
		mov		xh,zh
		rcall	_St2Nl
		ldi		xl,byte1(al)
		ldi		xh,byte2(al)
		pop		r24
		pop		r25
		lsl		r24
		rol		r25
		lsl		r24
		rol		r25
		add		xl, r24
		adc		xh, r25
		st		X+,zl
		st		X+,zh
		st		X+,r18
		st		X,r19
		ldi		zl,byte1(2)
		ldi		zh,byte2(2)
		push	zh
		push	zl
		ldi		zl,byte1(4)
		ldi		zh,byte2(4)
		mov		r24,zl
		mov		r25,zh
		rcall	_RdEE
		push	zl
		adiw	r24,1
		rcall	_RdEE
		push	zl
		adiw	r24,1
		rcall	_RdEE
		push	zl
		adiw	r24,1
		rcall	_RdEE
		mov		r25,zl
		pop		r24
		pop		r23
		pop		r22
		ldi		xl,byte1(af)
		ldi		xh,byte2(af)
		pop		r16
		pop		r17
		lsl		r16
		rol		r17
		lsl		r16
		rol		r17
		add		xl, r16
		adc		xh, r17
		st		X+,r22
		st		X+,r23
		st		X+,r24
		st		X,r25

;-Line--0016----Ab(B) = ReadEE(4) : Aw(B) = Val(S) : Al(B) = ReadEE(4)--
		lds		zl,b
		clr		zh
		push	zh
		push	zl
		ldi		zl,byte1(4)
		ldi		zh,byte2(4)
		mov		r24,zl
		mov		r25,zh
		rcall	_RdEE
		ldi		xl,byte1(ab)
		ldi		xh,byte2(ab)
		pop		r24
		pop		r25
		add		xl, r24
		adc		xh, r25
		st		X,zl
		lds		zl,b
		clr		zh
		push	zh
		push	zl
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		mov		xl,zl
		mov		xh,zh
		rcall	_St2Nm
		ldi		xl,byte1(aw)
		ldi		xh,byte2(aw)
		pop		r24
		pop		r25
		lsl		r24
		rol		r25
		add		xl, r24
		adc		xh, r25
		st		X+,zl
		st		X,zh
		lds		zl,b
		clr		zh
		push	zh
		push	zl
		ldi		zl,byte1(4)
		ldi		zh,byte2(4)
		mov		r24,zl
		mov		r25,zh
		rcall	_RdEE
		mov		r23,zl
		adiw	r24,1
		rcall	_RdEE
		mov		zh,zl
		adiw	r24,1
		rcall	_RdEE
		mov		r18,zl
		adiw	r24,1
		rcall	_RdEE
		mov		r19,zl
		mov		zl,r23
		ldi		xl,byte1(al)
		ldi		xh,byte2(al)
		pop		r24
		pop		r25
		lsl		r24
		rol		r25
		lsl		r24
		rol		r25
		add		xl, r24
		adc		xh, r25
		st		X+,zl
		st		X+,zh
		st		X+,r18
		st		X,r19

;-Line--0017----Print Len(S) ; Asc(S) ; Instr(S , "2") ; Val(S) ; ReadEE(4)--
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		rcall	_LenS
		rcall	_B2Str
		rcall	_PrBW
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		ld		zl,Z
		rcall	_B2Str
		rcall	_PrBW
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		push	zl
		push	zh
		ldi		zl,byte1(S001*2)
		ldi		zh,byte2(S001*2)
		ldi		r24,0x01
		pop	xh
		pop	xl
		rcall	_InStr
		rcall	_B2Str
		rcall	_PrBW
		ldi		zl,byte1(s)
		ldi		zh,byte2(s)
		mov		xl,zl
		mov		xh,zh
		rcall	_St2Nm
		rcall	_I2Str
		rcall	_PrBW
		ldi		zl,byte1(4)
		ldi		zh,byte2(4)
		mov		r24,zl
		mov		r25,zh
		rcall	_RdEE
		rcall	_B2Str
		rcall	_PrBW
		rcall	_PCL

;-Line--0018----End--
L0000:
		rjmp	L0000


;****** END OF USER BASIC CODE ****************

; String constants:
S000:	.db	"12345", 0
S001:	.db	"2", 0
S002:	.db	"3", 0
S003:	.db	"4", 0
S004:	.db	"5", 0
S005:	.db	"x", 0
S006:	.db	"1", 0


;////// StoreStrConst /////////////////////
_StStC:	tst		r20
		breq	_StSC4
_StSC3:	lpm	r0,Z+
		tst		r0
		breq	_StSC2
		dec		r20
		breq	_StSC1
		st		X+,r0
		rjmp	_StSC3
_StSC1:	clr		r0
_StSC2:	st		X+,r0
		sbiw	xl,0x01
_StSC4:	ret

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

;////// Len Str ///////////////////////////
_LenS:	clr		r22
_LenS1:	ld		r23,Z+
		tst		r23
		breq	_LenS2
		inc		r22
		rjmp	_LenS1
_LenS2:	mov		zl,r22
		ret

;////// Instr ////////////////////////////
_Instr: ldi     r20,0x01
_Inst:  clr     r21
        ld      r25,X
        tst     r25
        breq    _Inst4
        mov     r18,zl
        mov     r19,zh
        dec     r20
        breq    _InstB
        mov     r21,r20
_InstA: ld      r25,X+
        tst     r25
        breq    _Inst4
        dec     r21
        brne    _InstA
_InstB: clt
_Inst2: cpi     r24,0x01
        brne    _inSt7 
		lpm	r0,Z+
        rjmp    _inSt8
_inSt7: ld      r0,Z+
_inSt8: tst     r0
        breq    _Inst3
_Inst1: ld      r25,X+
        tst     r25
        breq    _Inst4
        brts    _Inst9
        inc     r20
        rjmp    _Inst6
_Inst9: inc     r21
_Inst6: cp      r0,r25
        brne    _Inst5
        Set
        rjmp    _Inst2
_Inst5: brtc    _Inst1
        clt
        mov     zl,r18
        mov     zh,r19
        sub     xl,r21
        sbci    xh,0x00
        clr     r21
        rjmp    _Inst2
_Inst3: brtc    _Inst4
        mov     zl,r20
        ret
_Inst4: clr     zl
        ret

;////// WriteEE ///////////////////////////
_WrtEE:	sbic	EECR,0x01
		rjmp	_WrtEE
		out		EEARH,r25
		out		EEARL,r24
		out		EEDR,zl
		sbi		EECR,0x02
		sbi		EECR,0x01
		ret

;////// ReadEE ////////////////////////////
_RdEE:	sbic	EECR,0x01
		rjmp	_RdEE
		out		EEARH,r25
		out		EEARL,r24
		sbi		EECR,0x00
		in		zl,EEDR
		ret

		.DSEG
_InBuf:		.byte	7
		.CSEG

;////// String to Num /////////////////////
_Sb2Nm:	mov		r18,r20
		rjmp	_StrN0
_StrNm:	ldi		xl,byte1(_InBuf)
		ldi		xh,byte2(_InBuf)
_St2Nm:	clr		r18
_StrN0:	clt
		clr		r19
		clr		r20
		ldi		r24,0x0a
		clr		r25
_StrBl:	dec		r18
		breq	_StrSg
		ld		zl,X+
		cpi		zl,0x20
		breq	_StrBl
		cpi		zl,0x09
		breq	_StrBl
		cpi		zl,0x2b
		breq	_StrN1
		cpi		zl,0x2d
		brne	_StrS
		set
_StrN1:	dec		r18
		breq	_StrSg
		ld		zl,X+
_StrS:	subi	zl,0x30
		cpi		zl,0x0a
		brsh	_StrSg
		push	zl
		mov		zl,r19
		mov		zh,r20
		rcall	Mp16u
		pop		r22
		add		zl,r22
		adc		zh,r25
		mov		r19,zl
		mov		r20,zh
		rjmp	_StrN1
_StrSg:	mov		zl,r19
		mov		zh,r20
		brtc	_StrEx
		com		zl
		com		zh
		adiw	zl,0x01
_StrEx:	ret

;////// String to Long ////////////////////
_Sb2Nl:	mov		r22,r20
		rjmp	_StL0
_St2Nl:	clr		r22
_StL0:	clt
		clr		r24
		clr		r25
		clr		r16
		clr		r17
_StLBl:	dec		r22
		breq	_StLSg
		ld		r23,X+
		cpi		r23,0x20
		breq	_StLBl
		cpi		r23,0x09
		breq	_StLBl
		cpi		r23,0x2b
		breq	_StL1
		cpi		r23,0x2d
		brne	_StLS
		set
_StL1:	dec		r22
		breq	_StLSg
		ld		r23,X+
_StLS:	subi	r23,0x30
		cpi		r23,0x0a
		brsh	_StLSg
		lsl		r24
		rol		r25
		rol		r16
		rol		r17
		mov		zl,r24
		mov		zh,r25
		mov		r18,r16
		mov		r19,r17
		lsl		r24
		rol		r25
		rol		r16
		rol		r17
		lsl		r24
		rol		r25
		rol		r16
		rol		r17
		add		r24,zl
		adc		r25,zh
		adc		r16,r18
		adc		r17,r19
		add		r24,r23
		clr		r23
		adc		r25,r23
		adc		r16,r23
		adc		r17,r23
		rjmp	_StL1
_StLSg:	mov		zl,r24
		mov		zh,r25
		mov		r18,r16
		mov		r19,r17
		brtc	_StLEx
		com		zl
		com		zh
		com		r18
		com		r19
		subi	zl,-0x01
		sbci	zh,-0x01
		sbci	r18,-0x01
		sbci	r19,-0x01
_StLEx:	ret

;////// IntToStr //////////////////////////
_B2str:	clr	zh
		clt
		rjmp	_W2st4
_W2str:	clt
		rjmp	_W2st4
_I2str:	clt
		sbrs	zh,0x07
		rjmp	_W2st4
		com		zl
		com		zh
		subi	zl,-0x01
		sbci	zh,-0x01
		set
_W2st4:	push	yl
		push	yh
		push	r6
		clr		r6
		st		-Y,r6
_N2str:	ldi		r21,0x10
		sub		r22,r22
_N2st1:	lsr		r6
		rol		zl
		rol		zh
		rol		r22
		rol		r6
		cpi		r22,0x0a
		brcs	_N2st2
		sbci	r22,0x0a
		inc		zl
_N2st2:	dec		r21
		brne	_N2st1
		subi	r22,-0x30
		st		-Y,r22
		mov		r22,zl
		or		r22,zh
		brne	_N2str
_N2st5:	brtc	_N2st3
		ldi		zl,0x2d
		st		-Y,zl
_N2st3:	mov		zl,yl
		pop		r6
		mov		zh,yh
		pop		yh
		pop		yl
		ret

;////// 16x16 hardware multiplay /////////
Mp16u:	mul		zl,r24
		movw	r22,r0
		mul		zl,r25
		add		r23,r0
		mul		zh,r24
		add		r23,r0
		movw	zl,r22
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

;System Global Variables: 21  bytes
;User   Global Variables: 63  bytes
