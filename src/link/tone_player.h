// Playing tone pairs and in-memory WAV images on the sound output.
#pragma once

#include <cstdint>
#include <span>

#include "link/link_context.h"

namespace qvt {

// Plays hz1 and hz2 together for the given seconds (0 Hz adds silence) and
// returns when the sound has been played; inside a transmission the pair is
// added to the transmission's stream, right after what went before.  False
// when refused (another link operation is running) or when the sound output
// failed (already reported).
bool PlayTonePair(LinkContext& ctx, int hz1, int hz2, double seconds);

// Plays an image made by the synthesiser; false when it is not one or the
// sound output refuses it.
bool PlayWaveBuffer(LinkContext& ctx, std::span<const std::uint8_t> image);

// Stops whatever the program is playing.
void StopSound(LinkContext& ctx);

}  // namespace qvt
