// A serial port as the controller link needs it: opened at 9600 baud, 8 data
// bits, no parity, 1 stop bit, no handshaking; written whole; read without
// blocking; waited on for incoming data; asked how long what was written
// still needs to leave it; modem lines DTR and RTS settable.
// The program uses the Qt implementation, the core tests the POSIX one.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qvt {

// One character on the line (start bit, 8 data bits, stop bit) at 9600
// baud: the line carries no more than one byte in this time, whatever the
// driver or a USB adapter takes in at once.
inline constexpr std::chrono::nanoseconds kByteTime9600{1'041'667};

// What went wrong in the last failed call: a number (the system's error code
// where there is one), a text naming the device, and the system's reason
// alone ("No such file or directory", "Permission denied"...).
struct PortError {
  int number = 0;
  std::string text;
  std::string reason;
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

  // How long until every byte written so far has left the port; zero once
  // all of it has gone.  Never less than the line needs to carry what was
  // written since it was last idle (one byte per byte time), even where the
  // driver has already handed the bytes on (a USB adapter, a
  // pseudo-terminal).  An answer to a command cannot arrive before this.
  virtual std::chrono::nanoseconds untilSent() = 0;
  // Drops whatever has been written and not yet sent, where the driver
  // still holds it.
  virtual void discardOutput() = 0;

  // Modem control lines; false when the device has none (a pseudo-terminal).
  virtual bool setDtr(bool high) = 0;
  virtual bool setRts(bool high) = 0;

  virtual const std::string& device() const = 0;
  virtual const PortError& error() const = 0;
};

// Makes a new, closed port object.
using SerialPortFactory = std::function<std::unique_ptr<SerialPort>()>;

}  // namespace qvt
