// A child process of the test's, which reports through its exit status or a
// pipe; as another account on the machine (an unused user and group, so it
// needs root to start) it shows what that account may see of the user's
// files.
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>

namespace qvt::testing {

class ChildProcess {
 public:
  enum class As { ThisAccount, OtherAccount };
  static constexpr uid_t kUid = 54321;  // no account of the machine's
  static constexpr gid_t kGid = 54321;

  // Root alone can become another account; a test skips with this reason.
  static bool available() { return ::geteuid() == 0; }
  static constexpr const char* kNeedsRoot = "needs root to act as another account";

  // Runs body in a child (as the other account where asked); body writes
  // what it has to say to the descriptor it is given, which next() and
  // output() then read.  The child ends as body returns, without running
  // the test program's own exit handlers.
  explicit ChildProcess(std::function<int(int out)> body, As as = As::ThisAccount) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(pipeFds[0]);
      if (as == As::OtherAccount &&
          (::setgroups(0, nullptr) != 0 || ::setgid(kGid) != 0 || ::setuid(kUid) != 0))
        ::_exit(99);
      ::_exit(body(pipeFds[1]));
    }
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
  }
  ~ChildProcess() {
    stop();
    if (out_ >= 0) ::close(out_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits for the next byte the child writes; 0 when it wrote none.
  char next() {
    char c = 0;
    return ::read(out_, &c, 1) == 1 ? c : 0;
  }
  // Ends a child that runs in a loop; its exit status (-1 when killed).
  int stop() {
    if (pid_ <= 0) return status_;
    ::kill(pid_, SIGKILL);
    return finish();
  }
  // Waits for a child that ends by itself; its exit status.
  int finish() {
    if (pid_ <= 0) return status_;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }
  // Everything else the child wrote (after it ended).
  std::string output() {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(out_, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
};

// A child process as the other account.
class OtherAccount : public ChildProcess {
 public:
  explicit OtherAccount(std::function<int(int out)> body) : ChildProcess(std::move(body), As::OtherAccount) {}
};

}  // namespace qvt::testing
