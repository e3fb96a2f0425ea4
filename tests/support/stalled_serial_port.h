// A port that takes the bytes but never sends them (a stalled adapter whose
// driver keeps reporting queued output): the first write (the wake-up CR)
// goes out, and after it nothing does.
#pragma once

#include <chrono>
#include <string_view>

#include "platform/serial_port.h"
#include "support/forwarding_serial_port.h"

namespace qvt::test {

class StalledPort final : public ForwardingSerialPort {
 public:
  using ForwardingSerialPort::ForwardingSerialPort;
  bool write(std::string_view data) override {
    if (writes_++ == 0) return inner().write(data);
    stalled_ = true;
    return true;
  }
  std::chrono::nanoseconds untilSent() override { return stalled_ ? 3 * kByteTime9600 : inner().untilSent(); }
  void discardOutput() override {}

 private:
  int writes_ = 0;
  bool stalled_ = false;
};

}  // namespace qvt::test
