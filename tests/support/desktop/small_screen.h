// The small screen the main window's desktop tests run on, and what they
// share about the window's place on it.
#pragma once

#include <QRect>

#include <sstream>
#include <string>

namespace qvt::testing {

inline constexpr int kScreenWidth = 1046;
inline constexpr int kScreenHeight = 650;
// Long enough for any window manager on a machine whose every core is busy.
inline constexpr int kBoundMs = 30000;

inline std::string Describe(const QRect& r) {
  std::ostringstream out;
  out << r.width() << "x" << r.height() << " at " << r.x() << "," << r.y();
  return out.str();
}

// Twips of a place saved on a 1920x1080 screen, as large as that screen.
inline std::string SavedOnALargeScreen(int state) {
  return "[Main]\r\nWindow Width=28800\r\nWindow Height=16200\r\nWindow Top=0\r\nWindow Left=0\r\nWindow State=" +
         std::to_string(state) + "\r\n";
}

}  // namespace qvt::testing
