// A link context over test devices: the simulated controller on a pty as
// COM2 (through the termios port, its writes stamped with the clock's time),
// a recording PTT line, the capturing sound output and a manual clock that
// the event pump moves on.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "link/link_context.h"
#include "model/settings.h"
#include "platform/posix_serial_port.h"
#include "sim/vx863_sim.h"
#include "support/fake_link_devices.h"
#include "support/stamped_serial_port.h"
#include "support/test_dialogs.h"

namespace qvt::test {

class LinkTest : public ::testing::Test {
 protected:
  static constexpr int kSimCom = 2;

  // A fast line, so that tests of long exchanges stay quick; the port
  // reckons with the same line.
  LinkTest() : LinkTest(sim::Vx863Sim::Options::FastLine()) {}
  explicit LinkTest(sim::Vx863Sim::Options line) : sim(line) {
    std::array<std::string, kComPorts> devices;
    devices[kSimCom - 1] = sim.devicePath();
    devices[2] = "/nonexistent/qvt-test-tty";  // COM3
    ctx = std::make_unique<LinkContext>(
        s, dialogs, StampedSerialPort::factory(PosixSerialPort::factory(sim.byteTime()), clock, writes), ptt, audio,
        clock, [this] { OnPump(); }, ComPortMap(devices));
    s.ComPort = kSimCom;
    s.DTMFComPort = 1;
  }

  void OnPump() {
    pumpTimes.push_back(clock.now());
    clock.advance(pumpAdvance);
    if (onPump) onPump();
    Watchdog();
  }

  // The manual clock moves only as the test moves it, so a wait for an
  // answer that never comes could run until ctest gives up.  When nothing
  // has crossed the line for kStuckAfter of real time while the link keeps
  // waiting, the test fails, and the clock is moved on so that every wait
  // reaches its time-out and the test ends within seconds.
  static constexpr std::chrono::seconds kStuckAfter{15};
  void Watchdog() {
    const auto now = std::chrono::steady_clock::now();
    const std::size_t traffic = sim.bytesReceived() + sim.bytesSent();
    if (traffic != lastTraffic_) {
      lastTraffic_ = traffic;
      lastTrafficAt_ = now;
    } else if (now - lastTrafficAt_ > kStuckAfter) {
      if (!stuck_) ADD_FAILURE() << "the link waited " << kStuckAfter.count() << " s without any traffic";
      stuck_ = true;
      clock.advance(std::chrono::seconds(10));
    }
  }

  sim::Vx863Sim sim;
  Settings s;
  qvt::testing::TestDialogs dialogs;
  ManualClock clock;
  FakePttLine ptt{clock};
  CapturingAudio audio{clock};
  // Every write to the serial port, with the clock's time.
  std::vector<StampedWrite> writes;
  std::unique_ptr<LinkContext> ctx;

  // What each run of the event pump does: move the clock on (so waits on
  // the serial port count towards the time-out) and whatever the test adds.
  Clock::Duration pumpAdvance{0};
  std::function<void()> onPump;
  std::vector<Clock::TimePoint> pumpTimes;

  std::vector<ScriptedDialogs::Call> boxes() const { return dialogs.messageBoxes(); }
  size_t beeps() const { return dialogs.callsOf(ScriptedDialogs::Kind::Beep).size(); }

 private:
  std::size_t lastTraffic_ = 0;
  std::chrono::steady_clock::time_point lastTrafficAt_ = std::chrono::steady_clock::now();
  bool stuck_ = false;
};

// What the controller may still say once a command's "+" has come: a "-",
// or more answers than commands were sent (the wake-up CR, which the fast
// line's controller does not answer, may take one spare, so two are too
// many); with the start of the communications box each must bring.
struct LateAnswer {
  sim::Reply reply;
  const char* message;
};
inline std::vector<LateAnswer> LateAnswersAfterAPlus() {
  using std::chrono::milliseconds;
  return {
      {sim::Reply::Split({"+", "-"}, milliseconds(30)),
       "QVT receive a NACK from the VX863 after sending it a command string"},
      {sim::Reply::Split({"+", "+", "+"}, milliseconds(30)),
       "QVT received more answers from the VX863 than it sent command strings"},
  };
}

// A link of its own, as COM1, to a simulated controller on a fast line that
// the test can unplug (unplug(), also from onPump) in the middle of an
// exchange.  Each run of the event pump moves the clock on by pumpAdvance.
struct UnpluggableLink {
  UnpluggableLink() {
    std::array<std::string, kComPorts> devices;
    devices[0] = device;
    ctx = std::make_unique<LinkContext>(s, dialogs, PosixSerialPort::factory(sim->byteTime()), ptt, audio, clock,
                                        [this] {
                                          clock.advance(pumpAdvance);
                                          if (onPump) onPump();
                                        },
                                        ComPortMap(devices));
    s.ComPort = 1;
  }
  void unplug() { sim.reset(); }

  std::unique_ptr<sim::Vx863Sim> sim = std::make_unique<sim::Vx863Sim>(sim::Vx863Sim::Options::FastLine());
  const std::string device = sim->devicePath();
  Settings s;
  qvt::testing::TestDialogs dialogs;
  ManualClock clock;
  FakePttLine ptt{clock};
  CapturingAudio audio{clock};
  Clock::Duration pumpAdvance{std::chrono::milliseconds(1)};
  std::function<void()> onPump;
  std::unique_ptr<LinkContext> ctx;
};

}  // namespace qvt::test
