// The serial port on plain termios: what the core tests use to talk to the
// simulated controller on a pseudo-terminal without Qt.
#pragma once

#include "platform/serial_port.h"

namespace qvt {

class PosixSerialPort final : public SerialPort {
 public:
  PosixSerialPort() = default;
  ~PosixSerialPort() override;
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  bool open(const std::string& device) override;
  bool isOpen() const override { return fd_ >= 0; }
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
  bool fail(int number, std::string_view what);
  bool setModemLine(int line, bool high);

  int fd_ = -1;
  std::string device_;
  PortError error_;
};

}  // namespace qvt
