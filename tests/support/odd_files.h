// Names that are no files, for the tests of everything the program reads and
// saves: a pipe without a writer (a read of it would wait for good), a link
// to a zero device (a read of it never ends) and a character device.  Every
// one of them is made inside the test's own folder, so that code under test
// that fails to refuse them can harm nothing else on the machine.  A watchdog
// keeps a test that would hang on one of them within its time.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qvt::testing {

enum class OddKind { Fifo, LinkToDevZero, CharDevice };

struct OddCase {
  OddKind kind;
  const char* what;
};

inline constexpr OddCase kOddCases[] = {
    {OddKind::Fifo, "a FIFO"},
    {OddKind::LinkToDevZero, "a link to a zero device"},
    {OddKind::CharDevice, "a character device"},
};

// The device node a LinkToDevZero at path leads to, beside it.
inline std::filesystem::path DeviceBeside(const std::filesystem::path& path) {
  return path.parent_path() / (path.filename().string() + ".device");
}

// A unix socket at path: something that is no file, made without root.
inline void MakeSocket(const std::filesystem::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.string().size() >= sizeof address.sun_path) throw std::runtime_error("no socket: " + path.string());
  std::strcpy(address.sun_path, path.c_str());
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  if (!bound) throw std::runtime_error("bind failed: " + path.string());
}

// Puts the odd thing at path (replacing what stood there); true when it is
// what its case names.  The devices are nodes of /dev/zero's and /dev/null's
// numbers, made in the folder where the system lets the tests make one (as
// root); elsewhere a socket stands in for the device, and false tells a test
// that needs the device itself to skip that case.
inline bool MakeOdd(OddKind kind, const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  switch (kind) {
    case OddKind::Fifo:
      if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed: " + path.string());
      return true;
    case OddKind::LinkToDevZero: {
      const std::filesystem::path device = DeviceBeside(path);
      std::filesystem::remove(device, ec);
      const bool made = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
      if (!made) MakeSocket(device);
      std::filesystem::create_symlink(device, path);
      return made;
    }
    case OddKind::CharDevice:
      if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return true;
      MakeSocket(path);
      return false;
  }
  return false;
}

// The odd thing is still there, as it was made.
inline bool StillOdd(OddKind kind, const std::filesystem::path& path) {
  std::error_code ec;
  const auto own = std::filesystem::symlink_status(path, ec);
  const auto seen = std::filesystem::status(path, ec);
  const auto noFile = [](const std::filesystem::file_status& st) {
    return st.type() == std::filesystem::file_type::character || st.type() == std::filesystem::file_type::socket;
  };
  switch (kind) {
    case OddKind::Fifo: return own.type() == std::filesystem::file_type::fifo;
    case OddKind::LinkToDevZero:
      return own.type() == std::filesystem::file_type::symlink &&
             std::filesystem::read_symlink(path, ec) == DeviceBeside(path) && noFile(seen);
    case OddKind::CharDevice: return noFile(own);
  }
  return false;
}

// While it lives, a test that runs longer than its bound is first helped out
// of a pipe it waits on (a writer and a reader come and go, which ends the
// wait), and then, if it still runs, ended with a message: a hang fails the
// test instead of holding up the suite.  A test whose step does slow work of
// its own (a download at line speed) names a counter of that work: a bound
// in which the counter moved on is no hang, however busy the machine.
class Watchdog {
 public:
  explicit Watchdog(std::vector<std::filesystem::path> pipes, std::chrono::seconds bound = std::chrono::seconds(10),
                    std::function<std::size_t()> progress = {})
      : pipes_(std::move(pipes)), progress_(std::move(progress)), thread_([this, bound] { Watch(bound); }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // The bound was passed: the test waited on a pipe.
  bool fired() const {
    std::lock_guard lock(mutex_);
    return fired_;
  }

 private:
  void Watch(std::chrono::seconds bound) {
    std::unique_lock lock(mutex_);
    std::size_t seen = progress_ ? progress_() : 0;
    for (;;) {
      if (wake_.wait_for(lock, bound, [this] { return done_; })) return;
      if (!progress_) break;
      const std::size_t now = progress_();
      if (now == seen) break;
      seen = now;
    }
    fired_ = true;
    for (const auto& pipe : pipes_) {
      for (int mode : {O_WRONLY, O_RDONLY}) {
        const int fd = ::open(pipe.c_str(), mode | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
    }
    if (wake_.wait_for(lock, bound, [this] { return done_; })) return;
    std::fprintf(stderr, "The test hangs: ended by its watchdog\n");
    std::abort();
  }

  std::vector<std::filesystem::path> pipes_;
  std::function<std::size_t()> progress_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool fired_ = false;
  std::thread thread_;
};

}  // namespace qvt::testing
