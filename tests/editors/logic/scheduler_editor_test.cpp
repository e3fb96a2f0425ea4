// The Scheduler editor without a window: the clock correction's forms and
// message, the codes the set-point lists store, the set-point selector, the
// dependent controls and what Apply raises.
#include "editors/logic/scheduler_editor.h"

#include <gtest/gtest.h>

#include "model/dat_rules_harness.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

using testing::RaisedFlags;
using testing::TestDialogs;
using Flags = std::set<std::string>;

// Every set point gets distinct values: hours "00" to "19", minutes "02" to "40", macros "01" to
// "20", Monthly alternating "1" and "0" starting at set point 1.
void FillScheduler(Settings& s) {
  for (int t = 1; t <= 20; ++t) {
    s.DOW[t] = std::to_string(t % 10);
    s.Monthly[t] = std::to_string(t % 2);
    s.Week[t] = std::to_string(1 + t % 5);
    // Two-digit hours: set point 1 gets "00" (shown as "12 AM") and set point 8 gets "07" (shown
    // as "7 AM").
    s.Hours[t] = t < 11 ? "0" + std::to_string(t - 1) : std::to_string(t - 1);
    s.Minutes[t] = t < 5 ? "0" + std::to_string(2 * t) : std::to_string(2 * t);
    // Set point 6 starts with macro "06", so choosing "7" below is a real change.
    s.MacroToRun[t] = t < 10 ? "0" + std::to_string(t) : std::to_string(t);
  }
  s.TwentyFour = "1";
  s.SayHour = "1";
  s.SayYear = "0";
  // A stored negative correction; Apply tests check it survives a refused edit.
  s.ClockCorrection = "A5";
  s.DataSaved = true;
}

class SchedulerEditorTest : public ::testing::Test {
 protected:
  SchedulerEditorTest() {
    FillScheduler(s);
    ed.load();
  }
  // Chooses the entry of a click control whose text is shown.
  void choose(int field, const std::string& text) {
    // Rows are searched in order, so the first row with that text is the one clicked.
    const ListRows& rows = ed.field(field).rows;
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (rows[r].text == text) return ed.click(field, 1, static_cast<int>(r));
    FAIL() << "no entry " << text;
  }
  Settings s;
  TestDialogs dialogs;
  SchedulerEditor ed{s, dialogs};
};

// A correction is seconds 0-59, negative with A (either case) or minus; it is
// kept as the DAT reader reads it back.
TEST_F(SchedulerEditorTest, ClockCorrectionFormsAndRefusals) {
  const std::pair<const char*, const char*> accepted[] = {
      {"15", "15"}, {"A15", "A15"}, {"a15", "A15"}, {"-15", "A15"}, {"0", "0"}, {"59", "59"}, {"07", "7"}, {" -5 ", "A5"},
  };
  for (const auto& [typed, kept] : accepted) {
    SCOPED_TRACE(typed);
    ed.change(ed.ClockCorrectionSet, 1, typed);
    // Typing alone sets the clock correction as the editor's pending edit, before any leave.
    EXPECT_EQ(s.SchedulerEditState, SchedulerEditor::kClockCorrectionSet);
    EXPECT_TRUE(ed.leave(ed.ClockCorrectionSet, 1));
    EXPECT_EQ(ed.working({FamilyId::ClockCorrection}), kept);
    EXPECT_EQ(ed.control(ed.ClockCorrectionSet, 1).text, kept);
  }
  // Refused: a bare sign, a plus, 60 or more, a fraction, or two signs.
  for (const char* bad : {"A", "-", "+15", "60", "1.5", "A-5", "--5", "A60"}) {
    SCOPED_TRACE(bad);
    ed.change(ed.ClockCorrectionSet, 1, bad);
    dialogs.answerOk();
    EXPECT_FALSE(ed.leave(ed.ClockCorrectionSet, 1));
    const auto box = dialogs.messageBoxes().back();
    EXPECT_EQ(box.text,
              "Clock correction must be an integer between 0 and 59, with a leading 'A' or '-' allowed to indicate "
              "negative correction");
    EXPECT_EQ(box.title, "Clock Corrections");
    EXPECT_EQ(box.style, 48);
    // The refused text stays in the working copy verbatim, so a later Apply can still find it.
    EXPECT_EQ(ed.working({FamilyId::ClockCorrection}), bad);  // kept, sign and all
  }
  ed.change(ed.ClockCorrectionSet, 1, "-15");
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.ClockCorrection, "A15");
  // Only the correction's flag and the scheduler area flag are raised.
  EXPECT_EQ(RaisedFlags(s), (Flags{"ClockCorrectionChanged", "SchedulerSectionChanged"}));
}

TEST_F(SchedulerEditorTest, EmptiedCorrectionIsStoredAsZero) {
  // An empty correction is accepted on leave and stored, and shown, as "0".
  ed.change(ed.ClockCorrectionSet, 1, "");
  EXPECT_TRUE(ed.leave(ed.ClockCorrectionSet, 1));
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.ClockCorrection, "0");
  EXPECT_EQ(ed.control(ed.ClockCorrectionSet, 1).text, "0");
}

TEST_F(SchedulerEditorTest, ListsStoreTheirCodesInTheirOwnForm) {
  ed.SetPointNumSet_Click(6);
  choose(ed.HoursSet, "Every Hour");
  // The list's named entries store codes: "Every Hour" is "99", "Disabled" is "25", and an hour
  // such as "7 AM" is two digits, "07".
  EXPECT_EQ(ed.working({FamilyId::Hours, 6}), "99");
  choose(ed.HoursSet, "Disabled");
  EXPECT_EQ(ed.working({FamilyId::Hours, 6}), "25");
  choose(ed.HoursSet, "7 AM");
  EXPECT_EQ(ed.working({FamilyId::Hours, 6}), "07");
  choose(ed.DOWSet, "Weekends");
  // "Weekends" stores "9" and "Sunday" "7"; the macro list pads to two digits ("7" stores "07")
  // while the week stores one.
  EXPECT_EQ(ed.working({FamilyId::DOW, 6}), "9");
  choose(ed.DOWSet, "Sunday");
  EXPECT_EQ(ed.working({FamilyId::DOW, 6}), "7");
  choose(ed.MacroSet, "7");
  EXPECT_EQ(ed.working({FamilyId::MacroToRun, 6}), "07");
  choose(ed.MinutesSet, "05");
  EXPECT_EQ(ed.working({FamilyId::Minutes, 6}), "05");
  choose(ed.WeekSet, "5th");
  EXPECT_EQ(ed.working({FamilyId::Week, 6}), "5");
  // List clicks set state 0.
  EXPECT_EQ(s.SchedulerEditState, 0);
  EXPECT_EQ(ed.apply(), 0);
  // All of set point 6's edits raise the one set-point flag, plus the area flag.
  EXPECT_EQ(RaisedFlags(s), (Flags{"SetPointChanged(6)", "SchedulerSectionChanged"}));
  EXPECT_EQ(s.Hours[6], "07");
  EXPECT_FALSE(s.DataSaved);
}

// The shown set point's controls follow the selector; a stored hour such as
// "07" finds its entry by number.
TEST_F(SchedulerEditorTest, SelectorShowsTheSetPointWithoutCountingAsAnEdit) {
  // Set point 1's stored hour "00" selects the "12 AM" row.
  EXPECT_EQ(ed.field(ed.HoursSet).rows[static_cast<std::size_t>(ed.control(ed.HoursSet, 1).selected)].text, "12 AM");
  choose(ed.MinutesSet, "30");  // set point 1
  // Switching set points is browsing, so the pending-edit state set by the minutes click stays 0.
  ed.SetPointNumSet_Click(8);
  EXPECT_EQ(s.SchedulerEditState, 0);
  EXPECT_EQ(ed.field(ed.HoursSet).rows[static_cast<std::size_t>(ed.control(ed.HoursSet, 1).selected)].text, "7 AM");
  // Set point 8's minutes are unedited, so the box is black; set point 1's edit is kept and shows
  // red again on return.
  EXPECT_FALSE(ed.control(ed.MinutesSet, 1).red);
  choose(ed.MacroSet, "50");  // set point 8
  ed.SetPointNumSet_Click(1);
  EXPECT_TRUE(ed.control(ed.MinutesSet, 1).red);
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.Minutes[1], "30");
  EXPECT_EQ(s.MacroToRun[8], "50");
  // Each edited set point raises its own flag, however many there are.
  EXPECT_EQ(RaisedFlags(s), (Flags{"SetPointChanged(1)", "SetPointChanged(8)", "SchedulerSectionChanged"}));
}

TEST_F(SchedulerEditorTest, WeekFollowsMonthlyAndSayHoursFollowsTheReadback) {
  // Set point 2 is weekly ("0"), so the week list is disabled.
  ed.SetPointNumSet_Click(2);  // weekly
  EXPECT_FALSE(ed.control(ed.WeekSet, 1).enabled);
  // Turning on the monthly option enables the week list at once.
  ed.click(ed.DOMEnable, 1, 1);
  EXPECT_TRUE(ed.control(ed.WeekSet, 1).enabled);
  // Set point 4 is weekly, and its week list is disabled again; set point 3 is monthly and
  // enabled.
  ed.SetPointNumSet_Click(4);
  EXPECT_FALSE(ed.control(ed.WeekSet, 1).enabled);
  ed.SetPointNumSet_Click(3);  // monthly
  EXPECT_TRUE(ed.control(ed.WeekSet, 1).enabled);

  ASSERT_TRUE(ed.control(ed.HoursSelect, 1).enabled);
  // Turning 24-hour off disables the say-hour option but keeps its checked state.
  ed.click(ed.TwentyFourSet, 1, 0);
  EXPECT_FALSE(ed.control(ed.HoursSelect, 1).enabled);
  EXPECT_EQ(ed.control(ed.HoursSelect, 1).selected, 1);  // still checked
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.TwentyFour, "0");
  // The unchanged say-hour option keeps "1" and raises no flag; set point 2's monthly change
  // raises its set-point flag.
  EXPECT_EQ(s.SayHour, "1");
  EXPECT_EQ(s.Monthly[2], "1");
  EXPECT_EQ(RaisedFlags(s), (Flags{"TwentyFourChanged", "SetPointChanged(2)", "SchedulerSectionChanged"}));
}

TEST_F(SchedulerEditorTest, EveryClockOptionRaisesItsOwnFlag) {
  ed.click(ed.SayYearSet, 1, 1);
  // Say-year turned on and say-hour turned off each raise their own flag.
  ed.click(ed.HoursSelect, 1, 0);
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(RaisedFlags(s), (Flags{"SayYearChanged", "SayHourChanged", "SchedulerSectionChanged"}));
}

TEST_F(SchedulerEditorTest, ApplyRefusesAPendingBadCorrection) {
  // A bad correction typed without leaving the box, so only Apply can refuse it.
  ed.change(ed.ClockCorrectionSet, 1, "75");
  dialogs.answerOk().answerOk();
  // Apply shows the correction box then the apply-failure box, keeps "A5" and leaves state 1.
  EXPECT_EQ(ed.apply(), 8);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Clock Corrections");
  EXPECT_EQ(dialogs.messageBoxes()[1].text, "Changes were NOT applied due to errors");
  EXPECT_EQ(s.ClockCorrection, "A5");
  EXPECT_EQ(s.SchedulerEditState, 1);
}

TEST_F(SchedulerEditorTest, CancelChangesNamesWhatItDoesNotUndo) {
  dialogs.answerMsgBox(DialogAnswer::No);
  // Answering No returns false and changes nothing.
  EXPECT_FALSE(ed.cancelChanges());
  const auto box = dialogs.messageBoxes().at(0);
  EXPECT_EQ(box.text,
            "This will cancel all Scheduler changes made since your last Scehduler 'Apply' or Scheduler 'Cancel'\r\n\r\n"
            "It does not cancel any 'Set Clock' or 'Date Format' changes because those were processed immediately upon "
            "your input\r\n\r\nYes to proceed, No to return to editing without cancelling");
  EXPECT_EQ(box.title, "SCHEDULER CANCEL CHANGES");
  // The question box shows the expected text, title and style.
  EXPECT_EQ(box.style, 36);
}

}  // namespace
}  // namespace qvt
