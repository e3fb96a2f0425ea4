// Playing the user's WAV files.
#include "link/wave_file.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>

#include "link/dtmf_link.h"
#include "link/link_test_fixture.h"
#include "support/dtmf_analysis.h"
#include "support/temp_dir.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;

class WaveFileTest : public LinkTest {
 protected:
  WaveFileTest() { s.ComPort = 0; }

  // A file of `seconds` of a 440 Hz tone in every channel.
  std::string MakeWav(const std::string& name, int rate, int channels, double seconds, int format = SF_FORMAT_PCM_16) {
    const std::string path = (dir / name).string();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    // With a null file, sf_strerror reports why the last open failed.
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<short> samples;
    const int frames = static_cast<int>(seconds * rate);
    for (int n = 0; n < frames; ++n)
      for (int c = 0; c < channels; ++c)
        samples.push_back(static_cast<short>(std::lround(6000 * std::sin(2 * M_PI * 440 * n / rate))));
    sf_writef_short(f, samples.data(), frames);
    sf_close(f);
    written = samples;
    return path;
  }

  qvt::testing::TempDir dir;
  std::vector<short> written;
};

TEST_F(WaveFileTest, PlaysTheFileWholeAndReturnsWhenItHasBeenHeard) {
  const std::string path = MakeWav("voice.wav", 22050, 1, 0.5);
  const auto start = clock.now();
  EXPECT_TRUE(PlayWaveFile(*ctx, path));
  // The call blocks until the half second has been heard on the simulated clock.
  EXPECT_GE(clock.now() - start, 500ms);
  EXPECT_TRUE(audio.drained());
  ASSERT_EQ(audio.runs.size(), 1u);
  EXPECT_EQ(audio.runs[0].format, (AudioFormat{22050, 1}));
  // 16-bit mono reaches the output sample for sample.
  EXPECT_EQ(audio.runs[0].samples, std::vector<std::int16_t>(written.begin(), written.end()));
}

TEST_F(WaveFileTest, OtherEncodingsAndManyChannels) {
  // 8-bit and float files are decoded; four channels are mixed into one.
  EXPECT_TRUE(PlayWaveFile(*ctx, MakeWav("u8.wav", 8000, 2, 0.1, SF_FORMAT_PCM_U8)));
  EXPECT_TRUE(PlayWaveFile(*ctx, MakeWav("float.wav", 48000, 1, 0.1, SF_FORMAT_FLOAT)));
  EXPECT_TRUE(PlayWaveFile(*ctx, MakeWav("quad.wav", 16000, 4, 0.1)));
  ASSERT_EQ(audio.runs.size(), 3u);
  // Stereo keeps its two channels, while four channels go out as one.
  EXPECT_EQ(audio.runs[0].format, (AudioFormat{8000, 2}));
  EXPECT_EQ(audio.runs[2].format, (AudioFormat{16000, 1}));
  // 0.1 s at 16000 Hz gives 1600 frames, one sample each after mixing.
  EXPECT_EQ(audio.runs[2].samples.size(), 1600u);
  // All four channels hold the same value, so the mix of frame 4 matches interleaved sample 16 to
  // within rounding.
  EXPECT_NEAR(audio.runs[2].samples[4], written[4 * 4], 1);
}

TEST_F(WaveFileTest, WhatCannotBeReadIsRefusedWithAReason) {
  const std::string text = (dir / "notes.wav").string();
  std::ofstream(text) << "these are not samples\n";
  const std::string missing = (dir / "gone.wav").string();
  // A file of plain text and a path that does not exist are refused in the same way.
  for (const std::string& path : {text, missing}) {
    dialogs.answerOk();
    EXPECT_FALSE(PlayWaveFile(*ctx, path)) << path;
    const auto box = boxes().back();
    EXPECT_EQ(box.title, "Sound File Error");
    EXPECT_EQ(box.style, 48);
    // The message names the file that failed.
    EXPECT_NE(box.text.find(path), std::string::npos) << box.text;
  }
  // Neither file sent anything to the output.
  EXPECT_TRUE(audio.runs.empty());
}

TEST_F(WaveFileTest, InsideATransmissionTheFileGoesOutKeyedBetweenTones) {
  const std::string path = MakeWav("track.wav", 11025, 1, 0.3);
  const auto t0 = clock.now();
  KeyTransmitter(*ctx, true);
  PlayDtmfString(*ctx, "*7002");
  EXPECT_TRUE(PlayWaveFile(*ctx, path));
  PlayDtmfString(*ctx, "#");
  KeyTransmitter(*ctx, false);

  // The transmitter is keyed once and unkeyed once around all three sounds.
  ASSERT_EQ(ptt.events.size(), 2u);
  ASSERT_EQ(audio.runs.size(), 3u);
  EXPECT_EQ(audio.runs[1].format, (AudioFormat{11025, 1}));
  // Every run starts after the key and ends before the unkey, the file included.
  for (const HeardRun& run : audio.runs) {
    EXPECT_GE(run.start, ptt.events[0].at);
    EXPECT_LE(run.start + std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(run.seconds())),
              ptt.events[1].at);
  }
  // Only the DTMF digits decode from the heard audio; the file's 440 Hz tone adds no symbol.
  EXPECT_EQ(Symbols(FindToneBursts(audio.heard(t0, clock.now(), 8000), 8000)), "*7002#");
}

TEST_F(WaveFileTest, AVoiceTrackNeverHeardIsAFailure) {
  const std::string path = MakeWav("track.wav", 11025, 1, 0.3);
  dialogs.answerOk();
  KeyTransmitter(*ctx, true);
  PlayDtmfString(*ctx, "*70");
  // With output stalled, the file's samples are never heard.
  audio.stalled = true;
  EXPECT_FALSE(PlayWaveFile(*ctx, path));
  KeyTransmitter(*ctx, false);
  audio.stalled = false;
  EXPECT_TRUE(s.CommError);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Sound Output Error");
  EXPECT_FALSE(ptt.keyed());

  // Outside a transmission too: the file is reported as not played.
  s.CommError = false;
  dialogs.answerOk();
  audio.stalled = true;
  EXPECT_FALSE(PlayWaveFile(*ctx, path));
  audio.stalled = false;
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_NE(boxes()[1].text.find("The sound output stopped while playing " + path), std::string::npos);
}

TEST_F(WaveFileTest, AVoiceTrackRefusedInsideATransmissionEndsItsSound) {
  const std::string path = MakeWav("track.wav", 11025, 1, 0.3);
  const auto t0 = clock.now();
  dialogs.answerOk();
  KeyTransmitter(*ctx, true);
  PlayDtmfString(*ctx, "*70");
  // The output refuses the file's samples, so the play fails at once.
  audio.refuseWrite = true;
  EXPECT_FALSE(PlayWaveFile(*ctx, path));
  audio.refuseWrite = false;
  // After the refusal, neither these tones nor the second file are heard, only "*70" decodes, and
  // one box is shown for both failures.
  PlayDtmfString(*ctx, "02#");
  EXPECT_FALSE(PlayWaveFile(*ctx, path));
  KeyTransmitter(*ctx, false);

  EXPECT_EQ(Symbols(FindToneBursts(audio.heard(t0, clock.now(), 8000), 8000)), "*70");
  EXPECT_TRUE(s.CommError);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Sound Output Error");
  EXPECT_NE(boxes()[0].text.find("The sound output stopped while playing " + path), std::string::npos);
  EXPECT_FALSE(ptt.keyed());
}

}  // namespace
}  // namespace qvt::test
