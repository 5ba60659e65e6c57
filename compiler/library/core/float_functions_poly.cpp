// The polynomial engine shared by every series approximation of the float library.
#include <string>

#include "compiler/base/flags/float_flags.h"
#include "compiler/base/pair_move.h"
#include "compiler/base/core_flash_read.h"
#include "compiler/library/core/float_functions.h"

namespace qbc {

void EmitFloatFunctionText(CompilerState& st, std::string_view text) { PairMoveText(st, text); }

void EmitFloatTableRead(CompilerState& st, const std::string& label, const std::string& reg) {
  WriteFlashReadLines(st, label.empty() ? st.out.MnemonicIndent : label, Sep::kNarrow, reg, true);
}

void EmitFloatTableAddress(CompilerState& st, std::string_view table) {
  const std::string t(table);
  st.out.Instr(Sep::kColumn, "ldi", "ZL,byte1(" + t + "*2)");
  st.out.Instr(Sep::kColumn, "ldi", "ZH,byte2(" + t + "*2)");
  if (st.dev.NeedRampz) st.out.Instr(Sep::kColumn, "ldi", "r21,byte3(" + t + "*2)");
}

// The wide steps, on which the kernels chain their products and sums unrounded: A holds a
// value unpacked as the core has it (r25 the exponent, 0 for zero; r24:r23:r22 the
// mantissa from its leading one and xh the 8 bits below them; T the sign; r0 non-zero where
// bits below those were lost), B a float split (r21 the exponent, r20 the sign and the top
// 7 bits of the mantissa, r19, r18; xl the 8 bits below for the sum), as the coefficient
// tables hold them. The core's unpacked routines do the work, so that no step packs and
// unpacks: the kernel's result is rounded once (_Fback).
//   _Fwm: A = A B, A's 32 bits rounded to 24 first (_Fwr), the top 32 bits of the product.
//   _Fwa: A = A + B on 32 bits each, made whole again from the leading one (0 below the
//     normal floats, and where the sum is 0). _Fwa0: the same with xl = 0. _Fwan: A alone
//     made whole so (a whole number put in A's bytes with its exponent).
//   _Fwd: A = A / B, A rounded to 24 bits (where a table holds a quotient).
//   _Fwr: A's 32 bits rounded to 24 (half up; xh is not cleared).
// r7 carries A's sign into the core's routines and is 0 again after each step.
// The polynomial engine's steps enter a few lines above, so that what each of its steps
// does first costs no call of its own: _Fwmz keeps Z in r8:r9 and _Fwmv takes B from the
// engine's x in r12..r15 before the product, _Fwaz takes Z back, counts the step (r10) and
// reads B from the table before the sum (_Fwat: the same with Z as it is). _Fwm and _Fwd share their sign step _Fws, which runs on into the rounding.
void EmitFloatWideRoutine(CompilerState& st) {
  const bool quotient = st.used[NeedFtan] || st.used[NeedFAtan2] || st.used[NeedFtanh];
  const bool engine = st.used[NeedFpot];
  st.out.Line();
  std::string text;
  if (engine) text += R"(
_Fwmz:  @movw   r8,r30
_Fwmv:  @movw   r18,r12
        @movw   r20,r14)";
  text += R"(
_Fwm:   rcall   _Fws
        rjmp    _FmulD)";
  // the quotients of the tables and the logarithm's s = f / (f + 2)
  if (quotient || st.used[NeedFlog]) text += R"(
_Fwd:   rcall   _Fws
        rjmp    _FdivD)";
  text += R"(
_Fws:   bld     r7,7
        eor     r7,r20
        bst     r7,7
        clr     r7
        ori     r20,0x80
_Fwr:   cpi     xh,0x80
        sbci    r22,0xFF
        sbci    r23,0xFF
        sbci    r24,0xFF
        brcs    _Fwr1
        ldi     r24,0x80
        inc     r25
_Fwr1:  ret)";
  EmitFloatFunctionText(st, text);
  if (engine) {
    EmitFloatFunctionText(st, R"(
_Fwaz:  @movw   r30,r8
_Fwat:  inc     r10)");
    EmitFloatTableRead(st, "", "r21");
    EmitFloatTableRead(st, "", "r20");
    EmitFloatTableRead(st, "", "r19");
    EmitFloatTableRead(st, "", "r18");
  }
  EmitFloatFunctionText(st, R"(
_Fwa0:  clr     xl
_Fwa:   bld     r7,7
        eor     r7,r20
        bst     r7,7
        eor     r7,r20
        ori     r20,0x80
        rcall   _FaddD
        clr     r7
_Fwan:  sbrc    r24,7
        ret
        mov     xl,r24
        or      xl,r23
        or      xl,r22
        or      xl,xh
        breq    _Fwa2
_Fwa1:  dec     r25
        breq    _Fwa2
        lsl     xh
        rol     r22
        rol     r23
        rol     r24
        brpl    _Fwa1
        ret
_Fwa2:  rjmp    _Fclr)");
}

// _Fpot: x in A, Z on a table (count N, N + 1 coefficients highest power first, count M,
// the M coefficients of a monic Q below its leading 1; M is read only where a linked
// function's table holds a quotient). Returns P(x), or Q(x) / P(x) when M is not 0, rounded
// once. _Fpotw: x wide (rounded to
// 24 bits), the result left wide (the exponential's kernel). Horner's rule on the wide
// steps: x is kept split in r12..r15 (V), the table pointer in r8:r9 (the multiplication
// takes Z), the first polynomial's value on the stack (rounded to 24 bits) while the second
// is worked, r10 the loop count and the way the call ends (bit 7: an odd kernel, bit 6:
// with its last addition, bit 5: left wide). The count of P's sums (N + 1, from 0 on) is
// 15 - N in r10's low four bits, bit 4 clear, and Q's (M, from x on) 16 - M, taken from
// bit 4: each sum's increment gives bit 4 back when the count wraps (bit 4 set ends the
// loop).
//
// _Fodd: x + P(u) u x with u = x^2 (rounded to 24 bits) for the table at Z (the odd
// kernels: the small term carries the table's rounding, x is exact). _Fodw: the same left
// wide (bit 5 of r10: no rounding at the end). _Fod1 stops before the addition, wide:
// A = P(u) u x, B = x split. x waits split on the stack above the saved registers, and in
// r12..r15 (where u was) for the last steps. NaN and the infinities give NaN (_Fpotn; a
// wide caller takes its exponent of 255 on, which packs to NaN).
//
// The three share one frame and one loop, so that a kernel goes no deeper than the
// polynomial itself: seven registers saved once, each step one call below them.
// (r2 to r4 are no place for x: a handler takes r2 for the flags, r3 and r4 are bits.)
void EmitFloatPotRoutine(CompilerState& st) {
  const bool rampz = st.dev.NeedRampz;
  // Only what the linked functions use: the odd kernels' entries and last steps, and the
  // second polynomial's loop where a table holds a quotient.
  const bool odd = st.used[NeedFsin] || st.used[NeedFtan] || st.used[NeedFACos] || st.used[NeedFAtan2] ||
                   st.used[NeedFsinh] || st.used[NeedFtanh];
  const bool quotient = st.used[NeedFtan] || st.used[NeedFAtan2] || st.used[NeedFtanh];
  // the wide steps, later in the link order, carry the engine's entries where it is linked
  st.used.Set(NeedFpot);
  st.out.Line();
  std::string text;
  const std::string saves = R"(
        push    r8
        push    r9
        push    r10
        push    r12
        push    r13
        push    r14
        push    r15)";
  // The tables may lie above 64 KB: read them through RAMPZ:Z, and give the caller its
  // RAMPZ back after the last read.
  const std::string ramp = rampz ? R"(
        in      r0,RAMPZ
        push    r0
        out     RAMPZ,r21)" : "";
  if (odd) text += R"(
_Fodd:  ldi     xl,0xCF
        rjmp    _Fpot0)";
  if (st.used[NeedFAtan2]) text += R"(
_Fodw:  ldi     xl,0xEF
        rjmp    _Fpot0)";
  if (st.used[NeedFACos]) text += R"(
_Fod1:  ldi     xl,0xAF
        rjmp    _Fpot0)";
  if (st.used[NeedFexp]) text += R"(
_Fpotw: ldi     xl,0x2F
        rjmp    _Fpot9)";
  // NaN and the infinities (the wide steps take no exponent of 255). An odd kernel keeps
  // x split in B for u = x^2 and for its last steps: taken before the unpacking, or, where
  // r21 carries the table's third address byte into RAMPZ, after the saves with the sign
  // put back.
  text += R"(
_Fpotn: rjmp    _Fnan
_Fpot:  ldi     xl,0x0F
_Fpot0: lsl     r24
        rol     r25
        ror     r24
        cpi     r25,0xFF
        breq    _Fpotn)";
  if (odd && !rampz) text += R"(
        @movw   r18,r22
        @movw   r20,r24)";
  text += R"(
        bst     r24,7
        ori     r24,0x80
        clr     xh
_Fpot9:)" + saves.substr(8) + ramp + R"(
        mov     r10,xl)";
  EmitFloatFunctionText(st, text);
  // the first polynomial's count, read before u = x^2 takes Z: Z waits in r8:r9, from
  // where the first sum (_Fwaz) takes it back
  EmitFloatTableRead(st, "", "xl");
  text = R"(
        sub     r10,xl
        @movw   r8,r30)";
  if (odd) {
    text += R"(
        sbrs    r10,7
        rjmp    _Fpot1)";
    if (rampz) text += R"(
        @movw   r18,r22
        @movw   r20,r24
        bld     r20,7)";
    text += R"(
        push    r18
        push    r19
        push    r20
        push    r21
        rcall   _Fwm)";
  }
  text += R"(
_Fpot1: rcall   _Fwr
        bld     r24,7
_Fpot2: @movw   r12,r22
        @movw   r14,r24)";
  // Horner's rule from the coefficients at Z, once for each polynomial. The first starts
  // from 0, the first coefficient coming in as a sum like the others; the second is monic
  // (its leading 1 is not in the table, the first polynomial's coefficients are divided by
  // it instead): it starts from u itself, and so takes one product less. It works below the
  // first's value, which waits on the stack (a loop of its own, so that a walk of the stack
  // depth sees each push once).
  EmitFloatFunctionText(st, text + R"(
        clr     r25
        rcall   _Fwaz
_Fpot3: rcall   _Fwmz
        rcall   _Fwaz
        sbrs    r10,4
        rjmp    _Fpot3)");
  if (quotient) {
    // the second polynomial's count, its coefficients below the leading 1: where it is 0,
    // bit 4 stays set
    EmitFloatTableRead(st, "", "xl");
    EmitFloatFunctionText(st, R"(
        sub     r10,xl
        sbrc    r10,4
        rjmp    _Fpot6
        rcall   _Fwr
        bld     r24,7
        push    r22
        push    r23
        push    r24
        push    r25
        @movw   r22,r12
        @movw   r24,r14
        clt
        ori     r24,0x80
        clr     xh
        rcall   _Fwat
_Fpot4: sbrc    r10,4
        rjmp    _Fpot5
        rcall   _Fwmz
        rcall   _Fwaz
        rjmp    _Fpot4
_Fpot5: pop     r21
        pop     r20
        pop     r19
        pop     r18
        rcall   _Fwd)");
  }
  text = "\n_Fpot6:";
  if (odd) text += R"( sbrs    r10,7
        rjmp    _Fpot7
        rcall   _Fwmv
        pop     r15
        pop     r14
        pop     r13
        pop     r12
        rcall   _Fwmv
        @movw   r18,r12
        @movw   r20,r14
        sbrc    r10,6
        rcall   _Fwa0
_Fpot7:)";
  // (through xl: r0 holds the sum's lost bits for the rounding)
  if (rampz) text += R"( pop     xl
        out     RAMPZ,xl
       )";
  text += R"( sbrs    r10,5
        rcall   _Fback
_Fpot8: pop     r15
        pop     r14
        pop     r13
        pop     r12
        pop     r10
        pop     r9
        pop     r8
        ret)";
  // _Fpi2: A = (pi/2 - B) - (A - pi/2's rest) on the wide steps, A wide and B split, pi/2
  // in two parts so that a difference with it keeps its last bits (the inverse functions'
  // pi/2 - 2 asin s, pi/2 - atan v and, with B = -pi/2, pi - atan v): -A and the rest,
  // then pi/2's head, then -B. The result is wide; B waits half in Z, which the sums do not
  // use, half on the stack.
  if (st.used[NeedFACos] || st.used[NeedFAtan2]) text += R"(
_Fpi2:  bld     xl,7
        com     xl
        bst     xl,7
        @movw   r30,r18
        push    r20
        push    r21
        ldi     r21,0x66
        ldi     r20,0xBB
        ldi     r19,0xBD
        ldi     r18,0x2E
        rcall   _Fwa0
        ldi     r21,0x7F
        ldi     r20,0x49
        ldi     r19,0x0F
        ldi     r18,0xDB
        rcall   _Fwa0
        @movw   r18,r30
        pop     r21
        pop     r20
        subi    r20,0x80
        rjmp    _Fwa0)";
  EmitFloatFunctionText(st, text);
}

}  // namespace qbc
