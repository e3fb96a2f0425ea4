// Times the two waits the user notices most:
//   - from process start to the main window on the screen (the splash's two
//     seconds left out: the splash timer runs with interval 0), median of
//     separate runs of this program;
//   - from choosing a full DAT file with the RTC option in File > Open to all
//     eleven editor windows shown, median of repeated opens.
// Usage: main_window_bench [runs]   (QT_QPA_PLATFORM=offscreen works too)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app_paths.h"
#include "platform/scripted_dialogs.h"
#include "shell/ui/program.h"
#include "shell/ui/qvt_main.h"
#include "full_rtc_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace qvt;
using Clock = std::chrono::steady_clock;

// Sorts its own copy; an even count averages the middle two, so {3, 1, 2, 4} gives (2 + 3) / 2 =
// 2.5.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// How long this process had been running when main() began, from the kernel's
// start time (10 ms resolution).
double ProcessAgeMs() {
  // The command name in the stat line sits in parentheses and may contain spaces or ')', so
  // parsing starts two characters past the last ')', at field 3.
  std::ifstream stat("/proc/self/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  // Reading fields 3 through 22 leaves field holding field 22, the start time in clock ticks since
  // boot.
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  const double startTicks = std::stod(field);
  double uptime = 0;
  std::ifstream("/proc/uptime") >> uptime;
  // Uptime and start time are both seconds since boot, so their difference is this process's age.
  return (uptime - startTicks / static_cast<double>(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// Pumps events in slices of up to 5 ms until done() holds or 20 s pass; the caller is not told
// which ended the wait.
void WaitUntil(const std::function<bool()>& done) {
  const auto start = Clock::now();
  while (!done() && Ms(start) < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool Exposed(QWidget* w) { return w && w->windowHandle() && w->windowHandle()->isExposed(); }

// One start-up in this process: prints the milliseconds from process start.
int StartOnce(int argc, char** argv, const fs::path& folder) {
  // entered is taken before anything else, so the first printed number is the age at main() plus
  // the time since, and the second is the time since main() alone.
  const auto entered = Clock::now();
  const double ageAtMain = ProcessAgeMs();
  AppPaths::setProgramFolder(folder);
  QApplication app(argc, argv);
  Program program(0);
  bool shown = false;
  // Connected before Start() so that an emission during Start() is not missed.
  QObject::connect(&program, &Program::mainWindowShown, [&] { shown = true; });
  program.Start();
  WaitUntil([&] { return shown && Exposed(program.mainWindow()); });
  std::printf("%.3f %.3f\n", ageAtMain + Ms(entered), Ms(entered));
  return 0;
}

// Each run starts this same program with --start-once and the folder, its standard output sent to
// start.txt, then reads that run's two numbers back; every run overwrites the same file, and a run
// that prints nothing adds zeros.
std::vector<double> RunStarts(const char* self, int runs, const fs::path& folder, std::vector<double>& fromMain) {
  std::vector<double> fromStart;
  for (int i = 0; i < runs; ++i) {
    const fs::path out = folder / "start.txt";
    const std::string outArg = out.string();
    const std::string dirArg = folder.string();
    char* args[] = {const_cast<char*>(self), const_cast<char*>("--start-once"), const_cast<char*>(dirArg.c_str()),
                    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outArg.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    if (posix_spawn(&pid, self, &actions, nullptr, args, environ) != 0) {
      std::cerr << "cannot start " << self << "\n";
      std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    double a = 0, b = 0;
    std::ifstream(out) >> a >> b;
    fromStart.push_back(a);
    fromMain.push_back(b);
  }
  return fromStart;
}

}  // namespace

int main(int argc, char** argv) {
  // The child mode exits before the parent's QApplication exists, so every timed start-up is a
  // fresh process.
  if (argc == 3 && std::string(argv[1]) == "--start-once") return StartOnce(argc, argv, argv[2]);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

  const fs::path folder = fs::temp_directory_path() / ("qvt-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  AppPaths::setProgramFolder(folder);

  std::vector<double> fromMain;
  const std::vector<double> fromStart = RunStarts(argv[0], runs, folder, fromMain);
  std::printf("start-up to main window shown:   median %8.1f ms from process start (%.1f ms from main())  [%d runs]\n",
              Median(fromStart), Median(fromMain), runs);

  // The parent makes its own QApplication only after all child runs have finished.
  QApplication app(argc, argv);
  const std::string datFile = bench::WriteFullRtcFile(folder);
  if (datFile.empty()) {
    std::cerr << "cannot write the DAT file\n";
    return 1;
  }

  Settings s;
  ScriptedDialogs dialogs;
  QVTMain main(s, dialogs);
  main.MDIForm_Load();
  main.show();
  WaitUntil([&] { return Exposed(&main); });
  std::vector<double> opens;
  for (int i = 0; i < runs; ++i) {
    // The answer is queued before the click so that the Open dialog returns the file at once.
    dialogs.answerOpenFile(datFile);
    const auto chosen = Clock::now();
    main.mnuFileOpen_Click();
    // Done only when exactly kEditorCount subwindows exist, each is visible, and the main window
    // is exposed.
    WaitUntil([&] {
      const auto windows = main.mdiArea()->subWindowList();
      if (windows.size() != kEditorCount) return false;
      for (QMdiSubWindow* w : windows)
        if (!w->isVisible()) return false;
      return Exposed(&main);
    });
    // One more pass drains events still pending before the time is taken.
    QCoreApplication::processEvents();
    opens.push_back(Ms(chosen));
    // Each open reloads the same file into the same window, so every run should again leave
    // exactly kEditorCount editors.
    if (!s.FileLoaded || main.mdiArea()->subWindowList().size() != kEditorCount) {
      std::cerr << "the file did not load\n";
      return 1;
    }
  }
  std::printf("open full RTC DAT to 11 editors: median %8.1f ms  [%d opens]\n", Median(opens), runs);
  // The error_code overload keeps a failed removal from throwing at exit.
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}
