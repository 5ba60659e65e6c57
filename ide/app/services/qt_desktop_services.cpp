/*
 * Implements DesktopServices with Qt's standard dialogs, QProcess and QDesktopServices. Filters
 * written as "Description|patterns" pairs are converted to Qt's name-filter form before each file
 * dialog. One QsciPrinter is created on the first print or page set-up and then kept. Settings
 * chosen in page set-up therefore carry into later prints.
 */
#include "ide/app/services/qt_desktop_services.h"

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QProcess>
#include <QUrl>

#include "ide/app/editor/editor_properties_dialog.h"
#include "ide/app/services/application_setup.h"

namespace qbc {

QString QtNameFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  // The loop reads description and pattern pairs, and a trailing description without patterns is
  // dropped. For example, "Basic Files (*.bas)|*.bas|All Files (*.*)|*.*" becomes "Basic Files
  // (*.bas);;All Files (*)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    // "*.*" becomes "*", so that files without a dot in their name also match.
    patterns.replace(QLatin1String("*.*"), QLatin1String("*"));
    // Semicolon-separated patterns become space-separated, as Qt's filters expect: "*.bas;*.inc"
    // becomes "*.bas *.inc".
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    QString description = parts[i];
    const int paren = description.indexOf(QLatin1Char('('));
    // A pattern list already in the description is cut off, so the rebuilt one in parentheses does
    // not appear twice.
    if (paren >= 0) description = description.left(paren).trimmed();
    filters << description + QLatin1String(" (") + patterns + QLatin1Char(')');
  }
  return filters.join(QLatin1String(";;"));
}

QtDesktopServices::QtDesktopServices() = default;
QtDesktopServices::~QtDesktopServices() = default;

QString QtDesktopServices::OpenFileName(QWidget* parent, const QString& title, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, title, QString(), QtNameFilter(filter));
}

QString QtDesktopServices::SaveFileName(QWidget* parent, const QString& title, const QString& initialName,
                                        const QString& filter) {
  return QFileDialog::getSaveFileName(parent, title, initialName, QtNameFilter(filter));
}

DesktopServices::Answer QtDesktopServices::Question(QWidget* parent, const QString& title, const QString& text) {
  // The texts separate their paragraphs with carriage returns; the label breaks at LF.
  QString shown = text;
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QMessageBox box(QMessageBox::Warning, title, shown, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                  parent);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::kYes;
    case QMessageBox::No:
      return Answer::kNo;
    default:
      // Cancel and any other way of closing the box, such as Escape, all count as kCancel.
      return Answer::kCancel;
  }
}

// The error without a title uses the environment's title from ApplicationTitle.
void QtDesktopServices::Error(QWidget* parent, const QString& text) { Error(parent, ApplicationTitle(), text); }

void QtDesktopServices::Error(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
  box.exec();
}

std::optional<QString> QtDesktopServices::InputText(QWidget* parent, const QString& prompt,
                                                     const QString& defaultText) {
  bool ok = false;
  QString answer = QInputDialog::getText(parent, ApplicationTitle(), prompt, QLineEdit::Normal,
                                         defaultText, &ok);
  // Cancel gives nullopt, which keeps it apart from an accepted empty text.
  if (!ok) return std::nullopt;
  return answer;
}

bool QtDesktopServices::StartDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

bool QtDesktopServices::OpenWithViewer(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtDesktopServices::Print(QWidget* parent, QsciScintilla* editor) {
  if (!printer_) printer_ = std::make_unique<QsciPrinter>();
  // The cast holds because printer_ is only ever created here and in PageSetup, in both places as
  // a QsciPrinter.
  auto* printer = static_cast<QsciPrinter*>(printer_.get());
  QPrintDialog dialog(printer, parent);
  // With no range given, printRange prints the editor's whole text. A rejected print dialog prints
  // nothing.
  if (dialog.exec() == QDialog::Accepted) printer->printRange(editor);
}

void QtDesktopServices::PageSetup(QWidget* parent) {
  if (!printer_) printer_ = std::make_unique<QsciPrinter>();
  QPageSetupDialog dialog(printer_.get(), parent);
  dialog.exec();
}

bool QtDesktopServices::EditLook(QWidget* parent, EditorLook& look) {
  EditorPropertiesDialog dialog(look, parent);
  // The caller's look is changed only when the dialog is accepted. Cancel leaves it untouched.
  if (dialog.exec() != QDialog::Accepted) return false;
  look = dialog.Look();
  return true;
}

}  // namespace qbc
