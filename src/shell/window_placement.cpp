// Reading and writing a window's place in qvt.ini.
#include "shell/window_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shell/option_file.h"
#include "tables/text_rules.h"

namespace qvt {

namespace {

std::optional<double> Number(const std::string& section, const char* key) {
  const std::optional<double> value = NumericValue(ReadOption(section, key));
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// The decimal text of a single-precision number: whole twips as plain digits.
std::string SingleText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(static_cast<float>(value)));
  return buffer;
}

}  // namespace

WindowPlacement ReadWindowPlacement(const std::string& section) {
  WindowPlacement p;
  p.width = Number(section, "Window Width");
  p.height = Number(section, "Window Height");
  p.top = Number(section, "Window Top");
  p.left = Number(section, "Window Left");
  if (const auto state = Number(section, "Window State"); state && *state == std::floor(*state) &&
                                                          *state >= -32768 && *state <= 32767)
    p.state = static_cast<int>(*state);
  return p;
}

ScreenRect FitOnScreen(const ScreenRect& frame, const ScreenRect& area, int minWidth, int minHeight) {
  ScreenRect fit = frame;
  fit.width = std::max(std::min(frame.width, area.width), minWidth);
  fit.height = std::max(std::min(frame.height, area.height), minHeight);
  // Right or bottom edge first, then left or top: the top left corner wins
  // when the window is larger than the area.
  fit.left = std::max(std::min(frame.left, area.left + area.width - fit.width), area.left);
  fit.top = std::max(std::min(frame.top, area.top + area.height - fit.height), area.top);
  return fit;
}

std::string WriteWindowPlacement(const std::string& section, const SavedPlacement& placement) {
  OptionWrites writes;
  writes.write(section, "Window Width", SingleText(placement.width));
  writes.write(section, "Window Height", SingleText(placement.height));
  writes.write(section, "Window Top", SingleText(placement.top));
  writes.write(section, "Window Left", SingleText(placement.left));
  writes.write(section, "Window State", std::to_string(placement.state));
  return writes.failure();
}

}  // namespace qvt
