// The Port Switches window under real clicks: every caption on its control,
// option pairs painted together, and Apply with "Disable Inactivity Timer"
// ticked zeroing the port's inactivity timer in the model and in the Timers
// window, inside the main window.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "editors/port/ui/port_switches_window.h"
#include "editors/port/ui/timers_fixture.h"
#include "link/link_context.h"
#include "platform/posix_serial_port.h"
#include "shell/ui/qvt_main.h"
#include "support/fake_link_devices.h"

namespace qvt::testing {
namespace {

// The switches as a loaded DAT file holds them: everything off, access mode
// "Tone & Carrier".
void FillSwitchesModel(Settings& s) {
  // Each of ports 1 to 3 gets all sixteen switch families set to "0", and its access mode set to
  // "1", which selects entry 1, "Tone & Carrier", of the three-entry combo.
  for (int p = 1; p <= 3; ++p) {
    for (FamilyId f : {FamilyId::TxEnable, FamilyId::RxEnable, FamilyId::DisableTimeout, FamilyId::FDup,
                       FamilyId::DTMFEnable, FamilyId::DTMFNeedPL, FamilyId::DTMFMute, FamilyId::DTMFCovertone,
                       FamilyId::MonMix, FamilyId::Kerchunk, FamilyId::SpeechOverride, FamilyId::SpeechIDOverride,
                       FamilyId::CTCSSCT, FamilyId::CTCSSID, FamilyId::PLEncodePolarity, FamilyId::COSClose})
      s.value(f, p) = "0";
    s.PLAccess[p] = "1";
  }
  // These two switches belong to the window rather than to a port, so they are set once, outside
  // the loop.
  s.AllowTerminatorSpeech = "0";
  s.IDStartSelect = "0";
}

// The titles of the frames around a widget, innermost first.
QStringList Frames(const QWidget* w) {
  // The walk climbs every ancestor up to the top and skips group boxes whose title is empty. For
  // example, PLCOS(1) yields {"Tone Encode Control", "Port 1"}.
  QStringList titles;
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (auto* g = qobject_cast<const QGroupBox*>(p); g && !g->title().isEmpty()) titles << g->title();
  return titles;
}

// Clicks a check box or option button on its indicator.
void ClickButton(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }

class PortSwitchesWindowTest : public ::testing::Test {
 protected:
  PortSwitchesWindowTest() {
    FillSwitchesModel(s);
    window = std::make_unique<PortSwitches>(EditorContext{s, dialogs, nullptr});
    window->resize(1100, 700);
    window->show();
    // This waits only for the window to be exposed, whereas TimersWindowTest waits for its window
    // to become active.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  template <class W>
  W* control(const QString& name) {
    // The lookup is by object name. A miss records a failure and returns null, so callers that
    // dereference the result assert on it first.
    auto* w = window->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }

  Settings s;
  TestDialogs dialogs;
  std::unique_ptr<PortSwitches> window;
};

TEST_F(PortSwitchesWindowTest, EveryCaptionIsOnItsControl) {
  EXPECT_EQ(window->windowTitle(), "Port Switches");
  struct Case {
    // The "%1" is filled with the port through QString::arg, so "TxEnable(%1)" becomes
    // "TxEnable(2)" for port 2.
    const char* name;  // for port 1-3: "%1" is the port
    const char* caption;
    QStringList frames;  // innermost first; "%1" is the port
  };
  // There are nineteen entries, so across three ports 57 buttons are checked for caption and
  // frames.
  const Case perPort[] = {
      {"TxEnable(%1)", "Transmitter Enable", {"Port %1"}},
      {"RxEnable(%1)", "Receiver Enable", {"Port %1"}},
      {"DisableTimeout(%1)", "Disable Inactivity Timer", {"Port %1"}},
      {"FDup(%1)", "Repeater Mode", {"Port %1"}},
      {"DTMFEnable(%1)", "DTMF Enable", {"Port %1"}},
      {"DTMFNeedPL(%1)", "DTMF Require Tone", {"Port %1"}},
      {"DTMFMute(%1)", "DTMF Mute", {"Port %1"}},
      {"DTMFCovertone(%1)", "DTMF Covertone", {"Port %1"}},
      {"MonMix(%1)", "Monitor Mix", {"Port %1"}},
      {"Kerchunk(%1)", "Kerchunk Filter", {"Port %1"}},
      {"SpeechOverride(%1)", "Speech Override", {"Port %1"}},
      {"SpeechIDOverride(%1)", "Speech ID Override", {"Port %1"}},
      {"PLCOS(%1)", "Timer Starts After COS", {"Tone Encode Control", "Port %1"}},
      {"PLCT(%1)", "Timer Starts After CT", {"Tone Encode Control", "Port %1"}},
      {"PLID(%1)", "ON During ID/Speech", {"Tone Encode Control", "Port %1"}},
      {"PLLow(%1)", "Lo", {"Port %1", "Tone Encode Polarity"}},
      {"PLHigh(%1)", "Hi", {"Port %1", "Tone Encode Polarity"}},
      {"COSCloseSet(%1)", "COS", {"Port %1", "DTMF Evaluate On Closure"}},
      {"PLCloseSet(%1)", "Tone", {"Port %1", "DTMF Evaluate On Closure"}},
  };
  for (int p = 1; p <= 3; ++p)
    for (const Case& c : perPort) {
      const QString name = QString::fromLatin1(c.name).arg(p);
      SCOPED_TRACE(name.toStdString());
      auto* button = control<QAbstractButton>(name);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->text(), c.caption);
      QStringList frames;
      // The order is kept as written. For PLLow the "Port %1" frame is expected nearer the button
      // than "Tone Encode Polarity".
      for (const QString& f : c.frames) frames << QString(f).arg(p);
      EXPECT_EQ(Frames(button), frames);
    }
  for (int p = 1; p <= 3; ++p) {
    auto* mode = control<QComboBox>(QStringLiteral("AccessMode(%1)").arg(p));
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->count(), 3);
    EXPECT_EQ(mode->itemText(0), "Carrier");
    EXPECT_EQ(mode->itemText(1), "Tone & Carrier");
    EXPECT_EQ(mode->itemText(2), "Tone Only");
    EXPECT_EQ(Frames(mode), QStringList({QStringLiteral("Port %1").arg(p)}));
    QStringList labels;
    // Only direct children of the combo's parent are counted, so "Access Mode" must be the sole
    // label beside the combo, not just one label somewhere in the frame.
    for (auto* label : mode->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) labels << label->text();
    EXPECT_EQ(labels, QStringList({"Access Mode"}));
  }
  EXPECT_EQ(control<QCheckBox>("AllowTerminatorSpeechSet")->text(), "Allow Speech w/Terminator");
  EXPECT_EQ(control<QRadioButton>("IDCOSSelect")->text(), "On COS");
  EXPECT_EQ(control<QRadioButton>("IDPTTSelect")->text(), "On PTT");
  EXPECT_EQ(Frames(control<QRadioButton>("IDPTTSelect")), QStringList({"ID Timer Start"}));
  EXPECT_EQ(window->applyButton()->text(), "&Apply");
  EXPECT_EQ(window->cancelButton()->text(), "&Cancel Changes");
}

// Both options of a pair show whether the choice differs from the model;
// choosing one clears the other.
TEST_F(PortSwitchesWindowTest, OptionPairsArePaintedTogether) {
  auto* cos = control<QRadioButton>("IDCOSSelect");
  auto* ptt = control<QRadioButton>("IDPTTSelect");
  // IDStartSelect is "0" in the model, which is shown as "On COS" being checked.
  ASSERT_TRUE(cos->isChecked());
  ClickButton(ptt);
  EXPECT_TRUE(ptt->isChecked());
  EXPECT_FALSE(cos->isChecked());
  EXPECT_TRUE(IsRed(cos) && IsRed(ptt));
  // Changing an option leaves the edit state at 0.
  EXPECT_EQ(s.PortSwitchesEditState, 0);
  ClickButton(cos);
  // Choosing COS again matches the model, so both buttons of the pair go back to black.
  EXPECT_TRUE(IsBlack(cos) && IsBlack(ptt));
  EXPECT_EQ(s.PortSwitchesEditState, 0);

  auto* high = control<QRadioButton>("PLHigh(2)");
  ClickButton(high);
  // Only port 2's pair is painted. The same pair on port 1 stays black.
  EXPECT_TRUE(IsRed(control<QRadioButton>("PLLow(2)")));
  EXPECT_TRUE(IsBlack(control<QRadioButton>("PLLow(1)")));
  QTest::mouseClick(window->applyButton(), Qt::LeftButton);
  // Apply stores Hi as "1", raises the port's changed flag, blackens the option and ends editing
  // with state -1.
  EXPECT_EQ(s.PLEncodePolarity[2], "1");
  EXPECT_TRUE(s.PLEncodePolarityChanged[2]);
  EXPECT_TRUE(IsBlack(high));
  EXPECT_EQ(s.PortSwitchesEditState, -1);
}

TEST_F(PortSwitchesWindowTest, AnAccessModeWithoutAnEntryShowsNoSelection) {
  // "5" has no entry among the three access modes, so the combo shows no selection. Port 2 keeps
  // "1", which is entry 1.
  s.PLAccess[3] = "5";
  window = std::make_unique<PortSwitches>(EditorContext{s, dialogs, nullptr});
  EXPECT_EQ(control<QComboBox>("AccessMode(3)")->currentIndex(), -1);
  EXPECT_EQ(control<QComboBox>("AccessMode(2)")->currentIndex(), 1);
}

// Inside the main window, with the Timers window beside it.
class PortSwitchesInMainWindowTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so main and link already hold the still-empty model.
  // The two fills happen afterwards, and ShowLoadedFile is called only once they are in place.
  PortSwitchesInMainWindowTest() {
    FillTimersModel(s);
    FillSwitchesModel(s);
    main.setLinkContext(&link);
    main.resize(1200, 800);
    main.show();
    main.ShowLoadedFile();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
    // dynamic_cast yields null if the editor is missing or of another type, which the test asserts
    // against before use.
    timers = dynamic_cast<Timers*>(main.editor(EditorId::Timers));
    switches = dynamic_cast<PortSwitches*>(main.editor(EditorId::PortSwitches));
  }

  Settings s;
  TestDialogs dialogs;
  test::ManualClock clock;
  // The PTT line and the audio capture share the one manual clock.
  test::FakePttLine ptt{clock};
  test::CapturingAudio audio{clock};
  LinkContext link{s, dialogs, PosixSerialPort::factory(), ptt, audio, clock, [] {}};
  QVTMain main{s, dialogs};
  Timers* timers = nullptr;
  PortSwitches* switches = nullptr;
};

TEST_F(PortSwitchesInMainWindowTest, ApplyWithTheInactivityTimerDisabledZeroesItInTheModelAndTheTimersWindow) {
  ASSERT_NE(timers, nullptr);
  ASSERT_NE(switches, nullptr);
  // The switches page is brought to the front so the check box can be clicked where it is drawn.
  main.tabStrip()->setCurrentIndex(TabOf(EditorId::PortSwitches));
  Settle();
  auto* disable = switches->findChild<QCheckBox*>("DisableTimeout(2)");
  ASSERT_NE(disable, nullptr);
  ClickButton(disable);
  EXPECT_TRUE(disable->isChecked());
  EXPECT_TRUE(IsRed(disable));
  QTest::mouseClick(switches->applyButton(), Qt::LeftButton);

  EXPECT_EQ(s.DisableTimeout[2], "1");
  // The switch itself is stored as "1" without a raised flag. The raised flag belongs to the
  // inactivity timer it forced to "0".
  EXPECT_FALSE(s.DisableTimeoutChanged[2]);
  EXPECT_EQ(s.InActiveTime[2], "0");
  EXPECT_TRUE(s.InActiveTimeChanged[2]);
  // Port 1's timer keeps the 5 from FillTimersModel and raises no flag, so only the port whose
  // switch was ticked is zeroed.
  EXPECT_EQ(s.InActiveTime[1], "5");
  EXPECT_FALSE(s.InActiveTimeChanged[1]);
  EXPECT_FALSE(s.DataSaved);  // Exit will ask to save it
  EXPECT_EQ(s.PortSwitchesEditState, -1);
  EXPECT_TRUE(IsBlack(disable));

  // The Timers window shows it as if typed there: "0", the macro off, and
  // its edit state names the inactivity box until Apply or Cancel Changes.
  auto* inactive = timers->findChild<QLineEdit*>("InactiveTimer(2)");
  ASSERT_NE(inactive, nullptr);
  EXPECT_EQ(inactive->text(), "0");
  EXPECT_TRUE(IsRed(inactive));  // it was 5 in the model when the box changed
  EXPECT_FALSE(timers->findChild<QComboBox*>("InActivityMacroSet(2)")->isEnabled());
  EXPECT_EQ(timers->findChild<QLineEdit*>("InactiveTimer(1)")->text(), "5");
  EXPECT_EQ(s.TimersEditState, TimersEditor::kInactiveTimer);

  // Applying there raises nothing more for that box.
  s.InActiveTimeChanged[2] = false;
  EXPECT_EQ(timers->DoApply(), 0);
  EXPECT_FALSE(s.InActiveTimeChanged[2]);
  EXPECT_EQ(s.TimersEditState, -1);
  EXPECT_TRUE(dialogs.calls().empty());
}

}  // namespace
}  // namespace qvt::testing
