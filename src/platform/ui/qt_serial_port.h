// The serial port on QSerialPort: what the program uses.
#pragma once

#include <QSerialPort>

#include "platform/serial_port.h"

namespace qvt {

class QtSerialPort final : public SerialPort {
 public:
  // byteTime: how long one byte takes on the line behind the device.
  explicit QtSerialPort(std::chrono::nanoseconds byteTime = kByteTime9600) : byteTime_(byteTime) {}
  ~QtSerialPort() override { close(); }

  bool open(const std::string& device) override;
  bool isOpen() const override { return port_.isOpen(); }
  void close() override;
  bool write(std::string_view data) override;
  bool read(std::string& out) override;
  bool waitForData(std::chrono::milliseconds timeout) override;
  void discardInput() override;
  std::chrono::nanoseconds untilSent() override;
  void discardOutput() override;
  bool setDtr(bool high) override;
  bool setRts(bool high) override;
  const std::string& device() const override { return device_; }
  const PortError& error() const override { return error_; }

  static SerialPortFactory factory(std::chrono::nanoseconds byteTime = kByteTime9600);

 private:
  bool fail();
  std::chrono::nanoseconds byteTime_;
  // When the line will have carried everything written so far.
  std::chrono::steady_clock::time_point lineFreeAt_{};
  QSerialPort port_;
  std::string device_;
  PortError error_;
};

}  // namespace qvt
