#include "compiler/base/asm_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace qbc {
namespace {

TEST(AsmWriter, LinesEndInCrLfAndUseTheLayoutCells) {
  AsmWriter out;
  out.Label("L0001");
  out.Instr(Sep::kNarrow, "rjmp", "L0001");
  out.Instr("ret");
  out.Line();
  EXPECT_EQ(out.Str(), "L0001:\r\n\t\trjmp\tL0001\r\n\t\tret\r\n\r\n");
  EXPECT_EQ(out.LineCount(), 4u);
}

// Every instruction line of the generated code comes from these forms; the bytes of each
// are what the assembler and the recorded outputs see.
TEST(AsmWriter, InstructionFormsWriteTheirLeadAndGap) {
  struct Case {
    const char* label;
    Sep sep;
    const char* mnemonic;
    const char* operands;
    const char* line;
  } const cases[] = {
      {"", Sep::kWide, "ldi", "zl,0x01", "\t\tldi\t\tzl,0x01"},
      {"", Sep::kNarrow, "brne", "L0002", "\t\tbrne\tL0002"},
      {"", Sep::kWide, "ret", "", "\t\tret"},  // no gap without operands
      {"_Wms1", Sep::kWide, "ldi", "r21,0x10", "_Wms1:\tldi\t\tr21,0x10"},
      {"_Fmov", Sep::kNarrow, "push", "r22", "_Fmov:\tpush\tr22"},
      {"", Sep::kColumn, "ldi", "ZL,byte1(_Fsin*2)", "        ldi     ZL,byte1(_Fsin*2)"},
      {"", Sep::kColumn, "push", "yh", "        push    yh"},
      {"", Sep::kColumn, "ret", "", "        ret"},
      {"_Ffmt", Sep::kColumn, "ldi", "zl,byte1(_s1tmp)", "_Ffmt:  ldi     zl,byte1(_s1tmp)"},
      {"_Ffm40", Sep::kColumn, "ldi", "zl,byte1(_s1tmp)", "_Ffm40: ldi     zl,byte1(_s1tmp)"},
      // Past the column a label or mnemonic keeps one space before what follows.
      {"_Ffmtlong", Sep::kColumn, "ldi", "zl,0x01", "_Ffmtlong: ldi     zl,0x01"},
      {"", Sep::kColumn, ".db_long", "0x01", "        .db_long 0x01"},
  };
  for (const Case& c : cases) {
    AsmWriter out;
    out.Instr(c.label, c.sep, c.mnemonic, c.operands);
    EXPECT_EQ(out.Str(), std::string(c.line) + "\r\n") << c.mnemonic;
    if (*c.label == 0) {
      EXPECT_EQ(out.InstrText(c.sep, c.mnemonic, c.operands), c.line) << c.mnemonic;
    }
  }
  AsmWriter out;
  out.InstrAfter("_Flpm:  ", Sep::kNarrow, "lpm", "r21,Z+");
  out.MnemonicIndent = "  ";
  out.OperandSeparator = " ";
  out.Instr(Sep::kWide, "mov", "r25,r21");
  out.Instr("L1", Sep::kNarrow, "push", "r22");
  EXPECT_EQ(out.Str(), "_Flpm:  lpm\tr21,Z+\r\n  mov  r25,r21\r\nL1: push r22\r\n");
  // The space columns stay as they are when the TAB cells change.
  out.Clear();
  out.InstrOpen(Sep::kColumn, ".db");
  out.Put("0x01,0x02");
  out.Line();
  out.Instr("_Fpot", Sep::kColumn, "push", "r10");
  EXPECT_EQ(out.Str(), "        .db     0x01,0x02\r\n_Fpot:  push    r10\r\n");
}

// An instruction line goes straight onto the text; its pieces may be views of that text
// itself, which must be read before the text moves to grow.
TEST(AsmWriter, PiecesTakenFromTheWrittenTextAreWrittenWhole) {
  AsmWriter out;
  out.Line("L1:");
  out.Line("ldi zl,0x01");
  std::string want = "L1:\r\nldi zl,0x01\r\n";
  for (int i = 0; i < 300; ++i) {
    const std::string_view text = out.Str();
    if (i % 2 == 0) {
      out.Instr(Sep::kWide, text.substr(5, 3), text.substr(9, 7));
      want += "\t\tldi\t\tzl,0x01\r\n";
    } else {
      out.InstrAfter(text.substr(0, 3), Sep::kColumn, text.substr(5, 3), text.substr(9, 7));
      want += "L1:ldi     zl,0x01\r\n";
    }
  }
  EXPECT_EQ(out.Str(), want);
  EXPECT_EQ(out.LineCount(), 302u);
}

// Pieces replaced at once: text that grows, shrinks, or both by turns, is rewritten where
// it lies; the lines kept keep their anchors and source marks.
TEST(AsmWriter, ReplacedPiecesMoveTheLinesAroundThem) {
  struct Cut {
    int line;   // the first line replaced
    int count;  // how many (0: put in before it)
    const char* text;
  };
  struct Case {
    const char* name;
    std::vector<Cut> cuts;
  } const cases[] = {
      {"shrinking", {{1, 2, "a\r\n"}, {5, 1, ""}, {9, 2, "b\r\n"}}},
      {"growing", {{0, 0, "x\r\ny\r\n"}, {3, 1, "a longer line than before\r\n"}, {12, 0, "end\r\n"}}},
      {"grow, shrink, grow",
       {{1, 1, "first long line\r\nsecond long line\r\nthird\r\n"}, {4, 4, "s\r\n"}, {9, 1, "p\r\nq\r\n"}}},
      {"shrink, then grow", {{0, 4, ""}, {6, 1, "1\r\n2\r\n3\r\n4\r\n5 and more of it\r\n"}}},
      {"side by side", {{2, 1, "two lines\r\nin its place\r\n"}, {3, 1, ""}, {4, 0, "z\r\n"}, {4, 2, "w\r\n"}}},
      {"one byte less each", {{1, 1, "line1\r\n"}, {2, 1, "line2\r\n"}, {3, 1, "line3\r\n"}}},
  };
  constexpr int kLines = 12;
  auto name = [](int i) { return std::string("line") + static_cast<char>('0' + i / 10) + static_cast<char>('0' + i % 10); };
  for (const Case& c : cases) {
    AsmWriter out;
    std::vector<std::size_t> anchors;
    for (int i = 0; i < kLines; ++i) {
      anchors.push_back(out.Anchor());
      out.MarkSource("a.bas", i);
      out.Line(name(i));
    }
    std::vector<AsmWriter::Piece> pieces;
    std::string want;
    std::size_t wantLines = kLines;
    std::vector<bool> kept(kLines, true);
    int next = 0;
    for (const Cut& cut : c.cuts) {
      for (; next < cut.line; ++next) want += name(next) + "\r\n";
      want += cut.text;
      pieces.push_back({static_cast<std::size_t>(8 * cut.line), static_cast<std::size_t>(8 * cut.count), cut.text});
      for (int i = cut.line; i < cut.line + cut.count; ++i) kept[static_cast<std::size_t>(i)] = false;
      next = cut.line + cut.count;
      wantLines += static_cast<std::size_t>(std::count(cut.text, cut.text + std::strlen(cut.text), '\n'));
      wantLines -= static_cast<std::size_t>(cut.count);
    }
    for (; next < kLines; ++next) want += name(next) + "\r\n";
    out.Replace(pieces);
    EXPECT_EQ(out.Str(), want) << c.name;
    EXPECT_EQ(out.LineCount(), wantLines) << c.name;
    for (int i = 0; i < kLines; ++i) {
      if (!kept[static_cast<std::size_t>(i)]) continue;
      const std::size_t at = out.AnchorPosition(anchors[static_cast<std::size_t>(i)]);
      EXPECT_EQ(out.Str().substr(at, 6), name(i)) << c.name << ": the anchor of line " << i;
      const std::size_t line = out.Str().find(name(i));
      ASSERT_NE(line, std::string::npos) << c.name;
      const auto place = out.SourceAt(line);
      ASSERT_TRUE(place.has_value()) << c.name;
      EXPECT_EQ(place->lineNumber, i) << c.name << ": the mark of line " << i;
    }
  }
}

TEST(AsmWriter, TextBlockExpandsTabEscapesAndKeepsInnerEmptyLines) {
  AsmWriter out;
  out.Text(R"(
;////// 8x8 unsigned multiplay ////////////
Mpy8u:\tpush\tzh

\t\tret)");
  EXPECT_EQ(out.Str(), ";////// 8x8 unsigned multiplay ////////////\r\nMpy8u:\tpush\tzh\r\n\r\n\t\tret\r\n");
}

}  // namespace
}  // namespace qbc
