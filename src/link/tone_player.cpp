// PlayTonePair and friends.
#include "link/tone_player.h"

#include "link/audio_stream.h"
#include "link/wave_image.h"

namespace qvt {

bool PlayTonePair(LinkContext& ctx, int hz1, int hz2, double seconds) {
  if (ctx.refuseSecondOperation()) return false;
  // Outside a transmission a sound still playing is cut off; inside one the
  // pair must follow the last one, not cut it.
  if (!ctx.transmitting) StopSound(ctx);
  return PlayWaveBuffer(ctx, BuildTonePairImage(hz1, hz2, seconds));
}

bool PlayWaveBuffer(LinkContext& ctx, std::span<const std::uint8_t> image) {
  WaveSamples decoded;
  if (!DecodeWaveImage(image, decoded)) return false;
  return PlaySamples(ctx, AudioFormat{static_cast<int>(decoded.sampleRate), decoded.channels}, decoded.samples);
}

void StopSound(LinkContext& ctx) {
  ctx.soundStopped = true;
  if (ctx.audio.isOpen()) ctx.audio.stop();
}

}  // namespace qvt
