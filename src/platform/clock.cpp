// The real clock: steady time and plain sleeps.
#include "platform/clock.h"

#include <thread>

namespace qvt {

Clock::TimePoint SystemClock::now() { return std::chrono::steady_clock::now(); }

void SystemClock::sleepFor(Duration d) {
  if (d.count() > 0) std::this_thread::sleep_for(d);
}

}  // namespace qvt
