// main() for the desktop tests: a QApplication on a desktop of the tests'
// own (Xvfb with openbox), started by the first test that asks for it and
// ended after the last test.
#include <gtest/gtest.h>

#include <QApplication>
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

}  // namespace

std::string UseDesktop(int width, int height) {
  Desktop& d = TheDesktop();
  if (d.app) {
    if (d.width == width && d.height == height) return {};
    return "needs a screen of " + std::to_string(width) + "x" + std::to_string(height) +
           ", and this run's is another: run this test alone (as ctest does)";
  }
  if (!d.session) d.session = std::make_unique<DesktopSession>(width, height);
  if (!d.session->why().empty()) return d.session->why();
  qputenv("DISPLAY", d.session->display().c_str());
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("XDG_RUNTIME_DIR", d.session->runtimeDir().string().c_str());
  d.app = std::make_unique<QApplication>(g_argc, g_argv);
  d.width = width;
  d.height = height;
  return {};
}

}  // namespace qvt::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qvt::testing::g_argc = argc;
  qvt::testing::g_argv = argv;
  ::testing::AddGlobalTestEnvironment(new qvt::testing::DesktopEnvironment);
  return RUN_ALL_TESTS();
}
