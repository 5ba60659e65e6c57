// The copy of a register pair, decided as it is written: one movw where the device has
// it, else two byte moves, in the layout of the routine that writes it.
#include "compiler/base/pair_move.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/compiler_fixture.h"

namespace qbc {
namespace {

TEST(PairMove, OneMovwOrTwoMovesInEachLayout) {
  struct Case {
    bool movw;
    const char* lead;
    Sep sep;
    const char* to;
    const char* from;
    const char* text;
  };
  const Case cases[] = {
      {true, "\t\t", Sep::kWide, "r24", "zl", "\t\tmovw\tr24,zl\r\n"},
      {false, "\t\t", Sep::kWide, "r24", "zl", "\t\tmov\t\tr24,zl\r\n\t\tmov\t\tr25,zh\r\n"},
      {false, "Di16u:\t", Sep::kNarrow, "r22", "r18", "Di16u:\tmov\t\tr22,r18\r\n\t\tmov\t\tr23,r19\r\n"},
      {true, "        ", Sep::kColumn, "r30", "r20", "        movw    r30,r20\r\n"},
      {false, "_Fst14: ", Sep::kColumn, "zl", "xl", "_Fst14: mov     zl,xl\r\n        mov     zh,xh\r\n"},
      {false, "        ", Sep::kColumn, "YL", "r8", "        mov     YL,r8\r\n        mov     YH,r9\r\n"},
  };
  for (const Case& c : cases) {
    test::CompilerFixture f;
    f.st.dev.MovwInstruction = c.movw;
    MovePair(f.st, c.lead, c.sep, c.to, c.from);
    EXPECT_EQ(f.st.out.Str(), c.text) << c.to << "," << c.from;
  }
}

TEST(PairMove, NoPairIsRefused) {
  for (const char* low : {"r25", "zh", "r31", "r", "r2x", "x"}) {
    test::CompilerFixture f;
    EXPECT_THROW(MovePair(f.st, "\t\t", Sep::kWide, low, "r0"), std::logic_error) << low;
  }
}

// Two moves in place of a movw after a skip would leave the second to run whichever way
// the skip went: refused where the chip has no movw; one movw is skipped whole.
TEST(PairMove, AfterASkipOnlyWhereItIsOneInstruction) {
  for (const char* skip : {"\t\tsbrc\tr24,7\r\n", "lbl:\tcpse\tr1,r2\r\n", "        sbis    PINB,1\r\n"}) {
    for (bool movw : {true, false}) {
      test::CompilerFixture f;
      f.st.dev.MovwInstruction = movw;
      f.st.out.Put(skip);
      if (movw) {
        EXPECT_NO_THROW(MovePair(f.st, "\t\t", Sep::kWide, "r24", "r22")) << skip;
      } else {
        EXPECT_THROW(MovePair(f.st, "\t\t", Sep::kWide, "r24", "r22"), std::logic_error) << skip;
      }
    }
  }
  test::CompilerFixture f;
  f.st.out.Put("\t\tsbrc\tr24,7\r\n\t\tinc\tr1\r\n");
  EXPECT_NO_THROW(MovePair(f.st, "\t\t", Sep::kWide, "r24", "r22"));
}

TEST(PairMoveText, MarkedLinesAreMovesTheRestAsText) {
  const char* block = R"(
Div32:\t@movw\tr20,zl
\t\tclr\t\tr25

_Fpw1:  @movw   r30,r24
        ret
)";
  test::CompilerFixture with;
  with.st.dev.MovwInstruction = true;
  PairMoveText(with.st, block);
  EXPECT_EQ(with.st.out.Str(), "Div32:\tmovw\tr20,zl\r\n\t\tclr\t\tr25\r\n\r\n_Fpw1:  movw    r30,r24\r\n        ret\r\n");
  test::CompilerFixture without;
  PairMoveText(without.st, block);
  EXPECT_EQ(without.st.out.Str(),
            "Div32:\tmov\t\tr20,zl\r\n\t\tmov\t\tr21,zh\r\n\t\tclr\t\tr25\r\n\r\n"
            "_Fpw1:  mov     r30,r24\r\n        mov     r31,r25\r\n        ret\r\n");
  // a block without a pair move is written as Text writes it
  test::CompilerFixture plain, text;
  PairMoveText(plain.st, "\nA:\\tnop\n\n\\t\\tret\n");
  text.st.out.Text("\nA:\\tnop\n\n\\t\\tret\n");
  EXPECT_EQ(plain.st.out.Str(), text.st.out.Str());
}

}  // namespace
}  // namespace qbc
