// Remote base, meter, timer and scheduler field validators.
#include "tables/field_validators.h"

#include "model/validators.h"
#include "tables/choice_tables.h"
#include "tables/text_rules.h"

namespace qvt {

namespace {

// Memories 1 to 10 may never hold "NONE".
constexpr int kMemoriesAlwaysFilled = 10;

// The match is exact and case-sensitive, so "none" in memory 12 does not count as unused and is
// checked as a number.
bool UnusedMemory(std::string_view value, int memory) { return value == "NONE" && memory > kMemoriesAlwaysFilled; }

int CheckRemoteNumber(std::string_view value, int memory, int lo, int hi) {
  // An empty value is rejected before the "NONE" test, so an unused memory still needs the word
  // "NONE".
  if (value.empty()) return 8;
  if (UnusedMemory(value, memory)) return 0;
  return CheckIntRange(value, lo, hi);
}

}  // namespace

int CheckRemoteFreq(std::string_view value, int memory) {
  if (value.empty()) return 8;
  if (UnusedMemory(value, memory)) return 0;
  // "NONE" in memory 5 is not unused, fails AllDigits and gives 8.
  return AllDigits(value) ? 0 : 8;
}

int CheckRemoteCTCSS(std::string_view value, int memory) { return CheckRemoteNumber(value, memory, 0, 49); }
int CheckRemoteCTCSSMode(std::string_view value, int memory) { return CheckRemoteNumber(value, memory, 0, 2); }
int CheckRemoteRadioMode(std::string_view value, int memory) { return CheckRemoteNumber(value, memory, 1, 5); }

int CheckTripValue(std::string_view value) {
  if (value.empty()) return 8;
  // Only the first character may be the marker, and it is stripped before the range check: "A120"
  // is checked as "120", and a lone "A" is checked as an empty text.
  const std::string_view number = (value[0] == 'A' || value[0] == 'a') ? value.substr(1) : value;
  return CheckLongRange(number, 0, 35000) == 0 ? 0 : 8;
}

int CheckIDSpeakTimer(std::string_view speechTime, std::string_view pidTime) {
  if (CheckIntRange(speechTime, 0, 15300) != 0) return 8;
  const auto pid = NumericValue(pidTime);
  if (!pid) return 8;
  // A pending ID timer of 0 lifts the limit. For example, with a pending ID timer of "5", the
  // limit is 300 seconds: "300" gives 0 and "301" gives 8.
  if (*pid == 0) return 0;
  return LeadingNumber(speechTime) > *pid * 60 ? 8 : 0;
}

// The codes must match exactly, so a code with blanks around it or a missing leading zero is
// rejected.
int CheckSchedDayCode(std::string_view code) { return FindRowByCode(SchedDayTable(), code) < 0 ? 8 : 0; }
int CheckSchedHourCode(std::string_view code) { return FindRowByCode(SchedHourTable(), code) < 0 ? 8 : 0; }
int CheckSchedWeekCode(std::string_view code) { return FindRowByCode(SchedWeekTable(), code) < 0 ? 8 : 0; }

}  // namespace qvt
