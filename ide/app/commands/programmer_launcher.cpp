/*
 * Starts the user's debugger and device programmer, and opens the help file. The paths of the two
 * programs are stored in the startup settings. When a path is not set, a file dialog asks for it
 * (TestDebug, TestProg) and stores the answer before anything is started. DoProg builds the
 * programmer's arguments from the stored command line and the active document's name with ".hex".
 * If the start fails, DoProg shows the whole command text. Every dialog, program start and viewer
 * goes through DesktopServices, so nothing here touches Qt's dialogs directly.
 */
#include "ide/app/commands/programmer_launcher.h"

#include <QFile>
#include <QFileInfo>

#include "compiler/driver/driver.h"
#include "ide/app/services/desktop_services.h"
#include "ide/app/services/settings_store.h"
#include "ide/core/programmer_command.h"
#include "ide/core/settings_keys.h"

namespace qbc {

ProgrammerLauncher::ProgrammerLauncher(DesktopServices& services, QWidget* parent, QString installDir,
                                       std::function<QString()> activePath)
    : services_(services), parent_(parent), installDir_(std::move(installDir)), activePath_(std::move(activePath)) {}

QString ProgrammerLauncher::SelectExeFile(const QString& what) {
  // The programs are Linux executables; the titles stay as users know them.
  return services_.OpenFileName(parent_, QStringLiteral("Select ") + what + QStringLiteral(".exe File"),
                                QStringLiteral("Programs (*)|*"));
}

QString ProgrammerLauncher::TestDebug() {
  const QString path = SelectExeFile(QStringLiteral("AvrStudio"));
  // Only a chosen path is stored. Cancelling the dialog returns "" and leaves the stored setting
  // as it was.
  if (!path.isEmpty()) WriteSetting(settings::kStartup, settings::kDebug, path);
  return path;
}

QString ProgrammerLauncher::TestProg() {
  const QString path = SelectExeFile(QStringLiteral("Programmer"));
  if (!path.isEmpty()) WriteSetting(settings::kStartup, settings::kProgram, path);
  return path;
}

void ProgrammerLauncher::DoDebug() {
  QString path = ReadSetting(settings::kStartup, settings::kDebug);
  // An unset debugger path asks for one first. If the user cancels that as well, nothing is
  // started and no error is shown.
  if (path.isEmpty()) path = TestDebug();
  if (path.isEmpty()) return;
  if (!services_.StartDetached(path, {})) services_.Error(parent_, QStringLiteral("Error executing AvrStudio.exe!"));
}

void ProgrammerLauncher::DoProg() {
  const QString document = activePath_();
  // With no active document there is no hex file to name, so nothing happens and no program path
  // is asked for.
  if (document.isEmpty()) return;
  // The hex name is the document's base name (DocumentBaseName) with ".hex" appended. The path
  // goes through QFile::encodeName so that it keeps the file system's local 8-bit spelling.
  const std::string hexFile = DocumentBaseName(QFile::encodeName(document).toStdString()) + ".hex";
  QString program = ReadSetting(settings::kStartup, settings::kProgram);
  const std::string cmdLine = ReadSetting(settings::kStartup, settings::kCmdLine).toStdString();
  if (program.isEmpty()) program = TestProg();
  if (program.isEmpty()) return;
  QStringList arguments;
  // Each argument is turned back into a QString with decodeName, the inverse of the encodeName
  // used for the hex name.
  for (const std::string& a : ProgrammerArguments(cmdLine, hexFile)) arguments << QFile::decodeName(a.c_str());
  if (!services_.StartDetached(program, arguments)) {
    // The message shows the full command as one text, built from the same program, command line
    // and hex file that were used to start it.
    services_.Error(parent_, QStringLiteral("Error executing ") +
                                 QString::fromStdString(ProgrammerCommandText(QFile::encodeName(program).toStdString(),
                                                                              cmdLine, hexFile)));
  }
}

void ProgrammerLauncher::EditCommandLine() {
  const QString current = ReadSetting(settings::kStartup, settings::kCmdLine);
  const QString prompt = QStringLiteral("Enter Command Line") + QString(48, QLatin1Char(' ')) +
                         QStringLiteral("(FileName.hex is added automaticaly!)");
  // Cancel keeps the stored command line; only an answer replaces it.
  if (auto answer = services_.InputText(parent_, prompt, current))
    WriteSetting(settings::kStartup, settings::kCmdLine, *answer);
}

QString ProgrammerLauncher::HelpPath() const { return installDir_ + QLatin1Char('/') + QLatin1String(kHelpFileName); }

void ProgrammerLauncher::Help() { services_.OpenWithViewer(HelpPath()); }

void ProgrammerLauncher::HelpFromButton() {
  // Unlike Help, the button checks that the file exists first and names the install directory in
  // the error. Help hands the path straight to the viewer.
  if (!QFileInfo(HelpPath()).isFile()) {
    services_.Error(parent_, QStringLiteral("Quorvil Help error message"),
                    QStringLiteral("Help file Quorvil.chm don't exist in ") + installDir_);
    return;
  }
  services_.OpenWithViewer(HelpPath());
}

}  // namespace qbc
