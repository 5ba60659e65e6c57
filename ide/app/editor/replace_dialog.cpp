/*
 * Builds and runs the modeless Replace dialog. Each button handler asks editor_ for the current
 * editor. It returns at once when there is no editor or no text to find. Otherwise it checks with
 * Holds that the editor can hold the texts, calls the editor_search functions, and reports the
 * result in the status label. The three action buttons are disabled while the find box is empty,
 * and any edit of the find text clears the status.
 */
#include "ide/app/editor/replace_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ide/app/editor/editor_search.h"

namespace qbc {

namespace {

QString Occurrences(int count) {
  // Gives "1 occurrence", but "0 occurrences" and "3 occurrences".
  return QString::number(count) + (count == 1 ? QStringLiteral(" occurrence") : QStringLiteral(" occurrences"));
}

QPushButton* Button(const QString& text, const char* name) {
  auto* b = new QPushButton(text);
  b->setObjectName(QLatin1String(name));
  // With autoDefault off, a button does not become the default just by taking focus. Enter
  // therefore always means Find Next, the one button set as default.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

ReplaceDialog::ReplaceDialog(std::function<QsciScintilla*()> editor, QWidget* parent)
    : QDialog(parent), editor_(std::move(editor)) {
  setObjectName(QStringLiteral("frmReplace"));
  setWindowTitle(QStringLiteral("Replace"));
  setModal(false);
  what_ = new QLineEdit;
  what_->setObjectName(QStringLiteral("txtFind"));
  with_ = new QLineEdit;
  with_->setObjectName(QStringLiteral("txtReplace"));
  matchCase_ = new QCheckBox(QStringLiteral("Match &case"));
  matchCase_->setObjectName(QStringLiteral("chkMatchCase"));
  wholeWord_ = new QCheckBox(QStringLiteral("&Whole word"));
  wholeWord_->setObjectName(QStringLiteral("chkWholeWord"));
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("lblStatus"));
  QPushButton* findNext = Button(QStringLiteral("&Find Next"), "cmdFindNext");
  QPushButton* replace = Button(QStringLiteral("&Replace"), "cmdReplace");
  QPushButton* replaceAll = Button(QStringLiteral("Replace &All"), "cmdReplaceAll");
  QPushButton* close = Button(QStringLiteral("Close"), "cmdClose");
  findNext->setDefault(true);
  // buttons_ holds the three buttons that need a text to find. Close is left out so that it stays
  // enabled.
  buttons_[0] = findNext;
  buttons_[1] = replace;
  buttons_[2] = replaceAll;

  auto* whatLabel = new QLabel(QStringLiteral("Fi&nd what:"));
  whatLabel->setBuddy(what_);
  auto* withLabel = new QLabel(QStringLiteral("Re&place with:"));
  withLabel->setBuddy(with_);
  auto* grid = new QGridLayout;
  grid->addWidget(whatLabel, 0, 0);
  grid->addWidget(what_, 0, 1);
  grid->addWidget(findNext, 0, 2);
  grid->addWidget(withLabel, 1, 0);
  grid->addWidget(with_, 1, 1);
  grid->addWidget(replace, 1, 2);
  grid->addWidget(matchCase_, 2, 1);
  grid->addWidget(replaceAll, 2, 2);
  grid->addWidget(wholeWord_, 3, 1);
  grid->addWidget(close, 3, 2);
  grid->setColumnMinimumWidth(1, 240);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(status_);

  connect(findNext, &QPushButton::clicked, this, &ReplaceDialog::FindNext);
  connect(replace, &QPushButton::clicked, this, &ReplaceDialog::Replace);
  connect(replaceAll, &QPushButton::clicked, this, &ReplaceDialog::ReplaceAll);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  connect(what_, &QLineEdit::textChanged, this, [this](const QString& text) {
    for (QPushButton* b : buttons_) b->setEnabled(!text.isEmpty());
    status_->clear();
  });
  // They start disabled because the find box starts empty, and textChanged has not fired for that
  // empty text.
  for (QPushButton* b : buttons_) b->setEnabled(false);
}

void ReplaceDialog::Open(const QString& what) {
  // An empty `what` keeps the previous search text, so reopening the dialog does not wipe it.
  if (!what.isEmpty()) what_->setText(what);
  status_->clear();
  show();
  raise();
  activateWindow();
  // Focus and select-all let the user type straight over the text to find.
  what_->setFocus();
  what_->selectAll();
}

SearchText ReplaceDialog::Search() const {
  return {what_->text(), matchCase_->isChecked(), wholeWord_->isChecked()};
}

void ReplaceDialog::Say(const QString& text) { status_->setText(text); }

void ReplaceDialog::NotFound() { Say(QStringLiteral("Cannot find \"") + what_->text() + QStringLiteral("\".")); }

bool ReplaceDialog::Holds(const QsciScintilla* editor, bool replacing) {
  const QString what = CharactersNotHeld(editor, what_->text());
  if (!what.isEmpty()) {
    Say(NotHeldText(what, QStringLiteral("nothing can match it.")));
    return false;
  }
  // The replacement is checked only when replacing. Find Next passes false, so a replacement the
  // editor cannot hold does not block plain finding.
  const QString with = replacing ? CharactersNotHeld(editor, with_->text()) : QString();
  if (!with.isEmpty()) {
    Say(NotHeldText(with, QStringLiteral("nothing was replaced.")));
    return false;
  }
  return true;
}

void ReplaceDialog::FindNext() {
  QsciScintilla* editor = editor_();
  if (!editor || what_->text().isEmpty() || !Holds(editor, false)) return;
  if (FindNextMatch(editor, Search())) {
    status_->clear();
  } else {
    NotFound();
  }
}

void ReplaceDialog::Replace() {
  QsciScintilla* editor = editor_();
  if (!editor || what_->text().isEmpty() || !Holds(editor, true)) return;
  // Replace first replaces the selection, but only if it is exactly a match. It then always looks
  // for the next match and selects it, so repeated presses work through the text.
  const bool replaced = ReplaceSelectedMatch(editor, Search(), with_->text());
  if (FindNextMatch(editor, Search())) {
    // When a next match was found but nothing was replaced, the status is cleared: the press only
    // moved to the next match.
    Say(replaced ? QStringLiteral("Replaced ") + Occurrences(1) + QLatin1Char('.') : QString());
  } else if (replaced) {
    Say(QStringLiteral("Replaced ") + Occurrences(1) + QStringLiteral("; no more found."));
  } else {
    // Neither replaced nor found: the text holds no match at all.
    NotFound();
  }
}

void ReplaceDialog::ReplaceAll() {
  QsciScintilla* editor = editor_();
  if (!editor || what_->text().isEmpty() || !Holds(editor, true)) return;
  const int count = ReplaceAllMatches(editor, Search(), with_->text());
  if (count == 0) {
    NotFound();
  } else {
    Say(QStringLiteral("Replaced ") + Occurrences(count) + QLatin1Char('.'));
  }
}

}  // namespace qbc
