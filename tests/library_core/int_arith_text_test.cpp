// Exact text of the integer multiply and divide routines, and their assembly on devices
// with and without the hardware multiplier.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compiler/library/core/int_divide.h"
#include "compiler/library/core/int_multiply.h"
#include "tests/library_core/routine_fixture.h"
#include "tests/support/sim_runner.h"

namespace qbc {
namespace {

using test::bench::Count;
using test::bench::Lines;

// Pairs an emitter with the hardware-multiplier setting it is run with and the header line
// expected as the second line of its text.
struct HeaderCase {
  std::function<void(CompilerState&)> emit;
  bool megaCore;
  std::string header;
};

TEST(IntArithText, EveryRoutineBeginsWithAnEmptyLineAndItsHeader) {
  // Only Mp16u, Mp16s and Mul32 have hardware-multiplier cases here, since Mpy8u on the multiplier
  // writes no header at all (see the next test). Both 16-bit emitters expect the same hardware
  // header.
  const std::vector<HeaderCase> cases = {
      {EmitMpy8uRoutine, false, ";////// 8x8 unsigned multiplay ////////////"},
      {EmitDiv8uRoutine, false, ";////// 8/8 unsigned division /////////////"},
      {EmitMp16uRoutine, false, ";////// 16x16 unsigned multiplay //////////"},
      {EmitDi16uRoutine, false, ";////// 16/16 unsigned division ///////////"},
      {EmitMp16sRoutine, false, ";////// 16x16 signed multiplay ////////////"},
      {EmitDi16sRoutine, false, ";////// 16/16 signed division /////////////"},
      {EmitMul32Routine, false, ";////// 32x32 signed multiplay ////////////"},
      {EmitDiv32Routine, false, ";////// 32/32 signed division /////////////"},
      {EmitMp16uRoutine, true, ";////// 16x16 hardware multiplay /////////"},
      {EmitMp16sRoutine, true, ";////// 16x16 hardware multiplay /////////"},
      {EmitMul32Routine, true, ";////// 32x32 hardware multiplay /////////"},
  };
  // test::EmittedText runs the emitter with the multiplier flag, and Lines splits the result, so
  // index 0 is the line before the header.
  for (const auto& c : cases) {
    auto lines = Lines(test::EmittedText(c.emit, c.megaCore));
    // Three lines means the empty line, the header and at least one code line. ASSERT rather than
    // EXPECT keeps lines[0] and lines[1] in range, but it also stops the whole loop at the first
    // short case.
    ASSERT_GE(lines.size(), 3u) << c.header;
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], c.header);
    // The length check pins the trailing run of slashes. Hardware headers are 42 characters long
    // and all others 43, so a header padded to the wrong width fails even when its words are
    // right.
    EXPECT_EQ(lines[1].size(), c.header.find("hardware") != std::string::npos ? 42u : 43u);
  }
}

// The whole routine is compared exactly: mul leaves the 16-bit product of zl and r24 in r1:r0, and
// movw copies that pair into zl:zh before the return.
TEST(IntArithText, Mpy8uOnTheHardwareMultiplierIsThreeLinesWithoutHeader) {
  EXPECT_EQ(test::EmittedText(EmitMpy8uRoutine, true), "Mpy8u:\tmul\t\tzl,r24\r\n\t\tmovw\tzl,r0\r\n\t\tret\r\n");
}

// The whole text is compared, so any change to the blank padding, the label column or the
// capitalised Sub and Com mnemonics shows up here. This routine uses spaces where the others use
// tabs.
TEST(IntArithText, Div8uIsWholeBlankPaddedLinesWithMixedCaseMnemonics) {
  EXPECT_EQ(test::EmittedText(EmitDiv8uRoutine, false),
            "\r\n"
            ";////// 8/8 unsigned division /////////////\r\n"
            "Div8u:  Sub     r22,r22\r\n"
            "        ldi     r23,0x04\r\n"
            "        rol     r24\r\n"
            "Div80:  rol     r22\r\n"
            "        cp      r22,zl\r\n"
            "        brcs    Div81\r\n"
            "        Sub     r22,zl\r\n"
            "Div81:  rol     r24\r\n"
            "        rol     r22\r\n"
            "        cp      r22,zl\r\n"
            "        brcs    Div82\r\n"
            "        Sub     r22,zl\r\n"
            "Div82:  rol     r24\r\n"
            "        dec     r23\r\n"
            "        brne    Div80\r\n"
            "        Com     r24\r\n"
            "        mov     zl,r24\r\n"
            "        ret\r\n");
}

TEST(IntArithText, KeyLinesKeepTheirSeparators) {
  // Each needle is wrapped in the line breaks on both sides, so it matches only a complete line
  // with exactly these tabs, not a prefix of a longer line.
  const std::string di16s = test::EmittedText(EmitDi16sRoutine, false);
  for (const char* line : {"\r\nDi16s:\tmov\t\tr21,r25\r\n", "\r\nd16s1:\tsbrs\tzh,0x07\r\n", "\r\n\t\tsbci\tzh,0xff\r\n",
                           "\r\nd16s2:\trcall\tDi16u\r\n", "\r\n\t\tsbrs\tr21,0x07\r\n"})
    EXPECT_NE(di16s.find(line), std::string::npos) << line;
  const std::string div32 = test::EmittedText(EmitDiv32Routine, false);
  for (const char* line : {"\r\n\t\tsbci\tr19,0xff\r\n", "\r\nd32b0:\tldi\t\tr26,0x20\r\n", "\r\nd32s8:\tsbrs\tr7,0x07\r\n"})
    EXPECT_NE(div32.find(line), std::string::npos) << line;
  // Without movw a register pair moves as two byte moves, with it as one line.
  EXPECT_NE(div32.find("Div32:\tmov\t\tr20,zl\r\n\t\tmov\t\tr21,zh\r\n"), std::string::npos);
  // The state is built by hand rather than through EmittedText so that MovwInstruction can be set.
  // The flag is set after ResetCompilerGlobals, the same order the later test repeats after each
  // reset.
  CompilerState st;
  st.ResetCompilerGlobals();
  st.dev.MovwInstruction = true;
  EmitDiv32Routine(st);
  // With movw, each register pair moves in a single line, so Div32's entry copies two pairs in two
  // lines.
  EXPECT_NE(st.out.Str().find("Div32:\tmovw\tr20,zl\r\n\t\tmovw\tr22,r18\r\n"), std::string::npos);
  // The carry of the second position-1 sum goes into r23, right after it.
  const std::string mul32 = test::EmittedText(EmitMul32Routine, true);
  EXPECT_NE(mul32.find("\t\tmul\t\tzh,r24\r\n\t\tadd\t\tr21,r0\r\n\t\tadc\t\tr22,r1\r\n\t\tadc\t\tr23,r23\r\n"), std::string::npos);
  // The product is handed back by moving r21:r20 into zl:zh and r23:r22 into r19:r18 just before
  // ret.
  EXPECT_NE(mul32.find("\r\n\t\tmovw\tzl,r20\r\n\t\tmovw\tr18,r22\r\n\t\tret\r\n"), std::string::npos);
}

// On the multiplier, both 16-bit emitters write the routine labelled Mp16u, and it appears only
// once per compilation. No Mp16s text appears at all, not even as a call.
TEST(IntArithText, WithTheMultiplierTheRoutineLabelledMp16uIsWrittenOncePerCompilation) {
  CompilerState st;
  st.ResetCompilerGlobals();
  st.dev.HardwareMultiplier = true;
  EmitMp16uRoutine(st);
  EmitMp16sRoutine(st);
  EXPECT_EQ(Count(st.out.Str(), "Mp16u:"), 1u);
  EXPECT_EQ(Count(st.out.Str(), "Mp16s"), 0u);
  // The reset starts a new compilation, so the once-per-compilation record no longer stops the
  // routine. The output buffer is cleared on its own, so the count covers only the second
  // compilation's text.
  st.ResetCompilerGlobals();
  st.dev.HardwareMultiplier = true;
  st.out.Clear();
  EmitMp16sRoutine(st);
  EXPECT_EQ(Count(st.out.Str(), "Mp16u:"), 1u) << "the next compilation writes it again";
}

// Every routine in one program, as the link step writes them, assembles on a device with
// the hardware multiplier forms and on one with the shift forms.
TEST(IntArithText, AllRoutinesAssembleTogether) {
  // The same eight emitters run on one state, once without the multiplier and once with it, in the
  // order the link step writes them.
  for (bool megaCore : {false, true}) {
    CompilerState st;
    st.ResetCompilerGlobals();
    st.dev.HardwareMultiplier = megaCore;
    EmitMpy8uRoutine(st);
    EmitDiv8uRoutine(st);
    EmitMp16uRoutine(st);
    EmitDi16uRoutine(st);
    EmitMp16sRoutine(st);
    EmitDi16sRoutine(st);
    EmitMul32Routine(st);
    EmitDiv32Routine(st);
    // The definitions include is prepended so that the assembler knows the device's register
    // names. m8 goes with the multiplier run and m88 with the shift-form run.
    std::string program = std::string(".include \"") + (megaCore ? "m8" : "m88") + "def.inc\"\n" + st.out.Str();
    auto result = test::AssembleAsm(program);
    EXPECT_TRUE(result.ok) << (megaCore ? "m8" : "m88") << "\n" << result.output;
    // Counting with the colon counts only label definitions. In the shift forms, the two 16-bit
    // multiply routines must each be defined exactly once in the combined program.
    if (!megaCore) {
      EXPECT_EQ(Count(st.out.Str(), "Mp16u:"), 1u);
      EXPECT_EQ(Count(st.out.Str(), "Mp16s:"), 1u);
    }
  }
}

}  // namespace
}  // namespace qbc
