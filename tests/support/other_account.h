// Another account on the machine, for the tests that check what it may see
// of the user's files: a child process that runs as an unused user and group
// (so it needs root to start), and reports through its exit status or a pipe.
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace qvt::testing {

class OtherAccount {
 public:
  static constexpr uid_t kUid = 54321;  // no account of the machine's
  static constexpr gid_t kGid = 54321;

  // Root alone can become another account; a test skips with this reason.
  static bool available() { return ::geteuid() == 0; }
  static constexpr const char* kNeedsRoot = "needs root to act as another account";

  // Runs body as the other account in a child; body writes what it has to
  // say to the descriptor it is given, which output() then reads.
  explicit OtherAccount(std::function<int(int out)> body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(pipeFds[0]);
      if (::setgroups(0, nullptr) != 0 || ::setgid(kGid) != 0 || ::setuid(kUid) != 0) ::_exit(99);
      ::_exit(body(pipeFds[1]));
    }
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
  }
  ~OtherAccount() {
    stop();
    if (out_ >= 0) ::close(out_);
  }
  OtherAccount(const OtherAccount&) = delete;
  OtherAccount& operator=(const OtherAccount&) = delete;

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

}  // namespace qvt::testing
