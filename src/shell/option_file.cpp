// Reading and writing qvt.ini, and the numbers its typed values stand for.
#include "shell/option_file.h"

#include <cmath>
#include <cstdlib>

#include "platform/app_paths.h"
#include "platform/ini_file.h"

namespace qvt {

namespace {

// qvt.ini as it stands; a program without a folder for its files has none,
// which reads as a missing one.
IniFile OptionFile() { return AppPaths::WhyNoFolder().empty() ? IniFile(AppPaths::qvtIni().string()) : IniFile(); }

}  // namespace

std::string ReadOption(std::string_view section, std::string_view key) {
  const IniFile file = OptionFile();
  return ReadSetting(file, section, key);
}

ComPortMap ReadPortMap() {
  const IniFile file = OptionFile();
  return ComPortMap::Read([&file](std::string_view key) { return ReadSetting(file, "Ports", key); });
}

bool WriteOption(std::string_view section, std::string_view key, std::string_view value, std::string* why) {
  auto failed = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (const std::string none = AppPaths::WhyNoFolder(); !none.empty()) return failed(none);
  IniFile file(AppPaths::qvtIni().string());
  // A file that could not be read (or is no file) is not replaced: its other
  // keys would be lost.
  if (!file.error().empty()) return failed(file.saveRefusal());
  if (!WriteSetting(file, section, key, value))
    return failed("Cannot save " + file.path() + ": the value holds a line break");
  if (!file.save()) return failed(file.error());
  return true;
}

long OptionNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0;
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    std::size_t expDigits = 0;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j, ++expDigits;
    if (expDigits > 0) end = j;
  }
  const std::string number(text.substr(start, end - start));
  double value = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(value)) value = value < 0 ? -HUGE_VAL : HUGE_VAL;
  value = std::nearbyint(value);  // the default rounding mode sends halves to the even neighbour
  if (value > 2147483647.0) return 2147483647L;
  if (value < -2147483648.0) return -2147483648L;
  return static_cast<long>(value);
}

}  // namespace qvt
