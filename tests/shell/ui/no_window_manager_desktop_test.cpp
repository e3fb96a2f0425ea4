// The main window on a bare X server, with no window manager to hand out the
// keyboard: a key typed right after the window shows reaches it (Alt+F opens
// the File menu), a box opened from the keyboard has the keyboard while it
// is in front, and the main window has it again once the box has closed, as
// the X server says (its input focus, and the menu on the screen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <string>

#include "model/settings.h"
#include "platform/app_paths.h"
#include "platform/ui/qt_dialogs.h"
#include "shell/ui/qvt_main.h"
#include "support/desktop/desktop.h"
#include "support/desktop/small_screen.h"
#include "support/desktop/x_observer.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

using testing::kBoundMs;
using testing::XObserver;

bool Type(const std::string& keys) { return std::system(("xdotool key " + keys).c_str()) == 0; }

// A user at a box the program opens: Escape typed once the box has the
// keyboard closes it (or the test does, when the box never gets it).
class BoxUser {
 public:
  explicit BoxUser(XObserver& x) : bound_(kBoundMs) {
    QObject::connect(&timer_, &QTimer::timeout, [this, &x] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible() || box_ != XCB_NONE) return;
      if (x.inputFocus() == static_cast<xcb_window_t>(modal->winId())) {
        box_ = static_cast<xcb_window_t>(modal->winId());
        boxHadTheKeyboard = true;
        Type("Escape");
      } else if (bound_.hasExpired()) {
        box_ = static_cast<xcb_window_t>(modal->winId());
        modal->close();
      }
    });
    timer_.start(50);
  }
  // A box came, and it has closed.
  bool done() const { return box_ != XCB_NONE && !QApplication::activeModalWidget(); }
  bool boxHadTheKeyboard = false;

 private:
  QTimer timer_;
  QDeadlineTimer bound_;
  xcb_window_t box_ = XCB_NONE;
};

TEST(NoWindowManager, KeysReachTheMainWindowAndEveryBox) {
  QVT_USE_DESKTOP_WITH(testing::kScreenWidth, testing::kScreenHeight, "none");
  if (const std::string why = testing::WhyNoMouse(); !why.empty()) GTEST_SKIP() << why;
  testing::TempDir dir;
  AppPaths::setProgramFolder(dir.path());
  Settings s;
  testing::TestDialogs dialogs;
  QVTMain main(s, dialogs);
  main.MDIForm_Load();
  XObserver x(testing::Display());
  ASSERT_TRUE(x.connected());
  ASSERT_EQ(x.windowManagerCheck(), static_cast<xcb_window_t>(XCB_NONE));

  main.show();
  const auto id = static_cast<xcb_window_t>(main.winId());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto place = x.place(id);
        return place && place->viewable && main.windowHandle()->isExposed();
      },
      kBoundMs));
  // Typed as soon as the window is there.
  ASSERT_TRUE(Type("alt+f"));
  auto* file = main.findChild<QMenu*>(QStringLiteral("mnuFile"));
  ASSERT_NE(file, nullptr);
  const auto onScreen = [&](QWidget* w) {
    if (!w->isVisible()) return false;
    const auto place = x.place(static_cast<xcb_window_t>(w->winId()));
    return place && place->viewable;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(file); }, kBoundMs))
      << "Alt+F did not open the File menu; the keyboard is with window " << x.inputFocus() << ", the main window is "
      << id;
  EXPECT_EQ(x.inputFocus(), id);
  ASSERT_TRUE(Type("Escape"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !file->isVisible(); }, kBoundMs));

  // Help > About from the keyboard.
  BoxUser user(x);
  ASSERT_TRUE(Type("alt+h"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.findChild<QMenu*>(QStringLiteral("mnuHelp"))->isVisible(); }, kBoundMs));
  ASSERT_TRUE(Type("a"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return user.done(); }, 2 * kBoundMs));
  EXPECT_TRUE(user.boxHadTheKeyboard) << "the box never had the keyboard";
  EXPECT_TRUE(QTest::qWaitFor([&] { return x.inputFocus() == id; }, kBoundMs))
      << "the keyboard is with window " << x.inputFocus() << " after the box, the main window is " << id;
  // And keys reach it again.
  ASSERT_TRUE(Type("alt+f"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(file); }, kBoundMs));
  Type("Escape");
}


// File > Open (Ctrl+O) shows the file dialog, which has the keyboard; once
// it has closed, the main window has the keyboard again: Alt+F opens the
// File menu.
TEST(NoWindowManager, AKeyAfterFileOpenReachesTheMainWindow) {
  QVT_USE_DESKTOP_WITH(testing::kScreenWidth, testing::kScreenHeight, "none");
  if (const std::string why = testing::WhyNoMouse(); !why.empty()) GTEST_SKIP() << why;
  testing::TempDir dir;
  AppPaths::setProgramFolder(dir.path());
  Settings s;
  QtDialogs dialogs;
  QVTMain main(s, dialogs);
  dialogs.setParentWindow(&main);
  main.MDIForm_Load();
  XObserver x(testing::Display());
  ASSERT_TRUE(x.connected());
  main.show();
  const auto id = static_cast<xcb_window_t>(main.winId());
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.windowHandle()->isExposed() && x.inputFocus() == id; }, kBoundMs));

  BoxUser user(x);
  ASSERT_TRUE(Type("ctrl+o"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return user.done(); }, 2 * kBoundMs));
  EXPECT_TRUE(user.boxHadTheKeyboard) << "the file dialog never had the keyboard";
  EXPECT_TRUE(QTest::qWaitFor([&] { return x.inputFocus() == id; }, kBoundMs))
      << "the keyboard is with window " << x.inputFocus() << " after the file dialog, the main window is " << id;
  ASSERT_TRUE(Type("alt+f"));
  auto* file = main.findChild<QMenu*>(QStringLiteral("mnuFile"));
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, kBoundMs)) << "Alt+F did not open the File menu";
  Type("Escape");
}

}  // namespace
}  // namespace qvt
