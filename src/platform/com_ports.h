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

}  // namespace qvt
