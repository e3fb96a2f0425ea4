// What every serial port of the program must do on a 9600 baud line, checked
// the same way for the termios port (core tests) and the Qt port the program
// ships with (UI tests), both on the simulated controller's pseudo-terminal.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/serial_port.h"
#include "sim/vx863_sim.h"

namespace qvt::test {

// When the line behind a port is free again, as far as the time measured
// around each call can tell: the port counts from some moment inside the
// call, so its answers are judged against the time that really passed (a
// thread paused between two calls makes the port's count smaller, never
// wrong).
class LineAccount {
 public:
  using Time = std::chrono::steady_clock::time_point;

  explicit LineAccount(SerialPort& port) : port_(port) {}

  // Writes `bytes` bytes and adds them to the line.
  bool write(std::size_t bytes, char c) {
    const Time before = Now();
    const bool ok = port_.write(std::string(bytes, c));
    const Time after = Now();
    const auto onLine = kByteTime9600 * static_cast<std::chrono::nanoseconds::rep>(bytes);
    earliest_ = std::max(earliest_, before) + onLine;
    latest_ = std::max(latest_, after) + onLine;
    return ok;
  }
  // Drops unsent output: the line is free from a moment inside the call.
  void discard() {
    earliest_ = Now();
    port_.discardOutput();
    latest_ = Now();
  }
  // What the port says is still to leave, which must lie between what the
  // line held at the end of the question and what it held at its start.
  std::chrono::nanoseconds expectUntilSent(const char* when) {
    const Time before = Now();
    const auto left = port_.untilSent();
    const Time after = Now();
    const auto least = std::max(std::chrono::nanoseconds::zero(), std::chrono::nanoseconds(earliest_ - after));
    const auto most = std::max(std::chrono::nanoseconds::zero(), std::chrono::nanoseconds(latest_ - before));
    EXPECT_GE(left, least) << when;
    EXPECT_LE(left, most) << when;
    return left;
  }

 private:
  static Time Now() { return std::chrono::steady_clock::now(); }
  SerialPort& port_;
  Time earliest_{};
  Time latest_{};
};

// A pseudo-terminal takes every byte at once, but a 9600 baud line carries
// one a millisecond: what the port says is still to leave it follows the
// line, what is written later queues behind what is still leaving, and
// dropping unsent output starts the count again.
inline void ExpectWhatIsStillToLeaveFollowsTheLine(SerialPort& port) {
  using namespace std::chrono_literals;
  sim::Vx863Sim sim;
  ASSERT_TRUE(port.open(sim.devicePath())) << port.error().text;
  LineAccount line(port);
  EXPECT_EQ(port.untilSent(), 0ns);
  ASSERT_TRUE(line.write(100, 'a'));
  line.expectUntilSent("after the first hundred");
  // Written later, queued behind the first hundred.
  ASSERT_TRUE(line.write(100, 'b'));
  line.expectUntilSent("after the second hundred");
  std::this_thread::sleep_for(50ms);
  line.expectUntilSent("some time later");
  line.discard();
  EXPECT_EQ(port.untilSent(), 0ns);
  // A write after the drop counts from then, not behind what was dropped.
  ASSERT_TRUE(line.write(10, 'c'));
  line.expectUntilSent("after the drop");
  port.close();
  EXPECT_EQ(port.untilSent(), 0ns);
}

}  // namespace qvt::test
