// The manual send window's rules and the DTMF keypad's, against the simulated
// controller and the capturing sound output.
#include "link/manual_send.h"

#include <gtest/gtest.h>

#include <thread>

#include "link/dtmf_keypad.h"
#include "link/link_test_fixture.h"
#include "link/serial_link.h"
#include "support/dtmf_analysis.h"
#include "support/multimon.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;
using sim::Reply;
using Key = ManualSend::KeyAction;

class ManualSendTest : public LinkTest {
 protected:
  // Each run of the event pump moves the manual clock on by 250 ms, so waits for serial answers
  // reach their time-outs after only a few pumps.
  ManualSendTest() { pumpAdvance = 250ms; }
  // The base class is built first, so *ctx already exists when this member is constructed.
  ManualSend send{*ctx};
};

TEST_F(ManualSendTest, TheKeyFilterTakesDtmfSymbolsUpperCasedAndBeepsAtTheRest) {
  const struct {
    char key;
    Key action;
    char typed;
  } cases[] = {{'a', Key::Type, 'A'}, {'*', Key::Type, '*'}, {'#', Key::Type, '#'}, {'7', Key::Type, '7'},
               {'\b', Key::Type, '\b'}, {'x', Key::Drop, 0}, {' ', Key::Drop, 0}, {'\r', Key::Send, 0}};
  // Only a dropped key beeps; typed keys and Send must leave the count unchanged.
  size_t beeps = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // KeyPress writes typed only for Type, so the other actions leave it unchecked.
    char typed = 0;
    EXPECT_EQ(send.KeyPress(c.key, typed), c.action);
    if (c.action == Key::Type) {
      EXPECT_EQ(typed, c.typed);
    }
    if (c.action == Key::Drop) ++beeps;
    EXPECT_EQ(this->beeps(), beeps);
  }
}

TEST_F(ManualSendTest, ASerialCommandGoesOutWithCrAndItsAnswerIsAwaited) {
  // The reply comes in two parts, an empty answer and then "+", 300 ms apart. The first line the
  // controller receives is the empty wake-up line, then the command.
  sim.queueReply(Reply::Split({"", "+"}, 300ms));
  send.ManualSendData_Change("2*100050");
  EXPECT_TRUE(send.SendManualData());
  // The simulator runs in real time on its pty, so this waits on the wall clock rather than the
  // manual clock.
  ASSERT_TRUE(sim.waitForLines(2, 2s));
  EXPECT_EQ(sim.lines(), (std::vector<std::string>{"", "2*100050"}));
  EXPECT_FALSE(s.CommError);
  EXPECT_EQ(s.LastCommand, "2*100050");
  EXPECT_EQ(send.text(), "");
  EXPECT_FALSE(SerialPortOpen(*ctx));

  // A refusal is the communications box, and the text is emptied all the same.
  sim.queueReply(Reply::Nack());
  // The scripted dialog will answer OK to the next message box, so the send does not block on it.
  dialogs.answerOk();
  send.ManualSendData_Change("2*1000");
  send.SendManualData();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "VX863 Communications Error");
  EXPECT_EQ(send.text(), "");
}

// A "-", or more "+" than commands were sent, right after the command's "+"
// is heard before the send ends, and shown.
TEST_F(ManualSendTest, ALateRefusalOrASpareAnswerIsShown) {
  // Each late answer must add exactly one box. Its text starts with the case's message and quotes
  // the command that was sent.
  for (const LateAnswer& c : LateAnswersAfterAPlus()) {
    SCOPED_TRACE(c.message);
    const size_t before = boxes().size();
    sim.queueReply(c.reply);
    dialogs.answerOk();
    send.ManualSendData_Change("2*100050");
    send.SendManualData();
    ASSERT_EQ(boxes().size(), before + 1);
    const auto box = boxes().back();
    EXPECT_EQ(box.title, "VX863 Communications Error");
    EXPECT_TRUE(box.text.starts_with(c.message)) << box.text;
    EXPECT_NE(box.text.find("The command string send was: \r\n2*100050\r\n"), std::string::npos) << box.text;
    EXPECT_EQ(send.text(), "");
    EXPECT_FALSE(SerialPortOpen(*ctx));
  }
}

// A resetting controller answers nothing: the reset typed by hand goes out
// and no answer is waited for, so no error box follows it.
TEST_F(ManualSendTest, TheResetGoesOutAndIsNotWaitedFor) {
  // With no answer ever coming, advancing less than 1 s (four pumps at most) shows that the link
  // does not wait out a time-out.
  sim.setDefaultReply(Reply::Silence());
  send.ManualSendData_Change("1*21999");
  const auto start = clock.now();
  EXPECT_TRUE(send.SendManualData());
  EXPECT_LT(clock.now() - start, 1s);
  EXPECT_FALSE(s.CommError);
  EXPECT_TRUE(boxes().empty());
  ASSERT_TRUE(sim.waitForLines(2, 2s));
  EXPECT_EQ(sim.lines(), (std::vector<std::string>{"", "1*21999"}));
}

TEST_F(ManualSendTest, PastedTextIsCheckedWholeAndInvalidTextSendsNothing) {
  // The three texts are two commands joined by a CR, a command with a blank inside it, and a
  // command with a trailing newline. Each is refused as a whole before the port is opened.
  for (const char* pasted : {"1*21999\r2*1000", "1*2 1999", "1*21999\n"}) {
    SCOPED_TRACE(pasted);
    dialogs.answerOk();
    send.ManualSendData_Change(pasted);
    EXPECT_FALSE(send.SendManualData());
    EXPECT_EQ(boxes().back().title, "Manual Send Data To VX863");
    EXPECT_EQ(send.text(), pasted);  // kept, to be mended
  }
  // This real sleep gives the simulator time to read, so any stray byte would show up in the
  // count.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(sim.bytesReceived(), 0u);  // the port was never even opened
  EXPECT_FALSE(SerialPortOpen(*ctx));
}

TEST_F(ManualSendTest, AnEmptyTextSendsNothing) {
  send.ManualSendData_Change("");
  // An empty text counts as success, sends nothing and shows no box.
  EXPECT_TRUE(send.SendManualData());
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(sim.bytesReceived(), 0u);
  EXPECT_TRUE(boxes().empty());
}

// The link is in DTMF mode, and with no pump advance the clock moves only through the link's own
// timed waits. The lock and terminator are set, yet only the typed symbols sound, with "a"
// upper-cased.
TEST_F(ManualSendTest, InDtmfModeOnlyTheTypedSymbolsArePlayedWhileKeyed) {
  s.ComPort = 0;
  pumpAdvance = 0ms;
  s.Lock = "#";
  s.Terminator = "D";
  const auto t0 = clock.now();
  send.ManualSendData_Change("12a*");
  send.SendManualData();
  ASSERT_EQ(ptt.events.size(), 2u);
  EXPECT_FALSE(ptt.keyed());
  ASSERT_EQ(audio.runs.size(), 1u);  // nothing played after unkeying
  EXPECT_EQ(Symbols(FindToneBursts(audio.heard(t0, clock.now() + 200ms, 8000), 8000)), "12A*");
}

class KeypadTest : public LinkTest {
 protected:
  // The keypad plays tones through the sound output in DTMF mode.
  KeypadTest() { s.ComPort = 0; }
  DtmfKeypad pad{*ctx};
};

TEST_F(KeypadTest, StarPlays941And1209HzAndShowsTheStar) {
  const auto t0 = clock.now();
  // Key 11 is the star: it shows "*" and must be decoded as "*" both by the Goertzel detector and
  // by multimon-ng.
  pad.cmdNum_Click(11);
  EXPECT_EQ(pad.txtNum(), "*");
  const auto heard = audio.heard(t0, clock.now() + 200ms, 8000);
  const auto bursts = FindToneBursts(heard, 8000);
  ASSERT_EQ(Symbols(bursts), "*");
  const auto decoded = MultimonDtmf(heard, 8000);
  ASSERT_TRUE(decoded) << "multimon-ng (installed by scripts/setup.sh) could not be run";
  EXPECT_EQ(*decoded, "*");
}

TEST_F(KeypadTest, TypedKeysSoundOnlyAsTheyAreTyped) {
  const auto t0 = clock.now();
  // The lower-case "a" is shown but plays nothing, so the display reads "aA0#" while only "A0#" is
  // heard; key 12 is "#".
  pad.Form_KeyPress('a');
  pad.Form_KeyPress('A');
  pad.cmdNum_Click(0);
  pad.cmdNum_Click(12);
  EXPECT_EQ(pad.txtNum(), "aA0#");
  EXPECT_EQ(Symbols(FindToneBursts(audio.heard(t0, clock.now() + 200ms, 8000), 8000)), "A0#");
  pad.Clear_Click();
  EXPECT_EQ(pad.txtNum(), "");
}

TEST_F(KeypadTest, TxKeysFirstAndThenWaitsTheKeyUpDelay) {
  s.TxDelay = 400;
  // TxSet keys the transmitter first; the 400 ms key-up delay then passes before any symbol can
  // sound.
  pad.TxSet_Click();
  ASSERT_EQ(ptt.events.size(), 1u);
  EXPECT_TRUE(ptt.keyed());
  pad.cmdNum_Click(5);
  pad.RxSet_Click();
  EXPECT_FALSE(ptt.keyed());
  // The window starts at the keying event, so burst start times are measured from the moment of
  // keying.
  const auto bursts = FindToneBursts(audio.heard(ptt.events[0].at, clock.now() + 100ms, 8000), 8000);
  ASSERT_EQ(Symbols(bursts), "5");
  EXPECT_GE(bursts[0].startMs, 400);  // the whole key-up delay lies before the first symbol
}

TEST_F(KeypadTest, ClosingWhileKeyedUnkeysAndRxUnkeyedDoesNothing) {
  // Pressing Rx while unkeyed must show no box and record no keying.
  pad.RxSet_Click();
  EXPECT_TRUE(boxes().empty());
  pad.TxSet_Click();
  EXPECT_TRUE(pad.keyed());
  // Closing the keypad while it is keyed drops the PTT line and clears the keypad's own keyed
  // state.
  pad.Close();
  EXPECT_FALSE(ptt.keyed());
  EXPECT_FALSE(pad.keyed());
}

TEST_F(KeypadTest, APttPortThatCannotBeOpenedIsToldAndSymbolsStillSound) {
  // The PTT port fails to open: the keypad shows the port box and stays unkeyed, but its keys
  // still play their tones.
  ptt.failOpen = true;
  dialogs.answerOk();
  pad.TxSet_Click();
  EXPECT_EQ(boxes().back().title, "Com Port for PTT Port Error");
  EXPECT_FALSE(pad.keyed());
  const auto t0 = clock.now();
  pad.cmdNum_Click(1);
  EXPECT_EQ(Symbols(FindToneBursts(audio.heard(t0, clock.now() + 200ms, 8000), 8000)), "1");
}

}  // namespace
}  // namespace qvt::test
