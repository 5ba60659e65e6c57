/*
 * ScriptedServices answers the program's file dialogs, questions, text prompts, process starts,
 * viewer calls and look dialog from queues and flags a test fills beforehand, and records each
 * call in lists the test checks afterwards. EnvTest gives every test a fresh settings folder,
 * install folder and work folder, makes the work folder current and links the built inc files into
 * the install folder. Start then builds and loads the main window over those folders with the
 * scripted services and no wait. TearDown destroys that window before it restores the previous
 * current folder.
 */
#include "tests/ide/support/env_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "ide/app/services/settings_store.h"
#include "tests/support/test_dirs.h"

namespace qbc::test {

// An empty queue answers with a null string, the same as a queued QString(), which the tests use
// to mean the dialog was cancelled.
QString ScriptedServices::NextFileName() {
  if (fileNames.empty()) return QString();
  QString name = fileNames.front();
  fileNames.pop_front();
  return name;
}

void ScriptedServices::DialogOpen() {
  // The hook is moved out and cleared before it runs, so it fires for one dialog only, and a hook
  // that opens another dialog does not run itself again.
  const std::function<void()> hook = std::move(duringDialog);
  duringDialog = nullptr;
  if (hook) hook();
}

QString ScriptedServices::OpenFileName(QWidget*, const QString& title, const QString& filter) {
  dialogs.push_back({QStringLiteral("open"), title, QString(), filter});
  DialogOpen();
  return NextFileName();
}

QString ScriptedServices::SaveFileName(QWidget*, const QString& title, const QString& initialName,
                                       const QString& filter) {
  dialogs.push_back({QStringLiteral("save"), title, initialName, filter});
  DialogOpen();
  return NextFileName();
}

DesktopServices::Answer ScriptedServices::Question(QWidget*, const QString& title, const QString& text) {
  questions.emplace_back(title, text);
  DialogOpen();
  // With no scripted answer left the question counts as cancelled.
  if (answers.empty()) return Answer::kCancel;
  Answer a = answers.front();
  answers.pop_front();
  return a;
}

std::optional<QString> ScriptedServices::InputText(QWidget*, const QString& prompt, const QString& defaultText) {
  prompts.emplace_back(prompt, defaultText);
  // Running out of inputs and a queued null string both mean Cancel; an empty but non-null string
  // is returned as text, so a test can tell "cleared" from "cancelled".
  if (inputs.empty()) return std::nullopt;
  const QString a = inputs.front();
  inputs.pop_front();
  if (a.isNull()) return std::nullopt;
  return a;
}

bool ScriptedServices::StartDetached(const QString& program, const QStringList& arguments) {
  // Every start is recorded, including those that startSucceeds makes fail.
  starts.push_back({program, arguments});
  return startSucceeds;
}

bool ScriptedServices::OpenWithViewer(const QString& path) {
  viewed.push_back(path);
  return true;
}

bool ScriptedServices::EditLook(QWidget*, EditorLook& look) {
  ++lookDialogs;
  // Without an accepted look the caller's look is left untouched and the dialog counts as
  // cancelled.
  if (!acceptedLook) return false;
  look = *acceptedLook;
  return true;
}

void EnvTest::SetUp() {
  const QString settingsDir = QString::fromStdString(MakeTempDir("settings"));
  // Settings kept as ini files at user scope go to this per-test folder, so no test sees another's
  // stored paths or command line.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir);
  installDir = QString::fromStdString(MakeTempDir("install"));
  workDir = QString::fromStdString(MakeTempDir("work"));
  // Untitled documents have no folder: what a Run writes for them lands in the current
  // folder, which must be the test's own and never the source tree.
  previousDir = QDir::currentPath();
  QDir::setCurrent(workDir);
  UseInstallDir(installDir);
}

void EnvTest::UseInstallDir(const QString& dir) {
  installDir = dir;
  // The installation folder's inc/ links the built device files and the assembler, so a
  // test's recent.res stays its own.
  QDir().mkpath(installDir + QStringLiteral("/inc"));
  const QDir builtInc(QString::fromStdString(BinDir()) + QStringLiteral("/inc"));
  for (const QString& name : builtInc.entryList(QDir::Files)) {
    // Every built file except recent.res is linked, so the install folder never shares that file
    // with the build.
    if (name == QLatin1String("recent.res")) continue;
    QFile::link(builtInc.filePath(name), installDir + QStringLiteral("/inc/") + name);
  }
}

void EnvTest::TearDown() {
  // The window goes first, and processEvents runs its pending deletions while the work folder is
  // still current.
  main.reset();
  QApplication::processEvents();
  QDir::setCurrent(previousDir);
}

FrmMain& EnvTest::Start() {
  EnvironmentOptions options;
  options.installDir = installDir;
  options.services = &services;
  options.waitMs = 0;
  // lockWaitMs is taken from the fixture, so a test can set it before calling Start.
  options.lockWaitMs = lockWaitMs;
  main = std::make_unique<FrmMain>(options);
  main->Load();
  // Pending start-up events are run, so the window is settled before the test drives it.
  QApplication::processEvents();
  return *main;
}

QString EnvTest::WriteWorkFile(const QString& name, const QByteArray& bytes) {
  const QString path = workDir + QLatin1Char('/') + name;
  // Parent folders are created first, which lets names such as "my work/Blink.bas" carry a
  // subfolder.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

QByteArray EnvTest::ReadWorkFile(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as an empty array.
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

void EnvTest::Screenshot(QWidget* widget, const QString& name) {
  // The folder comes from a compile-time definition.
  const QString dir = QStringLiteral(QBC_SCREENSHOT_DIR);
  QDir().mkpath(dir);
  EXPECT_TRUE(widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

QString EnvTest::Setting(const char* group, const char* key) { return ReadSetting(group, key); }

void EnvTest::SetSetting(const char* group, const char* key, const QString& value) {
  WriteSetting(group, key, value);
}

}  // namespace qbc::test
