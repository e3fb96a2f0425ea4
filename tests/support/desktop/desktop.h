// Desktop tests run the program's windows on a real X server with a window
// manager, as a user sees them: frames, activation and the keyboard focus are
// the window system's, not a stand-in's.  A test (or its fixture's SetUp)
// starts with QVT_USE_DESKTOP(width, height); the first one starts the
// desktop with a screen of that size.  Where Xvfb or openbox is missing, the
// test is skipped with a message.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace qvt::testing {

// Empty when the application runs on a desktop with a screen of this size,
// else why it cannot.
std::string UseDesktop(int width, int height);

}  // namespace qvt::testing

#define QVT_USE_DESKTOP(width, height)                                                   \
  if (const std::string why_no_desktop = ::qvt::testing::UseDesktop((width), (height)); \
      !why_no_desktop.empty())                                                           \
  GTEST_SKIP() << why_no_desktop
