// Where the program keeps its own files: beside the executable when the
// program may write there (a copy unpacked into a folder of its own), else in
// the user's data folder (an installed copy under /usr).
#include "platform/app_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <system_error>

namespace qvt::AppPaths {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path>& chosenFolder() {
  static std::optional<fs::path> folder;
  return folder;
}

fs::path userDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "qvt";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "qvt";
  return fs::temp_directory_path() / "qvt";
}

fs::path decideFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) {
    const fs::path dir = exe.parent_path();
    if (::access(dir.c_str(), W_OK) == 0) return dir;
  }
  return userDataFolder();
}

}  // namespace

fs::path programFolder() {
  auto& folder = chosenFolder();
  if (!folder) folder = decideFolder();
  std::error_code ec;
  fs::create_directories(*folder, ec);  // a failure shows later, when a file is written there
  return *folder;
}

void setProgramFolder(const fs::path& folder) { chosenFolder() = folder; }

fs::path qvtIni() { return programFolder() / "qvt.ini"; }

fs::path errorLog() { return programFolder() / "error.log"; }

}  // namespace qvt::AppPaths
