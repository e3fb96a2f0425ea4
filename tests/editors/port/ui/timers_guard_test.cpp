// The main window keeps the user on the Timers tab while the Timers window
// holds unapplied edits, until Apply or Cancel Changes.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

#include "editors/port/ui/timers_fixture.h"
#include "shell/ui/qvt_main.h"

namespace qvt::testing {
namespace {

class TimersGuardTest : public ::testing::Test {
 protected:
  TimersGuardTest() {
    FillTimersModel(s);
    main.resize(1000, 700);
    main.show();
    main.ShowLoadedFile();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    timers = dynamic_cast<Timers*>(main.editor(EditorId::Timers));
  }
  void clickTab(EditorId id) {
    QTabBar* strip = main.tabStrip();
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(TabOf(id)).center());
    Settle();
  }
  void expectRefused() {
    ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
    const auto box = dialogs.messageBoxes()[0];
    EXPECT_EQ(box.text,
              "You have unapplied Timer changes, you must either apply them or cancel them before you can leave the "
              "form");
    EXPECT_EQ(box.title, "Unapplied Timer Changes");
    EXPECT_EQ(box.style, 48);
    EXPECT_EQ(main.currentTab(), TabOf(EditorId::Timers));
    EXPECT_EQ(main.tabStrip()->currentIndex(), TabOf(EditorId::Timers));
    EXPECT_EQ(main.mdiArea()->activeSubWindow(), main.editorFrame(EditorId::Timers));
  }

  Settings s;
  TestDialogs dialogs;
  QVTMain main{s, dialogs};
  Timers* timers = nullptr;
};

TEST_F(TimersGuardTest, TypedChangeKeepsTheUserOnTheTabUntilApply) {
  ASSERT_NE(timers, nullptr);
  auto* hang = timers->findChild<QLineEdit*>("HangTimer(1)");
  hang->setFocus(Qt::MouseFocusReason);
  hang->selectAll();
  QTest::keyClicks(hang, "20");

  dialogs.answerOk();
  clickTab(EditorId::Macros);
  expectRefused();

  QTest::mouseClick(timers->applyButton(), Qt::LeftButton);
  EXPECT_EQ(s.HangTime[1], "20");
  clickTab(EditorId::Macros);
  EXPECT_EQ(main.currentTab(), TabOf(EditorId::Macros));
  EXPECT_EQ(dialogs.messageBoxes().size(), 1u);
}

TEST_F(TimersGuardTest, ClickChangeKeepsTheUserOnTheTabUntilCancelChanges) {
  ASSERT_NE(timers, nullptr);
  auto* tot = timers->findChild<QComboBox*>("TOTResetSet(1)");
  tot->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(tot, Qt::Key_Down);
  ASSERT_EQ(s.TimersEditState, 0);

  dialogs.answerOk();
  clickTab(EditorId::PortSwitches);
  expectRefused();

  dialogs.answerMsgBox(DialogAnswer::Yes);
  QTest::mouseClick(timers->cancelButton(), Qt::LeftButton);
  clickTab(EditorId::PortSwitches);
  EXPECT_EQ(main.currentTab(), TabOf(EditorId::PortSwitches));
  EXPECT_EQ(s.TOTReset[1], "0");
  EXPECT_FALSE(s.TOTResetChanged[1]);
}

// After the guard's box the user is back in the box that holds the edit and
// can go on typing, however the window was left.
TEST_F(TimersGuardTest, TheFocusGoesBackToTheEditedBoxAfterTheGuard) {
  ASSERT_NE(timers, nullptr);
  auto* hang = timers->findChild<QLineEdit*>("HangTimer(1)");
  hang->setFocus(Qt::MouseFocusReason);
  hang->selectAll();
  QTest::keyClicks(hang, "2");

  dialogs.answerOk();
  clickTab(EditorId::Macros);
  EXPECT_EQ(QApplication::focusWidget(), hang);

  // Another editor window brought to the front takes the focus with it.
  dialogs.answerOk();
  main.mdiArea()->setActiveSubWindow(main.editorFrame(EditorId::Analog));
  Settle();
  ASSERT_EQ(dialogs.messageBoxes().size(), 2u);
  EXPECT_EQ(main.mdiArea()->activeSubWindow(), main.editorFrame(EditorId::Timers));
  EXPECT_EQ(QApplication::focusWidget(), hang);

  dialogs.answerOk();
  EXPECT_FALSE(main.mnuFileExit_Click());
  EXPECT_EQ(QApplication::focusWidget(), hang);

  QTest::keyClicks(QApplication::focusWidget(), "5");
  EXPECT_EQ(hang->text(), "25");
}

// Tab and Shift+Tab go round the Timers window's own controls: the focus never
// moves on into another editor window, which would bring it to the front.
TEST_F(TimersGuardTest, TabStaysInTheEditorWindow) {
  ASSERT_NE(timers, nullptr);
  auto* hang = timers->findChild<QLineEdit*>("HangTimer(1)");
  hang->setFocus(Qt::TabFocusReason);
  for (const auto key : {Qt::Key_Tab, Qt::Key_Backtab}) {
    for (int i = 0; i < 120; ++i) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      QTest::keyClick(focus, key);
      Settle();
      ASSERT_TRUE(timers->isAncestorOf(QApplication::focusWidget())) << i;
      ASSERT_EQ(main.mdiArea()->activeSubWindow(), main.editorFrame(EditorId::Timers)) << i;
    }
  }
  EXPECT_TRUE(dialogs.messageBoxes().empty());
}

// Inside the main window the focus passes through the Timers window's frame
// when the window's own tab page changes: leaving an invalid box that way is
// refused like leaving it for another box.  A click on a label leaves the
// focus where it is, and checks nothing.
TEST_F(TimersGuardTest, LeavingAnInvalidBoxForAnotherTabPageIsRefused) {
  ASSERT_NE(timers, nullptr);
  auto* hang = timers->findChild<QLineEdit*>("HangTimer(1)");
  hang->setFocus(Qt::MouseFocusReason);
  hang->selectAll();
  QTest::keyClicks(hang, "999");

  QWidget* page = timers->SSTab1->widget(0);
  QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(2, page->height() - 2));
  Settle();
  EXPECT_TRUE(dialogs.messageBoxes().empty());
  EXPECT_EQ(QApplication::focusWidget(), hang);

  dialogs.answerOk();
  QTabBar* ports = timers->SSTab1->tabBar();
  QTest::mouseClick(ports, Qt::LeftButton, {}, ports->tabRect(1).center());
  Settle();
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Port 1: Hang Timer");
  EXPECT_EQ(timers->SSTab1->currentIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), hang);
  EXPECT_EQ(s.HangTime[1], "10");
}

}  // namespace
}  // namespace qvt::testing
