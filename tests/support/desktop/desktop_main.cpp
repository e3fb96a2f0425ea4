// main() for the desktop tests: a QApplication on a desktop of the tests'
// own (Xvfb with a window manager), started by the first test that asks for
// it and ended after the last test.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "support/desktop/desktop.h"
#include "support/desktop/desktop_session.h"

namespace qvt::testing {

namespace {

int g_argc = 0;
char** g_argv = nullptr;

struct Desktop {
  std::unique_ptr<DesktopSession> session;
  std::unique_ptr<QApplication> app;
  int width = 0, height = 0;
  std::string manager;
};

Desktop& TheDesktop() {
  static Desktop desktop;
  return desktop;
}

// The application leaves its X server before the server ends.
class DesktopEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    Desktop& d = TheDesktop();
    d.app.reset();
    d.session.reset();
  }
};

// True once a window manager has said on the root window that it manages the
// screen.
bool WindowManagerRunning() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return false;
  static const char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kCheck - 1, kCheck), nullptr);
  if (!atom) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_get_property_reply_t* property =
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
  const bool running = property && xcb_get_property_value_length(property) == 4;
  std::free(property);
  std::free(atom);
  return running;
}

}  // namespace

std::string UseDesktop(int width, int height, const std::string& manager) {
  Desktop& d = TheDesktop();
  if (d.app) {
    if (d.width == width && d.height == height && d.manager == manager) return {};
    return "needs a screen of " + std::to_string(width) + "x" + std::to_string(height) + " under " + manager +
           ", and this run's is another: run this test alone (as ctest does)";
  }
  if (!d.session) d.session = std::make_unique<DesktopSession>(width, height, manager);
  if (!d.session->why().empty()) return d.session->why();
  qputenv("DISPLAY", d.session->display().c_str());
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("XDG_RUNTIME_DIR", d.session->runtimeDir().string().c_str());
  d.app = std::make_unique<QApplication>(g_argc, g_argv);
  d.width = width;
  d.height = height;
  d.manager = manager;
  if (manager == DesktopSession::kNoManager) return {};
  // The window manager manages the screen once it says so and frames a
  // window shown after that.
  bool framed = false;
  if (QTest::qWaitFor(WindowManagerRunning, 60000)) {
    QWidget probe;
    probe.resize(200, 100);
    probe.show();
    framed = QTest::qWaitFor([&] { return probe.frameGeometry() != probe.geometry(); }, 60000);
  }
  if (!framed) {
    const std::string log = d.session->managerLog();
    d.app.reset();
    d.session.reset();
    return manager + " put no frame around a window within a minute (" + log + "): this desktop test is skipped";
  }
  return {};
}

void PauseWindowManager() {
  if (Desktop& d = TheDesktop(); d.session) d.session->pauseWindowManager();
}

void ResumeWindowManager() {
  if (Desktop& d = TheDesktop(); d.session) d.session->resumeWindowManager();
}

std::string Display() {
  Desktop& d = TheDesktop();
  return d.session ? d.session->display() : std::string();
}

void EndWindowManager() {
  if (Desktop& d = TheDesktop(); d.session) d.session->endWindowManager();
}

bool StartWindowManager(const std::string& manager, bool replace) {
  Desktop& d = TheDesktop();
  return d.session && d.session->startWindowManager(manager, replace);
}

std::string WhyNoMouse() {
  if (DesktopSession::OnPath("xdotool")) return {};
  return "needs xdotool (scripts/setup.sh installs it): skipped";
}

int CountFromEnvironment(const char* name, int otherwise) {
  const char* text = std::getenv(name);
  const int n = text ? std::atoi(text) : otherwise;
  return n > 0 ? n : otherwise;
}

bool DragWithTheMouse(int fromX, int fromY, int toX, int toY) {
  // Pressed, moved a little and then all the way in steps, as a hand does,
  // so that every window manager takes it for a drag.
  std::string command = "xdotool mousemove --sync " + std::to_string(fromX) + " " + std::to_string(fromY) +
                        " mousedown 1 sleep 0.1";
  for (int step = 1; step <= 5; ++step)
    command += " mousemove --sync " + std::to_string(fromX + (toX - fromX) * step / 5) + " " +
               std::to_string(fromY + (toY - fromY) * step / 5) + " sleep 0.05";
  command += " mouseup 1";
  return std::system(command.c_str()) == 0;
}

}  // namespace qvt::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qvt::testing::g_argc = argc;
  qvt::testing::g_argv = argv;
  ::testing::AddGlobalTestEnvironment(new qvt::testing::DesktopEnvironment);
  return RUN_ALL_TESTS();
}
