// The Analog editor without a window: every box's bounds, message, title,
// edit state and changed flag; the trip value's sign letter; the alarm
// selector; and Apply re-checking the channel that was edited.
#include "editors/logic/analog_editor.h"

#include <gtest/gtest.h>

#include "model/dat_rules_harness.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

using testing::RaisedFlags;
using testing::TestDialogs;
using Flags = std::set<std::string>;

// Gives each of channels 1 to 8 its own values so that a wrong index shows up. For example,
// channel 3 gets MeterLow "13", RealHigh "1003", MeterHigh "2003", set point "103" and macro "23".
// DataSaved starts true so that tests can see Apply clear it.
void FillAnalog(Settings& s) {
  for (int m = 1; m <= 8; ++m) {
    // The m % 7 keeps the type codes in 0..6, so channel 7 gets "0" and channel 8 gets "1".
    s.Meter[m] = std::to_string(m % 7);
    s.RealLow[m] = "0";
    s.MeterLow[m] = std::to_string(10 + m);
    s.RealHigh[m] = std::to_string(1000 + m);
    s.MeterHigh[m] = std::to_string(2000 + m);
    s.MeterAlarmType[m] = std::to_string(m % 3);
    s.MeterNum[m] = std::to_string(m);
    s.MeterSetPoint[m] = std::to_string(100 + m);
    s.MeterMacro[m] = "2" + std::to_string(m);
  }
  s.Vref = "500";
  s.DataSaved = true;
}

class AnalogEditorTest : public ::testing::Test {
 protected:
  // The editor member is built before this body runs, so load() has to come after FillAnalog for
  // the boxes to show the filled values.
  AnalogEditorTest() {
    FillAnalog(s);
    ed.load();
  }
  // The members are constructed in declaration order, so s and dialogs exist before ed binds its
  // references to them.
  Settings s;
  TestDialogs dialogs;
  AnalogEditor ed{s, dialogs};
};

// Every box: one past its bound is refused with its own message and title and
// kept red; the bound passes; Apply raises the one flag that covers the value.
TEST_F(AnalogEditorTest, EveryBoxHasItsBoundsMessageTitleAndFlag) {
  // Each row names a box, its index and the AnalogEditState number that editing it sets. It gives
  // one refused and one accepted text, the expected message box, and where Apply should store the
  // value and which flag it should raise.
  struct Case {
    int field;
    int index;
    int box;
    const char* refused;
    const char* accepted;
    const char* message;
    const char* title;
    FamilyId family;
    int element;
    const char* flag;
  };
  // Vref is element 1 of its own family, yet Apply reports it under channel 9. MeterHigh is
  // refused for a non-integer ("1.5") rather than an overflow, and its accepted value is the lower
  // bound "0". The trip value accepts the signed maximum "A35000".
  const Case cases[] = {
      {ed.RealLowSetting, 3, 1, "32768", "32767", "Real Low invalid, must be between 0 and 32767", "Real Low",
       FamilyId::RealLow, 3, "MeterChanged(3)"},
      {ed.MeterLowSetting, 4, 2, "32768", "32767", "Meter Low invalid, must be between 0 and 32767", "Meter Low",
       FamilyId::MeterLow, 4, "MeterChanged(4)"},
      {ed.RealHighSetting, 5, 3, "99999", "32767", "Real High invalid, must be between 0 and 32767", "Real High",
       FamilyId::RealHigh, 5, "MeterChanged(5)"},
      {ed.MeterHighSetting, 8, 4, "1.5", "0", "Meter High invalid, must be between 0 and 32767", "Meter High",
       FamilyId::MeterHigh, 8, "MeterChanged(8)"},
      {ed.VrefSetting, 1, 5, "521", "520", "VREF invalid, must be between 0 and 520", "VREF", FamilyId::Vref, 1,
       "MeterChanged(9)"},
      {ed.MeterSetPointSet, 1, 6, "35001", "A35000",
       "Trip Value invalid, must be between 0 and 35000 with a leading 'A' allowed to indicate negative",
       "Meter Trip Value", FamilyId::MeterSetPoint, 1, "MeterAlarmChanged(1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The flags and DataSaved are reset on each pass, so RaisedFlags and the DataSaved check see
    // only this case's Apply.
    s.MeterChanged.fill(false);
    s.MeterAlarmChanged.fill(false);
    s.AnalogSectionChanged = false;
    s.DataSaved = true;
    // The count is taken before the edit so that the check below demands exactly one new box.
    const std::size_t before = dialogs.messageBoxes().size();
    ed.change(c.field, c.index, c.refused);
    EXPECT_EQ(s.AnalogEditState, c.box);
    // The OK is queued before leave(), because the refusal shows a box that the test dialogs
    // answer from this queue.
    dialogs.answerOk();
    EXPECT_FALSE(ed.leave(c.field, c.index));
    ASSERT_EQ(dialogs.messageBoxes().size(), before + 1);
    EXPECT_EQ(dialogs.messageBoxes().back().text, c.message);
    EXPECT_EQ(dialogs.messageBoxes().back().title, c.title);
    EXPECT_EQ(dialogs.messageBoxes().back().style, 48);
    EXPECT_TRUE(ed.control(c.field, c.index).red);

    ed.change(c.field, c.index, c.accepted);
    EXPECT_TRUE(ed.leave(c.field, c.index));
    // Apply returns 0 when it succeeds; the failing cases further down return 8.
    EXPECT_EQ(ed.apply(), 0);
    EXPECT_EQ(s.value(c.family, c.element), c.accepted);
    EXPECT_EQ(RaisedFlags(s), (Flags{c.flag, "AnalogSectionChanged"}));
    EXPECT_FALSE(s.DataSaved);
    // After a successful Apply the edit state goes back to -1, meaning no box is being edited.
    EXPECT_EQ(s.AnalogEditState, -1);
  }
}

// click() takes a list position, not the stored code. Position 6 stores "6" for the meter type,
// "7" for the meter number and "07" for the macro. The three alarm boxes all use index 1 and write
// into the alarm chosen by MeterAlarmNumSet_Click(4).
TEST_F(AnalogEditorTest, ClickControlsStoreTheirCodesUnderTheirChannelOrAlarmFlag) {
  ed.click(ed.MeterType, 2, 6);  // Percent
  EXPECT_EQ(ed.working({FamilyId::Meter, 2}), "6");
  EXPECT_TRUE(ed.control(ed.MeterType, 2).red);
  // The meter type box has edit state 0, below the numbered boxes 1 to 6 in the table above.
  EXPECT_EQ(s.AnalogEditState, 0);
  ed.MeterAlarmNumSet_Click(4);
  ed.click(ed.MeterAlarmTypeSet, 1, 2);  // High
  ed.click(ed.MeterNumSet, 1, 6);        // meter 7
  ed.click(ed.MeterMacroSet, 1, 6);      // macro 7
  EXPECT_EQ(ed.working({FamilyId::MeterAlarmType, 4}), "2");
  EXPECT_EQ(ed.working({FamilyId::MeterNum, 4}), "7");
  EXPECT_EQ(ed.working({FamilyId::MeterMacro, 4}), "07");
  EXPECT_EQ(ed.apply(), 0);
  // The meter type raises its channel's flag, while the alarm boxes raise only the alarm's flag.
  EXPECT_EQ(RaisedFlags(s), (Flags{"MeterChanged(2)", "MeterAlarmChanged(4)", "AnalogSectionChanged"}));
  EXPECT_EQ(s.Meter[2], "6");
  EXPECT_EQ(s.MeterMacro[4], "07");
}

// A typed minus is rewritten to "A" in the box, while a lower-case "a" is stored as typed. A lone
// "A", an overflow, another letter or a minus after the A are all refused. A blank entry becomes
// "0".
TEST_F(AnalogEditorTest, TripValueTakesALetterAForMinus) {
  ed.change(ed.MeterSetPointSet, 1, "-250");
  EXPECT_EQ(ed.control(ed.MeterSetPointSet, 1).text, "A250");
  EXPECT_TRUE(ed.leave(ed.MeterSetPointSet, 1));
  ed.change(ed.MeterSetPointSet, 1, "a250");  // kept as typed
  EXPECT_TRUE(ed.leave(ed.MeterSetPointSet, 1));
  EXPECT_EQ(ed.working({FamilyId::MeterSetPoint, 1}), "a250");
  for (const char* bad : {"A", "35001", "A35001", "B5", "A-1"}) {
    SCOPED_TRACE(bad);
    ed.change(ed.MeterSetPointSet, 1, bad);
    dialogs.answerOk();
    EXPECT_FALSE(ed.leave(ed.MeterSetPointSet, 1));
  }
  ed.change(ed.MeterSetPointSet, 1, " ");
  EXPECT_TRUE(ed.leave(ed.MeterSetPointSet, 1));
  EXPECT_EQ(ed.control(ed.MeterSetPointSet, 1).text, "0");
}

// Switching to alarm 3 shows its stored 103 (100 + 3), not red, while the edit state stays on the
// trip box. Switching back brings back the typed 777, still red.
TEST_F(AnalogEditorTest, ChoosingAnotherAlarmKeepsTheEditStateAndTheTypedValue) {
  ed.change(ed.MeterSetPointSet, 1, "777");
  ed.MeterAlarmNumSet_Click(3);
  EXPECT_EQ(s.AnalogEditState, AnalogEditor::kMeterSetPointSet);
  EXPECT_EQ(ed.control(ed.MeterSetPointSet, 1).text, "103");
  EXPECT_FALSE(ed.control(ed.MeterSetPointSet, 1).red);
  ed.MeterAlarmNumSet_Click(1);
  EXPECT_EQ(ed.control(ed.MeterSetPointSet, 1).text, "777");
  EXPECT_TRUE(ed.control(ed.MeterSetPointSet, 1).red);
}

// On the "Reference / Meter Alarms" tab there is no ninth channel: Apply
// checks the channel whose box was changed.
TEST_F(AnalogEditorTest, ApplyOnTheLastTabChecksTheChannelThatWasEdited) {
  // Channel 3's Real High is set to 40000, above 32767. Moving to the reference tab then leaves
  // currentMeter at 9, which is no channel with that box.
  ed.SSTab1_Click(2);
  ed.change(ed.RealHighSetting, 3, "40000");
  ed.SSTab1_Click(AnalogEditor::kReferenceTab);
  ASSERT_EQ(ed.currentMeter(), 9);
  // Two OKs are needed: one for the field's own message and one for APPLY FAIL.
  dialogs.answerOk().answerOk();
  EXPECT_EQ(ed.apply(), 8);
  ASSERT_EQ(dialogs.messageBoxes().size(), 2u);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Real High");
  EXPECT_EQ(dialogs.messageBoxes()[1].title, "APPLY FAIL");
  // The failed Apply leaves the model at FillAnalog's 1003 and raises no flag.
  EXPECT_EQ(s.RealHigh[3], "1003");
  EXPECT_TRUE(RaisedFlags(s).empty());
}

// A trip value refused on another alarm is brought back into view by Apply.
TEST_F(AnalogEditorTest, ApplyShowsTheAlarmWhoseTripValueIsRefused) {
  // Alarm 5 gets the invalid trip "A" before the view moves to alarm 2. Apply reselects alarm 5,
  // and the selector's zero-based position is 4.
  ed.MeterAlarmNumSet_Click(5);
  ed.change(ed.MeterSetPointSet, 1, "A");
  ed.MeterAlarmNumSet_Click(2);
  dialogs.answerOk().answerOk();
  EXPECT_EQ(ed.apply(), 8);
  EXPECT_EQ(ed.currentAlarm(), 5);
  EXPECT_EQ(ed.control(ed.MeterAlarmNumSet, 1).selected, 4);
  EXPECT_EQ(ed.control(ed.MeterSetPointSet, 1).text, "A");
}

// A value no entry stands for shows no entry, not the entry of the alarm
// shown before; the value itself stays.
TEST_F(AnalogEditorTest, ComboWithoutAnEntryForTheValueShowsNone) {
  // Neither "00" nor "9" has a list entry. Alarm 1's macro 21 sits at position 20, which shows
  // that positions are offset by one.
  s.MeterMacro[2] = "00";
  s.MeterNum[2] = "9";
  ed.load();
  ASSERT_EQ(ed.control(ed.MeterMacroSet, 1).selected, 20);  // alarm 1: macro 21
  ed.MeterAlarmNumSet_Click(2);
  EXPECT_EQ(ed.control(ed.MeterMacroSet, 1).selected, -1);
  EXPECT_EQ(ed.control(ed.MeterNumSet, 1).selected, -1);
  EXPECT_FALSE(ed.control(ed.MeterMacroSet, 1).red);
  // Showing no entry changes nothing, so Apply keeps "00" and raises no flag.
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.MeterMacro[2], "00");
  EXPECT_TRUE(RaisedFlags(s).empty());
}

// Answering Yes cancels: Vref's box returns to the model's 500 and the edit state to -1.
TEST_F(AnalogEditorTest, CancelChangesAsksInTheAnalogWords) {
  ed.change(ed.VrefSetting, 1, "100");
  dialogs.answerMsgBox(DialogAnswer::Yes);
  EXPECT_TRUE(ed.cancelChanges());
  const auto box = dialogs.messageBoxes().at(0);
  EXPECT_EQ(box.text,
            "This will cancel all Analog changes made since your last Analog 'Apply' or Analog 'Cancel Changes'"
            "\r\n\r\nYes to proceed, No to return to editing without cancelling");
  EXPECT_EQ(box.title, "ANALOG CANCEL CHANGES");
  EXPECT_EQ(box.style, 36);
  EXPECT_EQ(ed.control(ed.VrefSetting, 1).text, "500");
  EXPECT_EQ(s.AnalogEditState, -1);
}

}  // namespace
}  // namespace qvt
