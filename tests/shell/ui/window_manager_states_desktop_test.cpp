// The program's main window (the program itself, started as a user starts
// it) beside a plain X program under openbox, fluxbox and icewm, as the X
// server has them: minimised and restored as a task bar does it,
// maximised and restored as wmctrl does it, at the program's own place and
// at one the user dragged it to, each frame ends where it was.
// QVT_DESKTOP_ROUNDS puts them through the actions that many times (2 by
// default).
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/desktop/child_process.h"
#include "support/desktop/desktop.h"
#include "support/desktop/plain_client.h"
#include "support/desktop/small_screen.h"
#include "support/desktop/x_observer.h"
#include "support/temp_dir.h"
#include "version.h"

namespace qvt {
namespace {

using testing::Describe;
using testing::kBoundMs;
using testing::XObserver;

constexpr uint32_t kNormal = 1;
constexpr uint32_t kIconic = 3;

class StatesBesideAPlainClient : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    QVT_USE_DESKTOP_WITH(testing::kScreenWidth, testing::kScreenHeight, GetParam());
    // 400x200 at 101,120.
    std::filesystem::create_directories(home / "config" / "qvt");
    testing::WriteBytes(home / "config" / "qvt" / "qvt.ini",
                        "[Main]\r\nWindow Width=6000\r\nWindow Height=3000\r\nWindow Top=1800\r\nWindow Left=1515\r\n");
    x = std::make_unique<XObserver>(testing::Display());
    ASSERT_TRUE(x->connected());
    plain = std::make_unique<testing::PlainClient>(testing::Display(), QRect(660, 80, 300, 150));
    // Started last, it has the keyboard, as a program just started has.
    program = std::make_unique<testing::OnOneCore>(-1, testing::ProgramEnvironment(home.path().string(), testing::Display()),
                                                   std::vector<std::string>{QVT_PROGRAM});
    const std::string caption =
        std::to_string(version::kMajor) + "." + std::to_string(version::kMinor) + std::to_string(version::kRevision);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const std::vector<xcb_window_t> found = x->clientsOf(static_cast<uint32_t>(program->pid()), caption);
          if (found.size() != 1) return false;
          windows[0] = found[0];
          windows[1] = plain->id();
          for (const xcb_window_t w : windows) {
            const auto place = x->place(w);
            if (!place || !place->viewable || place->top == 0 || x->wmState(w) != kNormal) return false;
          }
          return true;
        },
        kBoundMs))
        << "the window manager did not frame both windows";
    ASSERT_TRUE(Still([&] { return x->workArea().contains(*FrameOf(windows[0])); }))
        << "the program's window is not on the work area: " << Where(windows[0]);
  }
  void TearDown() override {
    program.reset();
    plain.reset();
  }

  // True when the condition holds, and still holds a while later (long
  // enough for the program to have answered what the window manager said
  // last), as the X server has it.
  template <typename Condition>
  static bool Still(Condition holds) {
    if (!QTest::qWaitFor(holds, kBoundMs)) return false;
    QTest::qWait(kAnswerMs);
    return holds();
  }

  std::optional<QRect> FrameOf(xcb_window_t w) {
    const auto place = x->place(w);
    if (!place || !place->viewable) return std::nullopt;
    return place->frame();
  }

  std::string Where(xcb_window_t w) {
    const auto place = x->place(w);
    return place ? XObserver::Describe(*place) + (place->viewable ? "" : ", not on the screen") : "gone";
  }

  // Both frames where they were, in the normal state, and still so once the
  // program has answered the window manager's last words.  Counts a miss
  // for each window that is not.
  void JudgeBack(const QRect (&before)[2], const char* after) {
    const auto back = [&](int i) {
      const auto frame = FrameOf(windows[i]);
      return frame && *frame == before[i] && x->wmState(windows[i]) == kNormal && !x->maximised(windows[i]);
    };
    (void)Still([&] { return back(0) && back(1); });
    for (int i = 0; i < 2; ++i) {
      if (back(i)) continue;
      ++misses[i];
      ADD_FAILURE() << (i == 0 ? "the program's window" : "the plain X client") << " after " << after << ": "
                    << Where(windows[i]) << ", was " << Describe(before[i]);
    }
  }

  // Minimised and restored as a task bar does it, then maximised and
  // restored as wmctrl does it, both windows alike, rounds times.
  void PutThroughTheStates() {
    QRect before[2];
    for (int i = 0; i < 2; ++i) {
      const auto frame = FrameOf(windows[i]);
      ASSERT_TRUE(frame);
      before[i] = *frame;
    }
    const int rounds = testing::CountFromEnvironment("QVT_DESKTOP_ROUNDS", 2);
    for (int round = 0; round < rounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round + 1));
      for (const xcb_window_t w : windows) x->minimise(w);
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return x->wmState(windows[0]) == kIconic && x->wmState(windows[1]) == kIconic && !FrameOf(windows[0]) && !FrameOf(windows[1]); },
          kBoundMs))
          << "not minimised: " << Where(windows[0]) << "; " << Where(windows[1]);
      // A user's hand takes a moment to reach the task bar again.
      QTest::qWait(kHandMs);
      for (const xcb_window_t w : windows) x->activate(w);
      JudgeBack(before, "minimise and restore");

      for (const xcb_window_t w : windows) x->maximise(w, true);
      ASSERT_TRUE(QTest::qWaitFor(
          [&] {
            for (int i = 0; i < 2; ++i) {
              const auto frame = FrameOf(windows[i]);
              if (!x->maximised(windows[i]) || !frame || *frame == before[i]) return false;
            }
            return true;
          },
          kBoundMs))
          << "not maximised: " << Where(windows[0]) << "; " << Where(windows[1]);
      QTest::qWait(kHandMs);
      for (const xcb_window_t w : windows) x->maximise(w, false);
      JudgeBack(before, "maximise and restore");
      ++done;
    }
  }

  // The user drags each window by its title bar to another place wholly on
  // the work area.
  void DragBy(int i, int dx, int dy) {
    const auto place = x->place(windows[i]);
    ASSERT_TRUE(place);
    const QRect frame = place->frame();
    const QPoint grip(frame.x() + frame.width() / 3, frame.y() + place->top / 2);
    ASSERT_TRUE(testing::DragWithTheMouse(grip.x(), grip.y(), grip.x() + dx, grip.y() + dy));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const auto now = FrameOf(windows[i]);
          return now && now->x() >= frame.x() + dx / 2 && now->y() >= frame.y() + dy / 2;
        },
        kBoundMs))
        << "the drag did not move the window: " << Where(windows[i]);
    QTest::qWait(kAnswerMs);
  }

  void Report(const char* place) {
    std::cout << GetParam() << ", " << place << ": the program's window missed " << misses[0]
              << " times, the plain X client " << misses[1] << " times, in " << done << " rounds\n";
  }

  // Time for the program to answer the window manager, on a busy machine.
  static constexpr int kAnswerMs = 1500;
  static constexpr int kHandMs = 500;

  testing::TempDir home;
  std::unique_ptr<XObserver> x;
  std::unique_ptr<testing::PlainClient> plain;
  std::unique_ptr<testing::OnOneCore> program;
  xcb_window_t windows[2] = {};
  int misses[2] = {};
  int done = 0;
};

TEST_P(StatesBesideAPlainClient, TheProgramsPlaceIsKept) {
  PutThroughTheStates();
  Report("the program's place");
}

TEST_P(StatesBesideAPlainClient, ThePlaceTheUserDraggedToIsKept) {
  if (const std::string why = testing::WhyNoMouse(); !why.empty()) GTEST_SKIP() << why;
  DragBy(0, 100, 50);
  if (HasFatalFailure()) return;
  DragBy(1, 40, 300);
  if (HasFatalFailure()) return;
  const auto program = FrameOf(windows[0]);
  ASSERT_TRUE(program);
  ASSERT_TRUE(x->workArea().contains(*program)) << Where(windows[0]);
  PutThroughTheStates();
  Report("a place the user dragged to");
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, StatesBesideAPlainClient, ::testing::Values("openbox", "fluxbox", "icewm"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace qvt
