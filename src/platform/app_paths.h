// Where the program keeps its own files: qvt.ini in the config folder;
// error.log, the memory listings and the downloaded DAT files in the data
// folder.  Both are the user's folders as the desktop expects them
// ($XDG_CONFIG_HOME/qvt and $XDG_DATA_HOME/qvt, else ~/.config/qvt and
// ~/.local/share/qvt), unless the executable's own folder already holds a
// qvt.ini: a copy kept on a stick keeps everything beside itself.  The home
// folder is HOME when that is a full path, else the account's own from the
// password database; either is used only when it is there (it is never made)
// and is the user's own, so that no other account can have made it or can
// change it (see DecideFolders).  An account without one gets a private
// folder of its own for the session, made afresh where nobody else can write
// into it, removed at the end with no DAT file in it that the user has not
// let go, and is told that nothing is kept.  Tests point both at a temporary
// folder.
#pragma once

#include <pwd.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qvt::AppPaths {

struct Folders {
  std::filesystem::path config;  // qvt.ini
  std::filesystem::path data;    // error.log, listings, Dwnld files
  // No home folder was found: config and data are empty, and the program
  // keeps its files in a private folder for this session only.
  bool homeless = false;
  // Why there is no home folder, for the user.
  std::string whyNoHome{};
};

// The decision itself, from the executable's folder, the environment (a
// lookup giving "" for a variable that is not set) and the account's home
// folder in the password database ("" when it names none).  The home folder
// is needed only for an XDG folder that is not set; it is used only when it
// and every folder on the way to it, and every link followed there, belong to
// the user or to root, when no other account may write it, and when no other
// account may write a folder on the way to it unless that folder's sticky bit
// keeps others from moving what is not theirs (as /tmp's does).  Otherwise
// another account could have made it first, or could put a folder of its own
// in its place at any time.
using EnvLookup = std::function<std::string(std::string_view name)>;
using AccountHome = std::function<std::string()>;
Folders DecideFolders(const std::filesystem::path& programDir, const EnvLookup& env, const AccountHome& accountHome);

// The account's home folder in the password database, or "".  A long entry
// is asked for again with a larger buffer.
std::string PasswordDatabaseHome();
// The same through the given lookup (getpwuid_r's shape), for tests.
using PasswordLookup = std::function<int(uid_t, passwd*, char*, std::size_t, passwd**)>;
std::string PasswordDatabaseHome(const PasswordLookup& lookup);

// A new folder of this user's alone (mode 0700) under the system's folder for
// temporary files; empty when none could be made, and then why (the folder
// it was to be made in, and the system's reason).
std::filesystem::path MakeSessionFolder(std::string* why = nullptr);

// What the user is to be told about where the program's files are kept: ""
// when they are kept in the user's folders, else the warning to show once.
std::string FolderWarning();

// "" when the program has a folder for its files; else (an account without
// a home for which no private folder could be made) the reason, for the box
// of a write that has nowhere to go.  The program runs all the same: qvt.ini
// then reads as a missing one, and each write of a file of its own fails.
std::string WhyNoFolder();

// The folders in use (each created when missing); without a folder they
// throw std::runtime_error with WhyNoFolder's text.
std::filesystem::path configFolder();
std::filesystem::path dataFolder();
// The data folder, or an empty path when there is none: for where a file
// dialog starts, which needs no folder of the program's.
std::filesystem::path dataFolderIfAny();

// Uses the folders decided; an account without a home gets its session
// folder and the warning.  The session folder is removed, with what it holds,
// when other folders are chosen or the program ends, unless it holds DAT
// files that the user has not let go (see keepSessionFolder).
void useFolders(Folders folders);

// The session folder of an account without a home; empty for any other run.
std::filesystem::path sessionFolder();
// The files in the session folder that the program did not make for its own
// work (qvt.ini, error.log, the memory listings and their work files and
// .win copies): the DAT files of downloads and imports and of Save As, in
// subfolders too, as paths relative to the folder, sorted.
std::vector<std::filesystem::path> SessionDatFiles();
// The user's word on the session folder's DAT files: kept (the folder is
// left in place, with what it holds, when the program ends) or let go (it is
// removed with them).  Without a word, a folder that holds DAT files is left
// in place.
void keepSessionFolder(bool keep);

// Keeps everything in one folder, as a copy with its own qvt.ini does; for
// tests, benchmarks and fuzz targets.
void setProgramFolder(const std::filesystem::path& folder);

// Paths of the program's own files.
std::filesystem::path qvtIni();    // qvt.ini
std::filesystem::path errorLog();  // error.log

}  // namespace qvt::AppPaths
