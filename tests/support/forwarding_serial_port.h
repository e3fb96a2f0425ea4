// A serial port that passes every call on to a real one: tests derive from it
// to make a port fail the way a broken adapter does, in one call or two.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/serial_port.h"

namespace qvt::test {

class ForwardingSerialPort : public SerialPort {
 public:
  explicit ForwardingSerialPort(std::unique_ptr<SerialPort> port) : port_(std::move(port)) {}

  bool open(const std::string& device) override { return port_->open(device); }
  bool isOpen() const override { return port_->isOpen(); }
  void close() override { port_->close(); }
  bool write(std::string_view data) override { return port_->write(data); }
  bool read(std::string& out) override { return port_->read(out); }
  bool waitForData(std::chrono::milliseconds timeout) override { return port_->waitForData(timeout); }
  void discardInput() override { port_->discardInput(); }
  std::chrono::nanoseconds untilSent() override { return port_->untilSent(); }
  void discardOutput() override { port_->discardOutput(); }
  bool setDtr(bool high) override { return port_->setDtr(high); }
  bool setRts(bool high) override { return port_->setRts(high); }
  const std::string& device() const override { return port_->device(); }
  const PortError& error() const override { return port_->error(); }

 protected:
  SerialPort& inner() { return *port_; }

 private:
  std::unique_ptr<SerialPort> port_;
};

}  // namespace qvt::test
