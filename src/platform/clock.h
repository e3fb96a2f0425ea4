// Where the link gets its time from.  Waits in the link ask this clock how
// long they have waited, so tests can run a nine-second time-out in a few
// milliseconds with a clock of their own.
#pragma once

#include <chrono>

namespace qvt {

// A moment of the PC's calendar in local time, as the controller's clock
// takes it.
struct CalendarTime {
  int year = 2000;  // four digits
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;     // 0-23
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  using Duration = std::chrono::microseconds;
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  virtual TimePoint now() = 0;
  // Lets the given time pass (a real clock sleeps; a test clock may simply
  // move on).  Callers keep each sleep short so events keep running.
  virtual void sleepFor(Duration d) = 0;
  // The PC's present date and time in local time (the clock setting sends
  // it to the controller).  A test clock may return a fixed moment.
  virtual CalendarTime localTime();
};

// The real, monotonic clock.
class SystemClock final : public Clock {
 public:
  TimePoint now() override;
  void sleepFor(Duration d) override;
};

}  // namespace qvt
