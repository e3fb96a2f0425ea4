// The Analog editor without its window: the eight analog channels (meter type
// and two calibration points each), the reference voltage and the eight meter
// alarms, declared on the shared editor machinery.  What is its own: one tab
// per channel and a last tab for the reference and the alarms, whose controls
// show the alarm an "Alarm Number" selector chooses; and the trip value,
// where a typed minus becomes the letter A that marks it negative.
#pragma once

#include "editors/editor_core.h"

namespace qvt {

class AnalogEditor : public EditorCore {
 public:
  // Edit-state numbers of the text boxes.
  enum Box {
    kRealLowSetting = 1,
    kMeterLowSetting = 2,
    kRealHighSetting = 3,
    kMeterHighSetting = 4,
    kVrefSetting = 5,
    kMeterSetPointSet = 6,
  };
  static constexpr int kChannels = 8;
  static constexpr int kAlarms = 8;
  // Tabs "Ch 1" to "Ch 8", then this one.
  static constexpr int kReferenceTab = 8;

  AnalogEditor(Settings& settings, UserDialogs& dialogs);

  // The window's tab strip: the current meter is the tab + 1 (9 on the last).
  void SSTab1_Click(int tab) { currentMeter_ = tab + 1; }
  int currentMeter() const { return currentMeter_; }

  // The "Alarm Number" selector: shows alarm (1-8) without counting as an edit.
  void MeterAlarmNumSet_Click(int alarm);
  int currentAlarm() const { return currentAlarm_; }

  // Control ids, for the window and the tests.
  int MeterAlarmNumSet, MeterType, RealLowSetting, MeterLowSetting, RealHighSetting, MeterHighSetting, VrefSetting, MeterAlarmTypeSet,
      MeterNumSet, MeterSetPointSet, MeterMacroSet;

 protected:
  void selectFirstElement() override;
  void reveal(const ElementRef& element) override;

 private:
  ElementRef alarmElement(FamilyId family) const { return {family, currentAlarm_, 1}; }

  int currentMeter_ = 1;
  int currentAlarm_ = 1;
};

}  // namespace qvt
