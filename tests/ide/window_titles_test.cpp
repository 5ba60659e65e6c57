// The titles the desktop shows: each window's own, with nothing of the application's
// appended, and the application's title on the boxes that have none of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "ide/app/services/application_setup.h"
#include "ide/app/services/qt_desktop_services.h"

namespace qbc::test {
namespace {

struct Box {
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// The next modal box, which is then closed.
Box NextBox(const std::function<void()>& show) {
  Box seen;
  QTimer::singleShot(0, [&seen] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    seen.title = box->windowTitle();
    if (auto* message = qobject_cast<QMessageBox*>(box)) seen.icon = message->icon();
    box->close();
  });
  show();
  return seen;
}

QString TitleOfNextBox(const std::function<void()>& show) { return NextBox(show).title; }

TEST(WindowTitles, TheApplicationSetsNoDisplayNameForTheDesktopToAppend) {
  const QString before = QCoreApplication::applicationName();
  SetUpApplication();
  EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Quorvil Basic Compiler"));
  // Without a display name of its own, the display name follows the application name;
  // one that was set (and that Qt appends to every window title) would stay.
  QCoreApplication::setApplicationName(QStringLiteral("renamed"));
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("renamed"));
  QCoreApplication::setApplicationName(before);
}

TEST(WindowTitles, BoxesWithoutATitleOfTheirOwnShowTheApplicationTitle) {
  SetUpApplication();
  QtDesktopServices services;
  EXPECT_EQ(TitleOfNextBox([&] { services.Error(nullptr, QStringLiteral("Cannot open x")); }),
            QStringLiteral("Quorvil Basic Compiler"));
  EXPECT_EQ(TitleOfNextBox([&] { (void)services.InputText(nullptr, QStringLiteral("Go to line"), QString()); }),
            QStringLiteral("Quorvil Basic Compiler"));
  EXPECT_EQ(TitleOfNextBox([&] { services.Error(nullptr, QStringLiteral("Message to user:"), QStringLiteral("x")); }),
            QStringLiteral("Message to user:"));
}

// A failure looks like one: the environment's boxes that tell of a failure (a file that
// cannot be opened or saved, a build that failed, a program that cannot be started, the
// help file missing) all go through Error, which shows the error icon.
TEST(WindowTitles, FailureBoxesShowTheErrorIcon) {
  QtDesktopServices services;
  EXPECT_EQ(NextBox([&] { services.Error(nullptr, QStringLiteral("Cannot save x: Permission denied")); }).icon,
            QMessageBox::Critical);
  EXPECT_EQ(NextBox([&] { services.Error(nullptr, QStringLiteral("Quorvil Help error message"), QStringLiteral("x")); })
                .icon,
            QMessageBox::Critical);
}

}  // namespace
}  // namespace qbc::test
