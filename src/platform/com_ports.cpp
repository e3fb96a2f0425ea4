// The COMn to device rule.
#include "platform/com_ports.h"

namespace qvt {

// Counts from zero in each range: COM3 gives /dev/ttyS2 (3-1), COM6 gives /dev/ttyUSB1 (6-5); a
// number outside 1-8 gives "".
std::string ComPortMap::defaultDevice(int com) {
  if (com < 1 || com > kComPorts) return {};
  if (com <= 4) return "/dev/ttyS" + std::to_string(com - 1);
  return "/dev/ttyUSB" + std::to_string(com - 5);
}

std::string ComPortMap::device(int com) const {
  if (com < 1 || com > kComPorts) return {};
  // overrides_ holds COMn at index n-1, so the range check above keeps the index in bounds.
  const std::string& o = overrides_[static_cast<size_t>(com - 1)];
  return o.empty() ? defaultDevice(com) : o;
}

ComPortMap ComPortMap::Read(const std::function<std::string(std::string_view key)>& lookup) {
  std::array<std::string, kComPorts> overrides;
  // Every key is looked up on each call; "" for a key leaves that port on the default rule.
  for (int com = 1; com <= kComPorts; ++com) overrides[static_cast<size_t>(com - 1)] = lookup("COM" + std::to_string(com));
  return ComPortMap(overrides);
}

std::string ComPortMap::label(int com) const {
  std::string name = "COM" + std::to_string(com);
  std::string dev = device(com);
  // An out-of-range number has no device, so only "COMn" is shown.
  return dev.empty() ? name : name + " (" + dev + ")";
}

}  // namespace qvt
