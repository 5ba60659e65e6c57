/*
 * Opens the terminal and calculator windows, making each one on first use and reusing it
 * afterwards. It also puts the LCD designer's line into the active document at its selection. The
 * whole replacement is one undo step, and the caret ends after the inserted text.
 */
#include "ide/app/commands/tool_launcher.h"

#include <Qsci/qsciscintilla.h>

#include <QWidget>

#include "ide/app/commands/document_manager.h"
#include "ide/app/windows/frm_doc.h"
#include "ide/core/own_line.h"
#include "tools/tool_windows.h"

namespace qbc {

namespace {

void ShowModeless(QWidget* w) {
  w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace

ToolLauncher::ToolLauncher(DocumentManager& documents, QWidget* parent) : documents_(documents), parent_(parent) {}

// A QPointer turns null when its window was deleted elsewhere, and deleting a null pointer does
// nothing, so each delete runs at most once per window.
ToolLauncher::~ToolLauncher() {
  // The tool windows have no owner: they end with the environment.
  delete terminal_.data();
  delete calc_.data();
}

void ToolLauncher::ShowTerminal() {
  // A window deleted elsewhere leaves terminal_ null, so a fresh one is made on the next call
  // rather than a dangling one being shown.
  if (!terminal_) terminal_ = CreateTerminalWindow();
  ShowModeless(terminal_);
}

void ToolLauncher::ShowCalc() {
  if (!calc_) calc_ = CreateCalcWindow();
  ShowModeless(calc_);
}

void ToolLauncher::DoLcd() {
  const auto line = RunLcdDesigner(parent_);
  FrmDoc* doc = documents_.ActiveDoc();
  // Nothing is put in when the designer gave no line or no document is active. The designer still
  // runs first in both cases.
  if (!line || !doc) return;
  QsciScintilla* rt = doc->rt();
  using Sci = QsciScintillaBase;
  const auto from = static_cast<std::size_t>(rt->SendScintilla(Sci::SCI_GETSELECTIONSTART));
  const auto to = static_cast<std::size_t>(rt->SendScintilla(Sci::SCI_GETSELECTIONEND));
  const QByteArray text = doc->Bytes();
  // The selection positions are byte offsets into the editor's one-byte text, so the line and the
  // line end are converted to Latin-1 to match. PlaceOwnLine returns the byte range to replace and
  // the text to put there.
  const TextEdit edit = PlaceOwnLine(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), from, to,
                                     line->toLatin1().toStdString(), doc->LineEnd().toLatin1().toStdString());
  // Setting the target and replacing it inside one undo action lets a single Undo take the whole
  // insertion back.
  rt->beginUndoAction();
  rt->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(edit.from), static_cast<long>(edit.to));
  rt->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(edit.text.size()), edit.text.c_str());
  rt->endUndoAction();
  // The caret after what was put in.
  rt->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(edit.from + edit.text.size()));
  doc->SetChanged(true);
}

}  // namespace qbc
