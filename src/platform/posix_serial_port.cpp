// termios serial port: raw 9600 8N1, no flow control, exclusive use.
#include "platform/posix_serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qvt {

PosixSerialPort::~PosixSerialPort() { close(); }

bool PosixSerialPort::fail(int number, std::string_view what) {
  error_.number = number;
  error_.reason = std::strerror(number);
  error_.text = std::string(what) + ": " + error_.reason;
  return false;
}

bool PosixSerialPort::open(const std::string& device) {
  if (isOpen()) close();
  device_ = device;
  error_ = {};
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(errno, device);
  // Another program holding the port must make this open fail, not share
  // the line with it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int e = errno;
    ::close(fd);
    return fail(e == EWOULDBLOCK ? EBUSY : e, device);
  }
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) {
    int e = errno;
    ::close(fd);
    return fail(e, device);
  }
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, B9600);
  ::cfsetospeed(&tio, B9600);
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    int e = errno;
    ::close(fd);
    return fail(e, device);
  }
  ::ioctl(fd, TIOCEXCL);
  fd_ = fd;
  lineFreeAt_ = {};
  return true;
}

void PosixSerialPort::close() {
  if (fd_ < 0) return;
  ::ioctl(fd_, TIOCNXCL);
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

bool PosixSerialPort::write(std::string_view data) {
  if (fd_ < 0) return fail(EBADF, "write");
  lineFreeAt_ = std::max(lineFreeAt_, std::chrono::steady_clock::now()) +
                byteTime_ * static_cast<std::chrono::nanoseconds::rep>(data.size());
  while (!data.empty()) {
    ssize_t n = ::write(fd_, data.data(), data.size());
    if (n > 0) {
      data.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The output buffer is full: wait for room, but not forever.
      pollfd p{fd_, POLLOUT, 0};
      int r = ::poll(&p, 1, 2000);
      if (r > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL))) continue;
      return fail(r == 0 ? ETIMEDOUT : (r < 0 ? errno : EIO), "write");
    }
    return fail(n < 0 ? errno : EIO, "write");
  }
  return true;
}

bool PosixSerialPort::read(std::string& out) {
  if (fd_ < 0) return fail(EBADF, "read");
  char buf[1024];
  for (;;) {
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) {
      // Nothing waiting, or the line has hung up (the device or the other
      // end has gone), which only poll tells apart.
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return fail(EIO, "read");
      return true;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    return fail(errno, "read");
  }
}

bool PosixSerialPort::waitForData(std::chrono::milliseconds timeout) {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  int r;
  do {
    r = ::poll(&p, 1, static_cast<int>(timeout.count()));
  } while (r < 0 && errno == EINTR);
  return r > 0 && (p.revents & POLLIN);
}

void PosixSerialPort::discardInput() {
  if (fd_ < 0) return;
  ::tcflush(fd_, TCIFLUSH);
  std::string dropped;
  read(dropped);
}

std::chrono::nanoseconds PosixSerialPort::untilSent() {
  if (fd_ < 0) return {};
  // What the driver still holds (a real UART's count; a pseudo-terminal
  // always says 0), or what the line cannot yet have carried.
  int queued = 0;
  if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued < 0) queued = 0;
  const auto onLine = lineFreeAt_ - std::chrono::steady_clock::now();
  return std::max({std::chrono::nanoseconds::zero(), byteTime_ * queued,
                   std::chrono::duration_cast<std::chrono::nanoseconds>(onLine)});
}

void PosixSerialPort::discardOutput() {
  if (fd_ < 0) return;
  ::tcflush(fd_, TCOFLUSH);
  // A byte already in the UART still goes out; the next write's bytes follow
  // it, so counting from now can only say too little is left to send, never
  // too much.
  lineFreeAt_ = std::chrono::steady_clock::now();
}

bool PosixSerialPort::setModemLine(int line, bool high) {
  if (fd_ < 0) return fail(EBADF, "modem line");
  if (::ioctl(fd_, high ? TIOCMBIS : TIOCMBIC, &line) != 0) return fail(errno, "modem line");
  return true;
}

bool PosixSerialPort::setDtr(bool high) { return setModemLine(TIOCM_DTR, high); }
bool PosixSerialPort::setRts(bool high) { return setModemLine(TIOCM_RTS, high); }

SerialPortFactory PosixSerialPort::factory(std::chrono::nanoseconds byteTime) {
  return [byteTime] { return std::make_unique<PosixSerialPort>(byteTime); };
}

}  // namespace qvt
