// Times loading and saving a full DAT file with the RTC option and compares
// them with Python's configparser reading and writing the same file in the
// same run.  Usage: dat_file_bench [runs]   (python3 must be on the PATH).
// Goal: a load at most a fifth of configparser's parse of the same file.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "model/dat_fixture.h"
#include "model/dat_layout.h"
#include "model/dat_reader.h"
#include "model/dat_rules.h"
#include "model/dat_writer.h"
#include "platform/app_paths.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace qvt;

// Answers nothing: a full, clean file asks no question and shows no box.
class NoDialogs : public UserDialogs {
 public:
  DialogAnswer MsgBox(const std::string& text, int, const std::string& title) override {
    std::cerr << "unexpected box: " << title << ": " << text << "\n";
    std::exit(1);
  }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
  void Beep() override {}
  void ShowTextFile(const std::string&, const std::string&) override {}
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <class Fn>
double TimeMs(Fn&& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Reads the file into a parser, then writes it to a temporary file that
// replaces a copy, synced, as the program's save does.
constexpr const char* kReference = R"(
import configparser, os, statistics, sys, time
path, copy, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
loads, saves = [], []
for _ in range(runs):
    t = time.perf_counter()
    cp = configparser.RawConfigParser(strict=False, interpolation=None)
    cp.optionxform = str
    cp.read(path, encoding="latin-1")
    loads.append(time.perf_counter() - t)
    t = time.perf_counter()
    tmp = copy + ".tmp"
    with open(tmp, "w", encoding="latin-1", newline="\r\n") as f:
        cp.write(f, space_around_delimiters=False)
        f.flush()
        os.fsync(f.fileno())
    os.replace(tmp, copy)
    saves.append(time.perf_counter() - t)
print(statistics.median(loads) * 1000, statistics.median(saves) * 1000)
)";

// Runs python3 without a shell; its output goes to outFile.
bool RunReference(const fs::path& dat, const fs::path& copy, int runs, const fs::path& outFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string runsText = std::to_string(runs);
  std::vector<char*> argv = {const_cast<char*>("python3"), const_cast<char*>("-c"), const_cast<char*>(kReference),
                             const_cast<char*>(dat.c_str()), const_cast<char*>(copy.c_str()),
                             const_cast<char*>(runsText.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
  std::string templ = (fs::temp_directory_path() / "qvt-dat-bench-XXXXXX").string();
  if (!::mkdtemp(templ.data())) return 1;
  const fs::path dir = templ;
  AppPaths::setProgramFolder(dir);

  // A valid model with the RTC option: the file has every key, and a load
  // repairs nothing.
  Settings model;
  qvt::testing::FillValid(model);
  model.DatFile = (dir / "full.dat").string();
  NoDialogs dialogs;
  NoMainMenu menu;
  if (!FileWrite(model, dialogs)) return 1;

  const DatRules& rules = KeyRules();
  std::vector<double> loads, saves;
  Settings s;
  s.ProgramFirmwarePrefix = "550";
  for (int r = 0; r < runs; ++r) {
    s.DatFile = model.DatFile;
    loads.push_back(TimeMs([&] { FileLoad(s, dialogs, menu, rules); }));
    if (!s.FileLoaded) return 1;
    saves.push_back(TimeMs([&] { FileWrite(s, dialogs); }));
  }

  const fs::path copy = dir / "copy.dat";
  fs::copy_file(model.DatFile, copy);
  const fs::path out = dir / "reference.txt";
  double refLoad = 0, refSave = 0;
  const bool haveReference = RunReference(model.DatFile, copy, runs, out) && (std::ifstream(out) >> refLoad >> refSave);

  std::size_t lines = 0;
  {
    std::ifstream in(model.DatFile);
    for (std::string l; std::getline(in, l);) ++lines;
  }
  std::printf("DAT file with the RTC option: %zu lines, %ju bytes; median of %d runs\n", lines,
              static_cast<std::uintmax_t>(fs::file_size(model.DatFile)), runs);
  std::printf("%-6s %12s %18s %8s\n", "", "qvt (ms)", "configparser (ms)", "ratio");
  const double ours[] = {Median(loads), Median(saves)};
  const double ref[] = {refLoad, refSave};
  const char* names[] = {"load", "save"};
  for (int k = 0; k < 2; ++k) {
    if (haveReference)
      std::printf("%-6s %12.3f %18.3f %8.2f\n", names[k], ours[k], ref[k], ours[k] / ref[k]);
    else
      std::printf("%-6s %12.3f %18s %8s\n", names[k], ours[k], "n/a", "n/a");
  }
  if (!haveReference) std::printf("(python3 with configparser did not run)\n");
  // Goal: a whole load, every key checked, costs at most a tenth of what
  // configparser needs merely to parse the file.
  constexpr double kLoadGoal = 0.10;
  if (haveReference)
    std::printf("goal: load ratio <= %.2f: %s (%.2f)\n", kLoadGoal, ours[0] / ref[0] <= kLoadGoal ? "met" : "NOT met",
                ours[0] / ref[0]);
  fs::remove_all(dir);
  return 0;
}
