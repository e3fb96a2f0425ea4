// termios serial port: raw 9600 8N1, no flow control, exclusive use.
#include "platform/posix_serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qvt {

PosixSerialPort::~PosixSerialPort() { close(); }

bool PosixSerialPort::fail(int number, std::string_view what) {
  error_.number = number;
  error_.text = std::string(what) + ": " + std::strerror(number);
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
    if (n == 0) return true;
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

bool PosixSerialPort::setModemLine(int line, bool high) {
  if (fd_ < 0) return fail(EBADF, "modem line");
  if (::ioctl(fd_, high ? TIOCMBIS : TIOCMBIC, &line) != 0) return fail(errno, "modem line");
  return true;
}

bool PosixSerialPort::setDtr(bool high) { return setModemLine(TIOCM_DTR, high); }
bool PosixSerialPort::setRts(bool high) { return setModemLine(TIOCM_RTS, high); }

SerialPortFactory PosixSerialPort::factory() {
  return [] { return std::make_unique<PosixSerialPort>(); };
}

}  // namespace qvt
