// DAT rules for the logic alarms, the scheduler set points, the clock options,
// the analog meters, the reference voltage and the meter alarms.
#include "model/dat_rules_shapes.h"
#include "model/validators.h"
#include "tables/choice_tables.h"
#include "tables/field_validators.h"

namespace qvt::datrules {
namespace {
using F = FamilyId;
using enum After;

// Older files store an unused alarm macro as "0".
bool ZeroMeansNone(std::string& v, Settings&, int) {
  if (v == "0") v = "90";
  return false;
}

// "Every hour" is written as "0A"; older files hold it as "254".
bool EveryHourCode(std::string& v, Settings&, int) {
  if (v == "0A" || v == "254") v = "99";
  return false;
}

// Meter "0" means the alarm is off: it watches meter 1 and its type is off.
bool MeterZeroTurnsAlarmOff(std::string& v, Settings& s, int a) {
  if (v == "0") {
    v = "1";
    s.MeterAlarmType[a] = "0";
  }
  return false;
}

// A negative trip value is marked with "A"; a file may write it with "-".
bool TripSign(std::string& v, Settings&, int) {
  for (char& ch : v)
    if (ch == '-') ch = 'A';
  UpperInPlace(v);
  return false;
}

// Seconds 0-59, negative when marked with a leading "A".  A leading "-" is
// read as the same negative correction rather than thrown away.
void ReadClockCorrection(DatReaderContext& c, DatKeyRead& k) {
  std::string& v = k.value;
  const bool negative = !v.empty() && (v[0] == 'A' || v[0] == 'a' || v[0] == '-');
  const std::string magnitude = negative ? v.substr(1) : v;
  if (CheckIntRange(magnitude, 0, 59) == 0) {
    v = (negative ? "A" : "") + FormatDecimal(magnitude);
    return;
  }
  const std::string received = v;
  v = "0";
  ReportError(c, NotValidLine("Scheduler/Clock: Real Time Clock: Clock Correction", k.key), Wording::B, received, v);
  c.settings.SchedulerSectionChanged = true;
}

constexpr Area kLogicAlarm{"LgcAlrms/RBase/AuxAudio: Logic Alarm Setup", Wording::A, &Settings::AlarmsSectionChanged};
constexpr Area kLogicAlarmB{"LgcAlrms/RBase/AuxAudio: Logic Alarm Setup", Wording::B, &Settings::AlarmsSectionChanged};
constexpr Area kSetPoint{"Scheduler/Clock: Scheduler: Setpoint {i}", Wording::B, &Settings::SchedulerSectionChanged};
constexpr Area kClock{"Scheduler/Clock: Real Time Clock: ", Wording::B, &Settings::SchedulerSectionChanged};
constexpr Area kMeter{"Analog: Ch {i}", Wording::B, &Settings::AnalogSectionChanged};
constexpr Area kReference{"Analog: Reference / Meter Alarms: ", Wording::B, &Settings::AnalogSectionChanged};
constexpr Area kMeterAlarm{"Analog: Reference / Meter Alarms: Alarm Number: {i}", Wording::B,
                           &Settings::AnalogSectionChanged};

const KeyRule kRules[] = {
    // per logic alarm
    kLogicAlarm(F::AlarmLowMacroNum,  ": Alarm Number {i} Low-to-High Macro To Use", range(1, 90), "90")
        .tidy(ZeroMeansNone).then(TwoDigits),
    kLogicAlarm(F::AlarmHighMacroNum, ": Alarm Number {i} Alarm High-to-Low Macro",  range(1, 90), "90")
        .tidy(ZeroMeansNone).then(TwoDigits),
    kLogicAlarmB(F::Alarm, "", zeroOne(), "1"),
    // per set point
    kSetPoint(F::DOW,        ": Day Of The Week",   valid(CheckSchedDayCode),  "0"),
    kSetPoint(F::Monthly,    ": Monthly",           zeroOne(),                 "0").whenEmpty("0"),
    kSetPoint(F::Week,       ": Week Of The Month", valid(CheckSchedWeekCode), "1").whenEmpty("1"),
    kSetPoint(F::Hours,      ": Start Hours",       valid(CheckSchedHourCode), "25").tidy(EveryHourCode).then(TwoDigits),
    kSetPoint(F::Minutes,    ": Start Minutes",     range(0, 59),              "00").then(TwoDigits),
    kSetPoint(F::MacroToRun, ": Macro To Run",      range(1, 90),              "90").then(TwoDigits),
    // clock options
    kClock(F::TwentyFour, "24 Hour Readback", zeroOne(), "0"),
    kClock(F::SayHour,    "Say Hours",        zeroOne(), "1"),
    kClock(F::SayYear,    "Say Year",         zeroOne(), "1"),
    oddRule(F::ClockCorrection, ReadClockCorrection),
    // per meter
    kMeter(F::Meter,     ": Meter Type",        inTable(FindMeterTypeIndex), "0"),
    kMeter(F::RealLow,   ": Actual Low Value",  longRange(0, 32767),         "0"),
    kMeter(F::MeterLow,  ": Meter Low Value",   longRange(0, 32767),         "0"),
    kMeter(F::RealHigh,  ": Actual High Value", longRange(0, 32767),         "0"),
    kMeter(F::MeterHigh, ": Meter High Value",  longRange(0, 32767),         "0"),
    kReference(F::Vref,  "Reference Voltage",   range(0, 520),               "500"),
    // per meter alarm
    kMeterAlarm(F::MeterAlarmType, ": Alarm Type",   inTable(FindMeterAlarmTypeIndex), "0").whenEmpty("0"),
    kMeterAlarm(F::MeterNum,       ": Meter Number", range(1, 8), "1").whenEmpty("1").tidy(MeterZeroTurnsAlarmOff),
    kMeterAlarm(F::MeterSetPoint,  ": Trip Value is not valid -- DAT item: {key}", valid(CheckTripValue), "0")
        .whenEmpty("0").tidy(TripSign),
    kMeterAlarm(F::MeterMacro,     ": Macro To Call", range(1, 90), "90").whenEmpty("90").then(TwoDigits),
};

}  // namespace

std::span<const KeyRule> AlarmSchedulerAnalogRules() { return kRules; }

}  // namespace qvt::datrules
