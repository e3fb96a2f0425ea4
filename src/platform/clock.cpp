// The real clock: steady time and plain sleeps.
#include "platform/clock.h"

#include <ctime>
#include <thread>

namespace qvt {

CalendarTime Clock::localTime() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

Clock::TimePoint SystemClock::now() { return std::chrono::steady_clock::now(); }

void SystemClock::sleepFor(Duration d) {
  if (d.count() > 0) std::this_thread::sleep_for(d);
}

}  // namespace qvt
