// The courtesy-tone preview.
#include "editors/port/courtesy_preview.h"

#include <algorithm>

#include "link/link_context.h"
#include "link/link_waits.h"
#include "link/tone_player.h"

namespace qvt {

namespace {

// Waits ms milliseconds unless stopped first; false when stopped.
bool PauseUnlessStopped(LinkContext& ctx, long ms, const std::function<bool()>& stopped) {
  // A pause of zero or less waits nothing but still asks `stopped` once, so a stop requested
  // before this segment ends the tone here.
  if (ms <= 0) return !stopped();
  const auto deadline = ctx.clock.now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (stopped()) return false;
    // The sleep is capped at kPumpInterval, so events are pumped and `stopped` is asked at least
    // that often; a stop request is therefore noticed within about one interval rather than at the
    // end of a long pause.
    const auto left = std::chrono::duration_cast<Clock::Duration>(deadline - ctx.clock.now());
    if (left.count() <= 0) return true;
    ctx.clock.sleepFor(std::min<Clock::Duration>(left, kPumpInterval));
    ctx.PumpEvents();
  }
}

}  // namespace

bool PlayCourtesyTone(LinkContext& ctx, const CourtesyToneSegments& tone, const std::function<bool()>& stopped) {
  for (const CourtesySegment& segment : tone) {
    if (!PauseUnlessStopped(ctx, segment.pauseMs, stopped)) return false;
    // Length is given in seconds: a 250 ms segment plays for 0.25 s. A zero length skips
    // PlayTonePair, so that segment is only its pause.
    if (segment.lengthMs > 0 && !PlayTonePair(ctx, segment.tone1Hz, segment.tone2Hz, segment.lengthMs / 1000.0))
      return false;
    if (stopped()) return false;
  }
  return true;
}

}  // namespace qvt
