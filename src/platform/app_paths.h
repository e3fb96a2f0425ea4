// "The program's folder": where qvt.ini, error.log, memory listings and
// downloaded DAT files live.  It is the executable's folder when that folder
// is writable, otherwise the per-user data folder.  Tests point it at a
// temporary folder.
#pragma once

#include <filesystem>

namespace qvt::AppPaths {

// The program's folder (created when missing).
std::filesystem::path programFolder();

// Fixes the program's folder, for tests and for the start-up code that
// decides it from the executable's location.
void setProgramFolder(const std::filesystem::path& folder);

// Paths of the program's own files in that folder.
std::filesystem::path qvtIni();      // qvt.ini
std::filesystem::path errorLog();    // error.log

}  // namespace qvt::AppPaths
