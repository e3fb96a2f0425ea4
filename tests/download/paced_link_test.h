// Links to the simulated controller for the download's tests.
//
// The link's clock is the test's, so that the download's time-outs stay
// short.  But it runs ahead of real time only while the controller has
// nothing to do: no line of the program's is still on its way to it or
// waiting for its answer, and it is sending nothing.  Meanwhile it goes at
// the pace of real time.  So a busy machine that schedules the simulator
// late never makes the program's seconds pass before the controller could
// answer: a test judges what the program did, not how fast its threads ran.
//
// The program's reads may also be handed what came in pieces of given
// sizes, so that records arrive cut however a test likes, with no pause
// between the pieces that a slow thread could stretch.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "download/recording_progress.h"
#include "link/link_test_fixture.h"
#include "platform/app_paths.h"
#include "sim/option_server.h"
#include "support/forwarding_serial_port.h"
#include "support/temp_dir.h"

namespace qvt::test {

// The program's side of the line: counts what the program wrote, hands over
// what came in pieces of the sizes given (used in turn; none: whole), and
// holds what comes after a given byte of an exchange until the program has
// waited on the port for a given time: a pause inside what the controller
// sends that is measured by the program's own waiting, so that no thread
// scheduled late can stretch it.
class PieceReadPort final : public ForwardingSerialPort {
 public:
  struct Hold {
    std::size_t after;  // bytes handed over since the port was opened, before the pause
    std::chrono::milliseconds wait;
  };
  struct Shared {
    std::vector<std::size_t> pieces;
    std::vector<Hold> holds;
    std::size_t written = 0;  // by the program
    std::size_t handed = 0;   // to the program
  };
  PieceReadPort(std::unique_ptr<SerialPort> port, Shared& shared)
      : ForwardingSerialPort(std::move(port)), shared_(shared) {}

  // Each opening starts an exchange.
  bool open(const std::string& device) override {
    held_.clear();
    next_ = handed_ = served_ = 0;
    waited_ = std::chrono::milliseconds::zero();
    return ForwardingSerialPort::open(device);
  }
  bool write(std::string_view data) override {
    if (!ForwardingSerialPort::write(data)) return false;
    shared_.written += data.size();
    return true;
  }
  bool read(std::string& out) override {
    if (!ForwardingSerialPort::read(held_)) return false;
    std::size_t n = held_.size();
    if (!shared_.pieces.empty()) n = std::min(n, std::max<std::size_t>(1, shared_.pieces[next_++ % shared_.pieces.size()]));
    if (const Hold* h = hold()) n = std::min(n, h->after - handed_);
    out.append(held_, 0, n);
    held_.erase(0, n);
    handed_ += n;
    shared_.handed += n;
    return true;
  }
  bool waitForData(std::chrono::milliseconds timeout) override {
    if (const Hold* h = hold(); h && handed_ == h->after) {
      std::this_thread::sleep_for(timeout);
      waited_ += timeout;
      if (waited_ < h->wait) return false;
      ++served_;
      waited_ = std::chrono::milliseconds::zero();
    }
    return !held_.empty() || ForwardingSerialPort::waitForData(timeout);
  }
  void discardInput() override {
    held_.clear();
    ForwardingSerialPort::discardInput();
  }

 private:
  // The pause still ahead.
  const Hold* hold() const { return served_ < shared_.holds.size() ? &shared_.holds[served_] : nullptr; }

  Shared& shared_;
  std::string held_;
  std::size_t next_ = 0, handed_ = 0, served_ = 0;
  std::chrono::milliseconds waited_{0};
};

// The link's clock: the fixture's manual clock, let run ahead only while
// mayRunAhead() says so; else it goes as real time goes.
class GatedClock final : public Clock {
 public:
  GatedClock(ManualClock& inner, std::function<bool()> mayRunAhead)
      : inner_(inner), mayRunAhead_(std::move(mayRunAhead)) {}
  TimePoint now() override { return inner_.now(); }
  void sleepFor(Duration d) override {
    if (d.count() <= 0) return;
    if (!mayRunAhead_()) std::this_thread::sleep_for(d);
    inner_.advance(d);
    mark_ = std::chrono::steady_clock::now();
  }
  CalendarTime localTime() override { return inner_.localTime(); }
  // Moves on by `ahead` when it may run ahead; else lets a millisecond of
  // real time pass and moves on by the real time since it last moved.
  void pump(Duration ahead) {
    if (mayRunAhead_()) {
      inner_.advance(ahead);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const auto real = std::chrono::steady_clock::now() - mark_;
      inner_.advance(std::chrono::duration_cast<Duration>(std::min<std::chrono::steady_clock::duration>(real, ahead)));
    }
    mark_ = std::chrono::steady_clock::now();
  }

 private:
  ManualClock& inner_;
  std::function<bool()> mayRunAhead_;
  std::chrono::steady_clock::time_point mark_ = std::chrono::steady_clock::now();
};

class DownloadLinkTest : public LinkTest {
 protected:
  explicit DownloadLinkTest(sim::Vx863Sim::Options line = sim::Vx863Sim::Options::FastLine()) : LinkTest(line) {
    AppPaths::setProgramFolder(dir.path());
    std::array<std::string, kComPorts> devices;
    devices[kSimCom - 1] = sim.devicePath();
    auto stamped = StampedSerialPort::factory(PosixSerialPort::factory(sim.byteTime()), clock, writes);
    ctx = std::make_unique<LinkContext>(
        s, dialogs,
        [this, stamped] { return std::unique_ptr<SerialPort>(std::make_unique<PieceReadPort>(stamped(), port)); },
        ptt, audio, gate, [this] { Pump(); }, ComPortMap(devices));
    s.Lock = "4#";
    s.Terminator = "D";
    sim::IgnoreLockSequence(sim, "4#D");
  }

  // The controller has nothing to do until the program sends it something.
  bool ControllerIdle() const { return sim.listening() && port.written <= sim.bytesReceived(); }

  // How often the controller received this line.
  long Count(const std::string& line) {
    const auto l = sim.lines();
    return std::count(l.begin(), l.end(), line);
  }

  testing::TempDir dir;
  testing::RecordingProgress progress;
  PieceReadPort::Shared port;
  GatedClock gate{clock, [this] { return ControllerIdle(); }};
  // What each run of the event pump moves the clock on by while the
  // controller is idle (while it is at work, the real time that passed).
  Clock::Duration idleStep{std::chrono::milliseconds(50)};

 private:
  void Pump() {
    gate.pump(idleStep);
    OnPump();
  }
};

// The same on a line as slow as a real one: 9600 baud both ways, what the
// controller sends arriving a byte or a few bytes at a time.
class PacedLinkTest : public DownloadLinkTest {
 protected:
  PacedLinkTest() : DownloadLinkTest(sim::Vx863Sim::Options::Paced9600()) {}
};

}  // namespace qvt::test
