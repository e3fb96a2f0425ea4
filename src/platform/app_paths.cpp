// Deciding the program's folders once, from where the executable is and what
// the environment says.
#include "platform/app_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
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

// The home folder: HOME when it holds a full path, else the account's home in
// the password database; "" when neither names one.
fs::path HomeFolder(const EnvLookup& env, const AccountHome& accountHome) {
  const fs::path home(env("HOME"));
  if (home.is_absolute()) return home;
  // The password database's home is used only when it is there: made by
  // the program, it could be a folder others had a hand in (one under /tmp).
  const fs::path account(accountHome ? accountHome() : std::string());
  std::error_code ec;
  return account.is_absolute() && fs::is_directory(account, ec) ? account : fs::path();
}

// An XDG base folder: the variable when it holds an absolute path (a relative
// one is to be ignored), else the usual place under the home folder; "" when
// there is no home folder.
fs::path BaseFolder(const EnvLookup& env, std::string_view variable, const fs::path& home, const fs::path& underHome) {
  const fs::path set(env(variable));
  if (set.is_absolute()) return set;
  return home.empty() ? fs::path() : home / underHome;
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

// The session folder of an account without a home, removed with what it
// holds when it is given up or the program ends: it is kept for no later
// session.
class SessionFolder {
 public:
  ~SessionFolder() { take({}); }
  void take(const fs::path& folder) {
    if (!folder_.empty()) {
      std::error_code ec;
      fs::remove_all(folder_, ec);
    }
    folder_ = folder;
  }

 private:
  fs::path folder_;
};

SessionFolder& sessionFolder() {
  static SessionFolder folder;
  return folder;
}

std::string& warning() {
  static std::string text;
  return text;
}

const Folders& Current() {
  if (!chosenFolders()) useFolders(DecideFolders(ExecutableFolder(), Environment, [] { return PasswordDatabaseHome(); }));
  return *chosenFolders();
}

// The folder of the program's files; there is none only when the account has
// no home and no private folder could be made.
const fs::path& Usable(const fs::path& folder) {
  if (folder.empty()) throw std::runtime_error("There is no folder for the program's files: " + warning());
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
  const fs::path home = HomeFolder(env, accountHome);
  Folders folders{BaseFolder(env, "XDG_CONFIG_HOME", home, ".config"),
                  BaseFolder(env, "XDG_DATA_HOME", home, fs::path(".local") / "share")};
  if (folders.config.empty() || folders.data.empty()) return {{}, {}, true};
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

fs::path MakeSessionFolder() {
  // TMPDIR only when it is a full path, as for the other variables.
  const char* tmp = std::getenv("TMPDIR");
  const fs::path base = tmp && fs::path(tmp).is_absolute() ? fs::path(tmp) : fs::path("/tmp");
  std::string name = (base / "qvt-session-XXXXXX").string();
  // mkdtemp makes a new folder of mode 0700 under a name nobody chose before.
  if (!::mkdtemp(name.data())) return {};
  return name;
}

std::string FolderWarning() {
  Current();
  return warning();
}

fs::path configFolder() { return Created(Usable(Current().config)); }

fs::path dataFolder() { return Created(Usable(Current().data)); }

void useFolders(Folders folders) {
  warning().clear();
  if (folders.homeless) {
    // Nothing goes into a folder that others share or could have made
    // first: a fresh folder of this user's alone, for this session.
    const fs::path session = MakeSessionFolder();
    sessionFolder().take(session);
    folders.config = folders.data = session;
    const std::string noHome =
        "This account has no home folder (HOME is not set or is not a full path, and the password database names "
        "none that is there), so the program cannot keep its options (qvt.ini), its error log, its memory listings and its "
        "downloaded DAT files from one session to the next.";
    warning() = session.empty()
                    ? noHome + "\r\n\r\nNo private folder could be made for them either: they cannot be written."
                    : noHome + "\r\n\r\nFor this session they are kept in " + session.string() +
                          ", a folder only this user may use.  Use Save As to keep a DAT file elsewhere.";
  } else {
    sessionFolder().take({});
  }
  chosenFolders() = std::move(folders);
}

void setProgramFolder(const fs::path& folder) { useFolders(Folders{folder, folder}); }

fs::path qvtIni() { return configFolder() / kIniName; }

fs::path errorLog() { return dataFolder() / "error.log"; }

}  // namespace qvt::AppPaths
