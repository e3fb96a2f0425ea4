// Names that are no files, for the tests of everything the program reads and
// saves: a pipe without a writer (a read of it would wait for good), a link
// to /dev/zero (a read of it never ends) and a character device.  A watchdog
// keeps a test that would hang on one of them within its time.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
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
    {OddKind::LinkToDevZero, "a link to /dev/zero"},
    {OddKind::CharDevice, "a character device"},
};

// Puts the odd thing at path (replacing what stood there).  The character
// device is a node of /dev/null's numbers where the system lets the tests
// make one, else a link to /dev/null.
inline void MakeOdd(OddKind kind, const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  switch (kind) {
    case OddKind::Fifo:
      if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed: " + path.string());
      return;
    case OddKind::LinkToDevZero:
      std::filesystem::create_symlink("/dev/zero", path);
      return;
    case OddKind::CharDevice:
      if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) std::filesystem::create_symlink("/dev/null", path);
      return;
  }
}

// The odd thing is still there, as it was made.
inline bool StillOdd(OddKind kind, const std::filesystem::path& path) {
  std::error_code ec;
  const auto own = std::filesystem::symlink_status(path, ec);
  const auto seen = std::filesystem::status(path, ec);
  switch (kind) {
    case OddKind::Fifo: return own.type() == std::filesystem::file_type::fifo;
    case OddKind::LinkToDevZero:
      return own.type() == std::filesystem::file_type::symlink &&
             std::filesystem::read_symlink(path, ec) == "/dev/zero";
    case OddKind::CharDevice: return seen.type() == std::filesystem::file_type::character;
  }
  return false;
}

// While it lives, a test that runs longer than its bound is first helped out
// of a pipe it waits on (a writer and a reader come and go, which ends the
// wait), and then, if it still runs, ended with a message: a hang fails the
// test instead of holding up the suite.
class Watchdog {
 public:
  explicit Watchdog(std::vector<std::filesystem::path> pipes, std::chrono::seconds bound = std::chrono::seconds(10))
      : pipes_(std::move(pipes)), thread_([this, bound] { Watch(bound); }) {}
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
    if (wake_.wait_for(lock, bound, [this] { return done_; })) return;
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
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool fired_ = false;
  std::thread thread_;
};

}  // namespace qvt::testing
