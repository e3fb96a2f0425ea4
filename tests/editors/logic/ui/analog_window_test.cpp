// The Analog window under real keys and clicks: its captions, digits-only
// calibration boxes, the trip box turning a typed minus into A, and the alarm
// selector following Apply to a refused trip value.
#include "editors/logic/ui/analog_window.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "editors/logic/ui/window_captions.h"
#include "model/settings.h"
#include "support/test_dialogs.h"

namespace qvt::testing {
namespace {

// Chooses an entry of a combo box as the user does.
void Choose(QComboBox* combo, int row) {
  // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so the
  // signal is emitted here for the window's handler.
  combo->setCurrentIndex(row);
  emit combo->activated(row);
}

class AnalogWindowTest : public ::testing::Test {
 protected:
  // Every channel gets the same calibration, but each alarm gets its own trip value 101..108 and
  // macro "01".."08". That way a shown value names its alarm: alarm 5 shows "105".
  AnalogWindowTest() {
    for (int m = 1; m <= 8; ++m) {
      s.Meter[m] = "1";
      s.RealLow[m] = "0";
      s.MeterLow[m] = "10";
      s.RealHigh[m] = "1000";
      s.MeterHigh[m] = "2000";
      s.MeterAlarmType[m] = "1";
      s.MeterNum[m] = std::to_string(m);
      s.MeterSetPoint[m] = std::to_string(100 + m);
      s.MeterMacro[m] = "0" + std::to_string(m);
    }
    s.Vref = "500";
    // The window is shown and waited until active so that key and mouse events reach it.
    window = std::make_unique<Analog>(EditorContext{s, dialogs, nullptr});
    window->resize(700, 450);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  QLineEdit* box(const QString& name) { return window->findChild<QLineEdit*>(name); }
  // Widgets on a hidden tab are not visible and get no keys, so the tab holding the box is brought
  // forward first. selectAll makes the keys replace the old text.
  void typeInto(QLineEdit* edit, const QString& keys) {
    for (int t = 0; t < window->SSTab1->count(); ++t)
      if (window->SSTab1->widget(t)->isAncestorOf(edit)) window->SSTab1->setCurrentIndex(t);
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, keys);
  }

  Settings s;
  TestDialogs dialogs;
  std::unique_ptr<Analog> window;
};

TEST_F(AnalogWindowTest, EveryCaptionSitsOnItsControl) {
  EXPECT_EQ(window->windowTitle(), "Analog Channels Configuration");
  EXPECT_EQ(TabTexts(*window->SSTab1), (QStringList{"Ch 1", "Ch 2", "Ch 3", "Ch 4", "Ch 5", "Ch 6", "Ch 7", "Ch 8",
                                                     "Reference / Meter Alarms"}));
  for (int ch = 1; ch <= 8; ++ch) {
    const QString n = QStringLiteral("(%1)").arg(ch);
    EXPECT_TRUE(CaptionOn(*window, "Meter Type", "MeterType" + n));
    EXPECT_TRUE(CaptionOn(*window, "Actual Low Value", "RealLowSetting" + n));
    EXPECT_TRUE(CaptionOn(*window, "Meter Low Value", "MeterLowSetting" + n));
    EXPECT_TRUE(CaptionOn(*window, "Actual High Value", "RealHighSetting" + n));
    EXPECT_TRUE(CaptionOn(*window, "Meter High Value", "MeterHighSetting" + n));
  }
  EXPECT_TRUE(FrameTitles(*window).contains("Reference Voltage"));
  EXPECT_TRUE(FrameTitles(*window).contains("Meter Alarms"));
  EXPECT_TRUE(qobject_cast<QGroupBox*>(box("VrefSetting")->parentWidget()));
  EXPECT_EQ(qobject_cast<QGroupBox*>(box("VrefSetting")->parentWidget())->title(), "Reference Voltage");
  EXPECT_TRUE(CaptionOn(*window, "Alarm Number", "MeterAlarmNumSet"));
  EXPECT_TRUE(CaptionOn(*window, "Meter Number", "MeterNumSet"));
  EXPECT_TRUE(CaptionOn(*window, "Alarm Type", "MeterAlarmTypeSet"));
  EXPECT_TRUE(CaptionOn(*window, "Trip Value", "MeterSetPointSet"));
  EXPECT_TRUE(CaptionOn(*window, "Macro To Call", "MeterMacroSet"));
  EXPECT_TRUE(CaptionOn(*window, "&Apply", "Apply"));
  EXPECT_TRUE(CaptionOn(*window, "&Cancel Changes", "CancelChanges"));
  EXPECT_EQ(LabelsReading(*window, "All Channels / Meters"), 2);
}

// The calibration box drops the "-" and the "a" from "1-2a3". In the trip box a leading "-"
// becomes "A", and the editor holds the same "A250".
TEST_F(AnalogWindowTest, CalibrationBoxesTakeDigitsOnlyAndTheTripBoxTurnsMinusIntoA) {
  QLineEdit* low = box("RealLowSetting(4)");
  typeInto(low, "1-2a3");
  EXPECT_EQ(low->text(), "123");
  QLineEdit* trip = box("MeterSetPointSet");
  typeInto(trip, "-250");
  EXPECT_EQ(trip->text(), "A250");
  EXPECT_EQ(window->editor().working({FamilyId::MeterSetPoint, 1}), "A250");
  // Home then Right puts the caret after "A". The "-" typed there becomes a second "A", and the
  // caret ends at 2.
  QTest::keyClick(trip, Qt::Key_Home);
  QTest::keyClick(trip, Qt::Key_Right);
  QTest::keyClicks(trip, "-");  // in the middle: the cursor stays where it was typed
  EXPECT_EQ(trip->text(), "AA250");
  EXPECT_EQ(trip->cursorPosition(), 2);
}

// Apply shows the alarm whose trip value it refuses: the selector follows.
TEST_F(AnalogWindowTest, AlarmSelectorFollowsApplyToARefusedTripValue) {
  // Alarm 5 is given 40000 and then alarm 2 is shown, so the refused value sits in an alarm that
  // is not on screen. Apply switches the selector back to row 4 with the typed text and leaves the
  // model's "105". Two answers are queued for the messages Apply shows, and processEvents runs any
  // queued events before the checks.
  window->SSTab1->setCurrentIndex(AnalogEditor::kReferenceTab);
  auto* selector = window->findChild<QComboBox*>("MeterAlarmNumSet");
  Choose(selector, 4);  // alarm 5
  ASSERT_EQ(box("MeterSetPointSet")->text(), "105");
  typeInto(box("MeterSetPointSet"), "40000");
  Choose(selector, 1);  // alarm 2
  EXPECT_EQ(box("MeterSetPointSet")->text(), "102");
  dialogs.answerOk().answerOk();
  QTest::mouseClick(window->applyButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs.messageBoxes().at(0).title, "Meter Trip Value");
  EXPECT_EQ(selector->currentIndex(), 4);
  EXPECT_EQ(box("MeterSetPointSet")->text(), "40000");
  EXPECT_EQ(s.MeterSetPoint[5], "105");
}

}  // namespace
}  // namespace qvt::testing
