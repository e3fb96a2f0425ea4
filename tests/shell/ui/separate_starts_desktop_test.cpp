// The program itself, started four times at once on a small laptop screen
// (1046x650), each start with its own home, all four on one core that a busy
// loop keeps busy as well: once the window manager has had its time, every
// main window's frame lies on the work area, as the X server has it (the
// client's place and the frame sides the window manager set on it), and it
// stays there.  QVT_DESKTOP_REPEAT runs the four starts again that many
// times.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/desktop/child_process.h"
#include "support/desktop/desktop.h"
#include "support/desktop/small_screen.h"
#include "support/desktop/x_observer.h"
#include "support/temp_dir.h"
#include "version.h"

namespace qvt {
namespace {

using testing::kScreenHeight;
using testing::OnOneCore;
using testing::SomeCore;
using testing::kScreenWidth;
using testing::XObserver;

class SeparateStarts : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { QVT_USE_DESKTOP_WITH(kScreenWidth, kScreenHeight, GetParam()); }

  // Starts four programs at once and judges their main windows' frames at
  // each of the given seconds after the start.  Counts the windows judged
  // and those off the work area at any of those times.
  void FourStartsAtOnce(const std::vector<int>& judgedAt, int& judged, int& off) {
    const int core = SomeCore();
    std::vector<std::unique_ptr<testing::TempDir>> homes;
    std::vector<std::unique_ptr<OnOneCore>> programs;
    const OnOneCore busy(core, {}, {});
    for (int i = 0; i < 4; ++i) {
      homes.push_back(std::make_unique<testing::TempDir>());
      const std::string home = homes.back()->path().string();
      programs.push_back(std::make_unique<OnOneCore>(
          core,
          testing::ProgramEnvironment(home, testing::Display()),
          std::vector<std::string>{QVT_PROGRAM}));
    }
    const auto start = std::chrono::steady_clock::now();
    XObserver x(testing::Display());
    ASSERT_TRUE(x.connected());
    const std::string caption = std::to_string(version::kMajor) + "." + std::to_string(version::kMinor) +
                                std::to_string(version::kRevision);
    std::vector<bool> wasOff(programs.size(), false);
    for (const int seconds : judgedAt) {
      const auto when = start + std::chrono::seconds(seconds);
      while (std::chrono::steady_clock::now() < when) QTest::qWait(100);
      SCOPED_TRACE(std::to_string(seconds) + " s after the start");
      const QRect area = x.workArea();
      for (std::size_t i = 0; i < programs.size(); ++i) {
        SCOPED_TRACE("start " + std::to_string(i + 1));
        const std::vector<xcb_window_t> windows = x.clientsOf(static_cast<uint32_t>(programs[i]->pid()), caption);
        ASSERT_EQ(windows.size(), 1u) << "the main window is not on the screen";
        const std::optional<XObserver::Place> place = x.place(windows[0]);
        ASSERT_TRUE(place && place->viewable);
        if (!area.contains(place->frame())) {
          wasOff[i] = true;
          ADD_FAILURE() << XObserver::Describe(*place) << " on a work area of " << area.width() << "x"
                        << area.height() << " at " << area.x() << "," << area.y();
        }
      }
    }
    judged += static_cast<int>(programs.size());
    for (const bool o : wasOff) off += o ? 1 : 0;
  }
};

TEST_P(SeparateStarts, EveryFrameLiesOnTheWorkArea) {
  int judged = 0, off = 0;
  const int repetitions = testing::CountFromEnvironment("QVT_DESKTOP_REPEAT", 1);
  for (int round = 0; round < repetitions; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    FourStartsAtOnce({9, 15}, judged, off);
  }
  std::cout << GetParam() << ": " << off << " of " << judged << " windows' frames off the work area in " << repetitions
            << " rounds of four starts\n";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, SeparateStarts, ::testing::Values("fluxbox", "openbox", "icewm"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace qvt
