// The menus: their keys, the accessory windows, File New, printing, the Window menu and
// About.
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <map>

#include "ide/app/commands/document_manager.h"
#include "ide/app/commands/tool_launcher.h"
#include "ide/app/windows/frm_doc.h"
#include "ide/app/windows/frm_splash.h"
#include "ide/app/windows/report_box.h"
#include "ide/core/new_file_template.h"
#include "tests/ide/support/env_fixture.h"

namespace qbc::test {
namespace {

// Both helpers look entries up among the main window's descendants by object name, so the tests
// name menus and actions by objectName rather than caption.
class MenusTest : public EnvTest {
 protected:
  QAction* Action(const char* name) { return main->findChild<QAction*>(QString::fromLatin1(name)); }
  // Only the menu's own actions are listed; a separator becomes "-" so the expected lists show
  // where separators fall, and a submenu appears by its title, as "&Recent Files" does.
  QStringList Captions(const char* menuName) {
    QStringList captions;
    for (QAction* a : main->findChild<QMenu*>(QString::fromLatin1(menuName))->actions())
      captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return captions;
  }
};

TEST_F(MenusTest, MenusAndTheirKeys) {
  Start();
  QStringList bar;
  for (QAction* a : main->menuBar()->actions()) bar << a->text();
  EXPECT_EQ(bar, (QStringList{"&File", "&Edit", "&Options", "&Tools", "&Window", "&Help"}));
  EXPECT_EQ(Captions("mnuFile"), (QStringList{"&New", "&Open", "-", "&Save", "Save &As", "-", "Page &Setup", "&Print",
                                              "-", "&Recent Files", "-", "E&xit"}));
  EXPECT_EQ(Captions("mnuTools"),
            (QStringList{"Find AvrStudio", "Find Programmer", "-", "Programmer", "Programmer Command Line", "AvrStudio",
                         "LCD Char Designer", "Terminal Emulator", "AVR Calculator", "-", "RUN   (Compile)",
                         "STOP  (Build)"}));
  EXPECT_EQ(Captions("mnuWindow"), (QStringList{"Arrange Icons", "Tile Vertical", "Cascade", "Tile Horizontal"}));
  EXPECT_EQ(Captions("mnuHelpMenu"), (QStringList{"&Help", "&About"}));
  // Replace shows its key only as text: the caption is padded with 57 blanks before "Ctrl+Alt+R",
  // and the action has no shortcut of its own.
  EXPECT_EQ(Action("mnuEdit_Replace")->text(),
            QStringLiteral("&Replace") + QString(57, QLatin1Char(' ')) + QStringLiteral("Ctrl+Alt+R"));
  EXPECT_TRUE(Action("mnuEdit_Replace")->shortcut().isEmpty());
  // Each key is parsed from text into a QKeySequence, so "Shift+Del" is compared as a key
  // sequence, not as a string.
  const std::pair<const char*, const char*> keys[] = {
      {"mnuFileOpen", "Ctrl+O"},     {"mnuEdit_UnDo", "Ctrl+Z"},     {"mnuEdit_ReDo", "F8"},
      {"mnuEdit_Cut", "Ctrl+X"},     {"mnuEdit_Copy", "Ctrl+C"},     {"mnuEdit_Paste", "Ctrl+V"},
      {"mnuEdit_Delete", "Shift+Del"}, {"mnuEdit_Find", "Ctrl+F"},   {"mnuEdit_Next", "F3"},
      {"mnuEdit_GoTo", "Ctrl+G"},    {"mnuEdit_All", "Ctrl+A"},      {"mnuTools_RunProg", "F6"},
      {"mnuTools_RunStudio", "F7"},  {"mnuTools_LCD", "F4"},         {"mnuTools_Terminal", "F9"},
      {"mnuTools_Calc", "F11"},      {"mnuTools_Run", "F5"},         {"mnuTools_Stop", "Shift+F5"},
  };
  for (const auto& [name, key] : keys)
    EXPECT_EQ(Action(name)->shortcut(), QKeySequence(QString::fromLatin1(key))) << name;
}

TEST_F(MenusTest, KeysReachTheirCommands) {
  Start();
  // Key clicks reach the window only once it is active, so each activation is awaited before keys
  // are sent.
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  QsciScintilla* rt = main->Documents().ActiveDoc()->rt();
  rt->setFocus();
  // Pressed in the editor, F9 opens the terminal and F11 the calculator.
  QTest::keyClick(rt, Qt::Key_F9);
  QTest::keyClick(rt, Qt::Key_F11);
  ASSERT_NE(main->Tools().Terminal(), nullptr);
  ASSERT_NE(main->Tools().Calc(), nullptr);
  QWidget* terminal = main->Tools().Terminal();
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  QTest::keyClick(main.get(), Qt::Key_F9);
  // A second F9 from the main window brings back the same terminal widget instead of creating
  // another.
  EXPECT_EQ(main->Tools().Terminal(), terminal);
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  rt->setFocus();
  // Shift+Del deletes the selection and leaves the clipboard alone.
  QApplication::clipboard()->setText(QStringLiteral("kept"));
  rt->setSelection(0, 0, 0, 3);
  QTest::keyClick(rt, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
  EXPECT_EQ(main->Documents().ActiveDoc()->Bytes().left(3), QByteArray("///"));
  // Undo puts the deleted characters back before F5 builds the document, and the report must then
  // begin with the compiler banner.
  rt->undo();
  QTest::keyClick(rt, Qt::Key_F5);
  EXPECT_TRUE(main->Report().toPlainText().startsWith(QStringLiteral("Quorvil Compiler :")))
      << main->Report().toPlainText().toStdString();
}

// The entries of the menus below `bar`, submenus' included.
QList<QAction*> MenuEntries(QMenuBar* bar) {
  // A breadth-first walk: open works as a queue, a submenu's actions are appended to its end, and
  // only leaf entries that are not separators are kept.
  QList<QAction*> entries;
  QList<QAction*> open = bar->actions();
  while (!open.isEmpty()) {
    QAction* a = open.takeFirst();
    if (a->menu())
      open += a->menu()->actions();
    else if (!a->isSeparator())
      entries << a;
  }
  return entries;
}

// The key an entry shows: its shortcut, or one its caption ends with after blanks.
QKeySequence ShownKey(const QAction* a) {
  // A real shortcut wins; otherwise the last blank-separated word of the caption is tried.
  if (!a->shortcut().isEmpty()) return a->shortcut();
  const QString tail = a->text().section(QLatin1Char(' '), -1);
  // A caption without a blank, or with no double blank before its last word, shows no key; for
  // "Save &As" this returns empty.
  if (tail == a->text() || !a->text().contains(QStringLiteral("  "))) return {};
  const QKeySequence key(tail);
  // Only a tail that reads back unchanged as a key counts. "&Replace" padded with "Ctrl+Alt+R"
  // gives "Ctrl+Alt+R", while "RUN   (Compile)" yields "(Compile)", which does not read back.
  return key.toString() == tail ? key : QKeySequence();
}

// A key shown is a key that works: pressed in the editor, each key a menu entry shows runs
// that entry and no other (Ctrl+Alt+R, which Edit > Replace shows in its caption, did
// nothing). Where the editor takes a key for its own command, that command is the entry's.
// The same holds for the menus of the accessory windows.
TEST_F(MenusTest, EveryKeyAMenuShowsRunsItsEntry) {
  Start();
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  QsciScintilla* rt = main->Documents().ActiveDoc()->rt();
  // These entries share their key with a command the editor binds itself; for them the editor must
  // take the key, and no menu entry may fire.
  const std::map<QString, QsciCommand::Command> editorCommands = {
      {QStringLiteral("mnuEdit_UnDo"), QsciCommand::Undo},   {QStringLiteral("mnuEdit_Cut"), QsciCommand::SelectionCut},
      {QStringLiteral("mnuEdit_Copy"), QsciCommand::SelectionCopy},   {QStringLiteral("mnuEdit_Paste"), QsciCommand::Paste},
      {QStringLiteral("mnuEdit_All"), QsciCommand::SelectAll},
  };
  const QList<QAction*> entries = MenuEntries(main->menuBar());
  std::map<QAction*, int> runs;
  for (QAction* a : entries) {
    // Counted, not run: F5 would build and E&xit close. Enabled, as Stop is while a build
    // runs.
    a->setEnabled(true);
    QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
    // The lambda captures a, so runs records which entry fired and how often.
    QObject::connect(a, &QAction::triggered, [&runs, a] { ++runs[a]; });
  }
  int keys = 0;
  for (QAction* a : entries) {
    const QKeySequence key = ShownKey(a);
    if (key.isEmpty()) continue;
    SCOPED_TRACE((a->objectName() + QLatin1Char(' ') + key.toString()).toStdString());
    ++keys;
    // runs is cleared for each key, so {{a, 1}} means this entry fired exactly once and no other
    // entry fired.
    runs.clear();
    rt->setFocus();
    QTest::keySequence(rt, key);
    const auto command = editorCommands.find(a->objectName());
    if (command != editorCommands.end()) {
      // The first chord of the sequence, combined with its modifiers, is looked up in the editor's
      // standard command set.
      QsciCommand* bound = rt->standardCommands()->boundTo(key[0].toCombined());
      ASSERT_NE(bound, nullptr);
      EXPECT_EQ(bound->command(), command->second);
      EXPECT_TRUE(runs.empty());
    } else {
      EXPECT_EQ(runs, (std::map<QAction*, int>{{a, 1}}));
    }
  }
  // Nineteen is the eighteen shortcuts listed in MenusAndTheirKeys plus the Ctrl+Alt+R that
  // Replace shows in its caption; any other entry showing a key changes the count.
  EXPECT_EQ(keys, 19);

  main->Tools().ShowTerminal();
  QWidget* terminal = main->Tools().Terminal();
  // The terminal may have several menu bars, and each one is walked.
  for (QMenuBar* bar : terminal->findChildren<QMenuBar*>()) {
    for (QAction* a : MenuEntries(bar)) {
      const QKeySequence key = ShownKey(a);
      if (key.isEmpty()) continue;
      SCOPED_TRACE((a->objectName() + QLatin1Char(' ') + key.toString()).toStdString());
      int run = 0;
      QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
      // run counts only this entry, because the entry's other receivers are disconnected first.
      QObject::connect(a, &QAction::triggered, [&run] { ++run; });
      // The terminal is activated again before each key, so the key goes to the terminal's window.
      terminal->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(terminal));
      QTest::keySequence(terminal, key);
      EXPECT_EQ(run, 1);
    }
  }
}

TEST_F(MenusTest, FileNewTwiceGivesTwoWindowsWithTheTemplate) {
  Start();
  Action("mnuFileNew")->trigger();
  Action("mnuFileNew")->trigger();
  const auto windows = main->Area()->subWindowList();
  // Start already opens one document, so two File New commands make three windows.
  ASSERT_EQ(windows.size(), 3);
  for (int i = 1; i < 3; ++i) {
    // The subwindows are FrmDoc objects themselves, and the new ones get the numbers 2 and 3 in
    // their titles.
    auto* doc = qobject_cast<FrmDoc*>(windows[i]);
    EXPECT_EQ(doc->Bytes().toStdString(), NewFileTemplate());
    EXPECT_EQ(doc->windowTitle(), QStringLiteral("Open Document - BasDoc%1.bas").arg(i + 1));
  }
}

TEST_F(MenusTest, PrintAndPageSetupNeedADocument) {
  Start();
  Action("mnuFilePrint")->trigger();
  Action("mnuFilePageSetup")->trigger();
  EXPECT_EQ(services.prints, 1);
  EXPECT_EQ(services.pageSetups, 1);
  // With the active document closed, both commands stop reaching the services, and the counts stay
  // at one.
  main->Documents().ActiveDoc()->close();
  Action("mnuFilePrint")->trigger();
  Action("mnuFilePageSetup")->trigger();
  EXPECT_EQ(services.prints, 1);
  EXPECT_EQ(services.pageSetups, 1);
}

TEST_F(MenusTest, TheWindowMenuArrangesTheDocuments) {
  Start();
  main->Documents().FileNew();
  main->Documents().FileNew();
  const QSize inner = main->Area()->viewport()->size();
  const auto windows = main->Area()->subWindowList();
  // The viewport width is split by integer division. With a 900-pixel viewport the columns start
  // at x 0, 300 and 600, each 300 wide and full height; any remainder pixels are left uncovered.
  Action("mnuWindowTileVertical")->trigger();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(windows[i]->geometry(), QRect(i * (inner.width() / 3), 0, inner.width() / 3, inner.height()));
  }
  // Rows are split the same way, each using the full width.
  Action("mnuWindowTileHorizontal")->trigger();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(windows[i]->geometry(), QRect(0, i * (inner.height() / 3), inner.width(), inner.height() / 3));
  }
  Action("mnuWindowCascade")->trigger();
  // Cascade is checked only for order: each later window sits further right and further down.
  EXPECT_LT(windows[0]->x(), windows[1]->x());
  EXPECT_LT(windows[1]->y(), windows[2]->y());
  windows[0]->showMinimized();
  windows[1]->showMinimized();
  // The minimized windows line up left to right along the bottom edge; bottom() is height - 1
  // because QRect counts its bottom row inclusively.
  Action("mnuWindowArrangeIcons")->trigger();
  EXPECT_EQ(windows[0]->x(), 0);
  EXPECT_EQ(windows[1]->x(), windows[0]->width());
  EXPECT_EQ(windows[0]->geometry().bottom(), inner.height() - 1);
}

TEST_F(MenusTest, AboutShowsTheSplashAndItsClickOpensNoSecondMainWindow) {
  int mainWindows = 0;
  EnvironmentOptions options;
  options.installDir = installDir;
  options.services = &services;
  options.waitMs = 0;
  // The window is built here rather than with Start, so showAbout can open a real splash.
  options.showAbout = [] { (new FrmSplash())->show(); };
  main = std::make_unique<FrmMain>(options);
  main->Load();
  Action("mnuHelpAbout")->trigger();
  // QPointer becomes null if the splash is deleted, which the final check allows.
  QPointer<FrmSplash> about;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* s = qobject_cast<FrmSplash*>(w); s && s->isVisible()) about = s;
  ASSERT_NE(about, nullptr);
  QTest::mouseClick(about, Qt::LeftButton);
  // Pending events run so that any window the click opens or closes is counted.
  QApplication::processEvents();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<FrmMain*>(w) && w->isVisible()) ++mainWindows;
  EXPECT_EQ(mainWindows, 1);
  EXPECT_TRUE(about.isNull() || !about->isVisible());
}

}  // namespace
}  // namespace qbc::test
