// QSerialPort at 9600 8N1 without flow control.  Reads pull what the driver
// holds without needing the event loop, so the link's waits work anywhere.
#include "platform/ui/qt_serial_port.h"

#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>

namespace qvt {
namespace {
constexpr int kWriteTimeoutMs = 2000;
}

bool QtSerialPort::fail() {
  error_.number = static_cast<int>(port_.error());
  error_.reason = port_.errorString().toStdString();
  error_.text = device_ + ": " + error_.reason;
  return false;
}

bool QtSerialPort::open(const std::string& device) {
  close();
  device_ = device;
  error_ = {};
  port_.setPortName(QString::fromStdString(device));
  port_.setBaudRate(QSerialPort::Baud9600);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  port_.setReadBufferSize(0);
  if (!port_.open(QIODevice::ReadWrite)) return fail();
  lineFreeAt_ = {};
  return true;
}

void QtSerialPort::close() {
  if (port_.isOpen()) port_.close();
}

bool QtSerialPort::write(std::string_view data) {
  if (!port_.isOpen()) {
    error_ = {static_cast<int>(QSerialPort::NotOpenError), device_ + ": the port is not open", "the port is not open"};
    return false;
  }
  lineFreeAt_ = std::max(lineFreeAt_, std::chrono::steady_clock::now()) +
                byteTime_ * static_cast<std::chrono::nanoseconds::rep>(data.size());
  if (port_.write(data.data(), static_cast<qint64>(data.size())) != static_cast<qint64>(data.size())) return fail();
  while (port_.bytesToWrite() > 0) {
    if (!port_.waitForBytesWritten(kWriteTimeoutMs)) return fail();
  }
  return true;
}

bool QtSerialPort::read(std::string& out) {
  if (!port_.isOpen()) {
    error_ = {static_cast<int>(QSerialPort::NotOpenError), device_ + ": the port is not open", "the port is not open"};
    return false;
  }
  port_.waitForReadyRead(0);  // takes in what the driver holds
  // A read error stays set and makes every later wait return at once: the
  // line has gone (the far end hung up), so it is a failure like a lost
  // device, not an empty read.
  if (port_.error() == QSerialPort::ResourceError || port_.error() == QSerialPort::ReadError) return fail();
  if (port_.error() == QSerialPort::TimeoutError) port_.clearError();
  const QByteArray got = port_.readAll();
  out.append(got.constData(), static_cast<size_t>(got.size()));
  return true;
}

bool QtSerialPort::waitForData(std::chrono::milliseconds timeout) {
  if (!port_.isOpen()) return false;
  if (port_.bytesAvailable() > 0) return true;
  const bool ready = port_.waitForReadyRead(static_cast<int>(timeout.count()));
  if (port_.error() == QSerialPort::TimeoutError) port_.clearError();
  return ready;
}

void QtSerialPort::discardInput() {
  if (!port_.isOpen()) return;
  port_.waitForReadyRead(0);
  if (port_.error() == QSerialPort::TimeoutError) port_.clearError();
  port_.clear(QSerialPort::Input);
  port_.readAll();
}

std::chrono::nanoseconds QtSerialPort::untilSent() {
  if (!port_.isOpen()) return {};
  // What Qt and the driver still hold, or what the line cannot yet have
  // carried.
  int queued = 0;
  if (::ioctl(static_cast<int>(port_.handle()), TIOCOUTQ, &queued) != 0 || queued < 0) queued = 0;
  const auto held = static_cast<std::chrono::nanoseconds::rep>(port_.bytesToWrite() + queued);
  const auto onLine = lineFreeAt_ - std::chrono::steady_clock::now();
  return std::max({std::chrono::nanoseconds::zero(), byteTime_ * held,
                   std::chrono::duration_cast<std::chrono::nanoseconds>(onLine)});
}

void QtSerialPort::discardOutput() {
  if (!port_.isOpen()) return;
  port_.clear(QSerialPort::Output);
  // A byte already in the UART still goes out; counting from now can only
  // say too little is left to send, never too much.
  lineFreeAt_ = std::chrono::steady_clock::now();
}

bool QtSerialPort::setDtr(bool high) {
  if (!port_.isOpen() || !port_.setDataTerminalReady(high)) return fail();
  return true;
}

bool QtSerialPort::setRts(bool high) {
  if (!port_.isOpen() || !port_.setRequestToSend(high)) return fail();
  return true;
}

SerialPortFactory QtSerialPort::factory(std::chrono::nanoseconds byteTime) {
  return [byteTime] { return std::make_unique<QtSerialPort>(byteTime); };
}

}  // namespace qvt
