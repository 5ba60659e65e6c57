#pragma once
// The editor of a document window: a QsciScintilla that takes no character the document
// cannot hold (held_text.h). Typed, composed, pasted or dropped, such a text would be put
// in as "?" in its place; it is refused instead, and the editor says which characters.
#include <Qsci/qsciscintilla.h>

namespace qbc {

class DocumentEditor : public QsciScintilla {
  Q_OBJECT
 public:
  explicit DocumentEditor(QWidget* parent = nullptr);

 signals:
  // A text holding `characters` was refused; nothing was put in.
  void refused(const QString& characters) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  // Pasting and dropping ask this first: a text the document cannot hold leaves the text
  // (and the selection a paste would replace) as it is.
  bool canInsertFromMimeData(const QMimeData* source) const override;

 private:
  // Whether `text` may be put in; refused() where not.
  bool Takes(const QString& text) const;
};

}  // namespace qbc
