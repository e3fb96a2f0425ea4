// A PulseAudio sound server of the test's own, with a null output: its
// runtime, state and configuration folders lie inside the test's temporary
// folder, and this process is pointed at it (and only at it) before anything
// here asks for a sound device.  stop() and resume() do to it what a hung
// server does (SIGSTOP, SIGCONT); a recorder hears what its output played.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/scoped_env.h"

namespace qvt::test {

class SoundServer {
 public:
  // Starts the server in dir; running() tells whether it did, why() why not.
  explicit SoundServer(const std::filesystem::path& dir);
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  bool running() const { return server_ > 0; }
  const std::string& why() const { return why_; }

  void stop();
  void resume();
  // Ends the server and the recorder at once (also from an exit handler).
  void end();
  bool stopped() const { return stopped_; }

  // Records what the null output plays from now on, 8000 Hz mono.  False
  // when the recorder (parec) cannot be started.
  bool startRecording();
  bool recording() const { return recorder_ > 0; }
  // Ends the recording and gives what it heard.
  std::vector<std::int16_t> stopRecording();

 private:
  pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& out);
  static void endProcess(pid_t& pid, int signal);

  std::filesystem::path dir_;
  std::string server_address_;
  std::vector<std::unique_ptr<qvt::testing::ScopedEnv>> env_;
  pid_t server_ = -1;
  pid_t recorder_ = -1;
  bool stopped_ = false;
  std::string why_;
};

}  // namespace qvt::test
