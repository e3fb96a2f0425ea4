// The line that keys the radio's transmitter: DTR or RTS of a COM port.
// Keying opens the port, sets the other line low and raises the keying line;
// unkeying drops the keying line and then closes the port.
#pragma once

#include <string>

#include "platform/serial_port.h"

namespace qvt {

enum class PttSignal { Dtr, Rts };

class PttLine {
 public:
  virtual ~PttLine() = default;
  // Keys the transmitter on device with the given line.  False, with error()
  // set, when the port cannot be opened or the line cannot be driven; the
  // transmitter is then not keyed and the port is closed.
  virtual bool key(const std::string& device, PttSignal signal) = 0;
  // Unkeys and closes; harmless when not keyed.
  virtual void unkey() = 0;
  virtual bool keyed() const = 0;
  virtual const PortError& error() const = 0;
};

// The real line, on a serial port made by the factory.
class SerialPttLine final : public PttLine {
 public:
  explicit SerialPttLine(SerialPortFactory makePort) : makePort_(std::move(makePort)) {}
  bool key(const std::string& device, PttSignal signal) override;
  void unkey() override;
  bool keyed() const override { return keyed_; }
  const PortError& error() const override { return error_; }

 private:
  SerialPortFactory makePort_;
  std::unique_ptr<SerialPort> port_;
  PttSignal signal_ = PttSignal::Rts;
  bool keyed_ = false;
  PortError error_;
};

}  // namespace qvt
