// Sine, cosine and tangent of the float library (radians), with their tables, and the
// reduction to a quadrant that the three share.
#include <string>

#include "compiler/base/flags/float_flags.h"
#include "compiler/library/core/float_functions.h"

namespace qbc {

// _Fsin, _Fcos: |x| = k pi/2 + r (_Fquad adds k to r16's bits 7 and 6, a count of quarter
// turns), then the kernel of the quarter turn: sin r = r + S(u) u r (_FtblSin, through
// _Fodd) for an even count, cos r = C(u) (_FtblCos, the whole polynomial in u = r^2) for an
// odd one, negated for a count of 2 or 3. The cosine is the sine a quarter turn on (r16
// starts at one) of |x|; the sine of a negative x is the sine of |x| half a turn on (r16
// starts at two), so that sin(-x) = -sin x and cos(-x) = cos x bit for bit. Small arguments
// need no path of their own: below 2^-13 the kernels' next terms are below half a unit
// (sin x = x, cos x = 1). NaN gives NaN (_Fquad's). _Fsn5 negates A when r16's bit 7 is
// set, gives r16 back and returns (the arctangent's last lines too).
void EmitFloatSinCosRoutine(CompilerState& st) {
  // _Fquad comes later in the link order.
  st.used.Set(NeedFquad);
  st.out.Line();
  EmitFloatFunctionText(st, R"(
_Fcos:  push    r16
        ldi     r16,0x40
        rjmp    _Fsn1
_Fsin:  push    r16
        mov     r16,r25
        andi    r16,0x80
_Fsn1:  rcall   _Fquad
        sbrc    r16,6
        rjmp    _Fsn3)");
  EmitFloatTableAddress(st, "_FtblSin");
  EmitFloatFunctionText(st, R"(
        rcall   _Fodd
        rjmp    _Fsn5
_Fsn3:  rcall   _Fpow2)");
  EmitFloatTableAddress(st, "_FtblCos");
  EmitFloatFunctionText(st, R"(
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
.db 0x00, 0x7F, 0x00, 0x00, 0x00, 0x00)");
}

// _Ftan: tan r = r + N(u)/D(u) u r (_FtblTan: D, then N, monic) on the quarter turns' r, and
// -1 / tan r for an odd count of them, where an r below 2^-24 gives NaN (x within a few
// 1e-8 of a pole, tan x beyond 2^24: pi/2 itself, 90 degrees; tan r is r itself there, so
// that the kernel's result tells it), the NaN going through the reciprocal. Worked on |x|, x's sign (r16 bit 3, below the count) last; below 2^-13 the kernel
// gives x itself. NaN gives NaN (_Fquad's).
void EmitFloatTanRoutine(CompilerState& st) {
  st.used.Set(NeedFquad);
  // x's sign last: the sine's lines where they are linked, with the sign moved to bit 7
  const std::string sign = st.used[NeedFsin] ? R"(
_Ftn3:  swap    r16
        rjmp    _Fsn5)" : R"(
_Ftn3:  sbrc    r16,3
        subi    r25,0x80
        pop     r16
        ret)";
  st.out.Line();
  EmitFloatFunctionText(st, R"(
_Ftan:  push    r16
        mov     r16,r25
        swap    r16
        andi    r16,0x08
        rcall   _Fquad)");
  EmitFloatTableAddress(st, "_FtblTan");
  EmitFloatFunctionText(st, R"(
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
        subi    r25,0x80)" + sign + R"(

_FtblTan:
.db 0x01, 0x8B, 0x3D, 0xF3, 0xC8, 0x8C, 0xEA, 0x5C
.db 0x79, 0x02, 0x83, 0x52, 0x2C, 0xB2, 0x8B, 0x9C
.db 0x3D, 0xA5)");
}

// _Fquad: A = |x| becomes r with |x| = k pi/2 + r, |r| <= pi/4, and k times 0x40 is added
// to r16 (its bits 7 and 6 count the quarter turns); NaN (or an infinity) gives NaN (the
// core's unpacking leaves for it). Below 0.78515625 (0x3F490000, a little below pi/4),
// r = |x|. Beyond, exactly for every float, without float arithmetic: with
// |x| = m 2^(e - 150), the 11 bytes of 2/pi (_Ftbl2pi, the bits of 2/pi from the lowest
// byte on, then zero bytes) that are the part of 2^(e - 150) 2/pi below 4, to 86 bits below
// the point (from bit e - 111 on, a whole byte, m shifted left by the bits left over), times
// m modulo 2^88 are |x| 2/pi modulo 4 to 2^-55 (the bits of 2/pi above add whole turns).
// The nearest whole number to it is k; the fraction f, from 1/2 on complemented (1 - f less
// 2^-86; the three lowest bytes, which never reach the top 32 bits, as they are), is taken
// up to its first 1 bit (at least 2^-30 for any float: one bit at a time, at most 30 bits
// of the eight bytes above them), and its top 32 bits times pi/2 (32 bits, _Ftblpi2) give
// r, rounded once by the core's packing with the rest counted as lost (r is never exact).
// It saves r8..r15 (and r1, which mul writes), r8..r10 and r12..r15 as the polynomial
// engine does, whose last lines (_Fpot8) give them back.
//
// _Fqmx: r8..r15 = the bytes 3..10 of M times xl table bytes at Z, the lowest first, with
// M in r25..r22 (below 2^31), r21..r18 the bytes of the product above the one made last
// (_Fqml: as they are). For each table byte t, M t and the four bytes above add up byte by
// byte, the lowest first, each byte product with the carry and the byte it lands on at most
// 0xFFFF: the lowest byte of the sum is the product's next byte, which r8..r15 take in from
// the top (the oldest leaves at the bottom), and the four above it the next four. xh is 0
// (the core's unpacking leaves it so). Without mul the sum V + M t comes out of one shift
// and add over t's bits, V in r21..r18 as the upper part it starts from: about 100 cycles a
// table byte where four byte products by shift and add took about 300.
void EmitFloatQuadrantRoutine(CompilerState& st) {
  const bool rampz = st.dev.NeedRampz;
  st.out.Line();
  EmitFloatFunctionText(st, R"(
_Fqmx:  clr     r18
        clr     r19
        @movw   r20,r18)");
  EmitFloatTableRead(st, "_Fqml:  ", "r7");
  if (st.dev.HardwareMultiplier) {
    EmitFloatFunctionText(st, R"(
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
        @movw   r18,r0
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
        @movw   r20,r0)");
  } else {
    // Without mul, M t and the four bytes above in one shift and add over t's bits (a set
    // bit above them ends the loop): the four bytes start as the sum's upper part, M adds
    // to it for each 1 bit and the sum moves right, its lowest byte coming out in r0.
    EmitFloatFunctionText(st, R"(
        sec
        ror     r7
_Fqm1:  brcc    _Fqm2
        add     r18,r22
        adc     r19,r23
        adc     r20,r24
        adc     r21,r25
_Fqm2:  ror     r21
        ror     r20
        ror     r19
        ror     r18
        ror     r0
        lsr     r7
        brne    _Fqm1
        mov     r8,r9
        mov     r9,r10
        mov     r10,r11
        mov     r11,r12
        mov     r12,r13
        mov     r13,r14
        mov     r14,r15
        mov     r15,r0)");
  }
  EmitFloatFunctionText(st, R"(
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
        push    r15)");
  // mul writes r1, which the caller keeps
  if (st.dev.HardwareMultiplier) EmitFloatFunctionText(st, R"(
        push    r1)");
  EmitFloatFunctionText(st, R"(
        push    r11)");
  if (rampz) EmitFloatFunctionText(st, R"(
        in      r0,RAMPZ
        push    r0)");
  // bits of the table from 254 - e on: the byte (254 - e) / 8 of the table of the bits from
  // the lowest on, m shifted left by 7 less the bits left over
  EmitFloatFunctionText(st, R"(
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
        clr     zh)");
  if (rampz) EmitFloatFunctionText(st, R"(
        clr     r21)");
  EmitFloatFunctionText(st, R"(
        subi    zl,byte1(-_Ftbl2pi*2)
        sbci    zh,byte2(-_Ftbl2pi*2))");
  if (rampz) EmitFloatFunctionText(st, R"(
        sbci    r21,byte3(-_Ftbl2pi*2)
        out     RAMPZ,r21)");
  EmitFloatFunctionText(st, R"(
        ldi     xl,0x0B
        rcall   _Fqmx
        @movw   r22,r12
        @movw   r24,r14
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
        ldi     xl,0x04)");
  EmitFloatTableAddress(st, "_Ftblpi2");
  if (rampz) EmitFloatFunctionText(st, R"(
        out     RAMPZ,r21)");
  EmitFloatFunctionText(st, R"(
        rcall   _Fqmx
        pop     r25)");
  if (rampz) EmitFloatFunctionText(st, R"(
        pop     r0
        out     RAMPZ,r0)");
  EmitFloatFunctionText(st, R"(
        mov     xh,r18
        mov     r22,r19
        mov     r23,r20
        mov     r24,r21
        mov     r0,r25
        rcall   _Fback
        pop     r11)");
  if (st.dev.HardwareMultiplier) EmitFloatFunctionText(st, R"(
        pop     r1)");
  EmitFloatFunctionText(st, R"(
        rjmp    _Fpot8)");
  EmitFloatFunctionText(st, R"(

_Ftbl2pi:
.db 0xC8, 0x21, 0x9E, 0xCC, 0x4A, 0xB1, 0x6D, 0xE0
.db 0x6E, 0x9A, 0xFA, 0xE8, 0xAB, 0x13, 0xFE, 0x94
.db 0x0A, 0x22, 0x27, 0xB7, 0xC1, 0x7C, 0x51, 0x00
.db 0x00, 0x00, 0x00, 0x00

_Ftblpi2:
.db 0x51, 0xED, 0x87, 0x64)");
}


}  // namespace qbc
