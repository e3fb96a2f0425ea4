// Child processes of a desktop test: the program itself, or a busy loop,
// held to one core, ended (and waited for) with the test, or killed with the
// test program if it dies first.
#pragma once

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace qvt::testing {

// A child process on one core (any core when core is below 0) that runs
// args with env added to its environment, or a busy loop when args is
// empty.
class OnOneCore {
 public:
  OnOneCore(int core, const std::vector<std::string>& env, const std::vector<std::string>& args) {
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ != 0) return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    cpu_set_t set;
    if (core >= 0) {
      CPU_ZERO(&set);
      CPU_SET(core, &set);
      ::sched_setaffinity(0, sizeof set, &set);
    }
    if (args.empty()) {
      // The busy machine: a loop that never waits.
      volatile unsigned long spin = 0;
      for (;;) spin = spin + 1;
    }
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ~OnOneCore() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  OnOneCore(const OnOneCore&) = delete;
  OnOneCore& operator=(const OnOneCore&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// One of the cores this test may run on (not always the same one, so that
// tests running side by side do not all load the same core).
inline int SomeCore() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  std::vector<int> cores;
  for (int i = 0; i < CPU_SETSIZE; ++i)
    if (CPU_ISSET(i, &set)) cores.push_back(i);
  return cores.empty() ? 0 : cores[static_cast<std::size_t>(::getpid()) % cores.size()];
}

// The environment the program runs in on the desktop, with a home of its
// own (its options under home/config/qvt).
inline std::vector<std::string> ProgramEnvironment(const std::string& home, const std::string& display) {
  return {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
          "XDG_RUNTIME_DIR=" + home, "DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"};
}

}  // namespace qvt::testing
