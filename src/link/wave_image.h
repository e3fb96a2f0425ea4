// PCM WAV images built in memory: a 44-byte RIFF header and the samples of
// one or more sine tones.  Every DTMF symbol and courtesy-tone segment is
// such an image: 8000 samples a second, 16 bits, both channels carrying the
// same signal at half volume, each tone at a quarter of full scale.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qvt {

using WaveImage = std::vector<std::uint8_t>;

struct ToneSpec {
  double Frequency = 0;    // Hz; 0 is silence
  double AngularStep = 0;  // radians per sample, filled by AppendToneSamples
  double LeftGain = 0;
  double RightGain = 0;
};

// Channel modes: 0 mono; 1 both channels; 2 left only; 3 right only.
struct WaveState {
  double WavePi = 0;
  long WaveSampleRate = 0;
  int WaveBitsPerSample = 0;
  int WaveBytesPerSample = 0;
  int WaveChannelMode = 0;
  int WaveChannels = 0;
  double WaveLeftVolume = 0;
  double WaveRightVolume = 0;
};

// Makes the image exactly the 44 header bytes and fills every field but the
// two sizes; records the format in state.  A mode outside 0-3 or bits other
// than 8 and 16 leave channels, byte rate, block align and bits 0.
void WriteWaveHeader(WaveImage& image, WaveState& state, long sampleRate, int bitsPerSample, int channelMode,
                     double leftVolume, double rightVolume);

// Appends duration seconds of the sum of the tones and fills both sizes.
void AppendToneSamples(WaveImage& image, const WaveState& state, std::span<ToneSpec> tones, double duration);

// Byte 0-3 of value, 0 the least significant; any other number gives byte 0.
std::uint8_t GetByteOfLong(std::int32_t value, int byteNumber);

// The image of a tone pair as the program plays it.
WaveImage BuildTonePairImage(int hz1, int hz2, double seconds);

// The format and samples of an image built here; false when it is not one.
struct WaveSamples {
  long sampleRate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;  // interleaved
};
bool DecodeWaveImage(std::span<const std::uint8_t> image, WaveSamples& out);

}  // namespace qvt
