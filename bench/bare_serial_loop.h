// What the serial benchmarks share: the program's link to the simulated
// controller, and their floor: a command list sent to the simulator by a bare
// loop (plain write, poll and read on its device, no program code), so a slow
// machine can be told apart from slow code.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "link/link_context.h"
#include "platform/posix_serial_port.h"
#include "platform/scripted_dialogs.h"
#include "sim/vx863_sim.h"
#include "support/fake_link_devices.h"

namespace qvt::bench {

// The program's link on the wall clock, with the simulator's device as COM1
// and no serial delay.
struct SimLink {
  SimLink(sim::Vx863Sim& sim, Settings& s)
      : ctx(s, dialogs, PosixSerialPort::factory(), ptt, audio, clock, [] {}, Com1(sim)) {
    s.ComPort = 1;
    s.SerialDelay = 0;
  }
  static ComPortMap Com1(sim::Vx863Sim& sim) {
    std::array<std::string, kComPorts> devices;
    devices[0] = sim.devicePath();
    return ComPortMap(devices);
  }

  ScriptedDialogs dialogs;
  SystemClock clock;
  test::FakePttLine ptt{clock};
  test::CapturingAudio audio{clock};
  LinkContext ctx;
};

struct SerialFigures {
  double elapsed = 0;  // seconds
  double wire = 0;     // every byte both ways at 9600 baud
  double pauses = 0;   // pauses the sender must make
  bool ok = false;
  double ratio() const { return elapsed / (wire + pauses); }
};

inline double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Sends the wake-up CR, then each command and CR, waiting for the "+" after
// each and sleeping pauseAfter(command) after it.
inline SerialFigures BareSerialLoop(sim::Vx863Sim& sim, const std::vector<std::string>& commands,
                                    const std::function<std::chrono::milliseconds(const std::string&)>& pauseAfter) {
  SerialFigures f;
  const int fd = ::open(sim.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return f;
  termios tio{};
  ::tcgetattr(fd, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(fd, TCSANOW, &tio);
  auto put = [&](const std::string& s) { return ::write(fd, s.data(), s.size()) == static_cast<ssize_t>(s.size()); };
  f.ok = put("\r") && sim.waitForLines(1, std::chrono::seconds(2));
  const std::size_t in0 = sim.bytesReceived(), out0 = sim.bytesSent();
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& c : commands) {
    f.ok = put(c + "\r") && f.ok;
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) {
        f.ok = false;
        break;
      }
      char buf[64];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0 && buf[0] == '+') break;
    }
    if (const auto pause = pauseAfter(c); pause.count() > 0) {
      std::this_thread::sleep_for(pause);
      f.pauses += Seconds(pause);
    }
  }
  f.elapsed = Seconds(std::chrono::steady_clock::now() - start);
  f.wire = static_cast<double>((sim.bytesReceived() - in0) + (sim.bytesSent() - out0)) * Seconds(sim::kByteTime);
  ::close(fd);
  return f;
}

}  // namespace qvt::bench
