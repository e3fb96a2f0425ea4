/*
 * Builds the Analog editor's controls on the shared editor core: arrays over the eight channels
 * for meter type and the four calibration values, one reference-voltage box, and four alarm
 * controls. The constructor registers the ten families as edited, then declares each control with
 * its range and refusal message. The selector, MeterAlarmNumSet_Click and reveal share
 * currentAlarm_. The alarm controls read it each time they resolve their element, so changing it
 * switches the alarm they show.
 */
#include "editors/logic/analog_editor.h"

#include "tables/choice_tables.h"
#include "tables/field_validators.h"
#include "tables/text_rules.h"

namespace qvt {

AnalogEditor::AnalogEditor(Settings& settings, UserDialogs& dialogs)
    : EditorCore(settings, dialogs,
                 {"Analog Channels Configuration",
                  "This will cancel all Analog changes made since your last Analog 'Apply' or Analog 'Cancel Changes'",
                  "ANALOG CANCEL CHANGES", &Settings::AnalogEditState, &Settings::AnalogSectionChanged}) {
  using F = FamilyId;
  // One changed flag covers a channel's five values (the reference voltage
  // has the ninth), one an alarm's four: the model's own flag mapping.
  for (F f : {F::Meter, F::RealLow, F::MeterLow, F::RealHigh, F::MeterHigh, F::Vref, F::MeterAlarmType, F::MeterNum,
              F::MeterSetPoint, F::MeterMacro})
    edits(f);

  // The channel tabs: control arrays indexed by channel.
  MeterType = choice("MeterType", F::Meter, FilledRows(FillMeterTypeCombo)).items(kChannels);
  // Each calibration value is one box per channel, limited to 0 through 32767; the range fills
  // {low} and {high} in its message.
  RealLowSetting = textBox(kRealLowSetting, "RealLowSetting", F::RealLow)
                       .items(kChannels)
                       .range(0, 32767, "Real Low invalid, must be between {low} and {high}", "Real Low");
  MeterLowSetting = textBox(kMeterLowSetting, "MeterLowSetting", F::MeterLow)
                        .items(kChannels)
                        .range(0, 32767, "Meter Low invalid, must be between {low} and {high}", "Meter Low");
  RealHighSetting = textBox(kRealHighSetting, "RealHighSetting", F::RealHigh)
                        .items(kChannels)
                        .range(0, 32767, "Real High invalid, must be between {low} and {high}", "Real High");
  MeterHighSetting = textBox(kMeterHighSetting, "MeterHighSetting", F::MeterHigh)
                         .items(kChannels)
                         .range(0, 32767, "Meter High invalid, must be between {low} and {high}", "Meter High");

  // The last tab.
  VrefSetting =
      textBox(kVrefSetting, "VrefSetting", F::Vref).range(0, 520, "VREF invalid, must be between {low} and {high}", "VREF");
  MeterAlarmNumSet = selector("MeterAlarmNumSet", FilledRows(FillMeterAlarmNumberCombo), [this](int, int alarm) {
    currentAlarm_ = alarm;
  });
  // Makes, for one family, a lookup that ignores its index and returns item 1 of the alarm
  // currentAlarm_ names at call time, not at construction.
  auto alarm = [this](F family) { return [this, family](int) { return alarmElement(family); }; };
  MeterAlarmTypeSet =
      choice("MeterAlarmTypeSet", F::MeterAlarmType, FilledRows(FillMeterAlarmTypeCombo)).controls(1, alarm(F::MeterAlarmType));
  MeterNumSet = choice("MeterNumSet", F::MeterNum, FilledRows(FillMeterNumberCombo)).controls(1, alarm(F::MeterNum));
  // A negative trip value is written with a leading A; a typed minus becomes one.
  MeterSetPointSet =
      textBox(kMeterSetPointSet, "MeterSetPointSet", F::MeterSetPoint)
          .controls(1, alarm(F::MeterSetPoint))
          .anyText()
          .typed([](const std::string& text) {
            // Every minus is replaced, not only a leading one, so "-150" is checked and stored as
            // "A150".
            std::string out = text;
            for (char& c : out)
              if (c == '-') c = 'A';
            return out;
          })
          .tidiesOnLeave([](const std::string& value) { return value; })
          .checkedBy([](const std::string& value, const ElementRef&) { return CheckTripValue(value); },
                     "Trip Value invalid, must be between 0 and 35000 with a leading 'A' allowed to indicate negative",
                     "Meter Trip Value");
  MeterMacroSet = macroNumber("MeterMacroSet", F::MeterMacro).controls(1, alarm(F::MeterMacro));
}

void AnalogEditor::MeterAlarmNumSet_Click(int alarm) {
  // Numbers outside 1 to 8, or the alarm already shown, do nothing, so reselecting fires no click.
  if (alarm >= 1 && alarm <= kAlarms && alarm != currentAlarm_) click(MeterAlarmNumSet, 1, alarm - 1);
}

// Returns to the first channel tab; the chosen alarm stays as it was.
void AnalogEditor::selectFirstElement() { currentMeter_ = 1; }

void AnalogEditor::reveal(const ElementRef& element) {
  // Only a trip value switches the selector, to its alarm number i, so the box shows that alarm;
  // other families are left as they are.
  if (element.family == FamilyId::MeterSetPoint) MeterAlarmNumSet_Click(element.i);
}

}  // namespace qvt
