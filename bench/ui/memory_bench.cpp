// Resident memory of the program as a user has it at its fullest: a full DAT
// file with the RTC option open and all eleven editor windows shown.
// Prints the resident size and the peak against the goal of 80 MB.
// Usage: memory_bench   (QT_QPA_PLATFORM=offscreen works too)
#include <unistd.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/app_paths.h"
#include "platform/scripted_dialogs.h"
#include "shell/ui/qvt_main.h"
#include "full_rtc_file.h"

namespace {

namespace fs = std::filesystem;
using namespace qvt;

// A field of /proc/self/status in MB ("VmRSS", "VmHWM").
double StatusMb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return -1;
}

void Settle() {
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = fs::temp_directory_path() / ("qvt-membench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  AppPaths::setProgramFolder(folder);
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
  Settle();
  const double idle = StatusMb("VmRSS");
  dialogs.answerOpenFile(datFile);
  main.mnuFileOpen_Click();
  Settle();
  const int shown = main.mdiArea()->subWindowList().size();
  if (!s.FileLoaded || shown != kEditorCount) {
    std::cerr << "the file did not load to eleven editors\n";
    return 1;
  }
  // Every editor brought to the front once, as a user going through the tabs.
  for (int tab = 0; tab < kEditorCount; ++tab) {
    main.tabStrip()->setCurrentIndex(tab);
    Settle();
  }
  const double loaded = StatusMb("VmRSS");
  const double peak = StatusMb("VmHWM");
  std::printf("resident, main window only:              %6.1f MB\n", idle);
  std::printf("resident, full RTC file, 11 editors:     %6.1f MB  (goal < 80 MB: %s)\n", loaded,
              loaded < 80 ? "met" : "MISSED");
  std::printf("peak resident:                           %6.1f MB\n", peak);
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}
