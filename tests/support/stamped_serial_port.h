// A serial port that notes the link clock's time of every write and passes
// every call on to the real port, so a test on a manual clock can measure the
// pauses the link makes between commands.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/serial_port.h"
#include "support/forwarding_serial_port.h"

namespace qvt::test {

struct StampedWrite {
  Clock::TimePoint at;
  std::string text;
  // The real time of the write, for judging what the port made of the line.
  std::chrono::steady_clock::time_point wall{};
};

class StampedSerialPort final : public ForwardingSerialPort {
 public:
  StampedSerialPort(std::unique_ptr<SerialPort> port, Clock& clock, std::vector<StampedWrite>& writes)
      : ForwardingSerialPort(std::move(port)), clock_(clock), writes_(writes) {}

  bool write(std::string_view data) override {
    writes_.push_back({clock_.now(), std::string(data), std::chrono::steady_clock::now()});
    return ForwardingSerialPort::write(data);
  }

  // Makes ports of `inner` that stamp their writes into `writes`.
  static SerialPortFactory factory(SerialPortFactory inner, Clock& clock, std::vector<StampedWrite>& writes) {
    return [inner = std::move(inner), &clock, &writes] {
      return std::unique_ptr<SerialPort>(std::make_unique<StampedSerialPort>(inner(), clock, writes));
    };
  }

 private:
  Clock& clock_;
  std::vector<StampedWrite>& writes_;
};

}  // namespace qvt::test
