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
// A rectangle of screen pixels.
struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// Where a window's frame goes on the free area of the screen it opens on: its
// saved place as far as that lies wholly on the area, else moved onto it and,
// where it is larger than the area, shrunk to it (never below the smallest
// size the window can take; a window that cannot shrink enough keeps its top
// left corner, with the title bar, on the area).
ScreenRect FitOnScreen(const ScreenRect& frame, const ScreenRect& area, int minWidth, int minHeight);

// Writes the five keys in the order Width, Height, Top, Left, State.  ""
// when all were written, else why the first one failed (file and reason).
std::string WriteWindowPlacement(const std::string& section, const SavedPlacement& placement);

}  // namespace qvt
