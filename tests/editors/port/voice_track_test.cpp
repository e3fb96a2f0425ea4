// Recording a WAV file into a voice track against the simulated controller
// (serial) and through the recording transmitter and sound output (DTMF):
// the exact bytes and tones, the sound between them, refusals that stop
// before anything more is sent, and WAV files of every usual format made by
// sox.
#include "editors/port/voice_track.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "link/clock_service.h"
#include "link/link_test_fixture.h"
#include "link/serial_link.h"
#include "support/forwarding_serial_port.h"
#include "support/dtmf_analysis.h"
#include "support/multimon.h"
#include "support/odd_files.h"
#include "support/temp_dir.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;

class VoiceTrackTest : public LinkTest {
 protected:
  explicit VoiceTrackTest(sim::Vx863Sim::Options line = sim::Vx863Sim::Options::FastLine()) : LinkTest(line) {
    s.CurrentPortUnlock[1] = "123";
    s.Lock = "456";
    s.Terminator = "#";
    s.TxDelay = 300;
  }

  // A tone file made by sox.
  std::string Sox(const std::string& name, int rate, int channels, int bits, double seconds = 0.2) {
    const std::string path = (dir / name).string();
    const std::string cmd = "sox -q -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b " +
                            std::to_string(bits) + " " + path + " synth " + std::to_string(seconds) +
                            " sine 440 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "sox (installed by scripts/setup.sh) failed: " << cmd;
    return path;
  }

  std::string Titles() const {
    std::string out;
    for (const auto& b : boxes()) out += "[" + b.title + "]";
    return out;
  }

  qvt::testing::TempDir dir;
};

// Track 5 over serial: the wake-up CR, "1*70025" CR (answered), "1*70015" CR
// and "G" are on the wire before the sound starts, "S" right after it.
TEST_F(VoiceTrackTest, SerialTrackFiveSendsExactlyTheCommandsAroundTheSound) {
  const std::string wav = Sox("voice.wav", 22050, 1, 16, 0.5);
  std::string beforeSound;
  onPump = [&] {
    if (audio.isOpen() && beforeSound.empty()) {
      sim.waitForBytes(18, 5s);
      beforeSound = sim.received();
    }
  };
  dialogs.answerOk();
  EXPECT_EQ(RecordVoiceTrack(*ctx, 5, wav), 0);

  EXPECT_EQ(beforeSound, "\r1*70025\r1*70015\rG");
  ASSERT_TRUE(sim.waitForBytes(19, 5s));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(sim.received(), "\r1*70025\r1*70015\rGS");
  ASSERT_EQ(audio.runs.size(), 1u);
  EXPECT_EQ(audio.runs[0].format, (AudioFormat{22050, 1}));
  EXPECT_NEAR(audio.runs[0].seconds(), 0.5, 0.001);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Wav File Upload Complete.");
  EXPECT_EQ(boxes()[0].style, 0);
  EXPECT_EQ(boxes()[0].title, "QVT");
  EXPECT_FALSE(SerialPortOpen(*ctx));
  EXPECT_FALSE(s.CommError);
  EXPECT_TRUE(ptt.events.empty());
}

// The last track the window's list offers is recorded like any other.
TEST_F(VoiceTrackTest, TheLastTrackOfTheListIsRecorded) {
  const ListRows tracks = DvrTrackRows();
  ASSERT_FALSE(tracks.empty());
  ASSERT_EQ(tracks.back().text, "19");
  const std::string wav = Sox("voice.wav", 8000, 1, 16);
  dialogs.answerOk();
  EXPECT_EQ(RecordVoiceTrack(*ctx, tracks.back().data, wav), 0);
  ASSERT_TRUE(sim.waitForBytes(21, 5s));
  EXPECT_EQ(sim.received(), "\r1*700219\r1*700119\rGS");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Wav File Upload Complete.");
}

// A USB adapter that stalls while `stalled` is set: it takes what is
// written and sends none of it, so the wake-up CR never leaves.  Opens are
// counted.
class StallingAdapter final : public ForwardingSerialPort {
 public:
  StallingAdapter(std::unique_ptr<SerialPort> port, const bool& stalled, int& opens)
      : ForwardingSerialPort(std::move(port)), stalled_(stalled), opens_(opens) {}
  bool open(const std::string& device) override {
    ++opens_;
    stuck_ = false;
    return ForwardingSerialPort::open(device);
  }
  bool write(std::string_view data) override {
    if (!stalled_) return ForwardingSerialPort::write(data);
    stuck_ = true;
    return true;
  }
  std::chrono::nanoseconds untilSent() override {
    return stuck_ ? 3 * kByteTime9600 : ForwardingSerialPort::untilSent();
  }
  void discardOutput() override {
    if (!stuck_) ForwardingSerialPort::discardOutput();
  }

 private:
  const bool& stalled_;
  int& opens_;
  bool stuck_ = false;
};

// A wake-up CR that cannot leave a stalled adapter fails the open with the
// port closed: the next recording or clock setting opens and wakes the port
// afresh, whichever comes first, stalled again or not.
TEST_F(VoiceTrackTest, AWakeUpThatNeverLeavesLeavesNoPortOpenForTheNextOperation) {
  const std::string wav = Sox("voice.wav", 8000, 1, 16);
  clock.calendar = {2026, 12, 31, 23, 59, 59};
  bool stalled = false;
  int opens = 0;
  ctx->makePort = [&] {
    return std::unique_ptr<SerialPort>(
        std::make_unique<StallingAdapter>(PosixSerialPort::factory(sim.byteTime())(), stalled, opens));
  };
  const auto record = [&] { return RecordVoiceTrack(*ctx, 5, wav); };
  const auto setClock = [&] { return SetControllerClock(*ctx); };
  const std::string recorded = "\r1*70025\r1*70015\rGS", clockSet = "\r1*5101123126\r1*5100235959\r";
  struct Order {
    const char* name;
    std::function<int()> first, second;
    bool recordingFirst;
    std::string wire;
  } orders[] = {
      {"recording, then Set Clock", record, setClock, true, recorded + clockSet},
      {"Set Clock, then recording", setClock, record, false, clockSet + recorded},
  };
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    sim.clearLog();
    const std::size_t boxesBefore = boxes().size();
    opens = 0;
    // Stalled: each fails on its own wake-up with the port box, and closed.
    // The stalled wait is given up on the link's clock, which each run of
    // the event pump moves on a quarter second.
    stalled = true;
    pumpAdvance = 250ms;
    for (std::size_t k = 0; k < 2; ++k) {
      dialogs.answerOk();
      EXPECT_EQ((k == 0 ? order.first : order.second)(), 8);
      EXPECT_FALSE(SerialPortOpen(*ctx));
      ASSERT_EQ(boxes().size(), boxesBefore + k + 1);
      const auto box = boxes().back();
      EXPECT_EQ(box.title, "Serial Port Error");
      EXPECT_TRUE(box.text.ends_with("The system's reason: what is written to it does not leave it (the adapter "
                                     "has stalled)"))
          << box.text;
    }
    EXPECT_EQ(opens, 2);
    // The adapter works again: each opens the port and wakes the controller.
    stalled = false;
    pumpAdvance = 1ms;
    if (order.recordingFirst) dialogs.answerOk();  // "Wav File Upload Complete."
    EXPECT_EQ(order.first(), 0);
    EXPECT_EQ(opens, 3);
    EXPECT_FALSE(SerialPortOpen(*ctx));
    if (!order.recordingFirst) dialogs.answerOk();
    EXPECT_EQ(order.second(), 0);
    EXPECT_EQ(opens, 4);
    EXPECT_FALSE(SerialPortOpen(*ctx));
    ASSERT_TRUE(sim.waitForBytes(order.wire.size(), 5s));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(sim.received(), order.wire);
    EXPECT_EQ(boxes().back().text, "Wav File Upload Complete.");
    EXPECT_FALSE(s.CommError);
  }
}

TEST_F(VoiceTrackTest, ARefusedRecordCommandStopsBeforeTheSound) {
  const std::string wav = Sox("voice.wav", 8000, 1, 16);
  sim.queueReply(sim::Reply::Nack());
  dialogs.answerOk();
  EXPECT_EQ(RecordVoiceTrack(*ctx, 12, wav), 8);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(sim.received(), "\r1*700212\r");
  EXPECT_TRUE(audio.runs.empty());
  EXPECT_EQ(Titles(), "[VX863 Communications Error]");
  EXPECT_FALSE(SerialPortOpen(*ctx));
  EXPECT_FALSE(s.CommError);
}

// The controller takes the record command and, a moment later, refuses it
// (a "-" after its "+"): while the sound plays, or once "S" has gone.  "G"
// and "S" get no answer, so the box names "1*70014", the command the
// refusal belongs to; "S" still ends the recording, and the refusal is shown
// in place of the completion box.  Answers too many are the box too: the
// wake-up CR, which this controller does not answer, may take one spare
// "+", so two are too many, wherever they come.
TEST_F(VoiceTrackTest, ALateRefusalOrAnAnswerTooManyIsNoRecordingAndNamesTheRecordCommand) {
  const std::string wav = Sox("voice.wav", 8000, 1, 16);
  const char* nack = "QVT receive a NACK from the VX863 after sending it a command string\r\n\r\n";
  const char* tooMany = "QVT received more answers from the VX863 than it sent command strings";
  const struct {
    const char* name;
    sim::Reply reply;      // to "1*70014"
    bool duringTheSound;   // the sound plays on only once the whole reply has come
    const char* message;
  } cases[] = {
      {"a refusal while the sound plays", sim::Reply::Split({"+", "-"}, 30ms), true, nack},
      {"a refusal once \"S\" has gone", sim::Reply::Split({"+", "-"}, 100ms), false, nack},
      {"two spares while the sound plays", sim::Reply::Split({"+", "+", "+"}, 30ms), true, tooMany},
      {"two spares once \"S\" has gone", sim::Reply::Split({"+", "+", "+"}, 100ms), false, tooMany},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.clearLog();
    const std::size_t before = boxes().size();
    const std::size_t sentBefore = sim.bytesSent();
    const std::size_t replyBytes = c.reply.pieces.size();
    onPump = [&] {
      if (c.duringTheSound && audio.isOpen()) {
        const auto giveUp = std::chrono::steady_clock::now() + 5s;
        while (sim.bytesSent() < sentBefore + 1 + replyBytes && std::chrono::steady_clock::now() < giveUp)
          std::this_thread::sleep_for(1ms);
      }
    };
    // "G" and "S" end no line: the next wake-up CR ends the line "GS",
    // which this controller does not answer.
    sim.setDefaultReply(sim::Reply::Silence());
    sim.onCommand("1*70024", [](sim::Session& session, const std::string&) { session.send("+"); });
    sim.onCommand("1*70014", [&c](sim::Session& session, const std::string&) { session.send(c.reply); });
    dialogs.answerOk();
    EXPECT_EQ(RecordVoiceTrack(*ctx, 4, wav), 8);
    onPump = nullptr;
    sim.waitForBytes(19, 2s);
    EXPECT_EQ(sim.received(), "\r1*70024\r1*70014\rGS");
    ASSERT_EQ(boxes().size(), before + 1);
    const auto box = boxes().back();
    EXPECT_EQ(box.title, "VX863 Communications Error");
    EXPECT_TRUE(box.text.starts_with(c.message)) << box.text;
    EXPECT_NE(box.text.find("The command string send was: \r\n1*70014\r\n"), std::string::npos) << box.text;
    EXPECT_FALSE(SerialPortOpen(*ctx));
    EXPECT_FALSE(s.CommError);
    std::this_thread::sleep_for(150ms);  // the last spares
  }
}

// "*7001" never answered (the controller took "*7002"): silence is no
// answer.  "S" still ends the recording after the sound, and the box that
// names "1*70016" stands in place of the completion box.
TEST_F(VoiceTrackTest, AnUnansweredRecordCommandIsTheBoxNotASuccess) {
  const std::string wav = Sox("voice.wav", 8000, 1, 16);
  sim.setDefaultReply(sim::Reply::Silence());
  sim.onCommand("1*70026", [](sim::Session& session, const std::string&) { session.send("+"); });
  // The answer time-out runs on the link's clock, once "S" has gone.
  onPump = [this] {
    if (sim.received().find('S') != std::string::npos) clock.advance(1s);
  };
  dialogs.answerOk();
  EXPECT_EQ(RecordVoiceTrack(*ctx, 6, wav), 8);
  onPump = nullptr;
  sim.waitForBytes(19, 2s);
  EXPECT_EQ(sim.received(), "\r1*70026\r1*70016\rGS");
  EXPECT_EQ(Titles(), "[VX863 Communications Error]");
  ASSERT_FALSE(boxes().empty());
  EXPECT_TRUE(boxes()[0].text.starts_with(
      "QVT did not receive a valid response from the VX863 after sending it a command string\r\n\r\n"
      "The command string send was: \r\n1*70016\r\n"))
      << boxes()[0].text;
  ASSERT_EQ(audio.runs.size(), 1u);
  EXPECT_FALSE(SerialPortOpen(*ctx));
  EXPECT_FALSE(s.CommError);
}

// A controller that answers the wake-up CR: then a single spare "+" after
// "*7001" is an answer too many, since "G" and "S" take none.
class VoiceTrackWithTheWakeUpAnswered : public VoiceTrackTest {
 protected:
  VoiceTrackWithTheWakeUpAnswered() : VoiceTrackTest({sim::kFastByteTime, false, true}) {}
};

TEST_F(VoiceTrackWithTheWakeUpAnswered, OneSpareAnswerIsTheBox) {
  const std::string wav = Sox("voice.wav", 8000, 1, 16);
  sim.queueReply(sim::Reply::Ack());  // the wake-up CR
  sim.queueReply(sim::Reply::Ack());
  sim.queueReply(sim::Reply::Split({"+", "+"}, 30ms));
  sim.setDefaultReply(sim::Reply::Silence());
  dialogs.answerOk();
  EXPECT_EQ(RecordVoiceTrack(*ctx, 4, wav), 8);
  sim.waitForBytes(19, 2s);
  EXPECT_EQ(sim.received(), "\r1*70024\r1*70014\rGS");
  EXPECT_EQ(Titles(), "[VX863 Communications Error]");
  ASSERT_FALSE(boxes().empty());
  EXPECT_TRUE(boxes()[0].text.starts_with("QVT received more answers from the VX863 than it sent command strings"))
      << boxes()[0].text;
  EXPECT_FALSE(SerialPortOpen(*ctx));
  EXPECT_FALSE(s.CommError);
}

// The controller is told to stop recording even when the sound failed; the
// failure is reported and nothing says the upload completed.
TEST_F(VoiceTrackTest, SoundFailingOverSerialStillEndsTheRecording) {
  const std::string wav = Sox("voice.wav", 8000, 1, 16);
  audio.refuseOpen = true;
  dialogs.answerOk();
  EXPECT_EQ(RecordVoiceTrack(*ctx, 3, wav), 8);
  ASSERT_TRUE(sim.waitForBytes(19, 5s));
  EXPECT_EQ(sim.received(), "\r1*70023\r1*70013\rGS");
  EXPECT_EQ(Titles(), "[Sound Output Error]");
  EXPECT_FALSE(s.CommError);
}

// Nothing reaches the controller, in either mode, without a file that can
// be played: no file chosen, a missing file, a file that is no sound, an
// empty sound, or an unusable port.
TEST_F(VoiceTrackTest, RefusalsBeforeAnythingIsSent) {
  const std::string text = (dir / "notes.wav").string();
  std::ofstream(text) << "RIFF but not really a wave file\n";
  // A wave file with its header and no sound.
  const std::string empty = (dir / "empty.wav").string();
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  sf_close(sf_open(empty.c_str(), SFM_WRITE, &info));
  const std::string good = Sox("good.wav", 8000, 1, 16);
  struct Case {
    const char* what;
    std::string file;
    int comPort;
    const char* box;
  };
  const Case cases[] = {
      {"no file", "", 2, "[DVR Wave Record]"},
      {"no file, DTMF", "", 0, "[DVR Wave Record]"},
      {"missing", (dir / "gone.wav").string(), 2, "[Sound File Error]"},
      {"missing, DTMF", (dir / "gone.wav").string(), 0, "[Sound File Error]"},
      {"not a wave file", text, 2, "[Sound File Error]"},
      {"not a wave file, DTMF", text, 0, "[Sound File Error]"},
      {"no sound", empty, 0, "[Sound File Error]"},
      {"serial port missing", good, 3, "[Serial Port Error]"},
      {"transmitter port missing", good, 0, "[Com Port for PTT Port Error]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.answerOk();
    s.ComPort = c.comPort;
    ptt.failOpen = std::string(c.what) == "transmitter port missing";
    const std::size_t before = boxes().size();
    EXPECT_EQ(RecordVoiceTrack(*ctx, 1, c.file), 8);
    ASSERT_EQ(boxes().size(), before + 1);
    EXPECT_EQ("[" + boxes().back().title + "]", c.box);
    if (c.file.empty()) {
      EXPECT_EQ(boxes().back().text, "Choose the Wav file to record with \"Load Wav\" first.");
    } else if (std::string(c.box) == "[Sound File Error]") {
      EXPECT_NE(boxes().back().text.find(c.file), std::string::npos);
    }
    EXPECT_TRUE(audio.runs.empty());
    EXPECT_FALSE(s.CommError);
    EXPECT_FALSE(ptt.keyed());
  }
  // Load Wav of a name that is no file (a pipe, a link to /dev/zero, a
  // device), then Send to 863: refused at once with the reason, unread.
  s.ComPort = 2;
  for (const testing::OddCase& odd : testing::kOddCases) {
    SCOPED_TRACE(odd.what);
    const auto wav = dir / "odd.wav";
    testing::MakeOdd(odd.kind, wav);
    dialogs.answerOk();
    {
      const testing::Watchdog watchdog({wav});
      EXPECT_EQ(RecordVoiceTrack(*ctx, 1, wav.string()), 8);
      EXPECT_FALSE(watchdog.fired());
    }
    EXPECT_EQ(boxes().back().title, "Sound File Error");
    EXPECT_NE(boxes().back().text.find(wav.string() + "\r\n\r\nnot a regular file"), std::string::npos);
    EXPECT_TRUE(testing::StillOdd(odd.kind, wav));
    EXPECT_TRUE(audio.runs.empty());
  }
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(sim.bytesReceived(), 0u);
  EXPECT_TRUE(ptt.events.empty());
}

// Track 12 over the air: keyed first, then port 1's unlock code and the
// terminator, the two record commands with the track as two digits and "D",
// the sound, the lock code and the terminator; a decoder of our own and
// multimon-ng hear the same symbols.
TEST_F(VoiceTrackTest, DtmfTrackTwelveGoesOutKeyedInOneTransmission) {
  s.ComPort = 0;
  const std::string wav = Sox("voice.wav", 11025, 1, 16, 0.4);
  const auto t0 = clock.now();
  dialogs.answerOk();
  EXPECT_EQ(RecordVoiceTrack(*ctx, 12, wav), 0);
  EXPECT_EQ(Titles(), "[QVT]");

  const char* golden = "123#*700212D*700112D456#";
  const auto heard = audio.heard(t0, clock.now() + 200ms, 8000);
  const auto bursts = FindToneBursts(heard, 8000);
  EXPECT_EQ(Symbols(bursts), golden);
  const auto decoded = MultimonDtmf(heard, 8000);
  ASSERT_TRUE(decoded.has_value()) << "multimon-ng (installed by scripts/setup.sh) failed";
  EXPECT_EQ(*decoded, golden);

  ASSERT_EQ(ptt.events.size(), 2u);
  const double keyMs = clock.ms(ptt.events[0].at) - clock.ms(t0);
  const double unkeyMs = clock.ms(ptt.events[1].at) - clock.ms(t0);
  ASSERT_EQ(bursts.size(), 24u);
  EXPECT_GE(bursts.front().startMs, keyMs + 300);  // the key-up delay first
  EXPECT_LE(bursts.back().endMs, unkeyMs);
  // Half a second before each record command.
  EXPECT_GE(bursts[4].startMs - bursts[3].endMs, 500);
  EXPECT_GE(bursts[12].startMs - bursts[11].endMs, 500);

  // The sound plays keyed, after the second command and before the lock.
  const HeardRun* sound = nullptr;
  for (const HeardRun& run : audio.runs)
    if (run.format == (AudioFormat{11025, 1})) sound = &run;
  ASSERT_NE(sound, nullptr);
  const double soundStart = clock.ms(sound->start) - clock.ms(t0);
  EXPECT_NEAR(sound->seconds(), 0.4, 0.001);
  EXPECT_GE(soundStart, bursts[19].endMs);
  EXPECT_LE(soundStart + sound->seconds() * 1000, bursts[20].startMs);
  EXPECT_FALSE(ptt.keyed());
  EXPECT_FALSE(s.CommError);
}

// 8- and 16-bit, mono and stereo, at 8, 11.025, 22.05 and 44.1 kHz: each
// file is recorded whole in its own format.
TEST_F(VoiceTrackTest, SoxFilesOfEveryUsualFormatPlay) {
  s.ComPort = 0;
  for (int bits : {8, 16})
    for (int channels : {1, 2})
      for (int rate : {8000, 11025, 22050, 44100}) {
        const std::string name =
            std::to_string(bits) + "bit_" + std::to_string(channels) + "ch_" + std::to_string(rate) + ".wav";
        SCOPED_TRACE(name);
        const std::string wav = Sox(name, rate, channels, bits);
        audio.runs.clear();
        dialogs.answerOk();
        EXPECT_EQ(RecordVoiceTrack(*ctx, 7, wav), 0);
        EXPECT_EQ(boxes().back().text, "Wav File Upload Complete.");
        // The file's samples, whole, in a run of its format (a file in the
        // transmission's own format goes into the transmission's run).
        SF_INFO info{};
        SNDFILE* f = sf_open(wav.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr);
        std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames * info.channels));
        sf_readf_short(f, samples.data(), info.frames);
        sf_close(f);
        EXPECT_EQ(info.frames, rate / 5);
        bool played = false;
        for (const HeardRun& run : audio.runs)
          if (run.format == (AudioFormat{rate, channels}) &&
              std::search(run.samples.begin(), run.samples.end(), samples.begin(), samples.end()) != run.samples.end())
            played = true;
        EXPECT_TRUE(played);
      }
}

}  // namespace
}  // namespace qvt::test
