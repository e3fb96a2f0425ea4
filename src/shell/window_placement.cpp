// Reading and writing a window's place in qvt.ini.
#include "shell/window_placement.h"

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
