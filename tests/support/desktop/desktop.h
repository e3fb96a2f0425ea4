// Desktop tests run the program's windows on a real X server with a window
// manager, as a user sees them: frames, activation and the keyboard focus are
// the window system's, not a stand-in's.  A test (or its fixture's SetUp)
// starts with QVT_USE_DESKTOP(width, height), which runs openbox, or with
// QVT_USE_DESKTOP_WITH(width, height, "fluxbox") for another window manager
// ("none" for a bare X server);
// the first one starts the desktop with a screen of that size.  Where Xvfb or
// the window manager is missing, the test is skipped with a message.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace qvt::testing {

// Empty when the application runs on a desktop with a screen of this size
// under this window manager, else why it cannot.
std::string UseDesktop(int width, int height, const std::string& manager = "openbox");

// Stops the desktop's window manager, as a machine too busy to run it does,
// and lets it go on: what the windows asked of it meanwhile waits.
void PauseWindowManager();
void ResumeWindowManager();

// The desktop's X display (":3"), empty before it runs.
std::string Display();
// Ends the desktop's window manager; starts another one, which with replace
// takes the screen over from the one running.  False when it cannot start.
void EndWindowManager();
bool StartWindowManager(const std::string& manager, bool replace);

// Empty when the tests can act as the user's mouse, else why they cannot
// (xdotool, which scripts/setup.sh installs, is missing).
std::string WhyNoMouse();
// Drags with the mouse's left button from one point of the screen to
// another, as a user moves a window by its title bar; false when the mouse
// could not be moved.
bool DragWithTheMouse(int fromX, int fromY, int toX, int toY);

// A count a desktop test takes from the environment (rounds to run again, by
// hand), else the given one.
int CountFromEnvironment(const char* name, int otherwise);

}  // namespace qvt::testing

#define QVT_USE_DESKTOP_WITH(width, height, manager)                                                \
  if (const std::string why_no_desktop = ::qvt::testing::UseDesktop((width), (height), (manager)); \
      !why_no_desktop.empty())                                                                      \
  GTEST_SKIP() << why_no_desktop

#define QVT_USE_DESKTOP(width, height) QVT_USE_DESKTOP_WITH(width, height, "openbox")
