// Where the link gets its time from.  Waits in the link ask this clock how
// long they have waited, so tests can run a nine-second time-out in a few
// milliseconds with a clock of their own.
#pragma once

#include <chrono>

namespace qvt {

class Clock {
 public:
  using Duration = std::chrono::microseconds;
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  virtual TimePoint now() = 0;
  // Lets the given time pass (a real clock sleeps; a test clock may simply
  // move on).  Callers keep each sleep short so events keep running.
  virtual void sleepFor(Duration d) = 0;
};

// The real, monotonic clock.
class SystemClock final : public Clock {
 public:
  TimePoint now() override;
  void sleepFor(Duration d) override;
};

}  // namespace qvt
