/*
 * Checks every way text can reach the editor against what the document can hold: typed keys,
 * input-method commits, and pastes or drops. Each path goes through Takes, which asks
 * CharactersNotHeld and emits refused with the characters that could not be held.
 */
#include "ide/app/editor/document_editor.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include "ide/app/editor/held_text.h"

namespace qbc {

DocumentEditor::DocumentEditor(QWidget* parent) : QsciScintilla(parent) {}

bool DocumentEditor::Takes(const QString& text) const {
  const QString notHeld = CharactersNotHeld(this, text);
  if (notHeld.isEmpty()) return true;
  emit refused(notHeld);
  return false;
}

void DocumentEditor::keyPressEvent(QKeyEvent* event) {
  // A refused key is accepted, so the event is consumed here and reaches neither the editor nor
  // the parent widget.
  if (!Takes(event->text())) {
    event->accept();
    return;
  }
  QsciScintilla::keyPressEvent(event);
}

void DocumentEditor::inputMethodEvent(QInputMethodEvent* event) {
  if (!Takes(event->commitString())) {
    // The composition ends without a text.
    QInputMethodEvent nothing;
    QsciScintilla::inputMethodEvent(&nothing);
    event->accept();
    return;
  }
  QsciScintilla::inputMethodEvent(event);
}

bool DocumentEditor::canInsertFromMimeData(const QMimeData* source) const {
  // Mime data without text skips the check and is left to the base class to decide.
  if (source->hasText() && !Takes(source->text())) return false;
  return QsciScintilla::canInsertFromMimeData(source);
}

}  // namespace qbc
