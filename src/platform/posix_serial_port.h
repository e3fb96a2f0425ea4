// The serial port on plain termios: what the core tests use to talk to the
// simulated controller on a pseudo-terminal without Qt.
#pragma once

#include "platform/serial_port.h"

namespace qvt {

class PosixSerialPort final : public SerialPort {
 public:
  // byteTime: how long one byte takes on the line behind the device (a
  // simulated controller on a pseudo-terminal may run a faster line).
  explicit PosixSerialPort(std::chrono::nanoseconds byteTime = kByteTime9600) : byteTime_(byteTime) {}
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
  std::chrono::nanoseconds untilSent() override;
  void discardOutput() override;
  bool setDtr(bool high) override;
  bool setRts(bool high) override;
  const std::string& device() const override { return device_; }
  const PortError& error() const override { return error_; }

  static SerialPortFactory factory(std::chrono::nanoseconds byteTime = kByteTime9600);

 private:
  bool fail(int number, std::string_view what);
  bool setModemLine(int line, bool high);

  std::chrono::nanoseconds byteTime_;
  // When the line will have carried everything written so far.
  std::chrono::steady_clock::time_point lineFreeAt_{};
  int fd_ = -1;
  std::string device_;
  PortError error_;
};

}  // namespace qvt
