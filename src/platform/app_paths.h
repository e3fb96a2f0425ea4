// Where the program keeps its own files: qvt.ini in the config folder;
// error.log, the memory listings and the downloaded DAT files in the data
// folder.  Both are the user's folders as the desktop expects them
// ($XDG_CONFIG_HOME/qvt and $XDG_DATA_HOME/qvt, else ~/.config/qvt and
// ~/.local/share/qvt), unless the executable's own folder already holds a
// qvt.ini: a copy kept on a stick keeps everything beside itself.  Tests
// point both at a temporary folder.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace qvt::AppPaths {

struct Folders {
  std::filesystem::path config;  // qvt.ini
  std::filesystem::path data;    // error.log, listings, Dwnld files
};

// The decision itself, from the executable's folder and the environment
// (a lookup giving "" for a variable that is not set).
using EnvLookup = std::function<std::string(std::string_view name)>;
Folders DecideFolders(const std::filesystem::path& programDir, const EnvLookup& env);

// The folders in use (each created when missing).
std::filesystem::path configFolder();
std::filesystem::path dataFolder();

// Keeps everything in one folder, as a copy with its own qvt.ini does; for
// tests, benchmarks and fuzz targets.
void setProgramFolder(const std::filesystem::path& folder);

// Paths of the program's own files.
std::filesystem::path qvtIni();    // qvt.ini
std::filesystem::path errorLog();  // error.log

}  // namespace qvt::AppPaths
