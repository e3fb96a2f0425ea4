// A desktop of the test's own: an X server without a display (Xvfb) on a
// screen of the given size, and a small window manager (openbox, or another
// one named: fluxbox, icewm; "none" for a bare X server) that puts
// frames around the windows, moves the focus and keeps track of maximised
// windows as a user's desktop does.  Both run as long as the session, in a
// temporary folder of their own: the X server listens on no file (only on an
// abstract socket) and takes no lock file, and the window manager's files go
// to that folder.  They end with the session, or with the test program if it
// dies first.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace qvt::testing {

class DesktopSession {
 public:
  DesktopSession(int width, int height, const std::string& manager = "openbox") : managerName_(manager) {
    if (!OnPath("Xvfb") || (manager != kNoManager && !OnPath(manager))) {
      why_ = "needs Xvfb and " + manager + " (scripts/setup.sh installs them): this desktop test is skipped";
      return;
    }
    std::filesystem::create_directories(dir_ / "runtime");
    std::filesystem::permissions(dir_ / "runtime", std::filesystem::perms::owner_all);
    if (!StartServer(width, height) || !StartWindowManager()) Stop();
  }
  ~DesktopSession() { Stop(); }

  // The name that runs no window manager at all.
  static constexpr const char* kNoManager = "none";
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // Empty when the desktop is up, else why it is not.
  const std::string& why() const { return why_; }
  // The X display (":3") and the folder for files that would otherwise go to
  // the user's runtime folder.
  const std::string& display() const { return display_; }
  std::filesystem::path runtimeDir() const { return dir_ / "runtime"; }
  const std::string& managerName() const { return managerName_; }
  // What the window manager has said so far.
  std::string managerLog() const { return ReadBytes(dir_ / (managerName_ + ".log")); }

  // Stops the window manager where it is, as a machine too busy to run it
  // does, and lets it go on: what the windows asked of it meanwhile waits.
  void pauseWindowManager() {
    if (manager_ > 0) ::kill(manager_, SIGSTOP);
  }
  void resumeWindowManager() {
    if (manager_ > 0) ::kill(manager_, SIGCONT);
  }

  // Ends the window manager, as a user who quits it does: it hands the
  // windows back to the bare screen.
  void endWindowManager() { End(manager_); }
  // Starts another window manager; with replace, it takes the screen over
  // from the one running (which then ends by itself).  False when it could
  // not be started.
  bool startWindowManager(const std::string& manager, bool replace) {
    if (!OnPath(manager)) return false;
    std::vector<std::string> args{manager};
    if (replace) args.push_back("--replace");
    if (manager_ > 0 && !replace) End(manager_);
    if (manager_ > 0) retired_.push_back(manager_);
    managerName_ = manager;
    manager_ = Spawn(args, manager + ".log");
    return manager_ > 0;
  }

  // True when the program is on the PATH.
  static bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
      const std::size_t end = std::min(dirs.find(':', start), dirs.size());
      const std::string file = dirs.substr(start, end - start) + "/" + program;
      if (::access(file.c_str(), X_OK) == 0) return true;
      start = end + 1;
    }
    return false;
  }

 private:
  using Clock = std::chrono::steady_clock;
  // Generous: a machine with every core busy starts programs slowly.
  static constexpr auto kStartBound = std::chrono::seconds(60);

  // Starts a program with the session's own home and folders; its output
  // goes to a log in the session's folder.  It is ended if the test program
  // dies.
  pid_t Spawn(const std::vector<std::string>& args, const std::string& log) {
    const std::string logPath = (dir_ / log).string();
    const std::string home = dir_.path().string();
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // also a window manager stuck on a gone server
    if (::getppid() != parent) ::_exit(127);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
    if (!display_.empty()) ::setenv("DISPLAY", display_.c_str(), 1);
    if (FILE* out = std::fopen(logPath.c_str(), "w")) {
      ::dup2(::fileno(out), STDOUT_FILENO);
      ::dup2(::fileno(out), STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }

  bool StartServer(int width, int height) {
    int fds[2];
    if (::pipe(fds) != 0) {
      why_ = "no pipe for Xvfb";
      return false;
    }
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolock", "-nolisten", "tcp", "-nolisten",
                     "unix", "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24"},
                    "xvfb.log");
    ::close(fds[1]);
    // Xvfb writes its display number once it takes clients.
    std::string number;
    const auto end = Clock::now() + kStartBound;
    for (char c = 0; Clock::now() < end && c != '\n';) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 200) <= 0) continue;
      if (::read(fds[0], &c, 1) != 1) break;
      if (c >= '0' && c <= '9') number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
      why_ = "Xvfb did not start: " + ReadBytes(dir_ / "xvfb.log");
      return false;
    }
    display_ = ":" + number;
    return true;
  }

  bool StartWindowManager() {
    if (managerName_ == kNoManager) return true;
    if (managerName_ != "openbox") {
      // The others have no start-up command: the first window that gets a
      // frame shows that it manages the screen (see UseDesktop).
      manager_ = Spawn({managerName_}, managerName_ + ".log");
      return true;
    }
    // openbox runs its start-up command once it manages the screen.
    const std::filesystem::path ready = dir_ / "wm-ready";
    manager_ = Spawn({"openbox", "--sm-disable", "--startup", "touch " + ready.string()}, "openbox.log");
    const auto end = Clock::now() + kStartBound;
    while (Clock::now() < end && !std::filesystem::exists(ready) && Running(manager_))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (std::filesystem::exists(ready)) return true;
    why_ = "openbox did not start: " + ReadBytes(dir_ / "openbox.log");
    return false;
  }

  static bool Running(pid_t pid) { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }

  static void End(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::kill(pid, SIGCONT);  // a paused one too
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end && ::waitpid(pid, nullptr, WNOHANG) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (::waitpid(pid, nullptr, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }

  void Stop() {
    for (pid_t& retired : retired_) End(retired);
    End(manager_);
    End(server_);
  }

  TempDir dir_;
  std::string managerName_;
  std::string why_;
  std::string display_;
  pid_t server_ = -1;
  pid_t manager_ = -1;
  std::vector<pid_t> retired_;  // window managers replaced by another
};

}  // namespace qvt::testing
