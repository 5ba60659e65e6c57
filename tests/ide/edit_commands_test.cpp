// The Edit menu on the active editor: block comments on LF and CR LF documents, indent,
// find, replace and go to, and which entries mark the document as changed.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <functional>

#include "ide/app/commands/document_manager.h"
#include "ide/app/commands/edit_commands.h"
#include "ide/app/editor/replace_dialog.h"
#include "ide/app/windows/frm_doc.h"
#include "tests/ide/support/env_fixture.h"

namespace qbc::test {
namespace {

class EditTest : public EnvTest {
 protected:
  FrmDoc* Doc(const QByteArray& text) {
    Start();
    FrmDoc* doc = main->Documents().NewBasDoc();
    doc->SetBytes(text);
    return doc;
  }
  void Trigger(const char* name) { main->findChild<QAction*>(QString::fromLatin1(name))->trigger(); }
  // Edit > Replace with the texts and options set in its dialog.
  ReplaceDialog* Replace(const QString& what, const QString& with, bool matchCase, bool wholeWord) {
    Trigger("mnuEdit_Replace");
    auto* dialog = main->findChild<ReplaceDialog*>();
    if (!dialog) return nullptr;
    dialog->findChild<QLineEdit*>(QStringLiteral("txtFind"))->setText(what);
    dialog->findChild<QLineEdit*>(QStringLiteral("txtReplace"))->setText(with);
    dialog->findChild<QCheckBox*>(QStringLiteral("chkMatchCase"))->setChecked(matchCase);
    dialog->findChild<QCheckBox*>(QStringLiteral("chkWholeWord"))->setChecked(wholeWord);
    return dialog;
  }
  static void Click(ReplaceDialog* dialog, const char* button) {
    dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
  }
  static QString Status(ReplaceDialog* dialog) { return dialog->findChild<QLabel*>(QStringLiteral("lblStatus"))->text(); }
  static QString Selected(FrmDoc* doc) {
    int fromLine = 0;
    int fromIndex = 0;
    int toLine = 0;
    int toIndex = 0;
    doc->rt()->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
    return QStringLiteral("%1:%2-%3:%4 ").arg(fromLine).arg(fromIndex).arg(toLine).arg(toIndex) + doc->rt()->selectedText();
  }
};

TEST_F(EditTest, CommentAndUnCommentKeepEveryLineEnd) {
  for (const QByteArray& eol : {QByteArray("\n"), QByteArray("\r\n")}) {
    FrmDoc* doc = Doc("a = 1" + eol + "b = 2" + eol + "c = 3" + eol);
    // Two whole lines: the selection ends at the start of the third.
    doc->rt()->setSelection(0, 0, 2, 0);
    Trigger("mnuEditComBlock");
    EXPECT_EQ(doc->Bytes(), "'a = 1" + eol + "'b = 2" + eol + "c = 3" + eol);
    EXPECT_TRUE(doc->Changed());
    EXPECT_EQ(doc->rt()->lines(), 4);
    doc->rt()->setSelection(0, 0, 2, 0);
    Trigger("mnuEditUnComBlock");
    EXPECT_EQ(doc->Bytes(), "a = 1" + eol + "b = 2" + eol + "c = 3" + eol);
  }
}

TEST_F(EditTest, UnCommentLeavesLinesWithoutAnApostrophe) {
  FrmDoc* doc = Doc("'a\n b\nc\n");
  doc->rt()->selectAll();
  main->Edit().UnCommentBlock();
  EXPECT_EQ(doc->Bytes(), QByteArray("a\n b\nc\n"));
}

TEST_F(EditTest, CommentBlockOnPartOfALineAndOnNothing) {
  FrmDoc* doc = Doc("x = a + b\r\n");
  doc->rt()->setSelection(0, 4, 0, 9);
  main->Edit().CommentBlock();
  EXPECT_EQ(doc->Bytes(), QByteArray("x = 'a + b\r\n"));
  FrmDoc* other = main->Documents().NewBasDoc();
  other->SetBytes("y\r\n");
  main->Edit().CommentBlock();
  EXPECT_EQ(other->Bytes(), QByteArray("y\r\n"));
  EXPECT_TRUE(other->Changed());
}

TEST_F(EditTest, IndentAndUnIndentTheSelectedLines) {
  FrmDoc* doc = Doc("a\nb\nc\n");
  doc->rt()->setSelection(0, 0, 2, 0);
  Trigger("mnuEditIndent");
  EXPECT_EQ(doc->Bytes(), QByteArray("\ta\n\tb\nc\n"));
  doc->rt()->setSelection(0, 0, 2, 0);
  Trigger("mnuEditUnIndent");
  EXPECT_EQ(doc->Bytes(), QByteArray("a\nb\nc\n"));
}

TEST_F(EditTest, DeleteCutPasteUndoAndSelectAll) {
  FrmDoc* doc = Doc("one two\n");
  doc->rt()->setSelection(0, 3, 0, 7);
  Trigger("mnuEdit_Delete");
  EXPECT_EQ(doc->Bytes(), QByteArray("one\n"));
  EXPECT_TRUE(doc->Changed());
  Trigger("mnuEdit_UnDo");
  EXPECT_EQ(doc->Bytes(), QByteArray("one two\n"));
  Trigger("mnuEdit_All");
  EXPECT_EQ(doc->rt()->selectedText(), QStringLiteral("one two\n"));
  Trigger("mnuEdit_Cut");
  EXPECT_TRUE(doc->Bytes().isEmpty());
  Trigger("mnuEdit_Paste");
  Trigger("mnuEdit_Paste");
  EXPECT_EQ(doc->Bytes(), QByteArray("one two\none two\n"));
}

TEST_F(EditTest, FindAndGoTo) {
  FrmDoc* doc = Doc("a = 1\nb = a\nc = a\n");
  services.inputs = {QStringLiteral("a")};
  doc->rt()->setCursorPosition(0, 1);
  Trigger("mnuEdit_Find");
  int line = 0;
  int index = 0;
  doc->rt()->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 1);
  Trigger("mnuEdit_Next");
  doc->rt()->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 2);
  services.inputs = {QStringLiteral("2")};
  Trigger("mnuEdit_GoTo");
  doc->rt()->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(services.prompts.back().first, QStringLiteral("Go to line:"));
}

// Replace All replaces what Match case and Whole word let it, says how many, and is undone
// in one step (it used to replace every match inside words and of any case: "start" to
// "first" made "I2CStart" "I2Cfirst").
TEST_F(EditTest, ReplaceAllTakesMatchCaseAndWholeWordAndIsUndoneInOneStep) {
  const QByteArray program = "Start:\r\nI2CStart\r\nstart = 1 : Gosub START\r\n";
  struct Case {
    const char* what;
    const char* with;
    bool matchCase;
    bool wholeWord;
    QByteArray expected;
    const char* said;
  };
  const Case cases[] = {
      {"start", "first", false, true, "first:\r\nI2CStart\r\nfirst = 1 : Gosub first\r\n", "Replaced 3 occurrences."},
      {"start", "first", true, true, "Start:\r\nI2CStart\r\nfirst = 1 : Gosub START\r\n", "Replaced 1 occurrence."},
      {"Start", "First", true, false, "First:\r\nI2CFirst\r\nstart = 1 : Gosub START\r\n", "Replaced 2 occurrences."},
      {"start", "first", false, false, "first:\r\nI2Cfirst\r\nfirst = 1 : Gosub first\r\n", "Replaced 4 occurrences."},
      // A replacement that holds the text is not searched again; an empty one removes it.
      {"start", "restart", false, true, "restart:\r\nI2CStart\r\nrestart = 1 : Gosub restart\r\n",
       "Replaced 3 occurrences."},
      {"start", "", false, false, ":\r\nI2C\r\n = 1 : Gosub \r\n", "Replaced 4 occurrences."},
      {"stop", "first", false, false, program, "Cannot find \"stop\"."},
  };
  FrmDoc* doc = Doc(program);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what + std::string(" -> ") + c.with + (c.matchCase ? ", match case" : "") +
                 (c.wholeWord ? ", whole word" : ""));
    doc->SetChanged(false);
    ReplaceDialog* dialog = Replace(QString::fromLatin1(c.what), QString::fromLatin1(c.with), c.matchCase, c.wholeWord);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    Click(dialog, "cmdReplaceAll");
    EXPECT_EQ(doc->Bytes(), c.expected);
    EXPECT_EQ(Status(dialog), QString::fromLatin1(c.said));
    EXPECT_EQ(doc->Changed(), c.expected != program);
    Trigger("mnuEdit_UnDo");
    EXPECT_EQ(doc->Bytes(), program);
  }
}

// Find Next selects the next match (from the start again after the last); Replace replaces
// the match it found and selects the next one, and only a match.
TEST_F(EditTest, ReplaceStepsFromMatchToMatch) {
  FrmDoc* doc = Doc("Start:\r\nI2CStart\r\nstart = 1 : Gosub START\r\n");
  doc->rt()->setCursorPosition(1, 0);
  ReplaceDialog* dialog = Replace(QStringLiteral("start"), QStringLiteral("first"), false, true);
  ASSERT_NE(dialog, nullptr);
  Click(dialog, "cmdFindNext");
  EXPECT_EQ(Selected(doc), QStringLiteral("2:0-2:5 start"));
  Click(dialog, "cmdFindNext");
  EXPECT_EQ(Selected(doc), QStringLiteral("2:18-2:23 START"));
  Click(dialog, "cmdFindNext");
  EXPECT_EQ(Selected(doc), QStringLiteral("0:0-0:5 Start"));
  Click(dialog, "cmdReplace");
  EXPECT_EQ(doc->Bytes(), QByteArray("first:\r\nI2CStart\r\nstart = 1 : Gosub START\r\n"));
  EXPECT_EQ(Selected(doc), QStringLiteral("2:0-2:5 start"));
  EXPECT_EQ(Status(dialog), QStringLiteral("Replaced 1 occurrence."));
  // A selection that is no match is only the place the search goes on from.
  doc->rt()->setSelection(2, 0, 2, 3);
  Click(dialog, "cmdReplace");
  EXPECT_EQ(doc->Bytes(), QByteArray("first:\r\nI2CStart\r\nstart = 1 : Gosub START\r\n"));
  EXPECT_EQ(Selected(doc), QStringLiteral("2:18-2:23 START"));
  Click(dialog, "cmdReplace");
  Click(dialog, "cmdReplace");
  EXPECT_EQ(doc->Bytes(), QByteArray("first:\r\nI2CStart\r\nfirst = 1 : Gosub first\r\n"));
  EXPECT_EQ(Status(dialog), QStringLiteral("Replaced 1 occurrence; no more found."));
  EXPECT_TRUE(doc->Changed());
  // Each Replace is one undo step.
  Trigger("mnuEdit_UnDo");
  EXPECT_EQ(doc->Bytes(), QByteArray("first:\r\nI2CStart\r\nstart = 1 : Gosub first\r\n"));
  Click(dialog, "cmdFindNext");
  EXPECT_EQ(Selected(doc), QStringLiteral("2:0-2:5 start"));

  // The words selected in the editor are the text the dialog finds next time.
  doc->rt()->setSelection(1, 0, 1, 3);
  Trigger("mnuEdit_Replace");
  EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("txtFind"))->text(), QStringLiteral("I2C"));
  EXPECT_EQ(main->findChildren<ReplaceDialog*>().size(), 1);
  dialog->findChild<QLineEdit*>(QStringLiteral("txtFind"))->setText(QStringLiteral("start"));
  dialog->findChild<QLineEdit*>(QStringLiteral("txtReplace"))->setText(QStringLiteral("first"));
  QApplication::processEvents();
  Screenshot(dialog, QStringLiteral("env_replace"));
}

// A character the document cannot hold (its text is Latin-1: no "€") is never searched
// for nor put in: converted, "€" stood for "?", and Replace All turned "why?" into "whyEUR"
// and said it replaced one. The dialog says why nothing happens; what Latin-1 holds ("é")
// is found as ever.
TEST_F(EditTest, ACharacterTheDocumentCannotHoldIsNeverSearchedForNorPutIn) {
  const QByteArray text = "Print \"why?\"\r\n' \xe9t\xe9 ?\r\n";
  FrmDoc* doc = Doc(text);
  const QString euro = QString::fromUtf8("\u20ac");
  const QString cannotFind = QStringLiteral("This document cannot hold \"") + euro + QStringLiteral("\": nothing can match it.");
  const QString cannotPut = QStringLiteral("This document cannot hold \"") + euro + QStringLiteral("\": nothing was replaced.");
  struct Case {
    QString what;
    QString with;
    const char* button;
    QString said;
  } cases[] = {
      {euro, QStringLiteral("EUR"), "cmdReplaceAll", cannotFind},
      {euro, QStringLiteral("EUR"), "cmdReplace", cannotFind},
      {euro, QStringLiteral("EUR"), "cmdFindNext", cannotFind},
      {QStringLiteral("why") + euro, QStringLiteral("EUR"), "cmdFindNext", cannotFind},
      {QStringLiteral("?"), euro, "cmdReplaceAll", cannotPut},
      {QStringLiteral("?"), QStringLiteral("x") + euro + euro, "cmdReplace", cannotPut},
  };
  ReplaceDialog* dialog = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE((c.what + QStringLiteral(" -> ") + c.with + QLatin1Char(' ') + QString::fromLatin1(c.button)).toStdString());
    doc->rt()->setCursorPosition(0, 0);
    dialog = Replace(c.what, c.with, false, false);
    ASSERT_NE(dialog, nullptr);
    Click(dialog, c.button);
    EXPECT_EQ(doc->Bytes(), text);
    EXPECT_FALSE(doc->Changed());
    EXPECT_EQ(Status(dialog), c.said);
    EXPECT_FALSE(doc->rt()->hasSelectedText());
  }
  Screenshot(dialog, QStringLiteral("env_replace_not_held"));
  dialog = Replace(QString::fromUtf8("\u00e9"), QStringLiteral("e"), false, false);
  Click(dialog, "cmdReplaceAll");
  EXPECT_EQ(doc->Bytes(), QByteArray("Print \"why?\"\r\n' ete ?\r\n"));
  EXPECT_EQ(Status(dialog), QStringLiteral("Replaced 2 occurrences."));
  doc->rt()->undo();
  // Edit > Find and Find Next the same.
  services.inputs = {euro};
  doc->rt()->setCursorPosition(0, 0);
  Trigger("mnuEdit_Find");
  Trigger("mnuEdit_Next");
  EXPECT_FALSE(doc->rt()->hasSelectedText());
  EXPECT_EQ(services.errors, (std::vector<QString>{cannotFind, cannotFind}));
}

// Typed, composed or pasted (by the menu or by the keys), a character the document cannot
// hold is refused, where it went in as "?": nothing changes, not even the selection a
// paste would replace, and the status bar says why. What Latin-1 holds goes in as ever.
TEST_F(EditTest, TypingOrPastingACharacterTheDocumentCannotHoldPutsNothingIn) {
  FrmDoc* doc = Doc("ab\r\n");
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  QsciScintilla* rt = doc->rt();
  rt->setFocus();
  const QString euro = QString::fromUtf8("\u20ac");
  const QString said = QStringLiteral("This document cannot hold \"") + euro + QStringLiteral("\": it was not put in.");
  const std::function<void()> ways[] = {
      [&] {
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, euro);
        QApplication::sendEvent(rt, &typed);
      },
      [&] {
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("x") + euro);
        QApplication::sendEvent(rt, &composed);
      },
      [&] {
        QApplication::clipboard()->setText(QStringLiteral("x") + euro + QStringLiteral("y"));
        Trigger("mnuEdit_Paste");
      },
      [&] {
        QApplication::clipboard()->setText(euro);
        QTest::keyClick(rt, Qt::Key_V, Qt::ControlModifier);
      },
  };
  ASSERT_FALSE(doc->Changed());
  for (const auto& putIn : ways) {
    main->statusBar()->clearMessage();
    rt->setSelection(0, 0, 0, 1);
    putIn();
    EXPECT_EQ(doc->Bytes(), QByteArray("ab\r\n"));
    EXPECT_EQ(rt->selectedText(), QStringLiteral("a"));
    EXPECT_EQ(main->statusBar()->currentMessage(), said);
    EXPECT_FALSE(doc->Changed()) << "nothing went in, yet closing would ask to save";
  }
  Screenshot(main.get(), QStringLiteral("env_not_held"));
  QApplication::clipboard()->setText(QString::fromUtf8("x\u00e9y"));
  Trigger("mnuEdit_Paste");
  EXPECT_EQ(doc->Bytes(), QByteArray("x\xe9yb\r\n"));
  EXPECT_TRUE(doc->Changed());
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\u00e9"));
  QApplication::sendEvent(rt, &typed);
  EXPECT_EQ(doc->Bytes(), QByteArray("x\xe9y\xe9" "b\r\n"));
}

TEST_F(EditTest, EntriesDoNothingWithoutADocument) {
  Start();
  ASSERT_TRUE(main->Documents().ActiveDoc()->close());
  for (const char* name : {"mnuEdit_UnDo", "mnuEdit_Cut", "mnuEdit_Paste", "mnuEdit_Delete", "mnuEdit_Find",
                           "mnuEditIndent", "mnuEditComBlock", "mnuEditUnComBlock", "mnuEdit_All", "mnuOpt_Prop",
                           "mnuFileSave", "mnuFileSaveAs", "mnuFilePrint", "mnuTools_Run", "mnuTools_RunProg"})
    Trigger(name);
  EXPECT_TRUE(services.prompts.empty());
  EXPECT_EQ(services.prints, 0);
  EXPECT_TRUE(services.starts.empty());
}

}  // namespace
}  // namespace qbc::test
