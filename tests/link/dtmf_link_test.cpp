// Transmitter keying and DTMF playing, heard through the capturing sound
// output on a manual clock.
#include "link/dtmf_link.h"

#include <gtest/gtest.h>

#include "link/link_test_fixture.h"
#include "link/tone_player.h"
#include "support/dtmf_analysis.h"
#include "support/multimon.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;

class DtmfLinkTest : public LinkTest {
 protected:
  DtmfLinkTest() {
    s.ComPort = 0;
    s.DTMFComPort = 1;
    s.CurrentPortUnlock[1] = "12*#";
    s.Lock = "#";
    s.Terminator = "D";
  }

  // A programming transmission as the senders build it, with `body` between
  // the unlock and the lock.
  void Transmit(const std::function<void()>& body) {
    KeyTransmitter(*ctx, true);
    if (s.PortOpenFailed) return;
    LinkPause(*ctx, s.TxDelay);
    SendUnlockDtmf(*ctx, "1");
    if (body) body();
    SendLockSequence(*ctx);
    KeyTransmitter(*ctx, false);
  }

  // Everything heard from `from` to `to`.
  std::vector<std::int16_t> Heard(Clock::TimePoint from, Clock::TimePoint to) const {
    return audio.heard(from, to, 8000);
  }
  std::vector<ToneBurst> BurstsSince(Clock::TimePoint from) {
    auto heard = Heard(from, clock.now() + 100ms);
    return FindToneBursts(heard, 8000);
  }
};

TEST_F(DtmfLinkTest, AnUnlockSequenceIsHeardInOrderInsideTheKeyedInterval) {
  s.TxDelay = 300;
  s.DTMFInterdigitDelay = 80;
  s.Lock = "";  // only the unlock: the test's sequence
  const auto t0 = clock.now();
  KeyTransmitter(*ctx, true);
  ASSERT_FALSE(s.PortOpenFailed);
  LinkPause(*ctx, s.TxDelay);
  SendUnlockDtmf(*ctx, "1");
  KeyTransmitter(*ctx, false);

  ASSERT_EQ(ptt.events.size(), 2u);
  const double keyMs = clock.ms(ptt.events[0].at), unkeyMs = clock.ms(ptt.events[1].at);
  EXPECT_TRUE(ptt.events[0].keyed);
  EXPECT_FALSE(ptt.events[1].keyed);

  // One stream, without a break, from keying on.
  ASSERT_EQ(audio.runs.size(), 1u);
  EXPECT_EQ(clock.ms(audio.runs[0].start), keyMs);
  EXPECT_LE(clock.ms(audio.runs[0].start) + audio.runs[0].seconds() * 1000, unkeyMs);

  const auto bursts = BurstsSince(t0);
  EXPECT_EQ(Symbols(bursts), "12*#D");
  double expectedStart = keyMs - clock.ms(t0) + 300;
  for (const ToneBurst& b : bursts) {
    expectedStart += 80;
    EXPECT_NEAR(b.startMs, expectedStart, 0.2) << b.symbol;
    EXPECT_NEAR(b.lengthMs(), 60, 0.5) << b.symbol;
    EXPECT_GE(b.startMs + clock.ms(t0), keyMs);
    EXPECT_LE(b.endMs + clock.ms(t0), unkeyMs);
    expectedStart += 60;
  }

  // An independent decoder hears the same.
  const auto heard = Heard(t0 - 200ms, clock.now() + 200ms);
  const auto decoded = MultimonDtmf(heard, 8000);
  ASSERT_TRUE(decoded) << "multimon-ng (installed by scripts/setup.sh) could not be run";
  EXPECT_EQ(*decoded, "12*#D");
}

TEST_F(DtmfLinkTest, RepeatedDigitsStayApartWithoutAnInterdigitDelay) {
  s.DTMFInterdigitDelay = 0;
  const auto t0 = clock.now();
  KeyTransmitter(*ctx, true);
  PlayDtmfString(*ctx, "00");
  KeyTransmitter(*ctx, false);
  const auto bursts = BurstsSince(t0);
  ASSERT_EQ(Symbols(bursts), "00");
  EXPECT_NEAR(bursts[0].lengthMs(), 60, 0.5);
  EXPECT_NEAR(bursts[1].lengthMs(), 60, 0.5);
  EXPECT_GE(bursts[1].startMs - bursts[0].endMs, 49.8);
  EXPECT_EQ(audio.runs.size(), 1u);
}

TEST_F(DtmfLinkTest, NegativeDelaysCountAsZero) {
  s.DTMFInterdigitDelay = -500;
  s.TxDelay = -500;
  const auto t0 = clock.now();
  Transmit(nullptr);
  const auto bursts = BurstsSince(t0);
  ASSERT_EQ(Symbols(bursts), "12*#D#D");
  EXPECT_NEAR(bursts[0].startMs, 50, 0.2);
  EXPECT_NEAR(bursts[1].startMs - bursts[0].endMs, 50, 0.5);
}

TEST_F(DtmfLinkTest, APauseIsNeverBuiltWholeInMemory) {
  // The longest delay the options accept is about 68 GB of silence at once;
  // with a sound output that stops taking sound the pause must simply end.
  KeyTransmitter(*ctx, true);
  ASSERT_FALSE(s.PortOpenFailed);
  audio.refuseWrite = true;
  dialogs.answerOk();
  EXPECT_NO_THROW(LinkPause(*ctx, 2147483647L));
  audio.refuseWrite = false;
  KeyTransmitter(*ctx, false);
  EXPECT_FALSE(ptt.keyed());
  EXPECT_TRUE(s.CommError);
}

TEST_F(DtmfLinkTest, SoundRefusedDuringATransmissionIsReportedOnceAndTheRestPlaysNothing) {
  const struct {
    const char* what;
    std::function<void()> fail;
    std::string boxText;
  } cases[] = {
      {"a write refused", [&] { audio.refuseWrite = true; },
       "The sound output stopped while playing the DTMF tones\r\n\r\n"},
      // The stream has been closed (as after a voice track in another
      // format) and cannot be opened again.
      {"the stream not reopened",
       [&] {
         FinishStream(*ctx);
         audio.refuseOpen = true;
       },
       "The sound output could not be opened\r\n\r\nno sound device"},
  };
  s.DTMFInterdigitDelay = 70;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t boxesBefore = boxes().size();
    const size_t keyingsBefore = ptt.events.size();
    const int opensBefore = audio.opens;
    auto t0 = clock.now();
    dialogs.answerOk();
    bool keyedAtBox = true;
    dialogs.onMsgBox = [&](const ScriptedDialogs::Call&) { keyedAtBox = ptt.keyed(); };
    KeyTransmitter(*ctx, true);
    ASSERT_FALSE(s.PortOpenFailed);
    SendUnlockDtmf(*ctx, "1");
    c.fail();
    PlayDtmfString(*ctx, "*100050D");
    // The device takes sound again, but the transmission has already lost
    // symbols the controller needed: it stays silent to its end.
    audio.refuseWrite = audio.refuseOpen = false;
    PlayDtmfString(*ctx, "*2D");
    SendLockSequence(*ctx);
    KeyTransmitter(*ctx, false);

    EXPECT_EQ(Symbols(BurstsSince(t0)), "12*#D");
    EXPECT_EQ(audio.opens, opensBefore + 1);  // no reopening after the failure
    EXPECT_TRUE(s.CommError);
    ASSERT_EQ(boxes().size(), boxesBefore + 1);
    EXPECT_EQ(boxes().back().title, "Sound Output Error");
    EXPECT_EQ(boxes().back().style, 48);
    EXPECT_EQ(boxes().back().text, c.boxText);
    EXPECT_FALSE(keyedAtBox) << "no carrier left on the air while the box waits";
    dialogs.onMsgBox = nullptr;
    ASSERT_EQ(ptt.events.size(), keyingsBefore + 2);
    EXPECT_FALSE(ptt.events.back().keyed);
    EXPECT_FALSE(ptt.keyed());

    // The caller clears CommError as after any failure; the next
    // transmission starts afresh and is heard whole.
    s.CommError = false;
    t0 = clock.now();
    Transmit([&] { PlayDtmfString(*ctx, "*2D"); });
    EXPECT_EQ(Symbols(BurstsSince(t0)), "12*#D*2D#D");
    EXPECT_FALSE(s.CommError);
    EXPECT_EQ(boxes().size(), boxesBefore + 1);
    EXPECT_FALSE(ptt.keyed());
  }
}

// A sound output that takes sound but never plays it (a hung or suspended
// sink) fails the transmission as a refusal does: one box, with the carrier
// already off the air, and CommError for the caller.
TEST_F(DtmfLinkTest, ASoundOutputThatStopsPlayingFailsTheTransmission) {
  s.DTMFInterdigitDelay = 70;
  dialogs.answerOk();
  bool keyedAtBox = true;
  dialogs.onMsgBox = [&](const ScriptedDialogs::Call&) { keyedAtBox = ptt.keyed(); };
  const auto t0 = clock.now();
  KeyTransmitter(*ctx, true);
  ASSERT_FALSE(s.PortOpenFailed);
  audio.stalled = true;
  PlayDtmfString(*ctx, "*100050D");
  PlayDtmfString(*ctx, "*2D");
  SendLockSequence(*ctx);
  KeyTransmitter(*ctx, false);
  audio.stalled = false;
  dialogs.onMsgBox = nullptr;

  EXPECT_TRUE(s.CommError);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Sound Output Error");
  EXPECT_EQ(boxes()[0].text.rfind("The sound output stopped while playing the DTMF tones", 0), 0u) << boxes()[0].text;
  EXPECT_FALSE(keyedAtBox) << "no carrier left on the air while the box waits";
  EXPECT_FALSE(ptt.keyed());
  // Given up once, not once for every symbol still to come.
  EXPECT_LT(clock.now() - t0, std::chrono::seconds(10));
}

TEST_F(DtmfLinkTest, WhichSendChoosesTheKeyingLine) {
  const struct {
    int whichSend;
    PttSignal line;
  } cases[] = {{0, PttSignal::Rts}, {1, PttSignal::Dtr}, {2, PttSignal::Rts}};
  s.DTMFComPort = 5;
  for (const auto& c : cases) {
    ptt.events.clear();
    s.WhichSend = c.whichSend;
    KeyTransmitter(*ctx, true);
    KeyTransmitter(*ctx, false);
    ASSERT_EQ(ptt.events.size(), 2u);
    EXPECT_EQ(ptt.events[0].signal, c.line) << "WhichSend " << c.whichSend;
    EXPECT_EQ(ptt.events[0].device, "/dev/ttyUSB0");
    EXPECT_FALSE(s.PortOpenFailed);
  }
}

TEST_F(DtmfLinkTest, APttPortThatCannotBeOpenedShowsTheBoxAndNothingIsPlayed) {
  ptt.failOpen = true;
  s.DTMFComPort = 4;
  dialogs.answerOk();
  Transmit([&] { PlayDtmfString(*ctx, "*1000" "50" "D"); });
  EXPECT_TRUE(s.PortOpenFailed);
  EXPECT_TRUE(audio.runs.empty());
  EXPECT_EQ(audio.opens, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Com Port for PTT Port Error");
  EXPECT_EQ(boxes()[0].style, 48);
  EXPECT_EQ(boxes()[0].text,
            "COM4 (/dev/ttyS3) could not be opened to key the transmitter\r\n"
            "\r\n"
            "This is most likely caused by one of the following reasons:\r\n"
            "1. Your serial cable (or USB cable) is not connected to the computer\r\n"
            "2. You have configured QVT with the wrong DTMF port (Configure QVT --> Use DTMF --> Com # For PTT)\r\n"
            "3. You are using a USB-to-serial adapter that is not plugged in, or that has another device name "
            "(COM4 can name it in qvt.ini, section [Ports], for example COM4=/dev/ttyACM0)\r\n"
            "4. You do not have power to the VX-863\r\n"
            "5. Your USB-to-serial adapter is not working properly (often happens with less expensive adapters)\r\n"
            "6. The serial port is in use by another program\r\n"
            "7. You are not allowed to use the device: add your user to the 'dialout' group "
            "(sudo usermod -aG dialout $USER), then log out and back in\r\n"
            "\r\n"
            "Please check your connections and try again");
}

TEST_F(DtmfLinkTest, NoPttPortChosenSaysSoAndWhereToChooseOne) {
  s.DTMFComPort = 0;  // as after "Com1"-"Com8" or on a first start
  dialogs.answerOk();
  Transmit([&] { PlayDtmfString(*ctx, "*1000" "50" "D"); });
  EXPECT_TRUE(s.PortOpenFailed);
  EXPECT_TRUE(audio.runs.empty());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Com Port for PTT Port Error");
  EXPECT_EQ(boxes()[0].text,
            "No serial port is chosen to key the transmitter\r\n\r\n"
            "Please choose one (Configure QVT --> Use DTMF --> Use Com# for PTT) and try again");
}

TEST_F(DtmfLinkTest, ASoundOutputThatRefusesLeavesTheTransmitterUnkeyed) {
  audio.refuseOpen = true;
  dialogs.answerOk();
  Transmit(nullptr);
  EXPECT_TRUE(s.PortOpenFailed);
  EXPECT_FALSE(ptt.keyed());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Sound Output Error");
  EXPECT_TRUE(audio.runs.empty());
}

TEST_F(DtmfLinkTest, SymbolCodes) {
  const struct {
    const char* played;  // each character one PlayDtmfDigit, or a whole code
    bool asString;
    std::string heard;
  } cases[] = {
      {"11", false, "*"}, {"*", false, "*"}, {"12", false, "#"}, {"13", false, "A"}, {"16", false, "D"},
      {"10", false, ""},  {"a", false, ""},  {" ", false, ""},   {"", false, ""},    {"12ab", true, "12AB"},
      {"1 2", true, "12"}, {"0123456789*#ABCD", true, "0123456789*#ABCD"},
  };
  s.DTMFInterdigitDelay = 70;
  for (const auto& c : cases) {
    audio.runs.clear();
    const auto t0 = clock.now();
    if (c.asString) {
      PlayDtmfString(*ctx, c.played);
    } else {
      PlayDtmfDigit(*ctx, c.played);
    }
    EXPECT_EQ(Symbols(BurstsSince(t0)), c.heard) << "\"" << c.played << "\"";
    if (!c.asString) {
      // The pause is there whether or not a symbol sounds.
      const double expected = 70 + (c.heard.empty() ? 0 : 60);
      EXPECT_NEAR(clock.ms(clock.now()) - clock.ms(t0), expected, 1.0) << "\"" << c.played << "\"";
    }
  }
}

TEST_F(DtmfLinkTest, UnlockAndLockCodes) {
  s.Lock = "A5";
  s.CurrentPortUnlock[2] = " 9c ";  // blanks trimmed; a lower-case letter is no symbol
  s.DTMFInterdigitDelay = 60;
  auto t0 = clock.now();
  SendUnlockDtmf(*ctx, "2");
  SendLockSequence(*ctx);
  EXPECT_EQ(Symbols(BurstsSince(t0)), "9DA5D");

  // Serial mode: no unlock code is played.
  s.ComPort = 2;
  t0 = clock.now();
  audio.runs.clear();
  SendUnlockDtmf(*ctx, "1");
  EXPECT_TRUE(audio.runs.empty());
}

TEST_F(DtmfLinkTest, TheEventPumpRunsAtLeastEvery10MsDuringATransmission) {
  s.TxDelay = 250;
  s.DTMFInterdigitDelay = 100;
  Transmit([&] { PlayDtmfString(*ctx, "*100050D"); });
  ASSERT_GT(pumpTimes.size(), 10u);
  for (size_t i = 1; i < pumpTimes.size(); ++i) {
    EXPECT_LE(pumpTimes[i] - pumpTimes[i - 1], 10ms) << "pump " << i;
  }
  EXPECT_LE(ptt.events.back().at - pumpTimes.back(), 10ms);
}

TEST_F(DtmfLinkTest, OutsideATransmissionATonePairPlaysToItsEnd) {
  const auto t0 = clock.now();
  PlayTonePair(*ctx, 697, 1209, 0.25);
  EXPECT_GE(clock.now() - t0, 250ms);
  EXPECT_TRUE(audio.drained());
  EXPECT_FALSE(audio.isOpen());
  // No duration: nothing at all.
  PlayTonePair(*ctx, 697, 1209, 0);
  EXPECT_EQ(audio.opens, 1);
}

TEST_F(DtmfLinkTest, AKeyingRequestFromAnEventHandlerDuringATransmissionIsRefused) {
  int calls = 0;
  onPump = [&] {
    if (calls++ == 3) {
      KeyTransmitter(*ctx, false);
      PlayDtmfDigit(*ctx, "9");
    }
  };
  const auto t0 = clock.now();
  Transmit(nullptr);
  EXPECT_EQ(beeps(), 2u);
  EXPECT_EQ(ptt.events.size(), 2u);
  EXPECT_EQ(Symbols(BurstsSince(t0)), "12*#D#D");
}

}  // namespace
}  // namespace qvt::test
