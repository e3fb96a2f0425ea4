// Deciding the program's folders once, from where the executable is and what
// the environment says.
#include "platform/app_paths.h"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace qvt::AppPaths {

namespace fs = std::filesystem;

namespace {

constexpr const char* kIniName = "qvt.ini";

std::optional<Folders>& chosenFolders() {
  static std::optional<Folders> folders;
  return folders;
}

// An XDG base folder: the variable when it holds an absolute path (a relative
// one is to be ignored), else the usual place under the home folder.
fs::path BaseFolder(const EnvLookup& env, std::string_view variable, const fs::path& underHome) {
  const fs::path set(env(variable));
  if (set.is_absolute()) return set;
  const std::string home = env("HOME");
  if (!home.empty()) return fs::path(home) / underHome;
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : temp;
}

std::string Environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? value : "";
}

fs::path ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

const Folders& Current() {
  auto& folders = chosenFolders();
  if (!folders) folders = DecideFolders(ExecutableFolder(), Environment);
  return *folders;
}

// A failure to create shows later, when a file is written there.
const fs::path& Created(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  return folder;
}

}  // namespace

Folders DecideFolders(const fs::path& programDir, const EnvLookup& env) {
  std::error_code ec;
  if (!programDir.empty() && fs::is_regular_file(programDir / kIniName, ec)) return {programDir, programDir};
  return {BaseFolder(env, "XDG_CONFIG_HOME", ".config") / "qvt",
          BaseFolder(env, "XDG_DATA_HOME", fs::path(".local") / "share") / "qvt"};
}

fs::path configFolder() { return Created(Current().config); }

fs::path dataFolder() { return Created(Current().data); }

void setProgramFolder(const fs::path& folder) { chosenFolders() = Folders{folder, folder}; }

fs::path qvtIni() { return configFolder() / kIniName; }

fs::path errorLog() { return dataFolder() / "error.log"; }

}  // namespace qvt::AppPaths
