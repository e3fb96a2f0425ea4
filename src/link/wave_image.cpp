// The tone synthesiser.
#include "link/wave_image.h"

#include <cmath>

namespace qvt {
namespace {

// Writes four characters with no terminator.
void PutText(WaveImage& image, size_t at, const char* four) {
  for (size_t i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(four[i]);
}

// Little-endian: byte 0 is the lowest.
void PutLong(WaveImage& image, size_t at, std::int32_t value) {
  for (int i = 0; i < 4; ++i) image[at + static_cast<size_t>(i)] = GetByteOfLong(value, i);
}

void PutShort(WaveImage& image, size_t at, int value) {
  image[at] = static_cast<std::uint8_t>(value & 0xFF);
  image[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// The top byte is widened to unsigned before the shift so it does not shift into the sign of an
// int.
std::int32_t GetLong(std::span<const std::uint8_t> b, size_t at) {
  return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                   (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

// Returns 0..65535; a caller wanting a signed sample narrows it to int16.
int GetShort(std::span<const std::uint8_t> b, size_t at) { return b[at] | (b[at + 1] << 8); }

bool Is(std::span<const std::uint8_t> b, size_t at, const char* four) {
  for (size_t i = 0; i < 4; ++i)
    if (b[at + i] != static_cast<std::uint8_t>(four[i])) return false;
  return true;
}

}  // namespace

// A byte number outside 0..3 falls back to 0; for 8000 (0x1F40) byte 0 is 0x40 and byte 1 is 0x1F.
std::uint8_t GetByteOfLong(std::int32_t value, int byteNumber) {
  if (byteNumber < 0 || byteNumber > 3) byteNumber = 0;
  return static_cast<std::uint8_t>((static_cast<std::uint32_t>(value) >> (8 * byteNumber)) & 0xFF);
}

// Records in state what AppendToneSamples needs: mode 0 is mono, modes 1 to 3 are stereo, and any
// other mode or a sample size other than 8 or 16 bits gives 0, which leaves blockAlign at 0.
void WriteWaveHeader(WaveImage& image, WaveState& state, long sampleRate, int bitsPerSample, int channelMode,
                     double leftVolume, double rightVolume) {
  state.WavePi = 4 * std::atan(1.0);
  state.WaveSampleRate = sampleRate;
  state.WaveBitsPerSample = bitsPerSample;
  state.WaveChannelMode = channelMode;
  state.WaveLeftVolume = leftVolume;
  state.WaveRightVolume = rightVolume;
  state.WaveChannels = channelMode == 0 ? 1 : (channelMode >= 1 && channelMode <= 3 ? 2 : 0);
  const bool knownBits = bitsPerSample == 8 || bitsPerSample == 16;
  state.WaveBytesPerSample = knownBits ? bitsPerSample / 8 : 0;
  const int blockAlign = state.WaveBytesPerSample * state.WaveChannels;

  // The sizes at offsets 4 and 40 stay zero here; AppendToneSamples fills them.
  image.assign(44, 0);
  PutText(image, 0, "RIFF");
  PutText(image, 8, "WAVE");
  PutText(image, 12, "fmt ");
  PutLong(image, 16, 16);
  PutShort(image, 20, 1);
  PutShort(image, 22, state.WaveChannels);
  PutLong(image, 24, static_cast<std::int32_t>(sampleRate));
  // Bytes per second: 16-bit stereo at 8000 Hz gives 4 × 8000 = 32000.
  PutLong(image, 28, static_cast<std::int32_t>(blockAlign * sampleRate));
  PutShort(image, 32, blockAlign);
  PutShort(image, 34, bitsPerSample);
  PutText(image, 36, "data");
}

// Needs WriteWaveHeader first; it stores each tone's AngularStep and replaces everything after the
// 44-byte header.
void AppendToneSamples(WaveImage& image, const WaveState& state, std::span<ToneSpec> tones, double duration) {
  const double interval = 1.0 / static_cast<double>(state.WaveSampleRate);
  for (ToneSpec& t : tones) {
    // 2 pi over the period in samples; a 0 Hz tone has an endless period and
    // so a step of 0: it adds silence.
    const double period = 1.0 / t.Frequency;
    // 1000 Hz at 8000 Hz is 8 samples per period, so the step is pi/4.
    t.AngularStep = 2 * state.WavePi / (period / interval);
  }
  // nearbyint rounds half to even in the default rounding mode.
  long count = std::lround(std::nearbyint(duration / interval));
  if (count < 0) count = 0;
  const int blockAlign = state.WaveBytesPerSample * state.WaveChannels;
  // 4000 × 2 channels × 16 / 8 gives 16000 data bytes; the RIFF size at offset 4 adds the 36
  // header bytes that follow it.
  const std::int32_t dataSize =
      static_cast<std::int32_t>(count * state.WaveChannels * state.WaveBitsPerSample / 8);
  image.resize(44 + static_cast<size_t>(dataSize > 0 ? dataSize : 0));
  PutLong(image, 40, dataSize);
  PutLong(image, 4, dataSize + 36);
  // With an unknown format the sizes are written, but the data bytes stay zero.
  if (blockAlign == 0) return;

  const double peak = state.WaveBitsPerSample == 16 ? 32767 : 127;
  const bool eightBits = state.WaveBitsPerSample == 8;
  // 8-bit samples are unsigned and centred at 127; 16-bit samples are signed and little-endian.
  auto put = [&](size_t at, long value) {
    if (eightBits) {
      image[at] = static_cast<std::uint8_t>(value + 127);
    } else {
      PutShort(image, at, static_cast<int>(value & 0xFFFF));
    }
  };
  const size_t bytes = static_cast<size_t>(state.WaveBytesPerSample);
  for (long n = 0; n < count; ++n) {
    double left = 0, right = 0;
    for (const ToneSpec& t : tones) {
      const double s = std::sin(static_cast<double>(n) * t.AngularStep);
      left += s * t.LeftGain;
      right += s * t.RightGain;
    }
    // In BuildTonePairImage, two tones of gain 0.25 at volume 0.5 peak at 0.25 × 32767, which
    // floors to 8191.
    const long lv = static_cast<long>(std::floor(state.WaveLeftVolume * left * peak));
    const long rv = static_cast<long>(std::floor(state.WaveRightVolume * right * peak));
    const size_t at = 44 + static_cast<size_t>(n) * static_cast<size_t>(blockAlign);
    // Mode 2 sounds on the left only and mode 3 on the right only; the other side is written as
    // zero.
    switch (state.WaveChannelMode) {
      case 0: put(at, lv); break;
      case 1: put(at, lv); put(at + bytes, rv); break;
      case 2: put(at, lv); put(at + bytes, 0); break;
      case 3: put(at, 0); put(at + bytes, rv); break;
    }
  }
}

WaveImage BuildTonePairImage(int hz1, int hz2, double seconds) {
  WaveImage image;
  WaveState state;
  ToneSpec tones[2] = {{static_cast<double>(hz1), 0, 0.25, 0.25}, {static_cast<double>(hz2), 0, 0.25, 0.25}};
  WriteWaveHeader(image, state, 8000, 16, 1, 0.5, 0.5);
  AppendToneSamples(image, state, tones, seconds);
  return image;
}

// Only the 44-byte header layout that WriteWaveHeader makes is accepted, with PCM format 1 and a
// data size that fits in the image.
bool DecodeWaveImage(std::span<const std::uint8_t> image, WaveSamples& out) {
  if (image.size() < 44 || !Is(image, 0, "RIFF") || !Is(image, 8, "WAVE") || !Is(image, 12, "fmt ") ||
      !Is(image, 36, "data") || GetShort(image, 20) != 1)
    return false;
  const int channels = GetShort(image, 22);
  const long rate = GetLong(image, 24);
  const int bits = GetShort(image, 34);
  const std::int32_t size = GetLong(image, 40);
  if ((channels != 1 && channels != 2) || rate <= 0 || (bits != 8 && bits != 16) || size < 0 ||
      static_cast<size_t>(size) > image.size() - 44)
    return false;
  out.sampleRate = rate;
  out.channels = channels;
  out.samples.clear();
  // The count covers all channels: 16000 bytes of 16-bit data give 8000 samples.
  const size_t count = static_cast<size_t>(size) / (bits / 8);
  out.samples.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (bits == 16) {
      out.samples.push_back(static_cast<std::int16_t>(GetShort(image, 44 + 2 * i)));
    } else {
      // 8-bit samples are moved to the signed 16-bit range around 127: 127 gives 0 and 200 gives
      // 18688.
      out.samples.push_back(static_cast<std::int16_t>((image[44 + i] - 127) * 256));
    }
  }
  // A partial last frame is not played.
  out.samples.resize(out.samples.size() - out.samples.size() % static_cast<size_t>(channels));
  return true;
}

}  // namespace qvt
