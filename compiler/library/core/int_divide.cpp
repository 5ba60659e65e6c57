#include "compiler/library/core/int_divide.h"

#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "compiler/base/flags/arith_flags.h"
#include "compiler/base/pair_move.h"
#include "compiler/codegen/asm_reading/asm_view.h"
#include "compiler/codegen/division/reciprocal_division.h"

namespace qbc {

void EmitDiv8uRoutine(CompilerState& st) {
  // Whole blank-padded lines. Eight passes, two to a round of the loop; the quotient bits
  // enter r24 inverted (the carry of the compare) and are complemented at the end. The
  // first rol moves the dividend's top bit out; the 0 it puts in leaves with the last.
  st.out.Line();
  st.out.Text(R"(
;////// 8/8 unsigned division /////////////
Div8u:  Sub     r22,r22
        ldi     r23,0x04
        rol     r24
Div80:  rol     r22
        cp      r22,zl
        brcs    Div81
        Sub     r22,zl
Div81:  rol     r24
        rol     r22
        cp      r22,zl
        brcs    Div82
        Sub     r22,zl
Div82:  rol     r24
        dec     r23
        brne    Div80
        Com     r24
        mov     zl,r24
        ret)");
}

void EmitDi16uRoutine(CompilerState& st) {
  // The quotient takes shape where the dividend shifts out (zh:zl), a bit per pass, the
  // remainder as wide as the divisor: a divisor of one byte takes 16 passes with a
  // one-byte remainder (whose ninth bit, in the carry, always means it is above the
  // divisor), one of two bytes 8 passes, the remainder starting as the dividend's high
  // byte (which is below it). A divisor of 0 gives 0xFFFF with the dividend as remainder.
  st.out.Line();
  PairMoveText(st, R"(
;////// 16/16 unsigned division ///////////
Di16u:\t@movw\tr22,zl
\t\t@movw\tzl,r24
\t\tclr\t\tr25
\t\ttst\t\tr23
\t\tbrne\td16u4
\t\ttst\t\tr22
\t\tbreq\td16u6
\t\tclr\t\tr24
\t\tldi\t\tr20,0x10
d16u1:\tlsl\t\tzl
\t\trol\t\tzh
\t\trol\t\tr24
\t\tbrcs\td16u2
\t\tcp\t\tr24,r22
\t\tbrcs\td16u3
d16u2:\tsub\t\tr24,r22
\t\tinc\t\tzl
d16u3:\tdec\t\tr20
\t\tbrne\td16u1
\t\tret
d16u4:\tmov\t\tr24,zh
\t\tclr\t\tzh
\t\tldi\t\tr20,0x08
d16u5:\tlsl\t\tzl
\t\trol\t\tr24
\t\trol\t\tr25
\t\tbrcs\td16u7
\t\tcp\t\tr24,r22
\t\tcpc\t\tr25,r23
\t\tbrcs\td16u8
d16u7:\tsub\t\tr24,r22
\t\tsbc\t\tr25,r23
\t\tinc\t\tzl
d16u8:\tdec\t\tr20
\t\tbrne\td16u5
\t\tret
d16u6:\t@movw\tr24,zl
\t\tser\t\tzl
\t\tser\t\tzh
\t\tret)");
}

void EmitDi16sRoutine(CompilerState& st) {
  // Di16u on the magnitudes; bit 7 of r21 (sign of dividend xor sign of divisor) decides
  // whether the quotient is negated. A negation: the high byte complemented, the low one
  // negated, and the high byte given back the 1 the low one's borrow took.
  st.out.Line();
  st.out.Text(R"(
;////// 16/16 signed division /////////////
Di16s:\tmov\t\tr21,r25
\t\teor\t\tr21,zh
\t\tsbrs\tr25,0x07
\t\trjmp\td16s1
\t\tcom\t\tr25
\t\tneg\t\tr24
\t\tsbci\tr25,0xff
d16s1:\tsbrs\tzh,0x07
\t\trjmp\td16s2
\t\tcom\t\tzh
\t\tneg\t\tzl
\t\tsbci\tzh,0xff
d16s2:\trcall\tDi16u
\t\tsbrs\tr21,0x07
\t\tret
\t\tcom\t\tzh
\t\tneg\t\tzl
\t\tsbci\tzh,0xff
\t\tret)");
}

void EmitDiv32Routine(CompilerState& st) {
  // Di16s's pattern on four bytes: divisor to r23:r22:r21:r20, dividend to r19:r18:zh:zl,
  // the quotient's sign in bit 7 of r7, the passes counted in r26. The remainder is as wide
  // as the divisor: one of one byte takes 32 passes with a one-byte remainder (its ninth
  // bit, in the carry, means it is above the divisor); a longer one starts with the
  // remainder holding the dividend's bytes above the divisor's low byte, which are below
  // it, and takes 8 passes for each byte left (the remainder, below 2^31, never passes 32
  // bits). A divisor of 0 gives all ones (then -1 or 1 by the sign) with |dividend| as
  // remainder.
  st.out.Line();
  PairMoveText(st, R"(
;////// 32/32 signed division /////////////
Div32:\t@movw\tr20,zl
\t\t@movw\tr22,r18
\t\t@movw\tzl,r24
\t\t@movw\tr18,r16
\t\tmov\t\tr7,r19
\t\teor\t\tr7,r23
\t\tsbrs\tr19,0x07
\t\trjmp\td32s1
\t\tcom\t\tr19
\t\tcom\t\tr18
\t\tcom\t\tzh
\t\tneg\t\tzl
\t\tsbci\tzh,0xff
\t\tsbci\tr18,0xff
\t\tsbci\tr19,0xff
d32s1:\tsbrs\tr23,0x07
\t\trjmp\td32s2
\t\tcom\t\tr23
\t\tcom\t\tr22
\t\tcom\t\tr21
\t\tneg\t\tr20
\t\tsbci\tr21,0xff
\t\tsbci\tr22,0xff
\t\tsbci\tr23,0xff
d32s2:\tclr\t\tr24
\t\tclr\t\tr25
\t\t@movw\tr16,r24
\t\ttst\t\tr23
\t\tbrne\td32s5
\t\ttst\t\tr22
\t\tbrne\td32s4
\t\ttst\t\tr21
\t\tbrne\td32s3
\t\ttst\t\tr20
\t\tbrne\td32b0
\t\t@movw\tr24,zl
\t\t@movw\tr16,r18
\t\tser\t\tzl
\t\tser\t\tzh
\t\tser\t\tr18
\t\tser\t\tr19
\t\trjmp\td32s8
d32b0:\tldi\t\tr26,0x20
d32b1:\tlsl\t\tzl
\t\trol\t\tzh
\t\trol\t\tr18
\t\trol\t\tr19
\t\trol\t\tr24
\t\tbrcs\td32b2
\t\tcp\t\tr24,r20
\t\tbrcs\td32b3
d32b2:\tsub\t\tr24,r20
\t\tinc\t\tzl
d32b3:\tdec\t\tr26
\t\tbrne\td32b1
\t\trjmp\td32s8
d32s3:\tmov\t\tr24,r19
\t\tmov\t\tr19,r18
\t\tmov\t\tr18,zh
\t\tmov\t\tzh,zl
\t\tclr\t\tzl
\t\tldi\t\tr26,0x18
\t\trjmp\td32s6
d32s4:\t@movw\tr24,r18
\t\t@movw\tr18,zl
\t\tclr\t\tzh
\t\tclr\t\tzl
\t\tldi\t\tr26,0x10
\t\trjmp\td32s6
d32s5:\tmov\t\tr24,zh
\t\tmov\t\tr25,r18
\t\tmov\t\tr16,r19
\t\tmov\t\tr19,zl
\t\tclr\t\tr18
\t\tclr\t\tzh
\t\tclr\t\tzl
\t\tldi\t\tr26,0x08
d32s6:\tlsl\t\tzl
\t\trol\t\tzh
\t\trol\t\tr18
\t\trol\t\tr19
\t\trol\t\tr24
\t\trol\t\tr25
\t\trol\t\tr16
\t\trol\t\tr17
\t\tcp\t\tr24,r20
\t\tcpc\t\tr25,r21
\t\tcpc\t\tr16,r22
\t\tcpc\t\tr17,r23
\t\tbrcs\td32s7
\t\tsub\t\tr24,r20
\t\tsbc\t\tr25,r21
\t\tsbc\t\tr16,r22
\t\tsbc\t\tr17,r23
\t\tinc\t\tzl
d32s7:\tdec\t\tr26
\t\tbrne\td32s6
d32s8:\tsbrs\tr7,0x07
\t\tret
\t\tcom\t\tr19
\t\tcom\t\tr18
\t\tcom\t\tzh
\t\tneg\t\tzl
\t\tsbci\tzh,0xff
\t\tsbci\tr18,0xff
\t\tsbci\tr19,0xff
\t\tret)");
}

namespace {

// The flash words of a routine's text.
int RoutineWords(CompilerState& st, void (*emit)(CompilerState&)) {
  AsmWriter kept = std::move(st.out);
  st.out = kept.Blank();
  emit(st);
  const std::string text = st.out.Str();
  st.out = std::move(kept);
  const AsmView view(text, {});
  int words = 0;
  for (std::size_t i = 0; i < view.Size(); ++i) {
    const std::string_view code = view.At(i).code;
    words += InstructionWords(code.substr(0, code.find_first_of(" \t")));
  }
  return words;
}

// What the division routines of `types` would add: the routines the program does not link.
int DivisionRoutineWords(CompilerState& st, const std::vector<std::uint8_t>& types) {
  struct Routine {
    UsedFlag flag;
    void (*emit)(CompilerState&);
  };
  std::set<std::pair<int, void (*)(CompilerState&)>> needed;
  auto need = [&](Routine r) {
    if (!st.used[r.flag]) needed.insert({static_cast<int>(r.flag), r.emit});
  };
  for (const std::uint8_t type : types) {
    if (type == kTypeByte) need({NeedDiv8u, EmitDiv8uRoutine});
    if (type == kTypeWord || type == kTypeInteger) {
      if (!st.used[NeedDiv16s]) need({NeedDiv16u, EmitDi16uRoutine});
    }
    if (type == kTypeInteger) need({NeedDiv16s, EmitDi16sRoutine});
    if (type == kTypeLong) need({NeedDiv32, EmitDiv32Routine});
  }
  int words = 0;
  for (const auto& [flag, emit] : needed) words += RoutineWords(st, emit);
  return words;
}

}  // namespace

void EmitSharedDivisionRoutines(CompilerState& st) {
  ShareConstantDivisions(st, [&](const std::vector<std::uint8_t>& types) { return DivisionRoutineWords(st, types); });
}

}  // namespace qbc
