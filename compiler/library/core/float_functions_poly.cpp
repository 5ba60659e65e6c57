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

// _Fpot: x in A, Z on a table (count N, N + 1 coefficients highest power first, count M,
// M + 1 coefficients; M is read only where a linked function's table holds a quotient).
// Returns P(x), or Q(x) / P(x) when M is not 0, and x in B. Horner's rule on
// packed floats: x is kept in r12..r15 (V), the table pointer in r8:r9 (the multiplication
// takes Z; _Fpot9 reads a coefficient through it), the first polynomial's value on the
// stack while the second is worked, r10 the loop count and the way the call ends (bit 7:
// an odd kernel, bit 6: with its last addition). The count is 16 - N in r10's low four
// bits, taken from bit 4, which each step's increment gives back when the count wraps
// (the half carry ends the loop).
//
// _Fodd: x + P(u) u x with u = x^2 for the table at Z (the odd kernels: the small term
// carries the table's rounding, x is exact). _Fod1 stops before the addition: A = P(u) u x,
// B = x. x waits on the stack above the saved registers, and in r12..r15 (where u was) for
// the last steps.
//
// The three share one frame and one loop, so that a kernel goes no deeper than the
// polynomial itself: seven registers saved once, each product and sum one call below them.
// (r2 to r4 are no place for x: a handler takes r2 for the flags, r3 and r4 are bits.)
void EmitFloatPotRoutine(CompilerState& st) {
  const bool rampz = st.dev.NeedRampz;
  // Only what the linked functions use: the odd kernels' entries and last steps, and the
  // second polynomial's loop where a table holds a quotient.
  const bool odd = st.used[NeedFsin] || st.used[NeedFtan] || st.used[NeedFACos] || st.used[NeedFAtan2] ||
                   st.used[NeedFsinh] || st.used[NeedFtanh];
  const bool quotient = st.used[NeedFtan] || st.used[NeedFAtan2] || st.used[NeedFtanh];
  st.out.Line();
  const std::string saves = R"(
        push    r8
        push    r9
        push    r10
        push    r12
        push    r13
        push    r14
        push    r15)";
  std::string text;
  if (odd) text += R"(
_Fodd:  ldi     xl,0xD0
        rjmp    _Fpot0
_Fod1:  ldi     xl,0x90
_Fpot0:)" + saves.substr(8) + R"(
        push    r22
        push    r23
        push    r24
        push    r25
        rjmp    _Fpot1)";
  text += "\n_Fpot:  ldi     xl,0x10" + saves + "\n_Fpot1:";
  // The tables may lie above 64 KB: read them through RAMPZ:Z, and give the caller its
  // RAMPZ back after the last read.
  if (rampz) text += R"( in      r0,RAMPZ
        push    r0
        out     RAMPZ,r21
       )";
  text += R"( mov     r10,xl)";
  EmitFloatFunctionText(st, text);
  EmitFloatTableRead(st, "", "xl");
  text = R"(
        sub     r10,xl
        @movw   r8,r30)";
  if (odd) text += R"(
        sbrc    r10,7
        rcall   _Fpow2)";
  text += R"(
        @movw   r12,r22
        @movw   r14,r24)";
  EmitFloatFunctionText(st, text);
  // Horner's rule from the first coefficient at Z, once for each polynomial: the second
  // works below the first's value, which waits on the stack (a loop of its own, so that
  // a walk of the stack depth sees each push once).
  auto horner = [&st](const std::string& loop) {
    EmitFloatFunctionText(st, R"(
        rcall   _Fpot9
        @movw   r22,r18
        @movw   r24,r20
)" + loop + R"(: rcall   _Fpotb
        rcall   _Fmul
        rcall   _Fpot9
        rcall   _Fadd
        sec
        adc     r10,r7
        brhc    )" + loop);
  };
  horner("_Fpot3");
  if (quotient) {
    EmitFloatTableRead(st, "", "xl");
    EmitFloatFunctionText(st, R"(
        sub     r10,xl
        sbrc    r10,4
        rjmp    _Fpot6
        @movw   r8,r30
        push    r22
        push    r23
        push    r24
        push    r25)");
    horner("_Fpot4");
    EmitFloatFunctionText(st, R"(
        pop     r21
        pop     r20
        pop     r19
        pop     r18
        rcall   _Fdiv)");
  }
  text = "\n_Fpot6:";
  if (rampz) text += R"( pop     r0
        out     RAMPZ,r0
       )";
  text += R"( rcall   _Fpotb)";
  if (odd) text += R"(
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
        rcall   _Fadd)";
  text += R"(
_Fpot8: pop     r15
        pop     r14
        pop     r13
        pop     r12
        pop     r10
        pop     r9
        pop     r8
        ret)";
  // _Fpi2: A = (pi/2 - B) - (A - pi/2's rest), pi/2 in two parts so that a difference
  // with it keeps its last bits (the inverse functions' pi/2 - 2 asin s, pi/2 +- atan v
  // and, with B = -pi/2, pi - atan v). What waits across each call is kept half in Z,
  // which the addition does not use, half on the stack.
  if (st.used[NeedFACos] || st.used[NeedFAtan2]) text += R"(
_Fpi2:  @movw   r30,r18
        push    r20
        push    r21
        ldi     r18,0x2E
        ldi     r19,0xBD
        ldi     r20,0x3B
        ldi     r21,0xB3
        rcall   _Fsub
        pop     r21
        pop     r20
        @movw   r18,r30
        @movw   r30,r22
        push    r24
        push    r25
        @movw   r22,r18
        @movw   r24,r20
        subi    r25,0x80
        ldi     r18,0xDB
        ldi     r19,0x0F
        ldi     r20,0xC9
        ldi     r21,0x3F
        rcall   _Fadd
        pop     r21
        pop     r20
        @movw   r18,r30
        rjmp    _Fsub)";
  EmitFloatFunctionText(st, text + R"(
_Fpotb: @movw   r18,r12
        @movw   r20,r14
        ret
_Fpot9: @movw   r30,r8)");
  // _Fpot9: the coefficient at r8:r9 into B, the pointer stepped past it: four table bytes
  // into r21, r20, r19, r18 (the biased exponent, then the sign and the top mantissa bits,
  // then the two lower mantissa bytes), turned into the packed float layout.
  EmitFloatTableRead(st, "", "r21");
  EmitFloatTableRead(st, "", "r20");
  EmitFloatTableRead(st, "", "r19");
  EmitFloatTableRead(st, "", "r18");
  EmitFloatFunctionText(st, R"(
        @movw   r8,r30
        lsl     r20
        ror     r21
        ror     r20
        ret)");
}

}  // namespace qbc
