// The Set Clock command against the simulated controller, with the PC's
// clock fixed at one second before midnight on New Year's Eve 2026: the date
// command, the time command only once the date was taken, the boxes that
// report the outcome, the link closed afterwards; and over DTMF, the symbols
// heard.
#include "editors/logic/clock_set.h"

#include <gtest/gtest.h>

#include "link/dtmf_link.h"
#include "link/link_test_fixture.h"
#include "link/serial_link.h"
#include "support/dtmf_analysis.h"
#include "support/multimon.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;
using sim::Reply;

class ClockSetTest : public LinkTest {
 protected:
  ClockSetTest() {
    clock.calendar = {2026, 12, 31, 23, 59, 59};
    s.CurrentPortUnlock[1] = "369";
    s.Lock = "#";
    s.Terminator = "D";
  }
  std::vector<std::string> ControllerLines() {
    std::vector<std::string> out;
    for (const auto& l : sim.lines())
      if (!l.empty()) out.push_back(l);
    return out;
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const auto& b : boxes()) out.push_back(b.title);
    return out;
  }
};

TEST_F(ClockSetTest, SerialSendsTheDateThenTheTimeAndSaysDone) {
  dialogs.answerOk();
  EXPECT_EQ(SetClockAndCalendar(*ctx), 0);
  ASSERT_TRUE(sim.waitForLines(3, 5s));
  EXPECT_EQ(ControllerLines(), (std::vector<std::string>{"1*5101123126", "1*5100235959"}));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Clock and Calendar have been successfully set");
  EXPECT_EQ(boxes()[0].title, "Done");
  EXPECT_EQ(boxes()[0].style, 0);
  EXPECT_FALSE(SerialPortOpen(*ctx));
}

// The time goes out only once the controller has taken the date: a date
// refused, or never answered, ends the command with no success box and the
// port closed.
TEST_F(ClockSetTest, ADateNotTakenSendsNoTimeAndSaysSo) {
  for (const Reply& reply : {Reply::Nack(), Reply::Silence()}) {
    SCOPED_TRACE(reply.pieces.empty() ? "silence" : "refused");
    sim.clearLog();
    const std::size_t before = boxes().size();
    sim.queueReply(reply);
    pumpAdvance = 500ms;  // nine seconds of silence pass quickly
    dialogs.answerOk().answerOk();
    EXPECT_EQ(SetClockAndCalendar(*ctx), 8);
    EXPECT_EQ(ControllerLines(), (std::vector<std::string>{"1*5101123126"}));
    ASSERT_EQ(boxes().size(), before + 2);
    EXPECT_EQ(boxes()[before].title, "VX863 Communications Error");
    EXPECT_EQ(boxes()[before + 1].title, "Set Clock");
    EXPECT_EQ(boxes()[before + 1].text, "Clock and Calendar have NOT been set");
    EXPECT_EQ(boxes()[before + 1].style, 48);
    EXPECT_FALSE(SerialPortOpen(*ctx));
    EXPECT_FALSE(s.CommError);
  }
}

TEST_F(ClockSetTest, AMissingPortSaysSoAndNoSuccess) {
  s.ComPort = 3;
  dialogs.answerOk().answerOk();
  EXPECT_EQ(SetClockAndCalendar(*ctx), 8);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Serial Port Error", "Set Clock"}));
  EXPECT_FALSE(s.PortOpenFailed);  // cleared for the next command
  EXPECT_EQ(sim.bytesReceived(), 0u);
}

// Over the air: one transmission with one unlock block (port 1's code and the
// terminator) before the two commands and one lock block after them.
TEST_F(ClockSetTest, DtmfSendsOneUnlockedAndLockedTransmission) {
  s.ComPort = 0;
  s.TxDelay = 250;
  const auto t0 = clock.now();
  dialogs.answerOk();
  EXPECT_EQ(SetClockAndCalendar(*ctx), 0);
  EXPECT_EQ(boxes().at(0).title, "Done");
  const std::string golden = "369D*5101123126D*5100235959D#D";
  const auto heard = audio.heard(t0, clock.now() + 100ms, 8000);
  EXPECT_EQ(Symbols(FindToneBursts(heard, 8000)), golden);
  EXPECT_EQ(MultimonDtmf(heard, 8000), std::optional<std::string>(golden));
  ASSERT_EQ(ptt.events.size(), 2u);
  EXPECT_TRUE(ptt.events[0].keyed);
  EXPECT_FALSE(ptt.keyed());
  EXPECT_EQ(sim.bytesReceived(), 0u);
}

TEST_F(ClockSetTest, DtmfWithoutItsPttPortSaysSo) {
  s.ComPort = 0;
  ptt.failOpen = true;
  dialogs.answerOk().answerOk();
  EXPECT_EQ(SetClockAndCalendar(*ctx), 8);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Com Port for PTT Port Error", "Set Clock"}));
  EXPECT_TRUE(audio.runs.empty());
}

}  // namespace
}  // namespace qvt::test
