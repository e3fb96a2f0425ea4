// Setting the controller's clock: against the simulated controller over
// serial, and heard over DTMF.
#include "link/clock_service.h"

#include <gtest/gtest.h>

#include "link/dtmf_link.h"
#include "link/link_test_fixture.h"
#include "link/serial_link.h"
#include "support/dtmf_analysis.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;
using sim::Reply;

class ClockServiceTest : public LinkTest {
 protected:
  ClockServiceTest() {
    // One second before midnight on New Year's Eve 2026.
    clock.calendar = {2026, 12, 31, 23, 59, 59};
    s.CurrentPortUnlock[1] = "123";
    s.Lock = "#";
    s.Terminator = "D";
  }
  std::vector<std::string> LinesAfter(size_t count) {
    EXPECT_TRUE(sim.waitForLines(count, 5s));
    return sim.lines();
  }
};

TEST_F(ClockServiceTest, SerialSendsDateThenTimeAndClosesThePortItOpened) {
  s.CommError = true;  // left from an earlier failure: cleared, not obeyed
  EXPECT_EQ(SetControllerClock(*ctx), 0);
  EXPECT_EQ(LinesAfter(3), (std::vector<std::string>{"", "1*5101123126", "1*5100235959"}));
  EXPECT_FALSE(SerialPortOpen(*ctx));
  EXPECT_FALSE(s.CommError);
  EXPECT_TRUE(boxes().empty());
  // The controller takes the time only 500 ms after the date (the clock
  // moves only in the link's own waits here).
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[2].text, "1*5100235959\r");
  EXPECT_GE(writes[2].at - writes[1].at, 500ms);
}

TEST_F(ClockServiceTest, ARefusedDateSendsNoTimeAndFails) {
  sim.queueReply(Reply::Nack());
  dialogs.answerOk();
  EXPECT_EQ(SetControllerClock(*ctx), 8);
  EXPECT_EQ(LinesAfter(2), (std::vector<std::string>{"", "1*5101123126"}));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "VX863 Communications Error");
  EXPECT_FALSE(SerialPortOpen(*ctx));
  EXPECT_FALSE(s.CommError);
}

// A "-" after the time command's "+", or answers too many: the clock is
// not set, and the box says why.
TEST_F(ClockServiceTest, ALateRefusalOfTheTimeIsHeardBeforeTheClockCountsAsSet) {
  for (const LateAnswer& c : LateAnswersAfterAPlus()) {
    SCOPED_TRACE(c.message);
    sim.clearLog();
    sim.queueReply(Reply::Ack());
    sim.queueReply(c.reply);
    const size_t before = boxes().size();
    dialogs.answerOk();
    EXPECT_EQ(SetControllerClock(*ctx), 8);
    EXPECT_EQ(LinesAfter(3), (std::vector<std::string>{"", "1*5101123126", "1*5100235959"}));
    ASSERT_EQ(boxes().size(), before + 1);
    EXPECT_EQ(boxes().back().title, "VX863 Communications Error");
    EXPECT_TRUE(boxes().back().text.starts_with(c.message)) << boxes().back().text;
    EXPECT_FALSE(SerialPortOpen(*ctx));
    EXPECT_FALSE(s.CommError);
  }
}

TEST_F(ClockServiceTest, APortThatCannotBeOpenedFails) {
  s.ComPort = 3;
  dialogs.answerOk();
  EXPECT_EQ(SetControllerClock(*ctx), 8);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Serial Port Error");
}

TEST_F(ClockServiceTest, AnOpenPortIsUsedAndLeftToItsOwner) {
  OpenSerialPort(*ctx);
  ASSERT_FALSE(s.PortOpenFailed);
  EXPECT_EQ(SetControllerClock(*ctx), 0);
  EXPECT_EQ(LinesAfter(3), (std::vector<std::string>{"", "1*5101123126", "1*5100235959"}));
  EXPECT_TRUE(SerialPortOpen(*ctx));
  CloseSerialPort(*ctx);
}

TEST_F(ClockServiceTest, DtmfPlaysBothCommandsInOneUnlockedTransmission) {
  s.ComPort = 0;
  s.TxDelay = 200;
  const auto t0 = clock.now();
  EXPECT_EQ(SetControllerClock(*ctx), 0);
  const auto heard = audio.heard(t0, clock.now() + 100ms, 8000);
  EXPECT_EQ(Symbols(FindToneBursts(heard, 8000)), "123D*5101123126D*5100235959D#D");
  ASSERT_EQ(ptt.events.size(), 2u);  // keyed once, unkeyed at the end
  EXPECT_TRUE(ptt.events[0].keyed);
  EXPECT_FALSE(ptt.keyed());

  // Inside a transmission its caller keyed and unlocked: only the commands.
  ptt.events.clear();
  KeyTransmitter(*ctx, true);
  const auto t1 = clock.now();
  EXPECT_EQ(SetControllerClock(*ctx), 0);
  EXPECT_TRUE(ptt.keyed());
  KeyTransmitter(*ctx, false);
  const auto heard2 = audio.heard(t1, clock.now() + 100ms, 8000);
  EXPECT_EQ(Symbols(FindToneBursts(heard2, 8000)), "*5101123126D*5100235959D");
  EXPECT_EQ(ptt.events.size(), 2u);
}

TEST_F(ClockServiceTest, DtmfWithAPttPortThatCannotBeOpenedFails) {
  s.ComPort = 0;
  ptt.failOpen = true;
  dialogs.answerOk();
  EXPECT_EQ(SetControllerClock(*ctx), 8);
  EXPECT_TRUE(audio.runs.empty());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Com Port for PTT Port Error");
}

}  // namespace
}  // namespace qvt::test
