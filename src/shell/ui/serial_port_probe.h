// The port test's view of a real serial port: can COMn be opened?
#pragma once

#include <QSerialPort>
#include <functional>
#include <string>

#include "shell/link_options.h"

namespace qvt {

// The device of COMn: qvt.ini section "Ports", key "COM<n>", else the
// default rule of ComPortMap.
std::string ComPortDevice(int comPort);

class SerialPortProbe : public ComPortProbe {
 public:
  // deviceFor gives the device of COMn ("/dev/ttyUSB0", ...).
  explicit SerialPortProbe(std::function<std::string(int)> deviceFor);
  bool IsOpen() const override { return port_.isOpen(); }
  bool Open(int comPort) override;
  void Close() override { port_.close(); }
  std::string Device(int comPort) const override { return deviceFor_(comPort); }

 private:
  std::function<std::string(int)> deviceFor_;
  QSerialPort port_;
};

}  // namespace qvt
