/*
 * Edit and Options menu commands that act on the QsciScintilla editor of the window returned by
 * DocumentManager::ActiveDoc, each returning at once when there is none. Commands that change the
 * text set the document's changed flag after the edit; Paste does so only if the editor did not
 * refuse the text. Find and FindNext share lastFind_ and both search through FindLast. Replace
 * creates a single ReplaceDialog on first use, which asks the work area for its current window on
 * every use. Indent and UnIndent go through EachSelectedLine, which turns all the line changes
 * into one undo step.
 */
#include "ide/app/commands/edit_commands.h"

#include <Qsci/qsciscintilla.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <functional>

#include "ide/app/commands/document_manager.h"
#include "ide/app/editor/held_text.h"
#include "ide/app/editor/replace_dialog.h"
#include "ide/app/services/desktop_services.h"
#include "ide/app/windows/frm_doc.h"
#include "ide/core/block_comment.h"

namespace qbc {

namespace {

// Runs `change` on every line the selection touches (the caret's line without one); a
// selection that ends at the start of a line does not take that line.
void EachSelectedLine(QsciScintilla* rt, const std::function<void(int)>& change) {
  int fromLine = 0;
  int fromIndex = 0;
  int toLine = 0;
  int toIndex = 0;
  rt->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
  if (fromLine < 0) {
    rt->getCursorPosition(&fromLine, &fromIndex);
    toLine = fromLine;
  } else if (toIndex == 0 && toLine > fromLine) {
    --toLine;
  }
  // Grouped into one undo action, so a single Undo reverts every line at once.
  rt->beginUndoAction();
  for (int line = fromLine; line <= toLine; ++line) change(line);
  rt->endUndoAction();
}

}  // namespace

EditCommands::EditCommands(DocumentManager& documents, DesktopServices& services, QWidget* parent)
    : documents_(documents), services_(services), parent_(parent) {}

void EditCommands::Undo() {
  FrmDoc* doc = documents_.ActiveDoc();
  if (!doc) return;
  doc->rt()->undo();
}

void EditCommands::Redo() {
  FrmDoc* doc = documents_.ActiveDoc();
  if (!doc) return;
  doc->rt()->redo();
}

void EditCommands::Cut() {
  FrmDoc* doc = documents_.ActiveDoc();
  if (!doc) return;
  doc->rt()->cut();
  doc->SetChanged(true);
}

void EditCommands::Copy() {
  FrmDoc* doc = documents_.ActiveDoc();
  if (!doc) return;
  doc->rt()->copy();
}

void EditCommands::Paste() {
  FrmDoc* doc = documents_.ActiveDoc();
  if (!doc) return;
  // A text the document cannot hold is refused, the editor saying why: nothing went in,
  // so the document is no more changed than it was.
  bool refused = false;
  // The flag is set only if refused is emitted while paste() runs. The connection is removed
  // before the local flag goes out of scope.
  const QMetaObject::Connection watch = QObject::connect(doc, &FrmDoc::refused, doc, [&refused] { refused = true; });
  doc->rt()->paste();
  QObject::disconnect(watch);
  if (!refused) doc->SetChanged(true);
}

void EditCommands::Delete() {
  FrmDoc* doc = documents_.ActiveDoc();
  if (!doc) return;
  doc->rt()->removeSelectedText();
  doc->SetChanged(true);
}

void EditCommands::Find() {
  FrmDoc* doc = documents_.ActiveDoc();
  if (!doc) return;
  auto what = services_.InputText(parent_, QStringLiteral("Find what:"), lastFind_);
  if (!what || what->isEmpty()) return;
  lastFind_ = *what;
  FindLast(doc);
}

void EditCommands::FindLast(FrmDoc* doc) {
  // Converted to the document's text, the characters it cannot hold would stand for
  // another ("?"), which the search would find.
  const QString notHeld = CharactersNotHeld(doc->rt(), lastFind_);
  if (!notHeld.isEmpty()) {
    services_.Error(parent_, NotHeldText(notHeld, QStringLiteral("nothing can match it.")));
    return;
  }
  // Searches ignoring case, not as a regular expression and not for whole words, wrapping past the
  // end. It starts from the current position, so repeated calls step through the matches.
  doc->rt()->findFirst(lastFind_, false, false, false, true);
}

void EditCommands::FindNext() {
  FrmDoc* doc = documents_.ActiveDoc();
  if (!doc) return;
  if (lastFind_.isEmpty()) {
    // With no earlier search, FindNext falls back to asking for the text.
    Find();
    return;
  }
  FindLast(doc);
}

void EditCommands::Replace() {
  FrmDoc* doc = documents_.ActiveDoc();
  if (!doc) return;
  if (!replace_) {
    // The current document window, also while the dialog has the focus.
    QMdiArea* area = documents_.Area();
    // The dialog is made once, owned by parent_. If it is destroyed, the QPointer becomes null and
    // the next Replace makes a new one.
    replace_ = new ReplaceDialog(
        [area]() -> QsciScintilla* {
          auto* current = qobject_cast<FrmDoc*>(area->currentSubWindow());
          return current ? current->rt() : nullptr;
        },
        parent_);
  }
  const QString selected = doc->rt()->selectedText();
  // A selection that spans lines would not fit the one-line find field, so the field starts empty.
  replace_->Open(selected.contains(QLatin1Char('\n')) || selected.contains(QLatin1Char('\r')) ? QString() : selected);
}

void EditCommands::GoTo() {
  FrmDoc* doc = documents_.ActiveDoc();
  if (!doc) return;
  int line = 0;
  int index = 0;
  doc->rt()->getCursorPosition(&line, &index);
  // The editor counts lines from 0, but the prompt shows and takes them from 1.
  auto answer = services_.InputText(parent_, QStringLiteral("Go to line:"), QString::number(line + 1));
  if (!answer) return;
  bool ok = false;
  const int target = answer->trimmed().toInt(&ok);
  if (!ok || target < 1) return;
  // A target past the end is clamped to the last line: 500 in a 120-line document puts the caret
  // at index 119, column 0.
  doc->rt()->setCursorPosition(std::min(target, doc->rt()->lines()) - 1, 0);
  doc->rt()->ensureCursorVisible();
}

void EditCommands::Indent() {
  FrmDoc* doc = documents_.ActiveDoc();
  if (!doc) return;
  QsciScintilla* rt = doc->rt();
  EachSelectedLine(rt, [rt](int line) { rt->indent(line); });
  doc->SetChanged(true);
}

void EditCommands::UnIndent() {
  FrmDoc* doc = documents_.ActiveDoc();
  if (!doc) return;
  QsciScintilla* rt = doc->rt();
  EachSelectedLine(rt, [rt](int line) { rt->unindent(line); });
  doc->SetChanged(true);
}

void EditCommands::CommentBlock() {
  FrmDoc* doc = documents_.ActiveDoc();
  if (!doc) return;
  // The selection passes through Latin-1 byte strings, because the core comment functions work on
  // std::string.
  const std::string selection = doc->rt()->selectedText().toLatin1().toStdString();
  doc->rt()->replaceSelectedText(QString::fromLatin1(QByteArray::fromStdString(qbc::CommentBlock(selection))));
  doc->SetChanged(true);
}

void EditCommands::UnCommentBlock() {
  FrmDoc* doc = documents_.ActiveDoc();
  if (!doc) return;
  const std::string selection = doc->rt()->selectedText().toLatin1().toStdString();
  doc->rt()->replaceSelectedText(QString::fromLatin1(QByteArray::fromStdString(qbc::UnCommentBlock(selection))));
  doc->SetChanged(true);
}

void EditCommands::SelectAll() {
  FrmDoc* doc = documents_.ActiveDoc();
  if (!doc) return;
  doc->rt()->selectAll();
}

void EditCommands::Properties() {
  FrmDoc* doc = documents_.ActiveDoc();
  if (!doc) return;
  EditorLook look = doc->Look();
  // The active window's look seeds the dialog. A cancelled dialog changes no window.
  if (!services_.EditLook(parent_, look)) return;
  for (QMdiSubWindow* w : documents_.Area()->subWindowList())
    if (auto* d = qobject_cast<FrmDoc*>(w)) d->ApplyLook(look);
}

}  // namespace qbc
