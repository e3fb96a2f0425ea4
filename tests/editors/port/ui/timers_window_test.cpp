// The Timers window under real keys, clicks and focus changes: digits-only
// boxes, red while unapplied, refusals on leaving a box and on Apply, every
// box's bounds and messages, the ID speech rule, dependent controls and the
// changed flags Apply raises.
#include <QCheckBox>
#include <QTabBar>

#include "editors/port/ui/timers_fixture.h"

namespace qvt::testing {
namespace {

TEST_F(TimersWindowTest, BoxesTakeDigitsOnlyAndAreRedWhileDifferent) {
  QLineEdit* hang = box("HangTimer(1)");
  ASSERT_EQ(hang->text(), "10");
  EXPECT_TRUE(IsBlack(hang));

  // Each typed character that is not a digit is dropped as it arrives, so "2x5 -5" leaves only the
  // digits 2, 5 and 5 and the box reads "255"; the working value takes the same text at once.
  typeInto(hang, "2x5 -5");
  EXPECT_EQ(hang->text(), "255");
  EXPECT_EQ(window->editor().working({FamilyId::HangTime, 1}), "255");
  EXPECT_TRUE(IsRed(hang));
  // The edit state names the box last typed into, so it stays on the Hang Timer's number as long
  // as that edit is unapplied.
  EXPECT_EQ(s.TimersEditState, TimersEditor::kHangTimer);

  // The colour compares the box with the stored value, not with the previous text: typing the
  // loaded 10 back makes it black again.
  typeInto(hang, "10");
  EXPECT_TRUE(IsBlack(hang));
  EXPECT_EQ(s.TimersEditState, TimersEditor::kHangTimer);  // still unapplied as far as the window knows
  // Typing alone raises no dialog of any kind; the checks come only on leaving a box or on Apply.
  EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(TimersWindowTest, LeavingAnInvalidBoxShowsItsMessageAndKeepsTheFocus) {
  QLineEdit* hang = box("HangTimer(2)");
  // 300 is above the Hang Timer's bound of 255, so the check on leaving refuses it.
  typeInto(hang, "300");
  // Each message box takes one queued answer, so an OK is queued before every action expected to
  // show one.
  dialogs.answerOk();
  tabOut(hang);

  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  const auto m = dialogs.messageBoxes()[0];
  EXPECT_EQ(m.text, "Invalid Hang Timer, must be whole number between 0 and 255");
  EXPECT_EQ(m.title, "Port 2: Hang Timer");
  EXPECT_EQ(m.style, 48);
  EXPECT_EQ(QApplication::focusWidget(), hang);
  // The refused text is neither clamped nor reset; the user mends it where it is.
  EXPECT_EQ(hang->text(), "300");
  EXPECT_TRUE(IsRed(hang));

  // Every further attempt to leave says so again.
  dialogs.answerOk();
  tabOut(hang);
  EXPECT_EQ(dialogs.messageBoxes().size(), 2u);
  EXPECT_EQ(QApplication::focusWidget(), hang);

  // 200 lies within 0 to 255, so this leave passes and the count of boxes stays at two.
  typeInto(hang, "200");
  tabOut(hang);
  EXPECT_NE(QApplication::focusWidget(), hang);
  EXPECT_EQ(dialogs.messageBoxes().size(), 2u);
}

TEST_F(TimersWindowTest, EmptiedBoxBecomesZeroOnLeaving) {
  QLineEdit* fan = box("FanTimer");
  typeInto(fan, "");
  QTest::keyClick(fan, Qt::Key_Backspace);
  ASSERT_EQ(fan->text(), "");
  // Leaving an empty box is not refused: the text becomes "0", the working value follows, and the
  // box stays red because the stored fan value differs.
  tabOut(fan);
  EXPECT_EQ(fan->text(), "0");
  EXPECT_TRUE(IsRed(fan));
  EXPECT_EQ(window->editor().working({FamilyId::FanTime, 1}), "0");
}

TEST_F(TimersWindowTest, ApplyWithAnInvalidPendingBoxShowsTwoBoxesInOrder) {
  QLineEdit* timeout = box("TimeOutTimer(1)");
  typeInto(timeout, "40000");
  // Two answers: one for the box's own bound message and one for the APPLY FAIL box that always
  // follows it.
  dialogs.answerOk().answerOk();
  clickApply();  // the button takes no focus: no leave check first

  const auto boxes = dialogs.messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Invalid Timeout Timer, must be between 0 and 32767");
  EXPECT_EQ(boxes[0].title, "Port 1: Timeout Timer");
  EXPECT_EQ(boxes[1].text, "Changes were NOT applied due to errors");
  EXPECT_EQ(boxes[1].title, "APPLY FAIL");
  EXPECT_EQ(boxes[1].style, 48);
  // The refusal puts the focus back in the offending box, since the click on Apply never moved it.
  EXPECT_EQ(QApplication::focusWidget(), timeout);
  EXPECT_EQ(s.TimeOut[1], "180");
  EXPECT_FALSE(s.TimeOutChanged[1]);
  EXPECT_FALSE(s.TimersSectionChanged);
  EXPECT_TRUE(s.DataSaved);
  EXPECT_EQ(s.TimersEditState, TimersEditor::kTimeOutTimer);
  EXPECT_TRUE(IsRed(timeout));
}

// Every box: one above its bound is refused with its own message and title;
// the bound itself passes, and Apply stores it with the box's own flag.
TEST_F(TimersWindowTest, EveryBoxHasItsBoundsMessageAndTitle) {
  // box is the number the edit state takes once this control is typed into; high is the largest
  // value the control accepts.
  struct Case {
    const char* control;
    int box;
    int high;
    const char* message;
    const char* title;
    FamilyId family;
    int index;
  };
  // List families use a different port in each row, so the flag check after Apply can tell the
  // named port's flag from the others.
  const Case cases[] = {
      {"HangTimer(1)", 1, 255, "Invalid Hang Timer, must be whole number between 0 and 255", "Port 1: Hang Timer",
       FamilyId::HangTime, 1},
      {"TimeOutTimer(2)", 2, 32767, "Invalid Timeout Timer, must be between 0 and 32767", "Port 2: Timeout Timer",
       FamilyId::TimeOut, 2},
      {"IIDTimer(3)", 3, 255, "Invalid IID Timer, must be between 0 and 255", "Port 3: Initial ID Timer",
       FamilyId::IIDTime, 3},
      {"PIDTimer(1)", 4, 255, "Invalid PID Timer, must be between 0 and 255", "Port 1: Pending ID Timer",
       FamilyId::PIDTime, 1},
      {"InactiveTimer(2)", 5, 255, "Invalid Inactivity Timer, must be between 0 and 255", "Port 2: Inactivity Timer",
       FamilyId::InActiveTime, 2},
      {"DTMFTimer(3)", 6, 99, "Invalid DTMF Timer, must be between 0 and 99", "Port 3: DTMF Mute Timer",
       FamilyId::DTMFTime, 3},
      {"CTCSSTimer(1)", 7, 255, "Invalid CTCSS Timer, must be between 0 and 255", "Port 1: Encode Timer",
       FamilyId::CTCSSTime, 1},
      {"KerchunkTimer(2)", 8, 32000, "Invalid Kerchunk Timer, must be between 0 and 32000", "Port 2: Kerchunk Timer",
       FamilyId::KerchunkTime, 2},
      {"IDSpeakTimer(3)", 9, 15300, "Invalid Pending ID Speech Timer, cannot be more than value of Pending ID Timer",
       "Port 3: Pending ID Speech Timer", FamilyId::IDSpeakTime, 3},
      {"AnnounceTimer(1)", 10, 3600, "TailMessage Timer invalid, must be between 0 and 3600",
       "Port 1: TailMessage Timer", FamilyId::AnnounceTime, 1},
      {"TailCounterSet(2)", 15, 254, "Tail Counter Port 2 invalid.  Must be between 0 and 254", "Tail Counter",
       FamilyId::TailCounter, 2},
      {"AuxTimer(3)", 11, 32767, "Aux Timer invalid, must be between 0 and 32767", "Aux Audio Timer 3",
       FamilyId::AuxTime, 3},
      {"FanTimer", 12, 255, "Fan Timer invalid, must be between 0 and 255", "Fan Timer", FamilyId::FanTime, 1},
      {"XmtDelaySet", 13, 32767, "Speech/CW Delay Before Transmit invalid, must be between 0 and 32767",
       "Speech/CW Delay Before Transmit", FamilyId::XmtDelay, 1},
      {"GeneralTimerSet(1)", 14, 32767, "General Timer invalid, must be between 0 and 32767", "General Timer 1",
       FamilyId::GeneralTimer, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    QLineEdit* edit = box(QString::fromLatin1(c.control));
    const std::size_t before = dialogs.messageBoxes().size();
    // high + 1 is the smallest refused value, for example 256 for a Hang Timer.
    typeInto(edit, QString::number(c.high + 1));
    EXPECT_EQ(s.TimersEditState, c.box);
    dialogs.answerOk();
    tabOut(edit);
    // before is read again in every case because the boxes add up across the whole loop.
    ASSERT_EQ(dialogs.messageBoxes().size(), before + 1);
    EXPECT_EQ(dialogs.messageBoxes().back().text, c.message);
    EXPECT_EQ(dialogs.messageBoxes().back().title, c.title);
    EXPECT_EQ(dialogs.messageBoxes().back().style, 48);
    EXPECT_EQ(QApplication::focusWidget(), edit);

    // Typing the bound itself, then leaving, must pass without a new message and move the focus
    // on.
    typeInto(edit, QString::number(c.high));
    tabOut(edit);
    EXPECT_EQ(dialogs.messageBoxes().size(), before + 1);
    EXPECT_NE(QApplication::focusWidget(), edit);
  }
  // A single Apply stores all fifteen bound values together.
  clickApply();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const FamilyInfo& info = familyInfo(c.family);
    EXPECT_EQ(s.value(c.family, c.index), std::to_string(c.high));
    EXPECT_TRUE(*s.changedFlagFor(c.family, c.index));
    // Only list-shaped families have a flag per port; the others have one flag, checked above, and
    // nothing to compare against.
    if (info.shape != Shape::List) continue;
    for (int other = 1; other <= 3; ++other) {
      if (other == c.index) continue;
      EXPECT_FALSE(*s.changedFlagFor(c.family, other)) << other;
    }
  }
  EXPECT_TRUE(s.TimersSectionChanged);
  EXPECT_FALSE(s.DataSaved);
  EXPECT_EQ(s.TimersEditState, -1);
}

TEST_F(TimersWindowTest, SpeechTimeIsBoundedByTheSamePortsPendingIdTimer) {
  QLineEdit* speech = box("IDSpeakTimer(2)");  // pending ID timer of port 2: 10 minutes
  // 600 seconds is exactly the 10 minutes of port 2's pending ID timer, the largest speech time
  // taken; 601 is one over it.
  typeInto(speech, "600");
  tabOut(speech);
  EXPECT_TRUE(dialogs.messageBoxes().empty());

  typeInto(speech, "601");
  dialogs.answerOk();
  tabOut(speech);
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].text,
            "Invalid Pending ID Speech Timer, cannot be more than value of Pending ID Timer");
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Port 2: Pending ID Speech Timer");
  EXPECT_EQ(QApplication::focusWidget(), speech);

  typeInto(speech, "600");
  tabOut(speech);
  EXPECT_EQ(dialogs.messageBoxes().size(), 1u);
}

// Lowering the pending ID timer afterwards checks only its own box on
// leaving; Apply still refuses the pair, whether the speech time was changed
// too or is the one loaded, so it never reaches the model.
TEST_F(TimersWindowTest, ApplyRefusesASpeechTimeAboveALoweredPendingIdTimer) {
  QLineEdit* speech = box("IDSpeakTimer(1)");
  QLineEdit* pid = box("PIDTimer(1)");
  // In the second case the speech time is the 300 that the first case stored, which is above 4 ×
  // 60 = 240, so Apply refuses although the speech box was never touched.
  const struct {
    const char* speech;  // typed first, or left as it is
    const char* pid;
    const char* mended;  // a speech time the lowered timer takes
  } cases[] = {{"600", "5", "300"}, {nullptr, "4", "240"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pid);
    const std::string pidBefore = s.PIDTime[1], speechBefore = s.IDSpeakTime[1];
    const std::size_t before = dialogs.messageBoxes().size();
    if (c.speech) {
      typeInto(speech, c.speech);
      tabOut(speech);
    }
    typeInto(pid, c.pid);
    tabOut(pid);
    // No message yet: leaving the pending ID box does not recheck the speech box, so the pair only
    // fails at Apply.
    ASSERT_EQ(dialogs.messageBoxes().size(), before);
    ASSERT_EQ(s.TimersEditState, TimersEditor::kPIDTimer);

    dialogs.answerOk().answerOk();
    clickApply();
    const auto boxes = dialogs.messageBoxes();
    ASSERT_EQ(boxes.size(), before + 2);
    EXPECT_EQ(boxes[before].title, "Port 1: Pending ID Speech Timer");
    EXPECT_EQ(boxes[before + 1].title, "APPLY FAIL");
    // The focus goes to the speech box named in the message, not to the pending ID box typed into
    // last.
    EXPECT_EQ(QApplication::focusWidget(), speech);
    EXPECT_EQ(s.PIDTime[1], pidBefore);
    EXPECT_EQ(s.IDSpeakTime[1], speechBefore);

    // The mended value equals the lowered pending ID timer times 60, the most it allows, so this
    // Apply stores both values and clears the edit state.
    typeInto(speech, c.mended);
    clickApply();
    EXPECT_EQ(s.PIDTime[1], c.pid);
    EXPECT_EQ(s.IDSpeakTime[1], c.mended);
    EXPECT_EQ(s.TimersEditState, -1);
  }
}

TEST_F(TimersWindowTest, MessageSlotsRaiseTheirPortsFlagOnly) {
  QComboBox* slot2OfPort1 = combo("MessageNumSet(2)");
  slot2OfPort1->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(slot2OfPort1, Qt::Key_Down);  // "02" -> "03"
  // Combo changes leave the edit state at 0; only the numbered boxes set it.
  EXPECT_EQ(s.TimersEditState, 0);
  EXPECT_TRUE(IsRed(slot2OfPort1));
  clickApply();
  EXPECT_EQ(s.P1MessageNum[2], "03");
  // Slot 2 of port 1 is stored in P1MessageNum and raises port 1's flag alone.
  EXPECT_TRUE(s.MessageNumChanged[1]);
  EXPECT_FALSE(s.MessageNumChanged[2]);
  EXPECT_FALSE(s.MessageNumChanged[3]);
  EXPECT_TRUE(s.TimersSectionChanged);
  EXPECT_FALSE(s.DataSaved);

  // The slot controls are numbered across all ports: index 8 is port 3's slot 2, as the stored
  // P3MessageNum[2] shows.
  QComboBox* slot2OfPort3 = combo("MessageNumSet(8)");
  // The control sits on another port's tab page, which must be shown before it can take the focus.
  showTabOf(slot2OfPort3);
  slot2OfPort3->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(slot2OfPort3, Qt::Key_Up);  // "22" -> "21"
  clickApply();
  EXPECT_EQ(s.P3MessageNum[2], "21");
  EXPECT_TRUE(s.MessageNumChanged[3]);
  EXPECT_FALSE(s.MessageNumChanged[2]);
}

TEST_F(TimersWindowTest, GeneralTimerAndItsMacroShareOneFlag) {
  QLineEdit* timer = box("GeneralTimerSet(2)");
  typeInto(timer, "90");
  tabOut(timer);
  QComboBox* macro = combo("GeneralTimerMacroSet(2)");
  macro->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(macro, Qt::Key_Down);
  clickApply();
  EXPECT_EQ(s.GeneralTimer[2], "90");
  // One Down moves the macro one entry on, to 43; the second Down further below gives 44.
  EXPECT_EQ(s.GeneralTimerMacro[2], "43");
  EXPECT_TRUE(s.GeneralTimerChanged[2]);
  EXPECT_FALSE(s.GeneralTimerChanged[1]);
  EXPECT_FALSE(s.GeneralTimerChanged[3]);

  // The macro alone raises the same flag.
  s.GeneralTimerChanged[2] = false;
  macro->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(macro, Qt::Key_Down);
  clickApply();
  EXPECT_EQ(s.GeneralTimerMacro[2], "44");
  EXPECT_EQ(s.GeneralTimer[2], "90");
  EXPECT_TRUE(s.GeneralTimerChanged[2]);
}

TEST_F(TimersWindowTest, ChecksAndTableCombosStoreTheirCodes) {
  // FanSelect sits on the Global tab page, which is brought forward so the click can reach it.
  window->SSTab1->setCurrentIndex(TimersEditor::kGlobalTab);
  auto* fanSelect = window->findChild<QCheckBox*>("FanSelect");
  ASSERT_NE(fanSelect, nullptr);
  QTest::mouseClick(fanSelect, Qt::LeftButton, {}, QPoint(6, fanSelect->height() / 2));  // on its box
  // A ticked box is held as the code "1".
  EXPECT_EQ(window->editor().working({FamilyId::FanSelect, 1}), "1");
  EXPECT_EQ(s.TimersEditState, 0);
  window->SSTab1->setCurrentIndex(0);
  QComboBox* tot = combo("TOTResetSet(1)");
  tot->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(tot, Qt::Key_End);  // "After CT Seg 4"
  clickApply();
  EXPECT_EQ(s.FanSelect, "1");
  EXPECT_TRUE(s.FanSelectChanged);
  // The combo stores its entry's code, 4, not the entry's text.
  EXPECT_EQ(s.TOTReset[1], "4");
  EXPECT_TRUE(s.TOTResetChanged[1]);
  // A change to the TOT reset leaves the separate timeout-link flag down.
  EXPECT_FALSE(s.TimeoutLinkChanged);
}

TEST_F(TimersWindowTest, TailMessageNoneSwitchesOffItsCounterAndTimer) {
  QComboBox* message = combo("TailMessageNumSet(1)");
  QLineEdit* counter = box("TailCounterSet(1)");
  QLineEdit* timer = box("AnnounceTimer(1)");
  ASSERT_TRUE(counter->isEnabled() && timer->isEnabled());
  message->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(message, Qt::Key_Home);  // "NONE"
  EXPECT_FALSE(counter->isEnabled());
  EXPECT_FALSE(timer->isEnabled());

  // Text set into the counter now is not taken, but still counts as box 15.
  window->editor().change(window->editor().TailCounterSet, 1, "77");
  EXPECT_EQ(counter->text(), "77");
  // The change goes through the editor directly, since a disabled box takes no keys: the box shows
  // 77 while the working value keeps the loaded 3.
  EXPECT_EQ(window->editor().working({FamilyId::TailCounter, 1}), "3");
  EXPECT_EQ(s.TimersEditState, TimersEditor::kTailCounterSet);

  // Any message other than NONE switches the counter and timer back on.
  QTest::keyClick(message, Qt::Key_Down);  // "1"
  EXPECT_TRUE(counter->isEnabled());
  EXPECT_TRUE(timer->isEnabled());
}

TEST_F(TimersWindowTest, InactivityMacroIsOffOnlyWhileTheTimerIsExactlyZero) {
  QLineEdit* inactive = box("InactiveTimer(3)");
  QComboBox* macro = combo("InActivityMacroSet(3)");
  typeInto(inactive, "0");
  // The test is on the text being exactly "0": "00" has the same number but turns the macro on
  // again.
  EXPECT_FALSE(macro->isEnabled());
  typeInto(inactive, "00");
  EXPECT_TRUE(macro->isEnabled());
}

// The "Global" tab shows no port: the current port stays, and leaving an
// invalid box for it keeps the user on the box's own tab.
TEST_F(TimersWindowTest, GlobalTabKeepsTheCurrentPortAndRefusedBoxesStayInView) {
  QTabBar* tabs = window->SSTab1->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  // Tab index 1 is port 2.
  EXPECT_EQ(window->editor().currentPort(), 2);
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TimersEditor::kGlobalTab).center());
  // The Global tab sets no port, so port 2 remains current.
  EXPECT_EQ(window->editor().currentPort(), 2);

  QLineEdit* hang = box("HangTimer(2)");
  // 256 is one over the Hang Timer's bound.
  typeInto(hang, "256");
  ASSERT_EQ(window->SSTab1->currentIndex(), 1);
  dialogs.answerOk();
  // Choosing another tab page counts as leaving the box: it is refused like the Tab key, and the
  // page stays on port 2.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TimersEditor::kGlobalTab).center());
  Settle();
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Port 2: Hang Timer");
  EXPECT_EQ(window->SSTab1->currentIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), hang);
  EXPECT_EQ(window->editor().currentPort(), 2);
}

TEST_F(TimersWindowTest, CancelChangesYesShowsTheModelAgain) {
  QLineEdit* hang = box("HangTimer(1)");
  typeInto(hang, "99");
  // Yes confirms the cancel: the box shows the stored 10 again, turns black, and the edit state
  // clears to -1.
  dialogs.answerMsgBox(DialogAnswer::Yes);
  QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].text,
            "This will cancel all Timer changes made since your last Timer 'Apply' or Timer 'Cancel'\r\n\r\n"
            "Yes to proceed, No to return to editing without cancelling");
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "TIMER CANCEL CHANGES");
  EXPECT_EQ(dialogs.messageBoxes()[0].style, 36);
  EXPECT_EQ(hang->text(), "10");
  EXPECT_TRUE(IsBlack(hang));
  EXPECT_EQ(s.TimersEditState, -1);
}

// The entry the PortSwitches window uses for a disabled inactivity timer.
TEST_F(TimersWindowTest, PortSwitchesZeroesAnInactivityTimerAsIfTyped) {
  window->SetInactivityTimerZero(2);
  QLineEdit* inactive = box("InactiveTimer(2)");
  EXPECT_EQ(inactive->text(), "0");
  // Zeroing goes through the same path as typing, so the box turns red and the macro is switched
  // off as it is for a typed 0.
  EXPECT_TRUE(IsRed(inactive));  // the model still says 5
  EXPECT_FALSE(combo("InActivityMacroSet(2)")->isEnabled());
  EXPECT_EQ(s.TimersEditState, TimersEditor::kInactiveTimer);

  // A box that already shows "0" changes nothing.
  clickApply();
  ASSERT_EQ(s.InActiveTime[2], "0");
  // On a box that already shows "0" the call sets no edit state, so the -1 left by Apply remains.
  window->SetInactivityTimerZero(2);
  EXPECT_EQ(s.TimersEditState, -1);
}

}  // namespace
}  // namespace qvt::testing
