/*
 * Declares the Scheduler editor's families and controls on the shared editor machinery. Every set
 * point control reads the set point number at call time from currentSetPoint_, which the selector
 * sets, so one set of controls shows any of the twenty set points. Two change handlers enable the
 * week choice and the "Say Hours" box from their controlling check boxes. ClockCorrectionValue
 * normalises a signed clock correction and serves both to tidy and to check the text box.
 */
#include "editors/logic/scheduler_editor.h"

#include "model/validators.h"
#include "tables/choice_tables.h"
#include "tables/text_rules.h"

namespace qvt {

namespace {
const char kCancelText[] =
    "This will cancel all Scheduler changes made since your last Scehduler 'Apply' or Scheduler 'Cancel'\r\n\r\n"
    "It does not cancel any 'Set Clock' or 'Date Format' changes because those were processed immediately upon your "
    "input";
}  // namespace

std::string ClockCorrectionValue(const std::string& text) {
  std::string_view rest = text;
  bool negative = false;
  // A leading "-", "A" or "a" marks a negative correction and is dropped before the number is
  // checked.
  if (!rest.empty() && (rest[0] == '-' || rest[0] == 'A' || rest[0] == 'a')) {
    negative = true;
    rest.remove_prefix(1);
  }
  // Anything outside 0-59 yields "", which the check below reads as refused.
  if (CheckIntRange(rest, 0, 59) != 0) return {};
  const std::string seconds = std::to_string(LeadingNumber(rest));
  // The number is rewritten from its value: "-15" gives "A15", "a07" gives "A7", "60" gives "".
  return negative ? "A" + seconds : seconds;
}

SchedulerEditor::SchedulerEditor(Settings& settings, UserDialogs& dialogs)
    : EditorCore(settings, dialogs,
                 {"Scheduler/Clock Configuration", kCancelText, "SCHEDULER CANCEL CHANGES",
                  &Settings::SchedulerEditState, &Settings::SchedulerSectionChanged}) {
  using F = FamilyId;
  // One changed flag per set point covers its six values.
  for (F f : {F::DOW, F::Monthly, F::Week, F::Hours, F::Minutes, F::MacroToRun, F::SayYear, F::SayHour, F::TwentyFour,
              F::ClockCorrection})
    edits(f);

  SetPointNumSet = selector("SetPointNumSet", FilledRows(FillSetPointNumberCombo), [this](int, int setPoint) {
    // The selector only moves currentSetPoint_; choosing a set point is not an edit.
    currentSetPoint_ = setPoint;
  });
  // Returns a binder per family; the ElementRef is made when the control is used, so it follows
  // the set point chosen at that moment.
  auto setPoint = [this](F family) { return [this, family](int) { return ElementRef{family, currentSetPoint_, 1}; }; };
  HoursSet =
      choice("HoursSet", F::Hours, FilledRows(FillSchedHourCombo)).controls(1, setPoint(F::Hours)).twoDigitCodes();
  MinutesSet =
      choice("MinutesSet", F::Minutes, FilledRows(FillMinutesCombo)).controls(1, setPoint(F::Minutes)).twoDigitCodes();
  DOWSet = choice("DOWSet", F::DOW, FilledRows(FillSchedDayCombo)).controls(1, setPoint(F::DOW));
  WeekSet = choice("WeekSet", F::Week, FilledRows(FillSchedWeekCombo)).controls(1, setPoint(F::Week));
  MacroSet = macroNumber("MacroSet", F::MacroToRun).controls(1, setPoint(F::MacroToRun));
  // The week of the month means something only for a monthly set point.
  DOMEnable = check("DOMEnable", F::Monthly).controls(1, setPoint(F::Monthly)).afterChange([this](int) {
    // The week box is enabled only while the current set point's Monthly value is "1".
    setEnabled(WeekSet, 1, working({FamilyId::Monthly, currentSetPoint_}) == "1");
  });

  // The clock options.  "Say Hours" applies to the 24-hour readback only; it
  // keeps its value while switched off.
  TwentyFourSet = check("TwentyFourSet", F::TwentyFour).afterChange([this](int) {
    // Follows the 24-hour value; disabling it leaves its stored value untouched.
    setEnabled(HoursSelect, 1, working({FamilyId::TwentyFour}) == "1");
  });
  HoursSelect = check("HoursSelect", F::SayHour);
  SayYearSet = check("SayYearSet", F::SayYear);
  // Seconds 0-59, negative with a leading A (either case) or minus; kept as
  // the DAT reader reads it back ("-15" and "a15" as "A15").
  ClockCorrectionSet =
      textBox(kClockCorrectionSet, "ClockCorrectionSet", F::ClockCorrection)
          .anyText()
          .tidiesOnLeave([](const std::string& value) {
            const std::string tidied = ClockCorrectionValue(value);
            // A text that is no valid correction stays as typed, so the check refuses it and the
            // user sees their own entry.
            return tidied.empty() ? value : tidied;
          })
          .checkedBy([](const std::string& value, const ElementRef&) { return ClockCorrectionValue(value).empty() ? 8 : 0; },
                     "Clock correction must be an integer between 0 and 59, with a leading 'A' or '-' allowed to "
                     "indicate negative correction",
                     "Clock Corrections");
}

void SchedulerEditor::SetPointNumSet_Click(int setPoint) {
  // Selector rows count from 0, so set point n is row n - 1; numbers outside 1-20 are ignored.
  if (setPoint >= 1 && setPoint <= kSetPoints) click(SetPointNumSet, 1, setPoint - 1);
}

}  // namespace qvt
