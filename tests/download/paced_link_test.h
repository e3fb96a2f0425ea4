// A link to the simulated controller on a line as slow as a real one: 9600
// baud both ways, what the controller sends arriving a byte or a few bytes at
// a time.  The link's clock is the test's, moved on a little at each run of
// the event pump that also lets a little real time pass, so that time-outs
// stay short while the wire takes the time it takes.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "download/recording_progress.h"
#include "link/link_test_fixture.h"
#include "platform/app_paths.h"
#include "sim/option_server.h"
#include "support/temp_dir.h"

namespace qvt::test {

class PacedLinkTest : public LinkTest {
 protected:
  PacedLinkTest() : LinkTest(sim::Vx863Sim::Options::Paced9600()) {
    AppPaths::setProgramFolder(dir.path());
    pumpAdvance = std::chrono::milliseconds(1);
    onPump = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
    s.Lock = "4#";
    s.Terminator = "D";
    sim::IgnoreLockSequence(sim, "4#D");
  }
  // How often the controller received this line.
  long Count(const std::string& line) {
    const auto l = sim.lines();
    return std::count(l.begin(), l.end(), line);
  }

  testing::TempDir dir;
  testing::RecordingProgress progress;
};

}  // namespace qvt::test
