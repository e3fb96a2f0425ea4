// Opening a serial port to see whether it is there.
#include "shell/ui/serial_port_probe.h"

#include "platform/com_ports.h"
#include "shell/option_file.h"

namespace qvt {

std::string ComPortDevice(int comPort) {
  return ReadPortMap().device(comPort);
}

SerialPortProbe::SerialPortProbe(std::function<std::string(int)> deviceFor) : deviceFor_(std::move(deviceFor)) {}

bool SerialPortProbe::Open(int comPort) {
  const std::string device = deviceFor_(comPort);
  if (device.empty()) return false;
  port_.setPortName(QString::fromStdString(device));
  return port_.open(QIODevice::ReadWrite);
}

}  // namespace qvt
