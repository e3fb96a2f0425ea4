// The Scheduler window: its captions, and the week of the month (with its
// label) following "Monthly" under real clicks.
#include "editors/logic/ui/scheduler_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "editors/logic/ui/window_captions.h"
#include "model/settings.h"
#include "support/test_dialogs.h"

namespace qvt::testing {
namespace {

// Chooses an entry of a combo box as the user does.
void Choose(QComboBox* combo, int row) {
  // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it is
  // emitted here to run the window's handler as a real pick would.
  combo->setCurrentIndex(row);
  emit combo->activated(row);
}

// Of the twenty set points, only set point 2 is stored as monthly, and each stores week 2. Set
// point 1 therefore opens with its week disabled, and set point 2 shows "2nd".
class SchedulerWindowTest : public ::testing::Test {
 protected:
  SchedulerWindowTest() {
    for (int t = 1; t <= 20; ++t) {
      s.DOW[t] = "0";
      s.Monthly[t] = t == 2 ? "1" : "0";
      s.Week[t] = "2";
      s.Hours[t] = "07";
      s.Minutes[t] = "30";
      s.MacroToRun[t] = "12";
    }
    s.TwentyFour = "0";
    s.SayHour = "1";
    s.SayYear = "1";
    s.ClockCorrection = "0";
    window = std::make_unique<Scheduler>(EditorContext{s, dialogs, nullptr});
    window->show();
    // The window is activated and waited on so that the real mouse clicks below reach it.
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  Settings s;
  TestDialogs dialogs;
  std::unique_ptr<Scheduler> window;
};

TEST_F(SchedulerWindowTest, EveryCaptionSitsOnItsControl) {
  EXPECT_EQ(window->windowTitle(), "Scheduler/Clock Configuration");
  const std::pair<const char*, const char*> captions[] = {
      {"Setpoint Number", "SetPointNumSet"},   {"Day Of The Week", "DOWSet"},
      {"Monthly", "DOMEnable"},                {"Week Of The Month", "WeekSet"},
      {"Start Hours", "HoursSet"},             {"Start Minutes", "MinutesSet"},
      {"Macro To Run", "MacroSet"},            {"24 Hour Readback", "TwentyFourSet"},
      {"Say Hours", "HoursSelect"},            {"Say Year", "SayYearSet"},
      {"Clock Correction", "ClockCorrectionSet"}, {"Set Clock", "ClockSet"},
      {"&Apply", "Apply"},                     {"&Cancel Changes", "CancelChanges"},
  };
  for (const auto& [caption, control] : captions) EXPECT_TRUE(CaptionOn(*window, caption, control));
  for (const char* frame : {"Scheduler", "Real Time Clock", "Date Format"})
    EXPECT_TRUE(FrameTitles(*window).contains(frame)) << frame;
  // "All Setpoints" is expected on two labels, whereas the other texts appear once each.
  EXPECT_EQ(LabelsReading(*window, "seconds"), 1);
  EXPECT_EQ(LabelsReading(*window, "All Setpoints"), 2);
  EXPECT_EQ(LabelsReading(*window,
                          "Note: Setting the Clock will immediately set the VX863 clock and calendar to your computer's "
                          "system time"),
            1);
  EXPECT_EQ(LabelsReading(*window,
                          "Date Format is taken from the regional format setting of your desktop (the locale)"),
            1);
  EXPECT_EQ(window->WOMLabel->objectName(), "WOMLabel");
}

TEST_F(SchedulerWindowTest, WeekAndItsLabelFollowMonthly) {
  auto* monthly = window->findChild<QCheckBox*>("DOMEnable");
  auto* week = window->findChild<QComboBox*>("WeekSet");
  EXPECT_FALSE(week->isEnabled());
  EXPECT_FALSE(window->WOMLabel->isEnabled());
  // The click lands 6 pixels from the left edge at half the height, on the check box's indicator,
  // so it toggles Monthly for set point 1.
  QTest::mouseClick(monthly, Qt::LeftButton, {}, QPoint(6, monthly->height() / 2));
  EXPECT_TRUE(week->isEnabled());
  EXPECT_TRUE(window->WOMLabel->isEnabled());
  // Ticking Monthly leaves the edit state at 0.
  EXPECT_EQ(s.SchedulerEditState, 0);

  auto* setPoint = window->findChild<QComboBox*>("SetPointNumSet");
  // Set point 2 is monthly in the file, so its week stays enabled and shows its stored week.
  Choose(setPoint, 1);  // set point 2, monthly in the file
  EXPECT_TRUE(week->isEnabled());
  EXPECT_EQ(week->currentText(), "2nd");
  // Index 2 is set point 3, which is not monthly, so the week label turns disabled again.
  Choose(setPoint, 2);
  EXPECT_FALSE(window->WOMLabel->isEnabled());
  EXPECT_EQ(s.SchedulerEditState, 0);
}

}  // namespace
}  // namespace qvt::testing
