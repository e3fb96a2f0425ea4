// Deciding the program's folders once, from where the executable is and what
// the environment says.
#include "platform/app_paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace qvt::AppPaths {

namespace fs = std::filesystem;

namespace {

constexpr const char* kIniName = "qvt.ini";

std::optional<Folders>& chosenFolders() {
  static std::optional<Folders> folders;
  return folders;
}

// Why the folder may not be the home folder of the account uid; "" when it
// may.  The path is followed one name at a time from "/", links too, so that
// each name is judged in the folder that holds it: every folder and link on
// the way must belong to the account or to root, and a folder on the way that
// others may write must have its sticky bit set (others may then not move or
// remove what is not theirs in it).  The home itself may be written by no
// other account.  Once every folder on the way passes, nobody but the account
// and root can change any of them later.
std::string HomeRefusal(const fs::path& home, uid_t uid) {
  constexpr int kMostLinks = 40;
  constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;
  auto systemSays = [](const fs::path& path, int error) {
    return path.string() + ": " + std::generic_category().message(error);
  };
  auto theirs = [uid](const struct stat& st) { return st.st_uid != uid && st.st_uid != 0; };
  auto whose = [](const struct stat& st) {
    return " belongs to another account (user id " + std::to_string(st.st_uid) + ")";
  };
  // The folder reached so far, always a path without links whose every
  // folder has been judged, and what it is.
  fs::path at("/");
  struct stat st{};
  if (::lstat("/", &st) != 0) return systemSays("/", errno);
  if (theirs(st)) return "/" + whose(st);
  std::deque<fs::path> rest(home.begin(), home.end());
  int links = 0;
  while (!rest.empty()) {
    const fs::path name = rest.front();
    rest.pop_front();
    if (name.empty() || name == "." || name == "/") continue;
    if (name == "..") {
      at = at.parent_path();
      if (::lstat(at.c_str(), &st) != 0) return systemSays(at, errno);
      continue;
    }
    // What the folder holds is only as safe as the folder: others who may
    // write it may move a name of the user's away and put theirs in its
    // place, unless its sticky bit forbids them.
    if ((st.st_mode & kOthersWrite) && !(st.st_mode & S_ISVTX)) return "other accounts may write " + at.string();
    const fs::path next = at / name;
    struct stat entry{};
    if (::lstat(next.c_str(), &entry) != 0)
      return errno == ENOENT ? next.string() + " is not there" : systemSays(next, errno);
    if (S_ISLNK(entry.st_mode)) {
      if (theirs(entry)) return "the link " + next.string() + whose(entry);
      if (++links > kMostLinks) return systemSays(next, ELOOP);
      std::error_code ec;
      const fs::path target = fs::read_symlink(next, ec);
      if (ec) return next.string() + ": " + ec.message();
      rest.insert(rest.begin(), target.begin(), target.end());
      if (target.is_absolute()) {
        at = "/";
        if (::lstat("/", &st) != 0) return systemSays("/", errno);
      }
      continue;
    }
    if (!S_ISDIR(entry.st_mode)) return next.string() + " is not a folder";
    if (theirs(entry)) return next.string() + whose(entry);
    at = next;
    st = entry;
  }
  // The home itself: no sticky bit keeps others from making names in it.
  if (st.st_mode & kOthersWrite) return "other accounts may write " + at.string();
  return "";
}

// The home folder: HOME when it holds a full path, else the account's home in
// the password database; "" when neither names one that may be used, and
// then why.
fs::path HomeFolder(const EnvLookup& env, const AccountHome& accountHome, std::string& why) {
  fs::path home(env("HOME"));
  if (!home.is_absolute()) home = accountHome ? accountHome() : std::string();
  if (!home.is_absolute()) {
    why = "HOME is not set or is not a full path, and the password database names no home";
    return {};
  }
  // Never made by the program: a home that is not there could be in a
  // folder others had a hand in (one under /tmp).
  why = HomeRefusal(home, ::getuid());
  return why.empty() ? home : fs::path();
}

// An XDG base folder: the variable when it holds an absolute path (a relative
// one is to be ignored), else "" for the usual place under the home folder.
fs::path BaseFolder(const EnvLookup& env, std::string_view variable) {
  const fs::path set(env(variable));
  return set.is_absolute() ? set : fs::path();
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

// The files the program makes for its own work in its data and config
// folders; anything else in a session folder came from a download, an
// import or a save.
bool IsWorkFile(const fs::path& relative) {
  static constexpr const char* kWorkFiles[] = {kIniName,          "error.log",      "download.mem",
                                               "rtcdownload.mem", "apdownload.mem", "download.era"};
  if (relative.has_parent_path()) return false;
  const std::string name = relative.string();
  return std::ranges::find(kWorkFiles, name) != std::end(kWorkFiles) || relative.extension() == ".win";
}

std::vector<fs::path> DatFilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  // Links are not followed: only what lies in the folder goes with it.
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path relative = it->path().lexically_relative(folder);
    std::error_code typeError;
    if (it->is_regular_file(typeError) && !it->is_symlink(typeError) && !IsWorkFile(relative))
      files.push_back(relative);
  }
  std::ranges::sort(files);
  return files;
}

// The session folder of an account without a home, removed with what it
// holds when it is given up or the program ends: it is kept for no later
// session.  DAT files go with it only when the user has let them go: without
// the user's word (a program that ends without Exit) a folder that holds any
// is left in place.
class SessionFolder {
 public:
  ~SessionFolder() { take({}); }
  void take(const fs::path& folder) {
    const bool remove = !folder_.empty() && (word_ ? *word_ : DatFilesIn(folder_).empty());
    if (remove) {
      std::error_code ec;
      fs::remove_all(folder_, ec);
    }
    folder_ = folder;
    word_.reset();
  }
  void userSays(bool remove) { word_ = remove; }
  const fs::path& path() const { return folder_; }

 private:
  fs::path folder_;
  std::optional<bool> word_;  // the user's word: removed with its DAT files, or not
};

SessionFolder& session() {
  static SessionFolder folder;
  return folder;
}

std::string& warning() {
  static std::string text;
  return text;
}

// Why there is no folder at all, as the session folder's failure told it.
std::string& noFolder() {
  static std::string text;
  return text;
}

std::string NoFolderText() {
  return noFolder().empty() ? std::string("There is no folder for the program's files") : noFolder();
}

const Folders& Current() {
  if (!chosenFolders()) useFolders(DecideFolders(ExecutableFolder(), Environment, [] { return PasswordDatabaseHome(); }));
  return *chosenFolders();
}

// The folder of the program's files; there is none only when the account has
// no home and no private folder could be made.
const fs::path& Usable(const fs::path& folder) {
  if (folder.empty()) throw std::runtime_error(NoFolderText());
  return folder;
}

// A failure to create shows later, when a file is written there.
const fs::path& Created(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  return folder;
}

}  // namespace

Folders DecideFolders(const fs::path& programDir, const EnvLookup& env, const AccountHome& accountHome) {
  std::error_code ec;
  if (!programDir.empty() && fs::is_regular_file(programDir / kIniName, ec)) return {programDir, programDir};
  Folders folders{BaseFolder(env, "XDG_CONFIG_HOME"), BaseFolder(env, "XDG_DATA_HOME")};
  if (folders.config.empty() || folders.data.empty()) {
    std::string why;
    const fs::path home = HomeFolder(env, accountHome, why);
    if (home.empty()) return {{}, {}, true, why};
    if (folders.config.empty()) folders.config = home / ".config";
    if (folders.data.empty()) folders.data = home / ".local" / "share";
  }
  folders.config /= "qvt";
  folders.data /= "qvt";
  return folders;
}

std::string PasswordDatabaseHome(const PasswordLookup& lookup) {
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::size_t size = suggested > 0 ? static_cast<std::size_t>(suggested) : 16384;
  constexpr std::size_t kMostSize = 1 << 20;
  for (;;) {
    std::vector<char> buffer(size);
    passwd entry{};
    passwd* found = nullptr;
    const int error = lookup(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    // An entry longer than the buffer: asked again with a larger one.
    if (error == ERANGE && size < kMostSize) {
      size *= 2;
      continue;
    }
    if (error != 0 || !found || !found->pw_dir) return {};
    return found->pw_dir;
  }
}

std::string PasswordDatabaseHome() { return PasswordDatabaseHome(::getpwuid_r); }

fs::path MakeSessionFolder(std::string* why) {
  // TMPDIR only when it is a full path, as for the other variables.
  const char* tmp = std::getenv("TMPDIR");
  const fs::path base = tmp && fs::path(tmp).is_absolute() ? fs::path(tmp) : fs::path("/tmp");
  std::string name = (base / "qvt-session-XXXXXX").string();
  // mkdtemp makes a new folder of mode 0700 under a name nobody chose before.
  if (!::mkdtemp(name.data())) {
    if (why) *why = "none could be made in " + base.string() + ": " + std::generic_category().message(errno);
    return {};
  }
  return name;
}

std::string FolderWarning() {
  Current();
  return warning();
}

std::string WhyNoFolder() {
  const Folders& folders = Current();
  return folders.config.empty() || folders.data.empty() ? NoFolderText() : std::string();
}

fs::path configFolder() { return Created(Usable(Current().config)); }

fs::path dataFolder() { return Created(Usable(Current().data)); }

fs::path dataFolderIfAny() { return Current().data.empty() ? fs::path() : dataFolder(); }

void useFolders(Folders folders) {
  warning().clear();
  noFolder().clear();
  if (folders.homeless) {
    // Nothing goes into a folder that others share or could have made
    // first: a fresh folder of this user's alone, for this session.
    std::string whyNoFolder;
    const fs::path folder = MakeSessionFolder(&whyNoFolder);
    session().take(folder);
    folders.config = folders.data = folder;
    const std::string why = folders.whyNoHome.empty() ? std::string() : " (" + folders.whyNoHome + ")";
    const std::string noHome = "This account has no home folder that the program may use" + why +
                               ", so the program cannot keep its options (qvt.ini), its error log, its memory "
                               "listings and its downloaded DAT files from one session to the next.";
    if (folder.empty())
      noFolder() = "There is no folder for the program's files: this account has no home folder that the program "
                   "may use" + why + ", and no private folder for this session (" + whyNoFolder + ").";
    warning() = folder.empty()
                    ? noHome + "\r\n\r\nNo private folder could be made for them either (" + whyNoFolder +
                          "): they cannot be written in this session, and QVT starts with its default options."
                    : noHome + "\r\n\r\nFor this session they are kept in " + folder.string() +
                          ", a folder only this user may use, which is removed when QVT ends (QVT asks first "
                          "while it holds DAT files).  Use Save As to keep a DAT file elsewhere.";
  } else {
    session().take({});
  }
  chosenFolders() = std::move(folders);
}

fs::path sessionFolder() {
  Current();
  return session().path();
}

std::vector<fs::path> SessionDatFiles() {
  const fs::path folder = sessionFolder();
  return folder.empty() ? std::vector<fs::path>() : DatFilesIn(folder);
}

void keepSessionFolder(bool keep) {
  Current();
  session().userSays(!keep);
}

void setProgramFolder(const fs::path& folder) { useFolders(Folders{folder, folder}); }

fs::path qvtIni() { return configFolder() / kIniName; }

fs::path errorLog() { return dataFolder() / "error.log"; }

}  // namespace qvt::AppPaths
