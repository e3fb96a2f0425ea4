// The Scheduler editor without its window: the twenty set points (day, week
// of the month, start hour and minute, macro) and the clock options (24-hour
// readback, say hours, say year, clock correction), declared on the shared
// editor machinery.  What is its own: a "Setpoint Number" selector chooses
// the set point the controls show; the week follows "Monthly" and "Say Hours"
// follows "24 Hour Readback"; and a clock correction may carry a sign.
// Setting the controller's clock is in clock_set.h.
#pragma once

#include "editors/editor_core.h"

namespace qvt {

class SchedulerEditor : public EditorCore {
 public:
  // Edit-state number of the one text box.
  static constexpr int kClockCorrectionSet = 1;
  static constexpr int kSetPoints = 20;

  SchedulerEditor(Settings& settings, UserDialogs& dialogs);

  // The "Setpoint Number" selector: shows set point (1-20), no edit.
  void SetPointNumSet_Click(int setPoint);
  int currentSetPoint() const { return currentSetPoint_; }

  // Control ids, for the window and the tests.
  int SetPointNumSet, DOWSet, DOMEnable, WeekSet, HoursSet, MinutesSet, MacroSet, TwentyFourSet, HoursSelect, SayYearSet,
      ClockCorrectionSet;

 private:
  int currentSetPoint_ = 1;
};

// The clock correction as the DAT reader reads it back: "A" and the number
// of seconds for a negative one (typed with "A", "a" or "-"), else the
// number; "" when the text is no correction 0-59.
std::string ClockCorrectionValue(const std::string& text);

}  // namespace qvt
