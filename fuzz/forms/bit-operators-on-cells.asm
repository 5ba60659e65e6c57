;Quorvil Basic Compiler for AVR 0.1.0
;Created 14:35:33, 13-12-2026
;
.include	"/work/main/build/bin/inc/m88def.inc"
;
		.DSEG
.ORG	0x100

a:						.byte	 4
w:						.byte	 8
i:						.byte	 8
l:						.byte	 16
k:						.byte	 1
v:						.byte	 2
r:						.byte	 1
		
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

;-Line--0010----A(1) = 3 : W(2) = 257 : I(3) = -255 : L(3) = 65537 : K = 2--
		ldi		zl,byte1(1)
		ldi		zh,byte2(1)
		push	zh
		push	zl
		ldi		zl,byte1(3)
		ldi		xl,byte1(a)
		ldi		xh,byte2(a)
		pop		r24
		pop		r25
		add		xl, r24
		adc		xh, r25
		st		X,zl
		ldi		zl,byte1(2)
		ldi		zh,byte2(2)
		push	zh
		push	zl
		ldi		zl,byte1(257)
		ldi		zh,byte2(257)
		ldi		xl,byte1(w)
		ldi		xh,byte2(w)
		pop		r24
		pop		r25
		lsl		r24
		rol		r25
		add		xl, r24
		adc		xh, r25
		st		X+,zl
		st		X,zh
		ldi		zl,byte1(3)
		ldi		zh,byte2(3)
		push	zh
		push	zl
		ldi		zl,byte1(-255)
		ldi		zh,byte2(-255)
		ldi		xl,byte1(i)
		ldi		xh,byte2(i)
		pop		r24
		pop		r25
		lsl		r24
		rol		r25
		add		xl, r24
		adc		xh, r25
		st		X+,zl
		st		X,zh
		ldi		zl,byte1(3)
		ldi		zh,byte2(3)
		push	zh
		push	zl
		ldi		zl,byte1(65537)
		ldi		zh,byte2(65537)
		ldi		r18,byte3(65537)
		ldi		r19,byte4(65537)
		ldi		xl,byte1(l)
		ldi		xh,byte2(l)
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
		sts		k,zl

;-Line--0011----Bt = A(1) And 1--
		ldi		zl,byte1(1)
		ldi		zh,byte2(1)
		push	zh
		push	zl
		ldi		xl,byte1(a)
		ldi		xh,byte2(a)
		pop		r24
		pop		r25
		add		xl, r24
		adc		xh, r25
		ld		zl,X
		push	zl
		pop		r24
		and		zl,r24
		bst		zl,0
		bst		zl,0
		bld		r3,0

;-Line--0012----Bu = W(K) Or 0--
		lds		zl,k
		clr		zh
		push	zh
		push	zl
		ldi		xl,byte1(w)
		ldi		xh,byte2(w)
		pop		r24
		pop		r25
		lsl		r24
		rol		r25
		add		xl, r24
		adc		xh, r25
		ld		zl,X
		clr		zh
		push	zl
		pop		r24
		or		zl,r24
		bst		zl,0
		bst		zl,0
		bld		r3,1

;-Line--0013----Bt = I(3) Xor &H01--
		ldi		zl,byte1(3)
		ldi		zh,byte2(3)
		push	zh
		push	zl
		ldi		xl,byte1(i)
		ldi		xh,byte2(i)
		pop		r24
		pop		r25
		lsl		r24
		rol		r25
		add		xl, r24
		adc		xh, r25
		ld		zl,X
		clr		zh
		push	zl
		pop		r24
		eor		zl,r24
		bst		zl,0
		bst		zl,0
		bld		r3,0

;-Line--0014----Bt = L(3) And &B1--
		ldi		zl,byte1(3)
		ldi		zh,byte2(3)
		push	zh
		push	zl
		ldi		xl,byte1(l)
		ldi		xh,byte2(l)
		pop		r24
		pop		r25
		lsl		r24
		rol		r25
		lsl		r24
		rol		r25
		add		xl, r24
		adc		xh, r25
		ld		zl,X
		clr		zh
		push	zl
		pop		r24
		and		zl,r24
		bst		zl,0
		bst		zl,0
		bld		r3,0

;-Line--0015----Bu = Fb(5) And 1--
		ldi		zl,byte1(5)
		st		-Y,zl
		rcall	fb
		adiw	yl,1
		push	zl
		pop		r24
		and		zl,r24
		bst		zl,0
		bst		zl,0
		bld		r3,1

;-Line--0016----Bt = Fw(K) Xor 1--
		lds		zl,k
		clr		zh
		st		-Y,zh
		st		-Y,zl
		rcall	fw
		adiw	yl,2
		push	zl
		pop		r24
		eor		zl,r24
		bst		zl,0
		bst		zl,0
		bld		r3,0

;-Line--0017----Bu = Fl(3) And 1--
		ldi		zl,byte1(3)
		ldi		zh,byte2(3)
		ldi		r18,byte3(3)
		ldi		r19,byte4(3)
		st		-Y,r19
		st		-Y,r18
		st		-Y,zh
		st		-Y,zl
		rcall	fl
		adiw	yl,4
		push	zl
		pop		r24
		and		zl,r24
		bst		zl,0
		bst		zl,0
		bld		r3,1

;-Line--0018----V.3 = A(K) And 1--
		lds		zl,k
		clr		zh
		push	zh
		push	zl
		ldi		xl,byte1(a)
		ldi		xh,byte2(a)
		pop		r24
		pop		r25
		add		xl, r24
		adc		xh, r25
		ld		zl,X
		push	zl
		pop		r24
		and		zl,r24
		bst		zl,0
		bst		zl,0
		lds		zl,v
		bld		zl,3
		sts		v,zl

;-Line--0019----V.K = Fb(K) Or 0--
		lds		zl,k
		st		-Y,zl
		rcall	fb
		adiw	yl,1
		push	zl
		pop		r24
		or		zl,r24
		bst		zl,0
		bst		zl,0x00
		lds		zl,k
		andi		zl,0x0F
		mov		xl,zl
		lsr		xl
		lsr		xl
		lsr		xl
		clr		xh
		subi		xl,byte1(-(v))
		sbci		xh,byte2(-(v))
		andi		zl,0x07
		rcall	_VaBit
		ld		zl,X
		brts	L0000
		com		r23
		and		zl,r23
		rjmp	L0001
L0000:
		or		zl,r23
L0001:
		st		X,zl

;-Line--0020----PORTB.1 = W(2) And 1--
		ldi		zl,byte1(2)
		ldi		zh,byte2(2)
		push	zh
		push	zl
		ldi		xl,byte1(w)
		ldi		xh,byte2(w)
		pop		r24
		pop		r25
		lsl		r24
		rol		r25
		add		xl, r24
		adc		xh, r25
		ld		zl,X
		clr		zh
		push	zl
		pop		r24
		and		zl,r24
		bst		zl,0
		bst		zl,0
		brtc	L0002
		sbi		PORTB,1
		rjmp	L0003
L0002:
		cbi		PORTB,1
L0003:

;-Line--0021----Bt = T(K) And 1--
		lds		zl,k
		clr		zh
		ldi		r24,byte1(t*2)
		ldi		r25,byte2(t*2)
		add		zl,r24
		adc		zh,r25
		lpm
		mov		zl,r0
		push	zl
		pop		r24
		and		zl,r24
		bst		zl,0
		bst		zl,0
		bld		r3,0

;-Line--0022----If (A(1) And 1) = Bt Then R = 1--
		ldi		zl,byte1(1)
		ldi		zh,byte2(1)
		push	zh
		push	zl
		ldi		xl,byte1(a)
		ldi		xh,byte2(a)
		pop		r24
		pop		r25
		add		xl, r24
		adc		xh, r25
		ld		zl,X
		push	zl
		ldi		zl,byte1(1)
		pop		r24
		and		zl,r24
		push	zl
		bst		r3,0
		clr		zl
		bld		zl,0
		pop		r24
		cp		r24,zl
		breq	PC+0x02
		rjmp	L0005
L0006:
		ldi		zl,byte1(1)
		sts		r,zl
L0005:
L0004:

;-Line--0023----If Bu = (Fb(3) And 1) Then R = 2--
		bst		r3,1
		clr		zl
		bld		zl,0
		push	zl
		ldi		zl,byte1(3)
		st		-Y,zl
		rcall	fb
		adiw	yl,1
		push	zl
		pop		r24
		and		zl,r24
		bst		zl,0
		pop		r24
		cp		r24,zl
		breq	PC+0x02
		rjmp	L0008
L0009:
		ldi		zl,byte1(2)
		sts		r,zl
L0008:
L0007:

;-Line--0024----If (W(K) Xor 1) <> Bt Or (I(3) And 1) = V.3 Then R = 3--
		lds		zl,k
		clr		zh
		push	zh
		push	zl
		ldi		xl,byte1(w)
		ldi		xh,byte2(w)
		pop		r24
		pop		r25
		lsl		r24
		rol		r25
		add		xl, r24
		adc		xh, r25
		ld		zl,X+
		ld		zh,X
		push	zh
		push	zl
		ldi		zl,byte1(1)
		ldi		zh,byte2(1)
		pop		r24
		pop		r25
		eor		zl,r24
		eor		zh,r25
		push	zh
		push	zl
		bst		r3,0
		clr		zl
		bld		zl,0
		clr		zh
		pop		r24
		pop		r25
		cp		r24,zl
		cpc		r25,zh
		breq	PC+0x02
		rjmp	L0012
		ldi		zl,byte1(3)
		ldi		zh,byte2(3)
		push	zh
		push	zl
		ldi		xl,byte1(i)
		ldi		xh,byte2(i)
		pop		r24
		pop		r25
		lsl		r24
		rol		r25
		add		xl, r24
		adc		xh, r25
		ld		zl,X+
		ld		zh,X
		push	zh
		push	zl
		ldi		zl,byte1(1)
		ldi		zh,byte2(1)
		pop		r24
		pop		r25
		and		zl,r24
		and	zh,r25
		push	zh
		push	zl
		lds		zl,v
		bst		zl,3
		clr		zl
		bld		zl,0
		clr		zh
		pop		r24
		pop		r25
		cp		r24,zl
		cpc		r25,zh
		breq	PC+0x02
		rjmp	L0011
L0012:
		ldi		zl,byte1(3)
		sts		r,zl
L0011:
L0010:

;-Line--0025----While (Fw(K) And 1) = Bu And R < 10--
L0013:
		lds		zl,k
		clr		zh
		st		-Y,zh
		st		-Y,zl
		rcall	fw
		adiw	yl,2
		push	zh
		push	zl
		ldi		zl,byte1(1)
		ldi		zh,byte2(1)
		pop		r24
		pop		r25
		and		zl,r24
		and	zh,r25
		push	zh
		push	zl
		bst		r3,1
		clr		zl
		bld		zl,0
		clr		zh
		pop		r24
		pop		r25
		cp		r24,zl
		cpc		r25,zh
		breq	PC+0x02
		rjmp	L0014
		lds		r24,r
		ldi		zl,byte1(10)
		cp		r24,zl
		brlo	PC+0x02
		rjmp	L0014
L0015:

;-Line--0026----Incr R--
		lds		zl,r
		inc		zl
		sts		r,zl

;-Line--0027----Wend--
		rjmp	L0013
L0014:

;-Line--0028----Select Case (A(K) And 1)--
		lds		zl,k
		clr		zh
		push	zh
		push	zl
		ldi		xl,byte1(a)
		ldi		xh,byte2(a)
		pop		r24
		pop		r25
		add		xl, r24
		adc		xh, r25
		ld		zl,X
		push	zl
		ldi		zl,byte1(1)
		pop		r24
		and		zl,r24
		mov		r24,zl

;-Line--0029----Case Bt : R = 4--
		push	r24
		bst		r3,0
		clr		zl
		bld		zl,0
		pop		r24
		cp		r24,zl
		breq	PC+0x02
		rjmp	L0017
		ldi		zl,byte1(4)
		sts		r,zl

;-Line--0030----End Select--
L0017:
L0016:

;-Line--0031----End--
L0018:
		rjmp	L0018


;-Line--0032----T = 1 , 2 , 3--
t:
		.db	0x01,0x02,0x03

;-Line--0033----Function Fb(X As Byte) As Byte--
fb:

;-Line--0034----Return X--
		ldd		zl,y+0

;-Line--0035----End Function--
L0019:
		ret


;-Line--0036----Function Fw(X As Word) As Word--
fw:

;-Line--0037----Return X--
		ldd		zl,y+0
		ldd		zh,y+1

;-Line--0038----End Function--
L0020:
		ret


;-Line--0039----Function Fl(X As Long) As Long--
fl:

;-Line--0040----Return X--
		ldd		zl,y+0
		ldd		zh,y+1
		ldd		r18,y+2
		ldd		r19,y+3

;-Line--0041----End Function--
L0021:
		ret


;****** END OF USER BASIC CODE ****************


;////// Store BitVar //////////////////////
_VaBit:	sec
		clr		r23
		inc		zl
_VaB1:	rol		r23
		dec		zl
		brne	_VaB1
		ret

;System Global Variables: 0  bytes
;User   Global Variables: 40  bytes
