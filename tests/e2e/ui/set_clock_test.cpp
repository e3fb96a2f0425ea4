// Set Clock in the whole program: the toolbar button with no file loaded, and
// the Scheduler window's button with a file, each sending the PC's date and
// time to the simulated controller while every other command waits.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>

#include "e2e/ui/program_fixture.h"
#include "editors/logic/ui/scheduler_window.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;

class SetClockTest : public ProgramTest {
 protected:
  SetClockTest() { clock.calendar = {2027, 3, 4, 5, 6, 7}; }
  // While the command talks to the controller, nothing else can be started.
  void WatchCommands() {
    onPump = [this] {
      if (!main().operationRunning()) return;
      ++busyPumps;
      for (const char* name : {"tbClock", "tbUpload", "mnuFileOpen", "tbReset"})
        if (Action(name)->isEnabled()) enabledWhileBusy.insert(name);
    };
  }
  int busyPumps = 0;
  std::set<std::string> enabledWhileBusy;
};

TEST_F(SetClockTest, ToolbarButtonWorksWithNoFileLoaded) {
  Start();
  ASSERT_FALSE(s().FileLoaded);
  ASSERT_TRUE(Action("tbClock")->isEnabled());
  WatchCommands();
  dialogs.answerOk();
  Action("tbClock")->trigger();
  EXPECT_EQ(ControllerLines(), (std::vector<std::string>{"1*5101030427", "1*5100050607"}));
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Done");
  EXPECT_GT(busyPumps, 0);
  EXPECT_TRUE(enabledWhileBusy.empty());
  EXPECT_TRUE(Action("tbClock")->isEnabled());
  EXPECT_FALSE(s().FileLoaded);
  EXPECT_TRUE(s().DataSaved);
}

TEST_F(SetClockTest, SchedulerButtonSetsTheClockAndChangesNoSetting) {
  ASSERT_NO_FATAL_FAILURE(StartWithFile());
  auto* scheduler = dynamic_cast<Scheduler*>(main().editor(EditorId::Scheduler));
  ASSERT_NE(scheduler, nullptr);
  main().tabStrip()->setCurrentIndex(TabOf(EditorId::Scheduler));
  sim.clearLog();
  WatchCommands();
  dialogs.answerOk();
  QTest::mouseClick(scheduler->ClockSet, Qt::LeftButton);
  EXPECT_EQ(ControllerLines(), (std::vector<std::string>{"1*5101030427", "1*5100050607"}));
  EXPECT_EQ(dialogs.messageBoxes().back().text, "Clock and Calendar have been successfully set");
  EXPECT_GT(busyPumps, 0);
  EXPECT_TRUE(enabledWhileBusy.empty());
  EXPECT_EQ(s().SchedulerEditState, -1);
  EXPECT_TRUE(s().DataSaved);
  QTest::qWait(50);
  EXPECT_EQ(main().mdiArea()->activeSubWindow(), main().editorFrame(EditorId::Scheduler));
  EXPECT_EQ(main().currentTab(), TabOf(EditorId::Scheduler));
}

// Set Clock from the toolbar leaves the editor in front, and the focus in
// its box, whether the controller takes the time or refuses it, however often
// it is run.
TEST_F(SetClockTest, TheEditorInFrontStaysInFront) {
  ASSERT_NO_FATAL_FAILURE(StartWithFile());
  QMdiSubWindow* timers = main().editorFrame(EditorId::Timers);
  ASSERT_EQ(main().mdiArea()->activeSubWindow(), timers);
  auto* hang = main().findChild<QLineEdit*>(QStringLiteral("HangTimer(1)"));
  ASSERT_NE(hang, nullptr);
  QTest::mouseClick(hang, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), hang);
  // Each message box takes the keyboard from the main window while it shows,
  // as a real one does.
  dialogs.onMsgBox = [this](const auto&) {
    QDialog box(&main());
    box.setModal(true);
    box.show();
    box.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
    box.close();
    main().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main()));
  };

  for (const bool taken : {true, false, false, true}) {
    SCOPED_TRACE(taken ? "taken" : "refused");
    const std::size_t before = dialogs.messageBoxes().size();
    if (taken) {
      dialogs.answerOk();
    } else {
      sim.queueReply(sim::Reply::Nack());
      dialogs.answerOk().answerOk();
    }
    Action("tbClock")->trigger();
    ASSERT_EQ(dialogs.messageBoxes().size(), before + (taken ? 1 : 2));
    EXPECT_EQ(dialogs.messageBoxes().back().text, taken ? "Clock and Calendar have been successfully set"
                                                         : "Clock and Calendar have NOT been set");
    QTest::qWait(50);  // whatever the work area queued has run
    EXPECT_EQ(main().mdiArea()->activeSubWindow(), timers);
    EXPECT_EQ(main().currentTab(), TabOf(EditorId::Timers));
    EXPECT_EQ(main().tabStrip()->currentIndex(), TabOf(EditorId::Timers));
    EXPECT_EQ(QApplication::focusWidget(), hang);
  }
  EXPECT_EQ(s().TimersEditState, -1);
}

}  // namespace
}  // namespace qvt::test
