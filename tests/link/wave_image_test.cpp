// The in-memory WAV image of a tone pair, byte for byte.
#include "link/wave_image.h"

#include <gtest/gtest.h>

namespace qvt {
namespace {

std::uint32_t Long(const WaveImage& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
int Short(const WaveImage& b, size_t at) { return b[at] | (b[at + 1] << 8); }
std::int16_t Sample(const WaveImage& b, size_t frame, int channel) {
  return static_cast<std::int16_t>(Short(b, 44 + frame * 4 + static_cast<size_t>(channel) * 2));
}
std::string Text(const WaveImage& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

TEST(WaveImageTest, A60MsDtmfPairIsTheExactImage) {
  const WaveImage image = BuildTonePairImage(697, 1209, 0.06);
  ASSERT_EQ(image.size(), 1964u);
  EXPECT_EQ(Text(image, 0), "RIFF");
  EXPECT_EQ(Long(image, 4), 1956u);
  EXPECT_EQ(Text(image, 8), "WAVE");
  EXPECT_EQ(Text(image, 12), "fmt ");
  EXPECT_EQ(Long(image, 16), 16u);
  EXPECT_EQ(Short(image, 20), 1);
  EXPECT_EQ(Short(image, 22), 2);
  EXPECT_EQ(Long(image, 24), 8000u);
  EXPECT_EQ(Long(image, 28), 32000u);
  EXPECT_EQ(Short(image, 32), 4);
  EXPECT_EQ(Short(image, 34), 16);
  EXPECT_EQ(Text(image, 36), "data");
  EXPECT_EQ(Long(image, 40), 1920u);

  // floor(0.5 * (0.25 sin(n 2pi 697/8000) + 0.25 sin(n 2pi 1209/8000)) * 32767)
  const std::int16_t first[] = {0, 5462, 7517, 5268, 835, -2482, -2849, -1152, 89, -849, -3253, -4550};
  for (size_t n = 0; n < std::size(first); ++n) {
    EXPECT_EQ(Sample(image, n, 0), first[n]) << "sample " << n;
  }
  // A negative sample is two's complement, low byte first: -2482 = 0xF64E.
  EXPECT_EQ(image[44 + 5 * 4], 0x4E);
  EXPECT_EQ(image[44 + 5 * 4 + 1], 0xF6);
  for (size_t n = 0; n < 480; ++n) ASSERT_EQ(Sample(image, n, 0), Sample(image, n, 1)) << "sample " << n;
}

TEST(WaveImageTest, NoDurationGivesTheBareHeader) {
  const WaveImage image = BuildTonePairImage(697, 1209, 0);
  ASSERT_EQ(image.size(), 44u);
  EXPECT_EQ(Long(image, 4), 36u);
  EXPECT_EQ(Long(image, 40), 0u);
  EXPECT_EQ(Short(image, 22), 2);
}

TEST(WaveImageTest, AZeroFrequencyAddsSilence) {
  const WaveImage both = BuildTonePairImage(0, 0, 0.06);
  ASSERT_EQ(both.size(), 1964u);
  for (size_t i = 44; i < both.size(); ++i) ASSERT_EQ(both[i], 0) << "byte " << i;
  // One silent tone leaves the other exactly as it is on its own.
  const WaveImage one = BuildTonePairImage(1209, 0, 0.02);
  const WaveImage same = BuildTonePairImage(0, 1209, 0.02);
  EXPECT_EQ(one, same);
}

TEST(WaveImageTest, SampleCountRoundsHalfToEven) {
  // 2.5 and 3.5 sample times.
  EXPECT_EQ(BuildTonePairImage(697, 1209, 2.5 / 8000).size(), 44u + 2 * 4);
  EXPECT_EQ(BuildTonePairImage(697, 1209, 3.5 / 8000).size(), 44u + 4 * 4);
}

TEST(WaveImageTest, OtherFormatsOfTheSynthesiser) {
  struct Case {
    int bits, mode, channels, blockAlign;
  } cases[] = {{8, 0, 1, 1}, {8, 1, 2, 2}, {16, 0, 1, 2}, {16, 3, 2, 4}, {16, 7, 0, 0}, {12, 1, 2, 0}};
  for (const Case& c : cases) {
    WaveImage image;
    WaveState state;
    WriteWaveHeader(image, state, 11025, c.bits, c.mode, 1, 1);
    ASSERT_EQ(image.size(), 44u);
    EXPECT_EQ(Short(image, 22), c.channels) << c.bits << "/" << c.mode;
    EXPECT_EQ(Short(image, 32), c.blockAlign) << c.bits << "/" << c.mode;
    EXPECT_EQ(Long(image, 28), static_cast<std::uint32_t>(11025 * c.blockAlign));
  }
  // 8-bit mono: silence is 127, the unsigned mid-point.
  WaveImage image;
  WaveState state;
  WriteWaveHeader(image, state, 8000, 8, 0, 1, 1);
  ToneSpec silent[1] = {{0, 0, 1, 1}};
  AppendToneSamples(image, state, silent, 0.001);
  ASSERT_EQ(image.size(), 52u);
  EXPECT_EQ(image[44], 127);
  // Right channel only: the left sample is 0.
  WriteWaveHeader(image, state, 8000, 16, 3, 1, 1);
  ToneSpec tone[1] = {{1000, 0, 1, 1}};
  AppendToneSamples(image, state, tone, 0.001);
  EXPECT_EQ(Short(image, 44 + 4), 0);
  EXPECT_NE(Short(image, 44 + 6), 0);
}

TEST(WaveImageTest, GetByteOfLong) {
  EXPECT_EQ(GetByteOfLong(8000, 0), 64);
  EXPECT_EQ(GetByteOfLong(8000, 1), 31);
  EXPECT_EQ(GetByteOfLong(8000, 2), 0);
  EXPECT_EQ(GetByteOfLong(8000, 3), 0);
  EXPECT_EQ(GetByteOfLong(8000, 4), 64);
  EXPECT_EQ(GetByteOfLong(-1, 3), 255);
}

}  // namespace
}  // namespace qvt
