#pragma once
// The Edit and Options menus: each acts on the editor of the active document window and
// does nothing when none is open. Entries that change the text mark that document as
// changed.
#include <QPointer>
#include <QString>

class QWidget;

namespace qbc {

class DesktopServices;
class DocumentManager;
class FrmDoc;
class ReplaceDialog;

class EditCommands {
 public:
  EditCommands(DocumentManager& documents, DesktopServices& services, QWidget* parent);

  void Undo();
  void Redo();
  void Cut();
  void Copy();
  void Paste();
  void Delete();
  void Find();
  void FindNext();
  // Shows the one Replace dialog, the text to find taken from a selection within a line.
  void Replace();
  void GoTo();
  void Indent();
  void UnIndent();
  void CommentBlock();
  void UnCommentBlock();
  void SelectAll();
  // The editor's properties dialog; an accepted look is applied to every open window.
  void Properties();

 private:
  // Finds the text last asked for, going on after the selection.
  void FindLast(FrmDoc* doc);

  DocumentManager& documents_;
  DesktopServices& services_;
  QWidget* parent_;
  QString lastFind_;
  QPointer<ReplaceDialog> replace_;
};

}  // namespace qbc
