// Validators of settings that need more than one numeric range: remote base
// memory fields, a meter alarm's trip value, the pending ID speech timer and
// the scheduler codes.  Each gives 0 for a valid value and 8 for an invalid
// one, and reports nothing itself.
#pragma once

#include <string_view>

namespace qvt {

// Memories 11 and up may hold "NONE" (memory not used); 1-10 must be filled.
int CheckRemoteFreq(std::string_view value, int memory);       // digits only
int CheckRemoteCTCSS(std::string_view value, int memory);      // 0-49
int CheckRemoteCTCSSMode(std::string_view value, int memory);  // 0-2
int CheckRemoteRadioMode(std::string_view value, int memory);  // 1-5

// 0-35000, with an optional leading "A" (either case) marking it negative.
int CheckTripValue(std::string_view value);

// Speech timer 0-15300 seconds, not above the pending ID timer (minutes) times
// 60 unless that is 0; the pending ID timer must read as a number.
int CheckIDSpeakTimer(std::string_view speechTime, std::string_view pidTime);

// Codes of the scheduler tables, compared exactly.
int CheckSchedDayCode(std::string_view code);
int CheckSchedHourCode(std::string_view code);
int CheckSchedWeekCode(std::string_view code);

}  // namespace qvt
