// The main window's frame under several window managers on a small laptop
// screen (1046x650).  The frame goes on the screen however late the window
// manager puts it around the window (several starts at once on a machine too
// busy to run the window manager), once the window manager has settled it;
// a window the program placed comes back from maximised wholly on the
// screen, also when the screen's free area has shrunk meanwhile; and a window
// the user has moved stays where the user put it through minimise and
// restore and through maximise and back.  When another window manager takes
// the screen over, the frame is fitted to the new one's frame and work area,
// as the X server has them.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "model/settings.h"
#include "platform/app_paths.h"
#include "shell/ui/dialog_placement.h"
#include "shell/ui/qvt_main.h"
#include "support/desktop/bottom_panel.h"
#include "support/desktop/desktop.h"
#include "support/desktop/desktop_session.h"
#include "support/desktop/small_screen.h"
#include "support/desktop/x_observer.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

using testing::Describe;
using testing::DesktopSession;
using testing::kBoundMs;
using testing::kScreenHeight;
using testing::kScreenWidth;
using testing::SavedOnALargeScreen;

// One start of the program: its own model and main window.
struct Start {
  Settings s;
  testing::TestDialogs dialogs;
  std::unique_ptr<QVTMain> main;
};

class FrameUnderAWindowManager : public ::testing::Test {
 protected:
  // Empty when the desktop runs under this window manager, else why not.
  std::string Use(const std::string& manager) {
    std::string why = testing::UseDesktop(kScreenWidth, kScreenHeight, manager);
    if (why.empty()) AppPaths::setProgramFolder(dir.path());
    return why;
  }
  void TearDown() override {
    testing::ResumeWindowManager();  // never left paused by a failed check
    starts.clear();
  }

  // Makes count main windows over qvt.ini (none when ini is empty), not yet
  // shown.
  void Load(const std::string& ini, int count) {
    starts.clear();
    std::filesystem::remove(dir / "qvt.ini");
    if (!ini.empty()) testing::WriteBytes(dir / "qvt.ini", ini);
    for (int i = 0; i < count; ++i) {
      auto start = std::make_unique<Start>();
      start->main = std::make_unique<QVTMain>(start->s, start->dialogs);
      start->main->MDIForm_Load();
      starts.push_back(std::move(start));
    }
  }

  static QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  static bool Framed(const QWidget& w) { return w.frameGeometry() != w.geometry(); }

  // The window manager has put its frame around the window, the program has
  // done with it, and the whole frame lies on the screen's free area.
  static ::testing::AssertionResult FramedOnTheScreen(const QWidget& w) {
    const auto done = [&] { return Framed(w) && !SettlingFrame(&w) && Area().contains(w.frameGeometry()); };
    if (QTest::qWaitFor(done, kBoundMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the frame is " << Describe(w.frameGeometry()) << " around "
                                         << Describe(w.geometry()) << " on a free area of " << Describe(Area());
  }

  // Waits until the window manager has framed the window and the program is
  // done with its place; false when that does not come.
  static bool Settled(const QWidget& w) {
    return QTest::qWaitFor([&] { return Framed(w) && !SettlingFrame(&w); }, kBoundMs);
  }

  // Starts at once while the window manager cannot run, for longer than the
  // program waits for it; then it frames them all.
  void StartWhileTheWindowManagerIsBusy(const std::string& ini) {
    Load(ini, 4);
    testing::PauseWindowManager();
    for (auto& start : starts) start->main->show();
    const bool givenUp = QTest::qWaitFor(
        [&] {
          for (auto& start : starts)
            if (SettlingFrame(start->main.get())) return false;
          return true;
        },
        kBoundMs);
    for (auto& start : starts) EXPECT_FALSE(Framed(*start->main)) << "framed with the window manager stopped";
    testing::ResumeWindowManager();
    ASSERT_TRUE(givenUp);
    for (std::size_t i = 0; i < starts.size(); ++i) {
      SCOPED_TRACE("window " + std::to_string(i + 1));
      EXPECT_TRUE(FramedOnTheScreen(*starts[i]->main));
    }
  }

  void FramesPlacedLate(const std::string& manager) {
    if (const std::string why = Use(manager); !why.empty()) GTEST_SKIP() << why;
    {
      SCOPED_TRACE("the first start");
      StartWhileTheWindowManagerIsBusy("");
    }
    {
      SCOPED_TRACE("a place saved on a larger screen");
      StartWhileTheWindowManagerIsBusy(SavedOnALargeScreen(0));
    }
  }

  // One window at a place saved on this screen, smaller than it, framed
  // there.
  void ShowAtASmallSavedPlace() {
    Load("[Main]\r\nWindow Width=9000\r\nWindow Height=6000\r\nWindow Top=1500\r\nWindow Left=1500\r\n", 1);
    starts[0]->main->show();
    ASSERT_TRUE(FramedOnTheScreen(*starts[0]->main));
  }

  // The user drags the window by its title bar partly off the screen; then
  // minimises and restores it, and maximises it and goes back: it stays
  // where the user put it.
  void UsersPlaceKept(const std::string& manager) {
    if (const std::string why = Use(manager); !why.empty()) GTEST_SKIP() << why;
    if (const std::string why = testing::WhyNoMouse(); !why.empty()) GTEST_SKIP() << why;
    ShowAtASmallSavedPlace();
    if (HasFatalFailure()) return;
    QVTMain& w = *starts[0]->main;
    const QRect placed = w.frameGeometry();
    const int titleY = placed.y() + (w.geometry().y() - placed.y()) / 2;
    const QPoint by(650, 250);  // the right and the bottom edge well off the screen
    const QPoint grip(placed.x() + placed.width() / 3, titleY);
    ASSERT_TRUE(testing::DragWithTheMouse(grip.x(), grip.y(), grip.x() + by.x(), grip.y() + by.y()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().x() > placed.x() + by.x() / 2; }, kBoundMs))
        << "the drag did not move the window: " << Describe(w.frameGeometry());
    ASSERT_TRUE(Settled(w));

    w.showMinimized();
    // Qt counts the window minimised as soon as it asks: the window manager
    // has done it once it has taken the window off the screen.  It ended the
    // drag before that, and said where the drag ended before it took the
    // window away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isMinimized() && !w.windowHandle()->isExposed(); }, kBoundMs))
        << "the window manager did not minimise the window";
    const QRect dragged = w.frameGeometry();
    ASSERT_FALSE(Area().contains(dragged)) << Describe(dragged);
    w.showNormal();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !w.isMinimized() && w.isVisible() && w.windowHandle()->isExposed(); }, kBoundMs));
    ASSERT_TRUE(Settled(w));
    EXPECT_EQ(w.frameGeometry().topLeft(), dragged.topLeft())
        << "after minimise and restore: " << Describe(w.frameGeometry());

    w.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isMaximized() && w.frameGeometry() != dragged; }, kBoundMs));
    const QRect maximised = w.frameGeometry();
    w.showNormal();
    // The window manager tells the new size and the new place one after the
    // other, and on a busy machine the window may stand between them for a
    // while at a place of no one's choosing: so the window is first awaited
    // back where the user left it, and must still be there once the program
    // is done with it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isMaximized() && w.frameGeometry() == dragged; }, kBoundMs))
        << "after leaving the maximised state: " << Describe(w.frameGeometry()) << ", maximised "
        << Describe(maximised);
    ASSERT_TRUE(Settled(w));
    EXPECT_EQ(w.frameGeometry().topLeft(), dragged.topLeft())
        << "once the program is done with it: " << Describe(w.frameGeometry());
  }

  // Opened maximised from a place saved on a larger screen, which the window
  // manager keeps as the window's own: back from maximised, the frame lies
  // wholly on the screen.
  void ProgramsPlaceRefittedAfterMaximised(const std::string& manager) {
    if (const std::string why = Use(manager); !why.empty()) GTEST_SKIP() << why;
    Load(SavedOnALargeScreen(2), 1);
    QVTMain& w = *starts[0]->main;
    w.show();
    // Left maximised once the program is done with its first place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isMaximized() && Framed(w) && !SettlingFrame(&w); }, kBoundMs));
    const QRect maximised = w.geometry();
    w.showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isMaximized() && w.geometry() != maximised; }, kBoundMs));
    EXPECT_TRUE(FramedOnTheScreen(w));
  }

  // Placed by the program at the bottom of the screen, maximised, and while
  // maximised a panel takes the bottom of the screen: back from maximised at
  // its own place, which now reaches under the panel, the window is fitted
  // on the screen's free area again.
  //
  // With sidesFirst, the window manager is slow to take the return in and
  // tells the frame's new sides before it moves the window back (as openbox
  // may on a busy machine): the program, which then sees the maximised
  // place with the normal frame around it, asks for no place until the
  // window manager has let the window go.
  void ProgramsPlaceRefittedAfterMaximisedOnALesserArea(const std::string& manager, bool sidesFirst = false) {
    if (const std::string why = Use(manager); !why.empty()) GTEST_SKIP() << why;
    Load("[Main]\r\nWindow Width=9000\r\nWindow Height=4500\r\nWindow Top=6000\r\nWindow Left=3000\r\n", 1);
    QVTMain& w = *starts[0]->main;
    w.show();
    ASSERT_TRUE(FramedOnTheScreen(w));
    const QRect normal = w.frameGeometry();
    ASSERT_EQ(normal.bottom(), Area().bottom()) << Describe(normal);
    testing::XObserver xo(testing::Display());
    const auto id = static_cast<xcb_window_t>(w.internalWinId());
    const auto normalSides = xo.place(id);
    ASSERT_TRUE(normalSides);
    w.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isMaximized() && w.frameGeometry() != normal && !SettlingFrame(&w); },
                                kBoundMs));
    testing::BottomPanel panel(100);
    const int panelTop = QGuiApplication::primaryScreen()->geometry().height() - 100;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Area().bottom() < panelTop; }, kBoundMs))
        << "the panel took no room: " << Describe(Area());
    // The window manager fits the maximised window to the lesser area in its
    // own time: the return from maximised is asked once it has, so that the
    // two do not cross.
    (void)QTest::qWaitFor(
        [&] { return w.isMaximized() && w.frameGeometry().bottom() <= Area().bottom() && !SettlingFrame(&w); },
        kBoundMs);
    const QRect maximised = w.frameGeometry();
    const auto before = xo.place(id);
    if (sidesFirst) {
      testing::PauseWindowManager();
      w.showNormal();
      xo.setFrameSides(id, *normalSides);
      QTest::qWait(1000);
      testing::ResumeWindowManager();
    } else {
      w.showNormal();
    }
    const bool back = QTest::qWaitFor([&] { return !w.isMaximized() && w.frameGeometry() != maximised; }, kBoundMs);
    const auto after = xo.place(id);
    // (Asked for a place while the window manager still held it maximised,
    // the window came back as large as it was maximised.)
    ASSERT_TRUE(back) << "back from maximised at " << Describe(w.frameGeometry()) << ", maximised at "
                      << Describe(maximised) << ", first at " << Describe(normal) << "; as X has it, maximised "
                      << (before ? testing::XObserver::Describe(*before) : "?") << ", now "
                      << (after ? testing::XObserver::Describe(*after) : "?");
    EXPECT_TRUE(FramedOnTheScreen(w));
  }

  // At the first start, where the program puts the window, the window
  // manager is replaced by icewm (which takes the screen over, or which is
  // started once the first one has ended): the frame, as the X server has
  // it, is fitted to icewm's frame and to the work area its task bar
  // leaves.
  void FittedForTheNextWindowManager(const std::string& first, bool replace) {
    if (const std::string why = Use(first); !why.empty()) GTEST_SKIP() << why;
    if (!DesktopSession::OnPath("icewm")) GTEST_SKIP() << "needs icewm (scripts/setup.sh installs it): skipped";
    Load("", 1);
    QVTMain& w = *starts[0]->main;
    w.show();
    ASSERT_TRUE(FramedOnTheScreen(w));
    testing::XObserver x(testing::Display());
    ASSERT_TRUE(x.connected());
    const xcb_window_t before = x.windowManagerCheck();
    const auto id = static_cast<xcb_window_t>(w.internalWinId());
    if (!replace) testing::EndWindowManager();
    ASSERT_TRUE(testing::StartWindowManager("icewm", replace));
    // icewm manages the screen, has framed the window and has its task bar.
    const auto underIcewm = [&] {
      const xcb_window_t check = x.windowManagerCheck();
      const auto place = x.place(id);
      return check != XCB_NONE && check != before && place && place->viewable && place->top > 0 &&
             x.workArea().height() < kScreenHeight;
    };
    ASSERT_TRUE(QTest::qWaitFor(underIcewm, kBoundMs)) << "icewm did not take the screen over";
    const auto fitted = [&] {
      const auto place = x.place(id);
      return !SettlingFrame(&w) && place && x.workArea().contains(place->frame());
    };
    const bool done = QTest::qWaitFor(fitted, kBoundMs);
    const auto place = x.place(id);
    ASSERT_TRUE(place);
    const QRect area = x.workArea();
    EXPECT_TRUE(done) << testing::XObserver::Describe(*place) << " on a work area of " << Describe(area);
    // And it stays there.
    QTest::qWait(1000);
    const auto later = x.place(id);
    ASSERT_TRUE(later);
    EXPECT_TRUE(x.workArea().contains(later->frame())) << testing::XObserver::Describe(*later);
  }

  // One window under the window manager at a small saved place, framed:
  // where it is and where the user's hand grips its title bar, as the X
  // server has them.  Skipped without the desktop or the mouse.
  struct Hand {
    std::unique_ptr<testing::XObserver> x;
    xcb_window_t id = XCB_NONE;
    std::optional<testing::XObserver::Place> placed;
    QPoint grip;
  };
  void ShowForTheHand(const std::string& manager, Hand& hand) {
    if (const std::string why = Use(manager); !why.empty()) GTEST_SKIP() << why;
    if (const std::string why = testing::WhyNoMouse(); !why.empty()) GTEST_SKIP() << why;
    ShowAtASmallSavedPlace();
    if (HasFatalFailure()) return;
    hand.x = std::make_unique<testing::XObserver>(testing::Display());
    ASSERT_TRUE(hand.x->connected());
    hand.id = static_cast<xcb_window_t>(starts[0]->main->internalWinId());
    hand.placed = hand.x->place(hand.id);
    ASSERT_TRUE(hand.placed);
    const QRect frame = hand.placed->frame();
    hand.grip = QPoint(frame.x() + frame.width() / 3, frame.y() + hand.placed->top / 2);
  }

  // The user drags the window partly off the bottom right corner of the
  // screen; then the window manager ends and none follows it.  The window,
  // which stands where the window manager left it, with no frame (whatever
  // the window manager left written on it), is put wholly on the bare
  // screen (not on the work area the window manager kept), in the corner,
  // as large as it was.  As the X server has it.
  void LeftOnTheBareScreen(const std::string& manager) {
    Hand hand;
    ShowForTheHand(manager, hand);
    if (HasFatalFailure() || IsSkipped()) return;
    QVTMain& w = *starts[0]->main;
    testing::XObserver& x = *hand.x;
    const xcb_window_t id = hand.id;
    const auto& placed = hand.placed;
    const QPoint grip = hand.grip;
    ASSERT_TRUE(testing::DragWithTheMouse(grip.x(), grip.y(), grip.x() + 650, grip.y() + 250));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const auto now = x.place(id);
          return now && now->frame().right() >= kScreenWidth && now->frame().bottom() >= kScreenHeight;
        },
        kBoundMs))
        << "the drag did not move the window partly off the screen";
    ASSERT_TRUE(Settled(w));
    testing::EndWindowManager();
    const QRect screen(0, 0, kScreenWidth, kScreenHeight);
    const auto onTheBareScreen = [&] {
      const auto now = x.place(id);
      return x.windowManagerCheck() == XCB_NONE || !x.place(x.windowManagerCheck())
                 ? now && now->viewable && !SettlingFrame(&w) && screen.contains(now->client)
                 : false;
    };
    const bool done = QTest::qWaitFor(onTheBareScreen, kBoundMs);
    QTest::qWait(1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !SettlingFrame(&w); }, kBoundMs));
    const auto now = x.place(id);
    ASSERT_TRUE(now);
    EXPECT_TRUE(done && onTheBareScreen()) << Describe(now->client);
    EXPECT_EQ(now->client.bottomRight(), screen.bottomRight()) << Describe(now->client);
    EXPECT_EQ(now->client.size(), placed->client.size()) << Describe(now->client);
  }

  // The user holds the window by its title bar, partly off the bottom of the
  // screen, and a panel takes the bottom of the screen meanwhile: the window
  // stays under the user's hand for as long as it is held, and goes on the
  // lesser work area once let go.  As the X server has it.
  void HeldByTheUserWhileTheWorkAreaShrinks(const std::string& manager) {
    Hand hand;
    ShowForTheHand(manager, hand);
    if (HasFatalFailure() || IsSkipped()) return;
    QVTMain& w = *starts[0]->main;
    testing::XObserver& x = *hand.x;
    const xcb_window_t id = hand.id;
    const auto& placed = hand.placed;
    const QPoint grip = hand.grip;
    const std::string to = std::to_string(grip.x()) + " " + std::to_string(grip.y() + 300);
    ASSERT_EQ(std::system(("xdotool mousemove --sync " + std::to_string(grip.x()) + " " + std::to_string(grip.y()) +
                           " mousedown 1 sleep 0.1 mousemove --sync " + std::to_string(grip.x()) + " " +
                           std::to_string(grip.y() + 150) + " sleep 0.05 mousemove --sync " + to)
                              .c_str()),
              0);
    const auto held = [&] {
      const auto now = x.place(id);
      return now && now->frame().y() >= placed->frame().y() + 250;
    };
    const bool moved = QTest::qWaitFor(held, kBoundMs);
    const auto heldAt = x.place(id);
    testing::BottomPanel panel(100);
    const bool shrunk = QTest::qWaitFor([&] { return x.workArea().height() == kScreenHeight - 100; }, kBoundMs);
    QTest::qWait(1500);
    const auto stillHeld = x.place(id);
    (void)std::system("xdotool mouseup 1");
    ASSERT_TRUE(moved && heldAt) << "the drag did not move the window";
    ASSERT_TRUE(shrunk) << "the panel took no room: " << Describe(x.workArea());
    ASSERT_TRUE(stillHeld);
    EXPECT_EQ(stillHeld->client, heldAt->client) << "moved while the user held it";
    const bool fitted = QTest::qWaitFor(
        [&] {
          const auto now = x.place(id);
          return now && !SettlingFrame(&w) && x.workArea().contains(now->frame());
        },
        kBoundMs);
    EXPECT_TRUE(fitted) << testing::XObserver::Describe(*x.place(id)) << " on a work area of "
                        << Describe(x.workArea());
  }

  // The user moves the window (by a tool that asks the window manager as the
  // window itself would) partly off the screen: it stays where the user put
  // it.  Moved where no part of it lies on the screen any more, it gets a
  // place on the work area again.  As the X server has them.
  void UsersPlaceOffEveryScreenFittedAgain(const std::string& manager) {
    if (const std::string why = Use(manager); !why.empty()) GTEST_SKIP() << why;
    if (const std::string why = testing::WhyNoMouse(); !why.empty()) GTEST_SKIP() << why;
    ShowAtASmallSavedPlace();
    if (HasFatalFailure()) return;
    QVTMain& w = *starts[0]->main;
    testing::XObserver x(testing::Display());
    ASSERT_TRUE(x.connected());
    const auto id = static_cast<xcb_window_t>(w.internalWinId());
    const auto moveTo = [&](int left, int top) {
      return std::system(("xdotool windowmove " + std::to_string(id) + " " + std::to_string(left) + " " +
                          std::to_string(top))
                             .c_str()) == 0;
    };
    ASSERT_TRUE(moveTo(700, 300));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const auto place = x.place(id);
          return place && place->frame().x() >= 650;
        },
        kBoundMs))
        << "the window did not move";
    ASSERT_TRUE(Settled(w));
    QTest::qWait(500);
    const auto partly = x.place(id);
    ASSERT_TRUE(partly);
    EXPECT_GE(partly->frame().x(), 650) << testing::XObserver::Describe(*partly);
    EXPECT_FALSE(x.workArea().contains(partly->frame())) << testing::XObserver::Describe(*partly);

    ASSERT_TRUE(moveTo(kScreenWidth + 300, 300));
    const bool back = QTest::qWaitFor(
        [&] {
          const auto place = x.place(id);
          return place && !SettlingFrame(&w) && x.workArea().contains(place->frame());
        },
        kBoundMs);
    const auto now = x.place(id);
    ASSERT_TRUE(now);
    EXPECT_TRUE(back) << testing::XObserver::Describe(*now) << " on a work area of " << Describe(x.workArea());
  }

  testing::TempDir dir;
  std::vector<std::unique_ptr<Start>> starts;
};

TEST_F(FrameUnderAWindowManager, OpenboxReplacedByIcewm) { FittedForTheNextWindowManager("openbox", true); }
TEST_F(FrameUnderAWindowManager, FluxboxEndedThenIcewm) { FittedForTheNextWindowManager("fluxbox", false); }

TEST_F(FrameUnderAWindowManager, OpenboxEndedWithNoneAfter) { LeftOnTheBareScreen("openbox"); }
TEST_F(FrameUnderAWindowManager, IcewmEndedWithNoneAfter) { LeftOnTheBareScreen("icewm"); }

TEST_F(FrameUnderAWindowManager, FluxboxFramesPlacedLateLieOnTheScreen) { FramesPlacedLate("fluxbox"); }
TEST_F(FrameUnderAWindowManager, IcewmFramesPlacedLateLieOnTheScreen) { FramesPlacedLate("icewm"); }
TEST_F(FrameUnderAWindowManager, OpenboxFramesPlacedLateLieOnTheScreen) { FramesPlacedLate("openbox"); }

// openbox keeps a corner of the window on the screen itself, and icewm does
// not move it at the window's own asking: only fluxbox lets it go wholly off.
TEST_F(FrameUnderAWindowManager, FluxboxPlacesAWindowTheUserMovedOffTheScreen) {
  UsersPlaceOffEveryScreenFittedAgain("fluxbox");
}

TEST_F(FrameUnderAWindowManager, FluxboxKeepsTheUsersPlace) { UsersPlaceKept("fluxbox"); }
TEST_F(FrameUnderAWindowManager, IcewmKeepsTheUsersPlace) { UsersPlaceKept("icewm"); }
TEST_F(FrameUnderAWindowManager, OpenboxKeepsTheUsersPlace) { UsersPlaceKept("openbox"); }
TEST_F(FrameUnderAWindowManager, OpenboxLeavesAWindowTheUserHoldsUnderTheHand) {
  HeldByTheUserWhileTheWorkAreaShrinks("openbox");
}

TEST_F(FrameUnderAWindowManager, OpenboxRefitsTheProgramsPlaceAfterMaximisedOnALesserArea) {
  ProgramsPlaceRefittedAfterMaximisedOnALesserArea("openbox");
}
TEST_F(FrameUnderAWindowManager, OpenboxSlowToLetAMaximisedWindowGoIsAskedNothingMeanwhile) {
  ProgramsPlaceRefittedAfterMaximisedOnALesserArea("openbox", true);
}
TEST_F(FrameUnderAWindowManager, IcewmRefitsTheProgramsPlaceAfterMaximisedOnALesserArea) {
  ProgramsPlaceRefittedAfterMaximisedOnALesserArea("icewm");
}
TEST_F(FrameUnderAWindowManager, FluxboxRefitsTheProgramsPlaceAfterMaximised) {
  ProgramsPlaceRefittedAfterMaximised("fluxbox");
}
TEST_F(FrameUnderAWindowManager, IcewmRefitsTheProgramsPlaceAfterMaximised) {
  ProgramsPlaceRefittedAfterMaximised("icewm");
}

}  // namespace
}  // namespace qvt
