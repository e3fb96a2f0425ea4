// The COM port rule and the PTT line's order of operations.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "platform/com_ports.h"
#include "platform/posix_serial_port.h"
#include "platform/ptt_line.h"
#include "sim/vx863_sim.h"
#include "support/serial_port_contract.h"

namespace qvt {
namespace {

// Expected devices follow the default rule: COM1 to COM4 are /dev/ttyS0 to /dev/ttyS3 and COM5 to
// COM8 are /dev/ttyUSB0 to /dev/ttyUSB3. A qvt.ini value replaces a default (COM2), but an empty
// value keeps it (COM6 stays /dev/ttyUSB1). Numbers outside 1 to 8 have no device, and their label
// is just the bare "COMn".
TEST(ComPortMapTest, DefaultRuleAndQvtIniOverrides) {
  // The transparent std::less<> lets find() take the std::string_view key directly, without
  // building a std::string for each lookup.
  const std::map<std::string, std::string, std::less<>> ini = {{"COM2", "/dev/ttyACM0"}, {"COM6", ""}};
  const ComPortMap map =
      ComPortMap::Read([&](std::string_view key) { auto it = ini.find(key); return it == ini.end() ? "" : it->second; });
  const struct {
    int com;
    std::string device;
    std::string label;
  } cases[] = {
      {1, "/dev/ttyS0", "COM1 (/dev/ttyS0)"},     {2, "/dev/ttyACM0", "COM2 (/dev/ttyACM0)"},
      {4, "/dev/ttyS3", "COM4 (/dev/ttyS3)"},     {5, "/dev/ttyUSB0", "COM5 (/dev/ttyUSB0)"},
      {6, "/dev/ttyUSB1", "COM6 (/dev/ttyUSB1)"}, {8, "/dev/ttyUSB3", "COM8 (/dev/ttyUSB3)"},
      {0, "", "COM0"},                            {9, "", "COM9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map.device(c.com), c.device) << c.com;
    EXPECT_EQ(map.label(c.com), c.label) << c.com;
  }
}

// A port that writes down what is done to it.
class RecordingPort : public SerialPort {
 public:
  // The log is held by reference, so it must outlive the port. With linesWork false, every setDtr
  // and setRts call fails.
  explicit RecordingPort(std::vector<std::string>& log, bool linesWork = true) : log_(log), linesWork_(linesWork) {}
  bool open(const std::string& device) override {
    log_.push_back("open " + device);
    open_ = true;
    device_ = device;
    return true;
  }
  bool isOpen() const override { return open_; }
  void close() override {
    // "close" is logged only when the port was open, so a second close adds nothing. The check
    // that log.back() is "close" depends on this.
    if (open_) log_.push_back("close");
    open_ = false;
  }
  bool write(std::string_view) override { return true; }
  bool read(std::string&) override { return true; }
  bool waitForData(std::chrono::milliseconds) override { return false; }
  void discardInput() override {}
  std::chrono::nanoseconds untilSent() override { return {}; }
  void discardOutput() override {}
  bool setDtr(bool high) override { return line("DTR", high); }
  bool setRts(bool high) override { return line("RTS", high); }
  const std::string& device() const override { return device_; }
  const PortError& error() const override { return error_; }

 private:
  // Each attempt is logged before success or failure is decided, so the log shows the order of
  // line changes even on a port whose lines fail.
  bool line(const char* name, bool high) {
    log_.push_back(std::string(name) + (high ? " high" : " low"));
    if (!linesWork_) error_ = {25, "no modem lines", "no modem lines"};
    return linesWork_;
  }
  std::vector<std::string>& log_;
  bool linesWork_;
  bool open_ = false;
  std::string device_;
  PortError error_;
};

// Keying opens the port, drives the line not used for keying low and only then raises the keying
// line. Unkeying drops the keying line before the port is closed.
TEST(SerialPttLineTest, TheOtherLineGoesLowFirstAndTheKeyingLineDropsBeforeClosing) {
  const struct {
    PttSignal signal;
    std::vector<std::string> expected;
  } cases[] = {
      {PttSignal::Rts, {"open /dev/ttyS1", "DTR low", "RTS high", "RTS low", "close"}},
      {PttSignal::Dtr, {"open /dev/ttyS1", "RTS low", "DTR high", "DTR low", "close"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> log;
    // SerialPttLine builds its port through this factory, and each port writes into this
    // iteration's own log.
    SerialPttLine ptt([&] { return std::make_unique<RecordingPort>(log); });
    ASSERT_TRUE(ptt.key("/dev/ttyS1", c.signal));
    EXPECT_TRUE(ptt.keyed());
    ptt.unkey();
    EXPECT_FALSE(ptt.keyed());
    EXPECT_EQ(log, c.expected);
  }
}

TEST(SerialPttLineTest, APortWithoutModemLinesCannotKey) {
  std::vector<std::string> log;
  SerialPttLine fake([&] { return std::make_unique<RecordingPort>(log, false); });
  EXPECT_FALSE(fake.key("/dev/ttyS1", PttSignal::Rts));
  EXPECT_FALSE(fake.keyed());
  // A key that fails on the modem lines still closes the port it opened.
  EXPECT_EQ(log.back(), "close");

  // A pseudo-terminal has no modem lines either.
  sim::Vx863Sim sim;
  // A real POSIX port on the simulator's pseudo-terminal, whose line calls fail.
  SerialPttLine pty(PosixSerialPort::factory());
  EXPECT_FALSE(pty.key(sim.devicePath(), PttSignal::Dtr));
  EXPECT_FALSE(pty.error().text.empty());
  EXPECT_FALSE(pty.keyed());
  // ...and the port was let go: another user can open it.
  PosixSerialPort other;
  // This open succeeds only because the failed key let go of the device.
  EXPECT_TRUE(other.open(sim.devicePath())) << other.error().text;
}

TEST(PosixSerialPortTest, WhatIsStillToLeaveFollowsTheLine) {
  PosixSerialPort port;
  test::ExpectWhatIsStillToLeaveFollowsTheLine(port);
}

}  // namespace
}  // namespace qvt
