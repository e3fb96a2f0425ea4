// A serial port that notes the link clock's time of every write and passes
// every call on to the real port, so a test on a manual clock can measure the
// pauses the link makes between commands.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/serial_port.h"

namespace qvt::test {

struct StampedWrite {
  Clock::TimePoint at;
  std::string text;
};

class StampedSerialPort final : public SerialPort {
 public:
  StampedSerialPort(std::unique_ptr<SerialPort> port, Clock& clock, std::vector<StampedWrite>& writes)
      : port_(std::move(port)), clock_(clock), writes_(writes) {}

  bool open(const std::string& device) override { return port_->open(device); }
  bool isOpen() const override { return port_->isOpen(); }
  void close() override { port_->close(); }
  bool write(std::string_view data) override {
    writes_.push_back({clock_.now(), std::string(data)});
    return port_->write(data);
  }
  bool read(std::string& out) override { return port_->read(out); }
  bool waitForData(std::chrono::milliseconds timeout) override { return port_->waitForData(timeout); }
  void discardInput() override { port_->discardInput(); }
  std::chrono::nanoseconds untilSent() override { return port_->untilSent(); }
  void discardOutput() override { port_->discardOutput(); }
  bool setDtr(bool high) override { return port_->setDtr(high); }
  bool setRts(bool high) override { return port_->setRts(high); }
  const std::string& device() const override { return port_->device(); }
  const PortError& error() const override { return port_->error(); }

  // Makes ports of `inner` that stamp their writes into `writes`.
  static SerialPortFactory factory(SerialPortFactory inner, Clock& clock, std::vector<StampedWrite>& writes) {
    return [inner = std::move(inner), &clock, &writes] {
      return std::unique_ptr<SerialPort>(std::make_unique<StampedSerialPort>(inner(), clock, writes));
    };
  }

 private:
  std::unique_ptr<SerialPort> port_;
  Clock& clock_;
  std::vector<StampedWrite>& writes_;
};

}  // namespace qvt::test
