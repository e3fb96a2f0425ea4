// The main window's frame: menus, toolbar and tabs as the user sees them, the
// editors it shows and closes, and the unapplied-edit guard.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <vector>

#include "link/link_context.h"
#include "model/settings.h"
#include "platform/posix_serial_port.h"
#include "support/fake_link_devices.h"
#include "shell/ui/qvt_main.h"
#include "shell/ui/test_editor.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

// The visible items of a menu: captions, "-" for a separator, "[...]" around a
// submenu's items.
QStringList Items(const QMenu* menu) {
  QStringList out;
  // Actions come in the menu's own order, so a moved item changes the list and fails the
  // comparison.
  for (QAction* a : menu->actions()) {
    // Hidden actions are skipped, so the list matches what the user sees rather than everything
    // the menu holds.
    if (!a->isVisible()) continue;
    if (a->isSeparator()) {
      out << "-";
    } else if (a->menu()) {
      // A submenu turns into its caption followed by its own items in brackets, joined with ", ",
      // for example "&Use DTMF [Set Interdigit Delay, ...]". The call recurses, so deeper submenus
      // nest their brackets.
      out << a->text() + " [" + Items(a->menu()).join(", ") + "]";
    } else {
      out << a->text();
    }
  }
  return out;
}

// Each test gets a new Settings, TestDialogs and QVTMain, so no state carries over between tests.
class MainWindowFrameTest : public ::testing::Test {
 protected:
  MainWindowFrameTest() {
    // The factory is set here, so every editor is a TestEditor unless a test installs its own
    // factory before calling fShowForms.
    main.setEditorFactory(TestEditorFactory());
  }
  // Finds the action by object name. It returns nullptr when no child action has that name, so
  // callers assert on it before using it.
  QAction* action(const char* name) { return main.findChild<QAction*>(QString::fromLatin1(name)); }
  // The static_cast holds only while the installed factory makes TestEditor objects. The captions
  // test switches to CreateEditorWindow, so it calls main.editor directly instead.
  TestEditor* editor(EditorId id) { return static_cast<TestEditor*>(main.editor(id)); }
  void showFile() {
    // The window is shown before ShowLoadedFile, so the tab and guard tests act on a visible
    // window with its editors loaded.
    main.show();
    main.ShowLoadedFile();
  }

  Settings s;
  testing::TestDialogs dialogs;
  // Members are built in declaration order, so s and dialogs exist before main takes them and are
  // destroyed after it.
  QVTMain main{s, dialogs};
};

TEST_F(MainWindowFrameTest, MenusToolbarAndTabsCarryTheirCaptions) {
  QStringList menus;
  for (QAction* a : main.menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"&File", "C&onfigure QVT", "&VX863", "R&TC", "&Help"}));

  // The index follows the menu bar order checked just above: 0 is File and 4 is Help.
  auto menu = [&](int i) { return main.menuBar()->actions()[i]->menu(); };
  EXPECT_EQ(Items(menu(0)), (QStringList{"&Open", "-", "&Save", "Save &As", "-", "View Error Log", "-", "E&xit"}));
  EXPECT_EQ(Items(menu(1)),
            (QStringList{"&Use Serial Port [DelayTime, Com1 (/dev/ttyS0), Com2 (/dev/ttyS1), Com3 (/dev/ttyS2), "
                         "Com4 (/dev/ttyS3), Com5 (/dev/ttyUSB0), Com6 (/dev/ttyUSB1), Com7 (/dev/ttyUSB2), "
                         "Com8 (/dev/ttyUSB3)]",
                         "&Use DTMF [Set Interdigit Delay, Set KeyUp Delay, Use Com1 (/dev/ttyS0) for PTT, "
                         "Use Com2 (/dev/ttyS1) for PTT, Use Com3 (/dev/ttyS2) for PTT, Use Com4 (/dev/ttyS3) for PTT, "
                         "Use Com5 (/dev/ttyUSB0) for PTT, Use Com6 (/dev/ttyUSB1) for PTT, "
                         "Use Com7 (/dev/ttyUSB2) for PTT, Use Com8 (/dev/ttyUSB3) for PTT, RTS for PTT, DTR for PTT]",
                         "&DTMF Test Pad", "&Manual Data Send"}));
  EXPECT_EQ(Items(menu(2)),
            (QStringList{"Upload to VX863", "Download from VX863", "Import a Linux Download File"}));
  EXPECT_EQ(Items(menu(3)), (QStringList{"RTC-YES", "RTC-NO"}));
  EXPECT_EQ(Items(menu(4)), (QStringList{"&About", "&Company Information"}));

  auto* toolbar = main.findChild<QToolBar*>("Toolbar1");
  ASSERT_NE(toolbar, nullptr);
  QStringList buttons;
  // A separator is recorded as "-". A button is recorded as its text with its tooltip in
  // parentheses, for example "Open (Open DAT File)".
  for (QAction* a : toolbar->actions())
    buttons << (a->isSeparator() ? QString("-") : a->text() + " (" + a->toolTip() + ")");
  EXPECT_EQ(buttons, (QStringList{"Open (Open DAT File)", "Save (Save DAT File)", "-",
                                  "Download (Download from Controller)", "Upload (Upload to Controller)", "-",
                                  "Reset 863 (Reset VX863)", "Set Clock (Set Clock/Calendar)"}));
  // Every button except a separator must carry an icon, so a missing resource fails here and names
  // the button.
  for (QAction* a : toolbar->actions()) {
    if (!a->isSeparator()) {
      EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    }
  }

  QStringList tabs;
  for (int i = 0; i < main.tabStrip()->count(); ++i) tabs << main.tabStrip()->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"Timers", "Courtesy Tones", "Macros", "Scheduler/Clock", "Analog", "IDs", "Messages",
                               "DTMF", "Logic Alarms/R Base", "Special Codes/Autopatch", "Port Switches"}));
}

TEST_F(MainWindowFrameTest, EveryTabShowsWholeAtTheFirstStartSize) {
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  QTabBar* strip = main.tabStrip();
  // Once the window is exposed, each tab's rect must lie inside the strip, so no tab is clipped or
  // pushed off at the default size.
  for (int i = 0; i < strip->count(); ++i)
    EXPECT_TRUE(strip->rect().contains(strip->tabRect(i))) << strip->tabText(i).toStdString();
}

TEST_F(MainWindowFrameTest, DownloadAndImportNeedNoLoadedFile) {
  // The fixture's Settings are new, so no file is loaded. These three actions must still be
  // enabled.
  for (const char* name : {"mnuVX863Download", "mnuImportLinux", "tbDownload"}) {
    ASSERT_NE(action(name), nullptr) << name;
    EXPECT_TRUE(action(name)->isEnabled()) << name;
  }
}

TEST_F(MainWindowFrameTest, ShowsElevenEditorsInOrderAndClosesThemInOrder) {
  std::vector<EditorId> created;
  std::vector<EditorId> destroyed;
  main.setEditorFactory([&](EditorId id, const EditorContext& context) {
    created.push_back(id);
    auto window = std::make_unique<TestEditor>(id, context);
    // Each editor's destroyed signal records its id, which captures the order in which
    // fUnloadForms tears the editors down.
    QObject::connect(window.get(), &QObject::destroyed, [&destroyed, id] { destroyed.push_back(id); });
    return window;
  });
  main.fShowForms();
  EXPECT_EQ(created, std::vector<EditorId>(ShowOrder().begin(), ShowOrder().end()));
  EXPECT_EQ(main.mdiArea()->subWindowList().size(), 11);
  EXPECT_EQ(main.editor(EditorId::Macros)->windowTitle(), "Macros");

  // The model is dirtied first so that the reset done by fUnloadForms can be seen afterwards.
  s.HangTime[1] = "50";
  s.DataSaved = false;
  main.fUnloadForms();
  EXPECT_EQ(destroyed, std::vector<EditorId>(UnloadOrder().begin(), UnloadOrder().end()));
  EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
  EXPECT_EQ(s.HangTime[1], "");  // the model is reset with the editors
  EXPECT_TRUE(s.DataSaved);
}

TEST_F(MainWindowFrameTest, EveryEditorTalksThroughTheMainWindowsOneLink) {
  // Without a link handed in, the window makes one on the real devices, once.
  LinkContext& own = main.link();
  EXPECT_EQ(&main.link(), &own);
  EXPECT_EQ(&own.settings, &s);

  test::ManualClock clock;
  test::FakePttLine ptt{clock};
  test::CapturingAudio audio{clock};
  // The link uses a fake PTT line, audio and clock, and its event pump is a no-op.
  LinkContext fake(s, dialogs, PosixSerialPort::factory(), ptt, audio, clock, [] {});
  main.setLinkContext(&fake);
  std::vector<LinkContext*> links;
  main.setEditorFactory([&](EditorId id, const EditorContext& context) {
    links.push_back(context.link);
    return std::make_unique<TestEditor>(id, context);
  });
  main.fShowForms();
  // The count is eleven, one for each editor, and each EditorContext must carry the pointer given
  // to setLinkContext.
  ASSERT_EQ(links.size(), 11u);
  for (LinkContext* link : links) EXPECT_EQ(link, &fake);
  // The editors are unloaded while the local fake link is still alive, so none of them is left
  // holding a pointer to it.
  main.fUnloadForms();
}

// Each window has its own caption, which may differ from its tab's.
TEST_F(MainWindowFrameTest, EveryEditorWindowIsTitledWithItsOwnCaption) {
  main.setEditorFactory(CreateEditorWindow);
  main.fShowForms();
  const std::pair<EditorId, const char*> captions[] = {
      {EditorId::Timers, "Timers"},
      {EditorId::Courtesy, "Courtesy Tones"},
      {EditorId::Macros, "Macros"},
      {EditorId::Scheduler, "Scheduler/Clock Configuration"},
      {EditorId::Analog, "Analog Channels Configuration"},
      {EditorId::ID, "ID Messages"},
      {EditorId::MessageMacros, "Message Macros"},
      {EditorId::DTMF, "DTMF"},
      {EditorId::AlarmsRemote, "Alarms"},
      {EditorId::SpecialCodes, "Special Codes"},
      {EditorId::PortSwitches, "Port Switches"},
  };
  // The table is tied to kEditorCount, so adding an editor without a caption here fails at compile
  // time.
  static_assert(std::size(captions) == kEditorCount);
  for (const auto& [id, caption] : captions) {
    EditorWindow* window = main.editor(id);
    ASSERT_NE(window, nullptr) << caption;
    EXPECT_EQ(window->windowTitle().toStdString(), caption);
    // -1 is the state the desktop test treats as nothing to cancel, so a newly shown editor must
    // start with no pending edit.
    EXPECT_EQ(window->editState(), -1);
  }
}

TEST_F(MainWindowFrameTest, ChoosingATabBringsItsEditorToTheFront) {
  showFile();
  main.tabStrip()->setCurrentIndex(TabOf(EditorId::Analog));
  EXPECT_EQ(main.currentTab(), TabOf(EditorId::Analog));
  EXPECT_EQ(main.mdiArea()->activeSubWindow(), main.editorFrame(EditorId::Analog));
  EXPECT_TRUE(dialogs.messageBoxes().empty());
}

// Every editor's guard names the editor in its own words.
TEST_F(MainWindowFrameTest, UnappliedEditsKeepTheUserOnTheTabWithTheEditorsOwnBox) {
  // The table is indexed by tab number. The loop casts tab to EditorId, so the rows must follow
  // both orders.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Timer", "Unapplied Timer Changes"},
      {"Courtesy Tone", "Unapplied Courtesy Tone Changes"},
      {"Macro", "Unapplied Macro Changes"},
      {"Scheduler", "Unapplied Scheduler Changes"},
      {"Analog", "Unapplied Analog Changes"},
      {"ID", "Unapplied ID Changes"},
      {"Messages", "Unapplied Messages Changes"},
      {"DTMF", "Unapplied DTMF Changes"},
      {"Alarm/Remote Base", "Unapplied Alarm/Remote Base Changes"},
      {"Special Codes/Autopatch", "Unapplied Special Codes/Autopatch Changes"},
      {"Port Switch", "Unapplied Port Switch Changes"},
  };
  showFile();
  for (int tab = 0; tab < kEditorCount; ++tab) {
    SCOPED_TRACE(tab);
    main.tabStrip()->setCurrentIndex(tab);
    ASSERT_EQ(main.currentTab(), tab);
    EditorId id = static_cast<EditorId>(tab);
    // Odd tabs edit control 0 and even tabs edit control 3. For example, tab 4 edits control 3 and
    // tab 5 edits control 0.
    editor(id)->edit(tab % 2 ? 0 : 3);  // a click control or a text box
    const std::size_t shown = dialogs.messageBoxes().size();
    // The OK answer is queued before the switch, so the guard's box is answered when it appears.
    dialogs.answerOk();
    // For example, tab 0 moves to 5 and tab 7 moves to 1. Eleven is prime and 5 is less than 11,
    // so other never equals tab, and the switch is always a real change.
    const int other = (tab + 5) % kEditorCount;
    main.tabStrip()->setCurrentIndex(other);
    ASSERT_EQ(dialogs.messageBoxes().size(), shown + 1);
    const auto box = dialogs.messageBoxes().back();
    EXPECT_EQ(box.text, "You have unapplied " + expected[tab].first +
                            " changes, you must either apply them or cancel them before you can leave the form");
    EXPECT_EQ(box.title, expected[tab].second);
    EXPECT_EQ(box.style, 48);
    EXPECT_EQ(main.tabStrip()->currentIndex(), tab);
    EXPECT_EQ(main.currentTab(), tab);
    EXPECT_EQ(main.mdiArea()->activeSubWindow(), main.editorFrame(id));
    // CheckUnappliedChanges shows another box while the edit is pending, so a second OK is queued
    // for it.
    dialogs.answerOk();
    EXPECT_EQ(main.CheckUnappliedChanges(), 8);
    // Applying clears the edit, so the next tab starts clean and the final check below finds
    // nothing.
    editor(id)->DoApply();
  }
  const std::size_t shown = dialogs.messageBoxes().size();
  EXPECT_EQ(main.CheckUnappliedChanges(), 0);
  // With every edit applied, the check returns 0 without showing any box.
  EXPECT_EQ(dialogs.messageBoxes().size(), shown);
}

TEST_F(MainWindowFrameTest, CtrlTabAndCtrlPageKeysMoveThroughTheEditorsInTabOrder) {
  s.FileLoaded = true;
  showFile();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  // The key goes to the focused widget, or to the window if nothing has focus. Events are then
  // processed, so the returned tab reflects that key.
  auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &main, key, modifiers);
    QApplication::processEvents();
    return main.currentTab();
  };
  EXPECT_EQ(press(Qt::Key_Tab, Qt::ControlModifier), 1);
  EXPECT_EQ(press(Qt::Key_PageDown, Qt::ControlModifier), 2);
  EXPECT_EQ(press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), 1);
  EXPECT_EQ(press(Qt::Key_PageUp, Qt::ControlModifier), 0);
  // From tab 0, Ctrl+PageUp wraps round to 10, the last of the eleven tabs. The next Ctrl+Tab
  // wraps back to 0.
  EXPECT_EQ(press(Qt::Key_PageUp, Qt::ControlModifier), 10);  // round from the first to the last
  EXPECT_EQ(press(Qt::Key_Tab, Qt::ControlModifier), 0);
  EXPECT_EQ(main.mdiArea()->activeSubWindow(), main.editorFrame(EditorId::Timers));
  EXPECT_TRUE(dialogs.messageBoxes().empty());

  editor(EditorId::Timers)->edit(2);
  dialogs.answerOk();
  // With Timers edited, Ctrl+PageDown is refused: the tab stays at 0 and exactly one guard box
  // appears.
  EXPECT_EQ(press(Qt::Key_PageDown, Qt::ControlModifier), 0);
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Unapplied Timer Changes");
  EXPECT_EQ(main.tabStrip()->currentIndex(), 0);
  EXPECT_EQ(main.mdiArea()->activeSubWindow(), main.editorFrame(EditorId::Timers));
}

// Alt and a menu's access key open that menu, and no two menus share one.
TEST_F(MainWindowFrameTest, EveryMenuHasItsOwnAccessKey) {
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  QSet<QChar> keys;
  for (QAction* a : main.menuBar()->actions()) {
    const QString text = a->text();
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    ASSERT_GE(amp, 0) << text.toStdString();
    // The access key is the character after the first '&', upper-cased. For example, "C&onfigure
    // QVT" gives 'O'.
    const QChar key = text.at(amp + 1).toUpper();
    EXPECT_FALSE(keys.contains(key)) << text.toStdString();
    keys.insert(key);
    // A disabled menu still counts towards uniqueness, but it is not opened.
    if (!a->isEnabled()) continue;  // the RTC menu waits for a file
    // The cast works because Qt's key codes for A to Z equal their uppercase Latin-1 codes.
    QTest::keyClick(&main, static_cast<Qt::Key>(key.unicode()), Qt::AltModifier);
    QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_EQ(open, a->menu()) << text.toStdString();
    // The popup is closed so that the next Alt key reaches the window rather than the open menu.
    if (open) open->close();
  }
}

TEST_F(MainWindowFrameTest, OnlyTheCurrentTabsEditorIsChecked) {
  showFile();
  // Macros is edited while it is not the current tab. Only the current editor is checked, so the
  // switch shows no box.
  editor(EditorId::Macros)->edit(1);  // not the current tab
  main.tabStrip()->setCurrentIndex(TabOf(EditorId::DTMF));
  EXPECT_TRUE(dialogs.messageBoxes().empty());
  EXPECT_EQ(main.currentTab(), TabOf(EditorId::DTMF));
}

TEST_F(MainWindowFrameTest, ClickingAnotherEditorWindowGoesThroughTheGuard) {
  showFile();
  editor(EditorId::Timers)->edit(2);
  dialogs.answerOk();
  main.mdiArea()->setActiveSubWindow(main.editorFrame(EditorId::PortSwitches));
  // Events are processed so that the guard runs. It puts back Timers' window and tab 0, refusing
  // the activation.
  QCoreApplication::processEvents();
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Unapplied Timer Changes");
  EXPECT_EQ(main.mdiArea()->activeSubWindow(), main.editorFrame(EditorId::Timers));
  EXPECT_EQ(main.tabStrip()->currentIndex(), 0);
  EXPECT_EQ(main.currentTab(), 0);

  // Once applied, activating a window moves the tab strip with it.
  editor(EditorId::Timers)->DoApply();
  // The same activation now goes through, and the tab strip follows the window that became active.
  main.mdiArea()->setActiveSubWindow(main.editorFrame(EditorId::PortSwitches));
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(main.tabStrip()->currentIndex(), TabOf(EditorId::PortSwitches));
  EXPECT_EQ(main.currentTab(), TabOf(EditorId::PortSwitches));
  EXPECT_EQ(main.mdiArea()->activeSubWindow(), main.editorFrame(EditorId::PortSwitches));
}

TEST_F(MainWindowFrameTest, SerialTimersCountSecondsOnlyWhileSwitchedOn) {
  EXPECT_FALSE(main.QVTMainSerialTimer->isActive());
  EXPECT_FALSE(main.QVTMainSerialTimer2->isActive());
  // Both timers tick once a second. The first is shortened to 5 ms and run for about 60 ms, so
  // only its counter moves.
  EXPECT_EQ(main.QVTMainSerialTimer->interval(), 1000);
  EXPECT_EQ(main.QVTMainSerialTimer2->interval(), 1000);
  main.QVTMainSerialTimer->setInterval(5);
  main.QVTMainSerialTimer->start();
  QTest::qWait(60);
  main.QVTMainSerialTimer->stop();
  EXPECT_GT(s.SerialTimerTicks, 0);
  EXPECT_EQ(s.SerialTimer2Ticks, 0);
}

TEST_F(MainWindowFrameTest, CaptionShowsTheWholePathUpToFortyCharacters) {
  // fGetCaption before the load has set the version part gives only the frame.
  s.DatFile = "/home/op/qvt/settings/repeater-east.dat";  // 39
  // At 39 and 40 characters the whole path is shown. At 41, only the part after the last '/' is
  // shown.
  EXPECT_EQ(main.fGetCaption(), "Velkor QVT Programmer    /home/op/qvt/settings/repeater-east.dat");
  s.DatFile = "/home/op/qvt/settings/repeater-east1.dat";  // 40
  EXPECT_EQ(main.fGetCaption(), "Velkor QVT Programmer    /home/op/qvt/settings/repeater-east1.dat");
  s.DatFile = "/home/op/qvt/settings/repeater-east12.dat";  // 41
  EXPECT_EQ(main.fGetCaption(), "Velkor QVT Programmer    repeater-east12.dat");
}

}  // namespace
}  // namespace qvt
