// The simulated controller's thread: read, log, answer.
#include "sim/vx863_sim.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qvt::sim {

using SteadyClock = std::chrono::steady_clock;

namespace {

// Turns a raw steady-clock tick count, as kept in the atomic lastArrival_, back into a time point;
// 0 gives the clock's epoch, which is earlier than any now(), so a caller's max with now() picks
// now.
SteadyClock::time_point At(SteadyClock::rep ticks) { return SteadyClock::time_point(SteadyClock::duration(ticks)); }

}  // namespace

// Pacing happens in write: it is paced only when paceSending is set or bytesPerWrite is not 0;
// otherwise the text goes out in one unpaced write.
void Session::send(std::string_view text, std::size_t bytesPerWrite) { sim_.write(text, bytesPerWrite); }

// No pause before the first piece; each later piece waits either a plain pause or, with untilLine,
// until a new CR from the program (5 s at most).
void Session::send(const Reply& reply) {
  for (std::size_t i = 0; i < reply.pieces.size(); ++i) {
    if (i > 0 && reply.untilLine) {
      pauseUntilLine(reply.pause, std::chrono::seconds(5));
    } else if (i > 0) {
      pause(reply.pause);
    }
    sim_.write(reply.pieces[i]);
  }
}

void Session::pause(std::chrono::nanoseconds d) {
  sim_.waitUntil(SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(d));
}

// Only a CR at or after from (the pending length at the start) counts, so a line already waiting
// before the pause does not end it; the line itself stays in pending_ for readLine to take.
void Session::pauseUntilLine(std::chrono::nanoseconds least, std::chrono::nanoseconds most) {
  const auto start = SteadyClock::now();
  const std::size_t from = sim_.pending_.size();
  // If least is longer than most, the loop below still runs once: a CR already in pending_ ends
  // the pause, and otherwise it returns at once because giveUp has passed.
  sim_.waitUntil(start + std::chrono::duration_cast<SteadyClock::duration>(least));
  const auto giveUp = start + std::chrono::duration_cast<SteadyClock::duration>(most);
  for (;;) {
    if (const auto cr = sim_.pending_.find('\r', from); cr != std::string::npos) {
      // The CR has been read but may still be crossing the simulated line, so wait for its arrival
      // stamp.
      sim_.waitUntil(sim_.arrivals_[cr]);
      return;
    }
    const auto now = SteadyClock::now();
    if (now >= giveUp || sim_.stop_) return;
    // Steps of at most 20 ms keep giveUp and stop_ checked often.
    sim_.pump(std::min<std::chrono::nanoseconds>(giveUp - now, std::chrono::milliseconds(20)));
  }
}

// A line already complete in pending_ is returned without pumping; listening_ is true only while
// this waits and is set false on timeout or stop.
std::optional<std::string> Session::readLine(std::chrono::milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  for (;;) {
    if (auto line = sim_.takeLine()) return line;
    const auto now = SteadyClock::now();
    if (now >= deadline || sim_.stop_) {
      sim_.listening_ = false;
      return std::nullopt;
    }
    sim_.listening_ = true;
    sim_.pump(std::min<std::chrono::nanoseconds>(deadline - now, std::chrono::milliseconds(20)));
  }
}

Vx863Sim::Vx863Sim() : Vx863Sim(Options{}) {}

// On any failure up to ptsname_r, master_ ends at -1 (so ok() is false) and no thread is started;
// a slave that fails to open is not treated as an error.
Vx863Sim::Vx863Sim(Options options) : options_(options) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    error_ = std::string("pseudo-terminal: ") + std::strerror(errno);
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    return;
  }
  char name[128];
  if (::ptsname_r(master_, name, sizeof name) != 0) {
    error_ = std::string("ptsname: ") + std::strerror(errno);
    ::close(master_);
    master_ = -1;
    return;
  }
  slavePath_ = name;
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ >= 0) {
    // Raw from the start, like a serial line: no echo, no CR/LF translation.
    termios tio{};
    if (::tcgetattr(slave_, &tio) == 0) {
      ::cfmakeraw(&tio);
      ::tcsetattr(slave_, TCSANOW, &tio);
    }
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  int pipefd[2];
  // The pipe lets the destructor interrupt ppoll; if pipe2 fails, wakeRead_ stays -1 and pump
  // polls the master alone, so stopping waits for the poll to time out.
  if (::pipe2(pipefd, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead_ = pipefd[0];
    wakeWrite_ = pipefd[1];
  }
  // Started last: run uses every descriptor set above.
  thread_ = std::thread([this] { run(); });
}

Vx863Sim::~Vx863Sim() {
  // stop_ is set before the wake byte is written, so the woken ppoll sees it and pump returns
  // false; the join comes before the descriptors the thread uses are closed.
  stop_ = true;
  if (wakeWrite_ >= 0) {
    char c = 1;
    [[maybe_unused]] auto n = ::write(wakeWrite_, &c, 1);
  }
  if (thread_.joinable()) thread_.join();
  for (int fd : {master_, slave_, wakeRead_, wakeWrite_})
    if (fd >= 0) ::close(fd);
}

void Vx863Sim::setDefaultReply(Reply reply) {
  std::lock_guard lock(mutex_);
  defaultReply_ = std::move(reply);
}

void Vx863Sim::queueReply(Reply reply) {
  std::lock_guard lock(mutex_);
  script_.push_back(std::move(reply));
}

void Vx863Sim::onCommand(std::string line, Handler handler) {
  std::lock_guard lock(mutex_);
  // A second handler for the same line replaces the first.
  handlers_[std::move(line)] = std::move(handler);
}

std::vector<std::string> Vx863Sim::lines() const {
  std::lock_guard lock(mutex_);
  return log_;
}

bool Vx863Sim::waitForLines(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // lineAdded_ is notified both for each logged line and for each chunk of bytes, so this and
  // waitForBytes share it; false on timeout.
  return lineAdded_.wait_for(lock, timeout, [&] { return log_.size() >= count; });
}

std::string Vx863Sim::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

bool Vx863Sim::waitForBytes(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return lineAdded_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

void Vx863Sim::clearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
  // The bytesIn_ and bytesOut_ counters are left as they are.
  received_.clear();
}

void Vx863Sim::setLineObserver(std::function<void(const std::string&)> observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

std::chrono::nanoseconds Vx863Sim::backlog() const {
  // Before any byte has arrived, lastArrival_ is 0, so the difference is negative and the result
  // is zero.
  return std::max(std::chrono::nanoseconds::zero(),
                  std::chrono::duration_cast<std::chrono::nanoseconds>(At(lastArrival_) - SteadyClock::now()));
}

bool Vx863Sim::pump(std::chrono::nanoseconds timeout) {
  if (stop_) return false;
  pollfd p[2] = {{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  // A negative timeout becomes 0, a poll that does not block; for example 1.5 s becomes {1,
  // 500000000}.
  const auto ns = std::max<std::chrono::nanoseconds::rep>(0, timeout.count());
  timespec ts{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  int r = ::ppoll(p, wakeRead_ >= 0 ? 2 : 1, &ts, nullptr);
  if (stop_) return false;
  // Returns true on timeout or a wake-up from the pipe; false only when stopping.
  if (r <= 0) return true;
  if (p[0].revents & (POLLERR | POLLHUP)) {
    // Nobody has the other end open: nothing to read; don't spin on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!(p[0].revents & POLLIN)) return true;
  const auto byteTime = std::chrono::duration_cast<SteadyClock::duration>(options_.byteTime);
  char buf[512];
  for (;;) {
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) break;
    // A byte has arrived only when its ten bits have crossed the line, one
    // byte after another.
    auto at = std::max(At(lastArrival_), SteadyClock::now());
    for (ssize_t i = 0; i < n; ++i) {
      at += byteTime;
      pending_.push_back(buf[i]);
      arrivals_.push_back(at);
    }
    lastArrival_ = at.time_since_epoch().count();
    // A line to answer has come.
    if (std::string_view(buf, static_cast<std::size_t>(n)).find('\r') != std::string_view::npos) listening_ = false;
    bytesIn_ += static_cast<std::size_t>(n);
    {
      std::lock_guard lock(mutex_);
      received_.append(buf, static_cast<std::size_t>(n));
    }
    lineAdded_.notify_all();
  }
  return true;
}

// For a moment 5 ms ahead: pump for 4.8 ms, then pump(0) and yield through the last 200 µs.
void Vx863Sim::waitUntil(SteadyClock::time_point t) {
  // Wire timing wants sub-millisecond wake-ups: wait in ppoll most of the
  // way, then yield until the moment.
  const auto early = std::chrono::microseconds(200);
  for (;;) {
    const auto left = t - SteadyClock::now();
    if (left <= SteadyClock::duration::zero() || stop_) return;
    if (left > early) {
      pump(left - early);
    } else {
      pump(std::chrono::nanoseconds::zero());
      std::this_thread::yield();
    }
  }
}

std::optional<std::string> Vx863Sim::takeLine() {
  // Only CR ends a line: an LF after it stays in pending_ and begins the next line, so "A\r\nB\r"
  // yields "A" and then "\nB".
  const auto cr = pending_.find('\r');
  if (cr == std::string::npos) return std::nullopt;
  // The line is there once its CR has crossed the line.
  waitUntil(arrivals_[cr]);
  std::string line = pending_.substr(0, cr);
  pending_.erase(0, cr + 1);
  arrivals_.erase(arrivals_.begin(), arrivals_.begin() + static_cast<std::ptrdiff_t>(cr + 1));
  std::function<void(const std::string&)> observer;
  {
    std::lock_guard lock(mutex_);
    log_.push_back(line);
    observer = observer_;
  }
  lineAdded_.notify_all();
  // The observer is copied under the lock and called outside it, so it may call back into the
  // simulator without deadlocking.
  if (observer) observer(line);
  return line;
}

void Vx863Sim::write(std::string_view text, std::size_t bytesPerWrite) {
  // Loops over partial writes; any error other than EAGAIN or EINTR drops the rest of the data.
  auto put = [this](std::string_view data) {
    while (!data.empty() && !stop_) {
      ssize_t n = ::write(master_, data.data(), data.size());
      if (n > 0) {
        data.remove_prefix(static_cast<std::size_t>(n));
        bytesOut_ += static_cast<std::size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        // The program is not reading: wait for room, taking in what it
        // sends meanwhile; after a second nobody reads, so drop the rest.
        const auto giveUp = SteadyClock::now() + std::chrono::seconds(1);
        for (;;) {
          pollfd p{master_, POLLOUT, 0};
          if (::poll(&p, 1, 0) > 0 && (p.revents & POLLOUT)) break;
          if (SteadyClock::now() >= giveUp || stop_) return;
          waitUntil(SteadyClock::now() + std::chrono::milliseconds(1));
        }
      } else {
        return;
      }
    }
  };
  // When paced, the step is at least one byte: paceSending with bytesPerWrite 0 sends byte by
  // byte; unpaced with 0 sends the whole text at once.
  const std::size_t step = options_.paceSending ? (bytesPerWrite ? bytesPerWrite : 1) : bytesPerWrite;
  if (step == 0) {
    put(text);
    return;
  }
  const auto byteTime = std::chrono::duration_cast<SteadyClock::duration>(options_.byteTime);
  for (std::size_t i = 0; i < text.size(); i += step) {
    const std::string_view piece = text.substr(i, step);
    // Each write goes out once its bytes have crossed the line.
    nextSend_ = std::max(nextSend_, SteadyClock::now()) + byteTime * static_cast<SteadyClock::rep>(piece.size());
    waitUntil(nextSend_);
    put(piece);
  }
}

void Vx863Sim::answer(const std::string& line) {
  // Empty lines are dropped before a queued reply is consumed, so they never use up the script.
  if (line.empty() && !options_.answerEmptyLines) return;
  Session session(*this);
  std::unique_lock lock(mutex_);
  // Precedence: a queued reply first, even over a handler for the line; then the handler; then the
  // default reply.
  if (!script_.empty()) {
    Reply reply = std::move(script_.front());
    script_.pop_front();
    // Unlocked before sending: sending waits on the line, and handlers may call setters that take
    // mutex_.
    lock.unlock();
    session.send(reply);
    return;
  }
  if (auto it = handlers_.find(line); it != handlers_.end()) {
    Handler handler = it->second;
    lock.unlock();
    handler(session, line);
    return;
  }
  Reply reply = defaultReply_;
  lock.unlock();
  session.send(reply);
}

void Vx863Sim::run() {
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  for (;;) {
    while (auto line = takeLine()) answer(*line);
    listening_ = true;
    if (!pump(std::chrono::milliseconds(50))) break;
  }
  listening_ = false;
}

namespace {

// The target of the symbolic link at path, or nothing when path is not one.
std::optional<std::string> LinkTarget(const std::string& path) {
  struct stat st {};
  // lstat, so the link itself is examined, not what it points to.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
  std::string target(4096, '\0');
  const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
  if (n < 0) return std::nullopt;
  target.resize(static_cast<std::size_t>(n));
  return target;
}

}  // namespace

bool MakeDeviceLink(const std::string& link, const std::string& target, std::string& error) {
  struct stat st {};
  // An existing symbolic link is removed without checking the unlink result; if the removal fails,
  // symlink reports the error below.
  if (::lstat(link.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      error = link + ": exists and is not a symbolic link; not replacing it";
      return false;
    }
    ::unlink(link.c_str());
  }
  if (::symlink(target.c_str(), link.c_str()) != 0) {
    error = link + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void RemoveDeviceLink(const std::string& link, const std::string& target) {
  // The stored target text is compared exactly, not the resolved path; a link changed since it was
  // made is left in place.
  if (LinkTarget(link) == target) ::unlink(link.c_str());
}

}  // namespace qvt::sim
