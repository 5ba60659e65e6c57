// Hyperbolic sine, cosine and tangent of the float library.
#include <string>

#include "compiler/base/flags/float_flags.h"
#include "compiler/library/core/float_functions.h"

namespace qbc {

// _Fsinh: below 1, x + P(u) u x (_FtblSinh, the odd kernel on x itself: sinh(-x) = -sinh x
// bit for bit), where the difference of two exponentials would cancel (below 2^-13 that is
// x, a subnormal x gives 0); above, E - 1/(4E) with E = e^|x| / 2 and x's sign (_Fhyp), the
// halving taken into the exponential's scaling, so that the results up to 89.41599 do not
// overflow on the way (1/(4E) vanishes from 9 on). From there on the exponential's scaling
// gives NaN (E beyond the floats, and so the result); NaN gives NaN.
void EmitFloatSinhRoutine(CompilerState& st) {
  st.out.Line();
  EmitFloatFunctionText(st, R"(
_Fsinh: mov     xl,r25
        andi    xl,0x7F
        cpi     r24,0x80
        ldi     xh,0x3F
        cpc     xl,xh
        brsh    _Fsh2)");
  EmitFloatTableAddress(st, "_FtblSinh");
  EmitFloatFunctionText(st, R"(
        rjmp    _Fodd
_Fsh2:  ldi     zl,0xBE
        rjmp    _Fhyp

_FtblSinh:
.db 0x03, 0x6C, 0x3D, 0x2E, 0x8D, 0x72, 0x4F, 0xFE
.db 0x83, 0x78, 0x08, 0x88, 0x9B, 0x7C, 0x2A, 0xAA
.db 0xAB, 0x00)");
}

// _Fcosh: E + 1/(4E) with E = e^|x| / 2 (_Fhyp), so cosh(-x) = cosh x bit for bit; below
// 2^-13 that is 1.0 (near 0 the roundings of e^|x| and of its reciprocal cancel). From
// 89.41599 on NaN from the exponential's scaling; NaN gives NaN.
void EmitFloatCoshRoutine(CompilerState& st) {
  st.out.Line();
  EmitFloatFunctionText(st, R"(
_Fcosh: andi    r25,0x7F
        ldi     zl,0x3E
        rjmp    _Fhyp)");
}

// _Ftanh: below 0.625 (0x3F200000, a two-byte compare), x + N(u)/D(u) u x (_FtblTanh:
// D, then N, monic; the odd kernel on x itself, x below 2^-13 as it is, a subnormal x gives 0;
// it holds a unit up to there, where the way through the exponential reaches 1.6 units just
// above 0.55: e^2|x| + 1 and its reciprocal each round, and 1 - 2/(..) cancels about half);
// above, worked on |x| with x's sign (on the stack) applied last: below 9.0625
// (0x41110000), 1 - 2 / (e^2|x| + 1) (2 times the reciprocal), which is 1.0 from 9.010913
// on; from there on 1 + (|x| - |x|): 1.0, and NaN for NaN.
void EmitFloatTanhRoutine(CompilerState& st) {
  // x's sign last: the arcsine's lines where they are linked
  const char* const sign = st.used[NeedFACos] ? R"(
        rjmp    _FAs8)" : R"(
        pop     xl
        andi    xl,0x80
        eor     r25,xl
        ret)";
  st.out.Line();
  EmitFloatFunctionText(st, R"(
_Ftanh: mov     xl,r25
        andi    xl,0x7F
        cpi     r24,0x20
        ldi     xh,0x3F
        cpc     xl,xh
        brsh    _Fth0)");
  EmitFloatTableAddress(st, "_FtblTanh");
  EmitFloatFunctionText(st, R"(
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
_Fth7:  rcall   _Fpl1)" + std::string(sign) + R"(

_FtblTanh:
.db 0x01, 0x87, 0x82, 0x8B, 0x26, 0x88, 0xA1, 0x4E
.db 0xC9, 0x01, 0x86, 0x57, 0x13, 0xB1)");
}

}  // namespace qbc
