// Set Clock in the whole program: the toolbar button with no file loaded, and
// the Scheduler window's button with a file, each sending the PC's date and
// time to the simulated controller while every other command waits.
#include <gtest/gtest.h>

#include <QPushButton>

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
  const auto path = Copy("e2e_rtc.dat", "site.dat");
  Start();
  dialogs.answerOpenFile(path.string());
  Action("mnuFileOpen")->trigger();
  ASSERT_TRUE(s().FileLoaded);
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
}

}  // namespace
}  // namespace qvt::test
