// A serial port as the controller link needs it: opened at 9600 baud, 8 data
// bits, no parity, 1 stop bit, no handshaking; written whole; read without
// blocking; waited on for incoming data; modem lines DTR and RTS settable.
// The program uses the Qt implementation, the core tests the POSIX one.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qvt {

// What went wrong in the last failed call: a number (the system's error code
// where there is one) and a text for the user.
struct PortError {
  int number = 0;
  std::string text;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Opens the device (a path such as /dev/ttyS0) at 9600 8N1 without
  // handshaking.  False, with error() set, when it cannot be opened.
  virtual bool open(const std::string& device) = 0;
  virtual bool isOpen() const = 0;
  virtual void close() = 0;

  // Writes every byte or fails.  False, with error() set, on failure.
  virtual bool write(std::string_view data) = 0;
  // Appends to out whatever has arrived, without waiting.  False, with
  // error() set, when the port cannot be read (for example unplugged).
  virtual bool read(std::string& out) = 0;
  // Waits until data can be read or the time has passed; true when data is
  // waiting.  Never waits when the port is closed.
  virtual bool waitForData(std::chrono::milliseconds timeout) = 0;
  // Throws away whatever has arrived and not yet been read.
  virtual void discardInput() = 0;

  // Modem control lines; false when the device has none (a pseudo-terminal).
  virtual bool setDtr(bool high) = 0;
  virtual bool setRts(bool high) = 0;

  virtual const std::string& device() const = 0;
  virtual const PortError& error() const = 0;
};

// Makes a new, closed port object.
using SerialPortFactory = std::function<std::unique_ptr<SerialPort>()>;

}  // namespace qvt
