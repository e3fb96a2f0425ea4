// Sample-rate conversion for sound outputs that refuse 8000 Hz.
#include "platform/resampler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qvt {
namespace {

// Samples are interleaved: each frame pushes the same sine value once per channel.
std::vector<float> Tone(double hz, int rate, int frames, int channels, double amplitude = 8000) {
  std::vector<float> v;
  for (int n = 0; n < frames; ++n)
    for (int c = 0; c < channels; ++c) v.push_back(static_cast<float>(amplitude * std::sin(2 * M_PI * hz * n / rate)));
  return v;
}

// Amplitude of one frequency in channel `channel`, over the middle of the
// signal (away from the edges).
double Amplitude(const std::vector<float>& v, int channels, int channel, int rate, double hz) {
  // The function correlates one frame range with a cosine and a sine at hz. 2 * hypot / N gives
  // the peak amplitude of that component, so an 8000 tone measures about 8000.
  const size_t frames = v.size() / static_cast<size_t>(channels);
  const size_t from = frames / 4, to = frames * 3 / 4;
  double re = 0, im = 0;
  for (size_t n = from; n < to; ++n) {
    const double x = v[n * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
    re += x * std::cos(2 * M_PI * hz * static_cast<double>(n) / rate);
    im += x * std::sin(2 * M_PI * hz * static_cast<double>(n) / rate);
  }
  return 2 * std::hypot(re, im) / static_cast<double>(to - from);
}

// The input goes in pieces of `piece` floats (counted over all channels, not frames), with a
// shorter last piece. flush then emits what the filter still holds.
std::vector<float> Convert(Resampler& r, const std::vector<float>& in, size_t piece) {
  std::vector<float> out;
  for (size_t i = 0; i < in.size(); i += piece) {
    const size_t n = std::min(piece, in.size() - i);
    r.process(std::span<const float>(in).subspan(i, n), out);
  }
  r.flush(out);
  return out;
}

TEST(ResamplerTest, UpsamplingKeepsTheToneAndLeavesNoImage) {
  const auto in = Tone(1000, 8000, 4000, 2);
  Resampler r(8000, 48000, 2);
  const auto out = Convert(r, in, 74);  // pieces of 37 frames
  // 4000 frames at 8000 Hz last 0.5 s, which is about 24000 frames at 48000 Hz.
  EXPECT_NEAR(static_cast<double>(out.size()) / 2, 24000, 1);
  for (int c = 0; c < 2; ++c) {
    EXPECT_NEAR(Amplitude(out, 2, c, 48000, 1000), 8000, 80);
    // The images of 1000 Hz around the old 8000 Hz rate lie at 7000 and 9000 Hz. A limit of 8 is
    // 1e-3 of the tone.
    EXPECT_LT(Amplitude(out, 2, c, 48000, 7000), 8000 * 1e-3);  // the first image, below -60 dB
    EXPECT_LT(Amplitude(out, 2, c, 48000, 9000), 8000 * 1e-3);
  }
}

TEST(ResamplerTest, DownsamplingRemovesWhatTheNewRateCannotCarry) {
  Resampler keep(44100, 8000, 1);
  const auto kept = Convert(keep, Tone(1000, 44100, 22050, 1), 1000);
  // 22050 frames at 44100 Hz last 0.5 s, which is about 4000 frames at 8000 Hz.
  EXPECT_NEAR(static_cast<double>(kept.size()), 4000, 1);
  EXPECT_NEAR(Amplitude(kept, 1, 0, 8000, 1000), 8000, 80);

  Resampler cut(44100, 8000, 1);
  // 6000 Hz is above the 4000 Hz Nyquist limit of the new rate and would alias to 8000 - 6000.
  const auto removed = Convert(cut, Tone(6000, 44100, 22050, 1), 1000);
  // 6000 Hz would fold to 2000 Hz.
  EXPECT_LT(Amplitude(removed, 1, 0, 8000, 2000), 8000 * 1e-3);
}

TEST(ResamplerTest, ThePiecesTheInputComesInDoNotMatter) {
  const auto in = Tone(697, 8000, 1000, 1);
  Resampler a(8000, 44100, 1), b(8000, 44100, 1);
  const auto whole = Convert(a, in, in.size());
  // The results must match float for float, so process must carry its filter state across calls
  // with no dependence on piece size.
  const auto bits = Convert(b, in, 7);
  ASSERT_EQ(whole.size(), bits.size());
  for (size_t i = 0; i < whole.size(); ++i) ASSERT_FLOAT_EQ(whole[i], bits[i]) << i;
}

}  // namespace
}  // namespace qvt
