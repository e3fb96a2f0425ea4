// The serial port on QSerialPort: what the program uses.
#pragma once

#include <QSerialPort>

#include "platform/serial_port.h"

namespace qvt {

class QtSerialPort final : public SerialPort {
 public:
  QtSerialPort() = default;
  ~QtSerialPort() override { close(); }

  bool open(const std::string& device) override;
  bool isOpen() const override { return port_.isOpen(); }
  void close() override;
  bool write(std::string_view data) override;
  bool read(std::string& out) override;
  bool waitForData(std::chrono::milliseconds timeout) override;
  void discardInput() override;
  bool setDtr(bool high) override;
  bool setRts(bool high) override;
  const std::string& device() const override { return device_; }
  const PortError& error() const override { return error_; }

  static SerialPortFactory factory();

 private:
  bool fail();
  QSerialPort port_;
  std::string device_;
  PortError error_;
};

}  // namespace qvt
