// What every serial port of the program must do on a 9600 baud line, checked
// the same way for the termios port (core tests) and the Qt port the program
// ships with (UI tests), both on the simulated controller's pseudo-terminal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/serial_port.h"
#include "sim/vx863_sim.h"

namespace qvt::test {

// A pseudo-terminal takes every byte at once, but a 9600 baud line carries
// one a millisecond: what the port says is still to leave it follows the
// line, and dropping unsent output starts the count again.
inline void ExpectWhatIsStillToLeaveFollowsTheLine(SerialPort& port) {
  using namespace std::chrono_literals;
  sim::Vx863Sim sim;
  ASSERT_TRUE(port.open(sim.devicePath())) << port.error().text;
  EXPECT_EQ(port.untilSent(), 0ns);
  ASSERT_TRUE(port.write(std::string(100, 'a')));
  const auto full = port.untilSent();
  EXPECT_GT(full, 90 * kByteTime9600);
  EXPECT_LE(full, 100 * kByteTime9600);
  // Written later, queued behind the first hundred.
  ASSERT_TRUE(port.write(std::string(100, 'b')));
  EXPECT_GT(port.untilSent(), 190 * kByteTime9600);
  std::this_thread::sleep_for(50ms);
  EXPECT_LT(port.untilSent(), 160 * kByteTime9600);
  EXPECT_GT(port.untilSent(), 100 * kByteTime9600);
  port.discardOutput();
  EXPECT_EQ(port.untilSent(), 0ns);
  // A write after the drop counts from then, not behind what was dropped.
  ASSERT_TRUE(port.write(std::string(10, 'c')));
  EXPECT_LE(port.untilSent(), 10 * kByteTime9600);
  EXPECT_GT(port.untilSent(), 5 * kByteTime9600);
  port.close();
  EXPECT_EQ(port.untilSent(), 0ns);
}

}  // namespace qvt::test
