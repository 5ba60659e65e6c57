// The accessory windows as the environment opens them: F9 and F11 show the one terminal
// and calculator, F4 runs the LCD designer and puts its line into the active editor.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "ide/app/commands/document_manager.h"
#include "ide/app/commands/tool_launcher.h"
#include "ide/app/windows/frm_doc.h"
#include "tests/ide/support/env_fixture.h"
#include "tests/tools/support/tool_test_support.h"
#include "tools/calc/ui/frm_calc.h"
#include "tools/lcd/ui/frm_lcd.h"
#include "tools/lcd/ui/lcd_picture.h"
#include "tools/terminal/ui/frm_terminal.h"

namespace qbc::test {
namespace {

// Presses the menu key; the key must be the one the Tools entry carries.
void PressToolKey(FrmMain& w, const char* action, Qt::Key key) {
  QAction* a = w.findChild<QAction*>(QLatin1String(action));
  ASSERT_NE(a, nullptr) << action;
  ASSERT_EQ(a->shortcut(), QKeySequence(key)) << action;
  a->trigger();
}

template <typename T>
int VisibleWindows() {
  int count = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<T*>(w) && w->isVisible()) ++count;
  }
  return count;
}

TEST_F(EnvTest, F9AndF11ShowOneTerminalAndOneCalculatorHoweverOftenPressed) {
  FrmMain& w = Start();
  PressToolKey(w, "mnuTools_Terminal", Qt::Key_F9);
  PressToolKey(w, "mnuTools_Terminal", Qt::Key_F9);
  PressToolKey(w, "mnuTools_Calc", Qt::Key_F11);
  PressToolKey(w, "mnuTools_Calc", Qt::Key_F11);
  EXPECT_EQ(VisibleWindows<frmTerminal>(), 1);
  EXPECT_EQ(VisibleWindows<frmCalc>(), 1);
  EXPECT_EQ(w.Tools().Terminal()->objectName(), "frmTerminal");
  EXPECT_EQ(w.Tools().Calc()->objectName(), "frmCalc");
  EXPECT_EQ(w.Tools().Terminal()->parentWidget(), nullptr);  // no owner

  // The button bar's Ter and Calc buttons show the same windows.
  w.ButtonPressed(14);
  w.ButtonPressed(15);
  EXPECT_EQ(VisibleWindows<frmTerminal>(), 1);
  EXPECT_EQ(VisibleWindows<frmCalc>(), 1);

  // Closed and asked for again, the same windows come back.
  QWidget* terminal = w.Tools().Terminal();
  terminal->close();
  PressToolKey(w, "mnuTools_Terminal", Qt::Key_F9);
  EXPECT_EQ(w.Tools().Terminal(), terminal);
  EXPECT_TRUE(terminal->isVisible());
}

// Runs F4 and acts on the designer once it shows.
void DesignWithF4(FrmMain& w, std::function<void(frmLCD&)> act) {
  ActWhenShown<frmLCD>(std::move(act));
  PressToolKey(w, "mnuTools_LCD", Qt::Key_F4);
}

void SetTopLeftDotAndGenerate(frmLCD& lcd) {
  auto* grid = lcd.findChild<LcdPicture*>("picCH");
  QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(5 * grid->Scale(), 5 * grid->Scale()));
  lcd.findChild<QPushButton*>("cmdOK")->click();
}

// The line goes in as a line of its own, with the document's line end: what stood after
// the caret goes on on the next line (it was glued to the end of the inserted line).
TEST_F(EnvTest, F4InsertsTheDesignedCharacterAtTheCaretAndMarksTheDocumentChanged) {
  FrmMain& w = Start();
  FrmDoc* doc = w.Documents().ActiveDoc();
  ASSERT_NE(doc, nullptr);
  const QByteArray line = "DefLcdChar 0, &h10, &h00, &h00, &h00, &h00, &h00, &h00, &h00";
  for (const QByteArray& eol : {QByteArray("\n"), QByteArray("\r\n")}) {
    SCOPED_TRACE(eol == "\n" ? "LF" : "CR LF");
    doc->SetBytes("A" + eol + "B" + eol);
    doc->rt()->setCursorPosition(1, 0);
    doc->SetChanged(false);

    DesignWithF4(w, [](frmLCD& lcd) { lcd.findChild<QPushButton*>("cmdCC")->click(); });
    EXPECT_EQ(doc->Bytes(), "A" + eol + "B" + eol);
    EXPECT_FALSE(doc->Changed());

    DesignWithF4(w, SetTopLeftDotAndGenerate);
    EXPECT_EQ(doc->Bytes(), "A" + eol + line + eol + "B" + eol);
    EXPECT_TRUE(doc->Changed());

    // The button bar's designer button does the same, replacing a selection.
    doc->rt()->setSelection(0, 0, 0, 1);
    ActWhenShown<frmLCD>(SetTopLeftDotAndGenerate);
    w.ButtonPressed(13);
    EXPECT_EQ(doc->Bytes(), line + eol + eol + line + eol + "B" + eol);
  }
}

// Where the designer's line goes for a caret or a selection, with LF, CR LF and CR line ends:
// the document after Generate, and after one Undo the document as it was.
struct Placement {
  const char* what;
  QByteArray text;  // "|" stands for the line end
  int fromLine, fromIndex, toLine, toIndex;
  QByteArray expected;  // "D" stands for the designer's line
};

template <std::size_t N>
void ExpectPlacements(FrmMain& w, const Placement (&cases)[N], const char* shotCase,
                      const std::function<void()>& shoot) {
  FrmDoc* doc = w.Documents().ActiveDoc();
  ASSERT_NE(doc, nullptr);
  const QByteArray def = "DefLcdChar 0, &h10, &h00, &h00, &h00, &h00, &h00, &h00, &h00";
  for (const QByteArray& eol : {QByteArray("\n"), QByteArray("\r\n"), QByteArray("\r")}) {
    for (const Placement& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (eol == "\n" ? ", LF" : eol == "\r" ? ", CR" : ", CR LF"));
      QByteArray text = c.text;
      text.replace('|', eol);
      QByteArray expected = c.expected;
      expected.replace('|', eol).replace("D", def);
      doc->SetBytes(text);
      doc->rt()->setSelection(c.fromLine, c.fromIndex, c.toLine, c.toIndex);
      ActWhenShown<frmLCD>(SetTopLeftDotAndGenerate);
      w.ButtonPressed(13);
      EXPECT_EQ(doc->Bytes(), expected);
      if (std::string_view(c.what) == shotCase && eol == "\r\n") shoot();
      doc->rt()->undo();
      EXPECT_EQ(doc->Bytes(), text);
    }
  }
}

// Wherever the caret is, the line stands on a line of its own, one undo step: after the
// caret's line when the caret is at its end (it was glued on, "count = 1DefLcdChar 0, ...",
// and at the end of a comment line it became part of the comment), before it when the
// caret stands inside it; a selection after text on its line is replaced by a line of
// its own.
TEST_F(EnvTest, F4PutsTheLineOnALineOfItsOwn) {
  const Placement cases[] = {
      {"caret at the end of a statement", "count = 1|Print count|", 0, 9, 0, 9, "count = 1|D|Print count|"},
      {"caret at the end of a comment", "' the count|", 0, 11, 0, 11, "' the count|D|"},
      {"caret at the end of the last line", "a|count = 1", 1, 9, 1, 9, "a|count = 1|D"},
      {"caret inside a line", "count = 1|", 0, 3, 0, 3, "D|count = 1|"},
      {"caret at the start of a line", "a|b|", 1, 0, 1, 0, "a|D|b|"},
      {"selection to the end of a line", "a = 1 : b = 2|", 0, 8, 0, 13, "a = 1 : |D|"},
      {"selection inside a line", "x = 1 ' old|", 0, 4, 0, 5, "x = |D| ' old|"},
  };
  FrmMain& w = Start();
  ExpectPlacements(w, cases, "caret at the end of a statement", [&] { Screenshot(&w, QStringLiteral("lcd-own-line")); });
}

// The line goes where it is read as code. Inside a block comment ("'(" to ")'", over lines)
// it was lost in the comment: it goes before the comment's first line, and a selection
// there is kept. After a line whose code ends with "," (a list going on on the next line)
// it became part of the list: it goes before the list's first line. Among the assembler
// lines of a "$asm" block it became an assembler error: it goes before the "$asm" line. A
// "'(" or a "," in a string, after "'" or among assembler lines is no comment and no list.
TEST_F(EnvTest, F4PutsTheLineWhereItIsCode) {
  const Placement cases[] = {
      {"caret inside a block comment", "a = 1|'( note|more|)'|b = 2|", 2, 2, 2, 2, "a = 1|D|'( note|more|)'|b = 2|"},
      {"caret at the start of a block comment's line", "'( note|more|)'|", 1, 0, 1, 0, "D|'( note|more|)'|"},
      {"caret at the end of a line opening a block comment", "a = 1 '( note|)'|", 0, 13, 0, 13,
       "D|a = 1 '( note|)'|"},
      {"caret at the start of the closing line", "'(|note|)' b = 2|", 2, 0, 2, 0, "D|'(|note|)' b = 2|"},
      {"caret inside the closing line", "'(|note|)' b = 2|", 2, 5, 2, 5, "D|'(|note|)' b = 2|"},
      {"caret at the end of the closing line", "'( x|)'|b = 2|", 1, 2, 1, 2, "'( x|)'|D|b = 2|"},
      {"caret after a comment closed and opened again", "'( a|)' '( b|c)'|", 2, 1, 2, 1, "D|'( a|)' '( b|c)'|"},
      {"caret in a block comment that never closes", "a = 1|'(|b = 2", 2, 5, 2, 5, "a = 1|D|'(|b = 2"},
      {"selection inside a block comment", "'( a|old text|)'|", 1, 0, 1, 3, "D|'( a|old text|)'|"},
      {"selection after text inside a block comment", "'( a|old text|)'|", 1, 4, 1, 8, "D|'( a|old text|)'|"},
      {"block comment opener inside a string", "Print \"'(\"|b = 2|", 0, 10, 0, 10, "Print \"'(\"|D|b = 2|"},
      {"block comment opener after a line comment", "a = 1 ' no '( here|b = 2|", 0, 18, 0, 18,
       "a = 1 ' no '( here|D|b = 2|"},
      {"caret inside a string literal", "Print \"a, b\"|", 0, 8, 0, 8, "D|Print \"a, b\"|"},
      {"caret at the end of a line a list goes on from", "x = 1|deflcdchar 1, 1, 2,|3, 4, 5, 6, 7, 8|", 1, 19, 1,
       19, "x = 1|D|deflcdchar 1, 1, 2,|3, 4, 5, 6, 7, 8|"},
      {"caret at the start of a list's last line", "deflcdchar 1, 1, 2,|3, 4, 5, 6, 7, 8|", 1, 0, 1, 0,
       "D|deflcdchar 1, 1, 2,|3, 4, 5, 6, 7, 8|"},
      {"list going on after a comment", "deflcdchar 1, 1, 2, ' rows|'( more|)'|3, 4, 5, 6, 7, 8|", 0, 26, 0, 26,
       "D|deflcdchar 1, 1, 2, ' rows|'( more|)'|3, 4, 5, 6, 7, 8|"},
      {"comma in a string or a comment", "Print \",\" ' a,|b = 2|", 0, 14, 0, 14, "Print \",\" ' a,|D|b = 2|"},
      {"caret among assembler lines", "a = 1|$asm|ldi r16,1|$end asm|b = 2|", 2, 9, 2, 9,
       "a = 1|D|$asm|ldi r16,1|$end asm|b = 2|"},
      {"caret at the end of the $asm line", "$ Asm ' ours|nop|$End ASM|", 0, 12, 0, 12, "D|$ Asm ' ours|nop|$End ASM|"},
      {"caret inside the closing line", "$asm|nop|$end asm|", 2, 3, 2, 3, "D|$asm|nop|$end asm|"},
      {"caret at the end of the closing line", "$asm|nop|$End Asm|b = 2|", 2, 8, 2, 8, "$asm|nop|$End Asm|D|b = 2|"},
      {"assembler lines are no comment and no list", "$asm|ldi r16,| ; '(|$end asm|b = 2|", 4, 5, 4, 5,
       "$asm|ldi r16,| ; '(|$end asm|b = 2|D|"},
      {"$asm in a comment or a string", "' $asm|Print \": $asm\"|b = 2|", 2, 5, 2, 5,
       "' $asm|Print \": $asm\"|b = 2|D|"},
      {"$asm after a statement", "x = 1 : $asm|nop|$end asm|", 1, 3, 1, 3, "D|x = 1 : $asm|nop|$end asm|"},
  };
  FrmMain& w = Start();
  ExpectPlacements(w, cases, "caret inside a block comment",
                   [&] { Screenshot(&w, QStringLiteral("lcd-line-outside-comment")); });
}

TEST_F(EnvTest, F4WithNoDocumentInsertsNothing) {
  FrmMain& w = Start();
  w.Area()->closeAllSubWindows();
  QApplication::processEvents();
  ASSERT_EQ(w.Documents().ActiveDoc(), nullptr);
  DesignWithF4(w, SetTopLeftDotAndGenerate);
  EXPECT_EQ(w.Documents().ActiveDoc(), nullptr);
  EXPECT_TRUE(services.titledErrors.empty());
}

}  // namespace
}  // namespace qbc::test
