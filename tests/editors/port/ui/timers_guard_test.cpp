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

}  // namespace
}  // namespace qvt::testing
