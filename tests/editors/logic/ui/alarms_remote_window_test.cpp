// The Alarms_Remote window: its captions, the option frames that show the red
// mark for their buttons, the memory selector sized by the RTC option, and a
// frequency typed without an offset.
#include "editors/logic/ui/alarms_remote_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "editors/logic/ui/window_captions.h"
#include "model/settings.h"
#include "support/test_dialogs.h"

namespace qvt::testing {
namespace {

void FillRemote(Settings& s) {
  for (int a = 1; a <= 5; ++a) {
    s.AlarmLowMacroNum[a] = "01";
    s.AlarmHighMacroNum[a] = "02";
    s.Alarm[a] = "1";
  }
  s.RadioType = "1";
  s.YaesuType = "0";
  s.RemoteBasePrefix = "#6";
  for (int i = 1; i <= 40; ++i) {
    s.FreqString[i] = i <= 10 ? "1465202" : "NONE";
    s.CTCSS[i] = i <= 10 ? "10" : "NONE";
    s.CTCSSMode[i] = i <= 10 ? "0" : "NONE";
    s.RadioMode[i] = i <= 10 ? "4" : "NONE";
  }
  s.Terminator = "D";
}

bool Red(const QWidget* w) { return w->palette().color(QPalette::Active, QPalette::WindowText) == QColor(255, 0, 0); }
bool RedText(const QWidget* w) { return w->palette().color(QPalette::Active, QPalette::Text) == QColor(255, 0, 0); }

// Chooses an entry of a combo box as the user does.
void Choose(QComboBox* combo, int row) {
  combo->setCurrentIndex(row);
  emit combo->activated(row);
}

class AlarmsRemoteWindowTest : public ::testing::Test {
 protected:
  void open(bool rtc) {
    FillRemote(s);
    s.HasRTC = rtc;
    window = std::make_unique<Alarms_Remote>(EditorContext{s, dialogs, nullptr});
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  Settings s;
  TestDialogs dialogs;
  std::unique_ptr<Alarms_Remote> window;
};

TEST_F(AlarmsRemoteWindowTest, EveryCaptionSitsOnItsControl) {
  open(true);
  EXPECT_EQ(window->windowTitle(), "Alarms");
  const std::pair<const char*, const char*> captions[] = {
      {"Logic Alarm Setup", ""},
      {"Alarm Number", "AlarmNumSet"},
      {"Alarm Enabled", "LogicAlarmEnabled"},
      {"High-to-Low Macro To Use", "UseLowMacroSet"},
      {"Low-to-High Macro To Use", "UseHighMacroSet"},
      {"Radio Type", "RadioType"},
      {"Yaesu Type", "YaesuType"},
      {"Remote Base Prefix", "RemoteBasePrefixSet"},
      {"Memory Number", "OtherMemoryNum"},
      {"Frequency", "OtherFreqStringSet"},
      {"Offset", "OffsetFrame"},
      {"- Minus", "OtherMinus"},
      {"Simplex", "OtherSimplex"},
      {"+ Plus", "OtherPlus"},
      {"CTCSS Code", "OtherCTCSSSet"},
      {"PL", "PLFrame"},
      {"Off", "OtherNoPL"},
      {"Encode", "OtherEncode"},
      {"Decode", "OtherDecode"},
      {"Mode", "ModeFrame"},
      {"LSB", "LSBSet"},
      {"USB", "USBSet"},
      {"CW", "CWSet"},
      {"FM", "FMSet"},
      {"AM", "AMSet"},
      {"&Apply", "Apply"},
      {"&Cancel Changes", "CancelChanges"},
  };
  for (const auto& [caption, control] : captions) {
    if (*control == '\0') continue;
    EXPECT_TRUE(CaptionOn(*window, caption, control));
  }
  for (const char* frame : {"Logic Alarm Setup", "Remote Base Setup", "Remote Base Memories"})
    EXPECT_TRUE(FrameTitles(*window).contains(frame)) << frame;
  EXPECT_EQ(LabelsReading(*window, "All"), 2);
}

TEST_F(AlarmsRemoteWindowTest, OptionFramesCarryTheRedMark) {
  open(true);
  auto* frame = window->findChild<QGroupBox*>("PLFrame");
  auto* encode = window->findChild<QRadioButton*>("OtherEncode");
  ASSERT_TRUE(window->findChild<QRadioButton*>("OtherNoPL")->isChecked());
  EXPECT_FALSE(Red(frame));
  QTest::mouseClick(encode, Qt::LeftButton, {}, QPoint(6, encode->height() / 2));
  EXPECT_TRUE(encode->isChecked());
  EXPECT_TRUE(Red(frame));
  EXPECT_FALSE(Red(encode));
  EXPECT_EQ(s.AlarmsRemoteEditState, 0);

  // A memory with no CTCSS mode shows no button chosen, and its frame black.
  Choose(window->findChild<QComboBox*>("OtherMemoryNum"), 14);
  for (const char* b : {"OtherNoPL", "OtherEncode", "OtherDecode"})
    EXPECT_FALSE(window->findChild<QRadioButton*>(b)->isChecked()) << b;
  EXPECT_FALSE(Red(frame));
  EXPECT_EQ(window->findChild<QLineEdit*>("OtherFreqStringSet")->text(), "");
  EXPECT_EQ(s.AlarmsRemoteEditState, 0);
}

// The model holds a frequency only with its offset.  Apply says so, naming
// the memory, and the typed frequency stays in the box, red and unapplied,
// until an offset is chosen.
TEST_F(AlarmsRemoteWindowTest, AFrequencyTypedWithoutAnOffsetIsKeptAndNamedInTheWarning) {
  open(true);
  Choose(window->findChild<QComboBox*>("OtherMemoryNum"), 11);
  auto* freq = window->findChild<QLineEdit*>("OtherFreqStringSet");
  freq->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(freq, "146520");
  dialogs.answerOk();
  QTest::mouseClick(window->applyButton(), Qt::LeftButton);
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Remote Base Error");
  const std::string& warning = dialogs.messageBoxes()[0].text;
  EXPECT_NE(warning.find("will not be uploaded to the controller:\r\n12\r\n\r\nRemote Base Memory 12: the frequency "
                         "146520 needs an offset (Minus, Simplex or Plus) and was NOT applied."),
            std::string::npos)
      << warning;
  EXPECT_EQ(s.FreqString[12], "NONE");
  EXPECT_FALSE(s.RemoteMemoryChanged);
  EXPECT_EQ(freq->text(), "146520");
  EXPECT_TRUE(RedText(freq));
  EXPECT_EQ(s.AlarmsRemoteEditState, 0);  // the main window holds the user here

  // It stays while other memories are looked at.
  Choose(window->findChild<QComboBox*>("OtherMemoryNum"), 0);
  Choose(window->findChild<QComboBox*>("OtherMemoryNum"), 11);
  EXPECT_EQ(freq->text(), "146520");

  // With an offset (and the rest of the memory) it is applied.
  auto* plus = window->findChild<QRadioButton*>("OtherPlus");
  QTest::mouseClick(plus, Qt::LeftButton, {}, QPoint(6, plus->height() / 2));
  dialogs.answerOk();  // the memory's CTCSS and modes are still not entered
  QTest::mouseClick(window->applyButton(), Qt::LeftButton);
  ASSERT_EQ(dialogs.messageBoxes().size(), 2u);
  EXPECT_EQ(dialogs.messageBoxes()[1].text.find("needs an offset"), std::string::npos);
  EXPECT_EQ(s.FreqString[12], "1465203");
  EXPECT_TRUE(s.RemoteMemoryChanged);
  EXPECT_EQ(freq->text(), "146520");
  EXPECT_FALSE(RedText(freq));
  EXPECT_EQ(s.AlarmsRemoteEditState, -1);
}

TEST_F(AlarmsRemoteWindowTest, MemorySelectorListsTheMemoriesOfTheRtcOption) {
  for (bool rtc : {false, true}) {
    SCOPED_TRACE(rtc);
    open(rtc);
    auto* memories = window->findChild<QComboBox*>("OtherMemoryNum");
    EXPECT_EQ(memories->count(), rtc ? 40 : 10);
    EXPECT_EQ(memories->itemText(memories->count() - 1), rtc ? "40" : "10");
    EXPECT_EQ(window->findChild<QComboBox*>("AlarmNumSet")->count(), 5);
    EXPECT_FALSE(window->findChild<QComboBox*>("YaesuType")->isEnabled());
    EXPECT_EQ(window->findChild<QComboBox*>("YaesuType")->currentText(), "Non-Yaesu");
  }
}

}  // namespace
}  // namespace qvt::testing
