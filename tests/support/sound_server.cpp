// The test's own PulseAudio server and its recorder.
#include "support/sound_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

// The process environment, copied by spawn for each child it starts.
extern char** environ;

namespace qvt::test {
namespace {

using namespace std::chrono_literals;

// True only when pactl exits with status 0 for this address; the address goes into the shell
// command line as it is.
bool ServerAnswers(const std::string& address) {
  const std::string cmd = "pactl --server=" + address + " info >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace

// The folders, client config and environment are set up before any server is started, so every
// child started here inherits them; on each failure why_ is set and server_ stays or becomes -1.
SoundServer::SoundServer(const std::filesystem::path& dir) : dir_(dir / "sound-server") {
  std::error_code ec;
  // Errors are ignored here; a missing folder shows up later as a server that does not start.
  for (const char* sub : {"runtime", "state", "config", "home"}) std::filesystem::create_directories(dir_ / sub, ec);
  const std::filesystem::path socket = dir_ / "runtime" / "native";
  server_address_ = "unix:" + socket.string();
  {
    // No autospawn: a client that cannot reach this server must not start
    // one of its own in the user's folders.
    std::ofstream conf(dir_ / "client.conf");
    conf << "autospawn = no\ndefault-server = " << server_address_ << "\n";
  }
  // This process (and the children started here) reach this server only.
  const std::pair<const char*, std::string> env[] = {
      {"PULSE_SERVER", server_address_},
      {"PULSE_CLIENTCONFIG", (dir_ / "client.conf").string()},
      {"PULSE_RUNTIME_PATH", (dir_ / "runtime").string()},
      {"PULSE_STATE_PATH", (dir_ / "state").string()},
      {"PULSE_COOKIE", (dir_ / "cookie").string()},
      {"XDG_RUNTIME_DIR", (dir_ / "runtime").string()},
      {"XDG_CONFIG_HOME", (dir_ / "config").string()},
  };
  // Each ScopedEnv puts its variable back as it was when the SoundServer is destroyed.
  for (const auto& [name, value] : env) env_.push_back(std::make_unique<qvt::testing::ScopedEnv>(name, value));

  if (std::system("command -v pulseaudio >/dev/null 2>&1 && command -v pactl >/dev/null 2>&1") != 0) {
    why_ = "pulseaudio or pactl is not installed (scripts/setup.sh installs them)";
    return;
  }
  // Kept in the foreground, so server_ is the server's own pid; the null sink qvt_null is what the
  // recorder later reads through its monitor, and the .log extension sends the server's stderr
  // into server.log.
  server_ = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                   "--disable-shm=yes", "--log-target=stderr", "-L", "module-null-sink sink_name=qvt_null",
                   "-L", "module-native-protocol-unix socket=" + socket.string() + " auth-anonymous=1"},
                  dir_ / "server.log");
  if (server_ <= 0) {
    why_ = "pulseaudio could not be started";
    return;
  }
  // Polls every 50 ms until pactl gets an answer, giving up when the server has already exited or
  // 10 s have passed.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!ServerAnswers(server_address_)) {
    int status = 0;
    if (::waitpid(server_, &status, WNOHANG) == server_ || std::chrono::steady_clock::now() > deadline) {
      // When the first waitpid reaped an exited server, this one no longer returns 0, so only a
      // server still running at the deadline is killed.
      if (::waitpid(server_, &status, WNOHANG) == 0) endProcess(server_, SIGKILL);
      server_ = -1;
      std::ifstream log(dir_ / "server.log");
      why_ = "pulseaudio did not start: " + std::string(std::istreambuf_iterator<char>(log), {});
      return;
    }
    std::this_thread::sleep_for(50ms);
  }
}

// A running recording is ended first so its process is gone before the server.
SoundServer::~SoundServer() {
  if (recorder_ > 0) stopRecording();
  end();
}

void SoundServer::end() {
  endProcess(recorder_, SIGINT);
  if (server_ > 0) {
    // A server halted by SIGSTOP would not act on SIGTERM until continued, leaving endProcess to
    // wait out its 5 s and kill it.
    resume();
    endProcess(server_, SIGTERM);
  }
}

// Returns the child's pid, or -1 when fork fails; the child's HOME is replaced by dir_/home and
// every other variable is passed on.
pid_t SoundServer::spawn(const std::vector<std::string>& args, const std::filesystem::path& out) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The environment is made before the fork: the child only calls what is
  // safe after forking a process with threads.
  const std::string home = "HOME=" + (dir_ / "home").string();
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "HOME=", 5) != 0) envp.push_back(*e);
  envp.push_back(const_cast<char*>(home.c_str()));
  envp.push_back(nullptr);
  // Only an output file ending in .log also receives stderr; otherwise stderr goes to /dev/null.
  const bool log = out.extension() == ".log";
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Ends with the test program, however that ends (a stopped server too),
    // and holds none of its output open.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent's pid is taken before the fork: if the parent died before prctl took effect, the
    // child has a new parent and quits at once.
    if (::getppid() != parent) ::_exit(127);
    // If the output file cannot be opened, stdout falls back to /dev/null.
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(fd >= 0 ? fd : null, STDOUT_FILENO);
    ::dup2(log && fd >= 0 ? fd : null, STDERR_FILENO);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  return pid;
}

// Waits up to 5 s, checking every 10 ms, then kills and reaps the process; pid becomes -1, so a
// second call does nothing.
void SoundServer::endProcess(pid_t& pid, int signal) {
  if (pid <= 0) return;
  ::kill(pid, signal);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  pid = -1;
}

// stopped_ is set even without a server, and resume() clears it the same way.
void SoundServer::stop() {
  if (server_ > 0 && !stopped_) ::kill(server_, SIGSTOP);
  stopped_ = true;
}

void SoundServer::resume() {
  if (server_ > 0 && stopped_) ::kill(server_, SIGCONT);
  stopped_ = false;
}

// parec writes raw 16-bit little-endian mono at 8000 Hz from the null sink's monitor into
// recording.raw.
bool SoundServer::startRecording() {
  if (server_ <= 0) return false;
  recorder_ = spawn({"parec", "--server=" + server_address_, "--device=qvt_null.monitor", "--rate=8000",
                     "--channels=1", "--format=s16le", "--raw", "--latency-msec=20"},
                    dir_ / "recording.raw");
  if (recorder_ <= 0) return false;
  // Recording once what it hears reaches the file.
  const std::filesystem::path file = dir_ / "recording.raw";
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::error_code ec;
  // 1600 bytes is 800 samples, 0.1 s at 8000 Hz; ec is set while the file does not exist yet.
  while (std::filesystem::file_size(file, ec) < 1600 || ec) {
    if (std::chrono::steady_clock::now() > deadline) {
      endProcess(recorder_, SIGKILL);
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::vector<std::int16_t> SoundServer::stopRecording() {
  // What the server still holds for the recorder reaches it first.
  std::this_thread::sleep_for(300ms);
  endProcess(recorder_, SIGINT);
  std::ifstream in(dir_ / "recording.raw", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // An odd trailing byte is dropped: 1601 bytes give 800 samples, copied in the machine's own byte
  // order.
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

}  // namespace qvt::test
