// COM1-COM8, the port numbers kept in qvt.ini, and the Linux devices behind
// them.  By default COM1-COM4 are the built-in ports /dev/ttyS0-/dev/ttyS3
// and COM5-COM8 the USB adapters /dev/ttyUSB0-/dev/ttyUSB3; qvt.ini section
// "Ports", keys "COM1".."COM8", names another device for any of them.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace qvt {

inline constexpr int kComPorts = 8;

class ComPortMap {
 public:
  ComPortMap() = default;
  // overrides[n-1] is the device for COMn, "" for the default rule.
  explicit ComPortMap(const std::array<std::string, kComPorts>& overrides) : overrides_(overrides) {}

  // The device of COMn, "" when n is not 1-8.
  std::string device(int com) const;
  // "COMn (device)", as menus and boxes name a port; "COMn" when n is not 1-8.
  std::string label(int com) const;

  static std::string defaultDevice(int com);

  // The map with the overrides read through lookup(key) for the keys
  // "COM1".."COM8" of qvt.ini section "Ports" ("" for none).
  static ComPortMap Read(const std::function<std::string(std::string_view key)>& lookup);

 private:
  std::array<std::string, kComPorts> overrides_;
};

// Where the link finds the map: asked again at every use, so that a port
// named in qvt.ini while the program runs is used at once, as the port menus
// show it.  Made from a fixed map (tests) or from a reader of qvt.ini.
class ComPortSource {
 public:
  ComPortSource() = default;
  ComPortSource(ComPortMap fixed) : read_([fixed = std::move(fixed)] { return fixed; }) {}  // NOLINT: implicit
  ComPortSource(std::function<ComPortMap()> read) : read_(std::move(read)) {}              // NOLINT: implicit
  ComPortMap operator()() const { return read_ ? read_() : ComPortMap(); }

 private:
  std::function<ComPortMap()> read_;
};

}  // namespace qvt
