// How the link waits: on the context's clock, in steps of at most 10 ms,
// running the event pump after each step, so the windows stay alive and
// nothing spins.
#pragma once

#include <chrono>

#include "link/link_context.h"

namespace qvt {

// The longest the link waits without running the event pump.
inline constexpr std::chrono::milliseconds kPumpInterval{10};

// Sleeps ms milliseconds (a negative value counts as 0).
void Wait(LinkContext& ctx, long ms);

// Stands in for one of the main window's 1000 ms timers: while enabled it
// adds one to its counter for every second that has passed on the clock.
// Setting the counter to 0 does not restart the second, as with a timer.
class SecondTimer {
 public:
  SecondTimer(Clock& clock, int& counter) : clock_(clock), counter_(counter) {}
  void enable();
  void disable() { enabled_ = false; }
  // Adds the seconds passed since the last whole second counted.
  void poll();

 private:
  Clock& clock_;
  int& counter_;
  bool enabled_ = false;
  Clock::TimePoint next_{};
};

}  // namespace qvt
