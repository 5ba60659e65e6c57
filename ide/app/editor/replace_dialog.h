#pragma once
// The Edit menu's Replace: one modeless dialog with the text to find and its replacement,
// Match case and Whole word, Find Next, Replace (the match found, then on to the next) and
// Replace All (one undo step; the dialog says how many it replaced). It acts on whichever
// editor is the current one when a button is pressed.
#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QsciScintilla;

namespace qbc {

struct SearchText;

class ReplaceDialog : public QDialog {
  Q_OBJECT
 public:
  // `editor` gives the editor to act on (null: none is open).
  explicit ReplaceDialog(std::function<QsciScintilla*()> editor, QWidget* parent = nullptr);

  // Shows the dialog with `what` as the text to find (kept as it is when empty).
  void Open(const QString& what);

  void FindNext();
  void Replace();
  void ReplaceAll();

 private:
  SearchText Search() const;
  void Say(const QString& text);
  void NotFound();
  // Whether the editor can hold the text to find (and the replacement, with `replacing`);
  // where not, the dialog says which characters it cannot hold.
  bool Holds(const QsciScintilla* editor, bool replacing);

  std::function<QsciScintilla*()> editor_;
  QLineEdit* what_;
  QLineEdit* with_;
  QCheckBox* matchCase_;
  QCheckBox* wholeWord_;
  QLabel* status_;
  QPushButton* buttons_[3];
};

}  // namespace qbc
