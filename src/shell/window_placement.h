// Where a window was: the five keys "Window Width", "Window Height",
// "Window Top", "Window Left" (twips) and "Window State" (0 normal,
// 1 minimised, 2 maximised) of its section in qvt.ini.
#pragma once

#include <optional>
#include <string>

namespace qvt {

// Twips per pixel: the keys keep the twips of a 96 dpi screen.
inline constexpr double kTwipsPerPixel = 15.0;

struct WindowPlacement {
  // Each value only when its key holds a number; a missing or unreadable key
  // leaves the window as it is for that value.
  std::optional<double> width, height, top, left;
  std::optional<int> state;
};

WindowPlacement ReadWindowPlacement(const std::string& section);

struct SavedPlacement {
  double width = 0, height = 0, top = 0, left = 0;  // twips
  int state = 0;
};
// Writes the five keys in the order Width, Height, Top, Left, State.  ""
// when all were written, else why the first one failed (file and reason).
std::string WriteWindowPlacement(const std::string& section, const SavedPlacement& placement);

}  // namespace qvt
