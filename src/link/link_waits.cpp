// Waits on the link's clock with the event pump running.
#include "link/link_waits.h"

#include <algorithm>

namespace qvt {

void Wait(LinkContext& ctx, long ms) {
  if (ms <= 0) return;
  // The deadline is fixed once, so pump time counts against ms: a 25 ms wait sleeps 10, 10 and 5
  // ms and pumps after each step.
  const auto deadline = ctx.clock.now() + std::chrono::milliseconds(ms);
  for (;;) {
    auto left = std::chrono::duration_cast<Clock::Duration>(deadline - ctx.clock.now());
    if (left.count() <= 0) break;
    ctx.clock.sleepFor(std::min<Clock::Duration>(left, kPumpInterval));
    ctx.PumpEvents();
  }
}

void SecondTimer::enable() {
  enabled_ = true;
  next_ = clock_.now() + std::chrono::seconds(1);
}

void SecondTimer::poll() {
  if (!enabled_) return;
  const auto now = clock_.now();
  // Catches up on missed seconds: polled 3.5 s after enable, it adds 3 and keeps the next count on
  // the whole-second steps.
  while (now >= next_) {
    ++counter_;
    next_ += std::chrono::seconds(1);
  }
}

}  // namespace qvt
