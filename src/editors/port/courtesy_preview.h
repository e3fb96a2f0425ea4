// Playing a courtesy tone on the PC's sound output, as the controller would
// sound it: for each of the four segments in turn its pause, then its two
// tones together for its length.
#pragma once

#include <array>
#include <functional>

namespace qvt {

class LinkContext;

struct CourtesySegment {
  long pauseMs = 0;
  int tone1Hz = 0;
  int tone2Hz = 0;
  long lengthMs = 0;
  bool operator==(const CourtesySegment&) const = default;
};
using CourtesyToneSegments = std::array<CourtesySegment, 4>;

// Plays the segments through PlayTonePair, waiting out each pause on the
// link's clock with the windows kept alive.  `stopped` is asked throughout
// the pauses and after every segment: once it says true, nothing more
// plays.  A pause of 0 waits nothing, a length of 0 plays nothing, a tone
// of 0 Hz sounds as silence.  True when every segment was played; false
// when stopped, refused (another link operation is running) or the sound
// output failed (its box has been shown).
bool PlayCourtesyTone(LinkContext& ctx, const CourtesyToneSegments& tone, const std::function<bool()>& stopped);

}  // namespace qvt
