// Where the program keeps qvt.ini and its other files.
#include "platform/app_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace qvt {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::OtherAccount;
using testing::TempDir;
using testing::WriteBytes;

AppPaths::EnvLookup Env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](std::string_view name) {
    const auto it = vars.find(std::string(name));
    return it == vars.end() ? std::string() : it->second;
  };
}

AppPaths::AccountHome Account(std::string home) {
  return [home = std::move(home)] { return home; };
}

// "@" at the start of a path stands for the account's home folder, "~" for
// HOME.
fs::path InHome(const std::string& path, const fs::path& account, const fs::path& home = {}) {
  if (path.starts_with("@")) return account.string() + path.substr(1);
  if (path.starts_with("~")) return home.string() + path.substr(1);
  return path;
}

TEST(AppPathsTest, WithoutQvtIniBesideTheProgramFilesGoToTheUsersFolders) {
  TempDir program;  // the executable's folder, writable but without a qvt.ini
  TempDir home;     // HOME
  TempDir acct;     // the account's home in the password database
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    std::string config, data;
    std::string account = "@";  // the password database's home
  } cases[] = {
      {"XDG variables honoured",
       {{"HOME", "~"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/var/data"}},
       "/cfg/qvt",
       "/var/data/qvt"},
      {"unset: the usual folders under home", {{"HOME", "~"}}, "~/.config/qvt", "~/.local/share/qvt"},
      {"empty or relative values are ignored",
       {{"HOME", "~"}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", "share"}},
       "~/.config/qvt",
       "~/.local/share/qvt"},
      {"one set, the other not", {{"HOME", "~"}, {"XDG_DATA_HOME", "/d"}}, "~/.config/qvt", "/d/qvt"},
      // Without a usable HOME the account's own home is taken, never a
      // folder that other users share.
      {"HOME unset: the account's home", {}, "@/.config/qvt", "@/.local/share/qvt"},
      {"HOME empty", {{"HOME", ""}}, "@/.config/qvt", "@/.local/share/qvt"},
      {"HOME relative", {{"HOME", "op"}}, "@/.config/qvt", "@/.local/share/qvt"},
      // No home is needed, and none is looked for.
      {"HOME unset, both XDG folders set", {{"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/d"}}, "/cfg/qvt",
       "/d/qvt", "/nonexistent"},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> env = c.env;
    if (env["HOME"] == "~") env["HOME"] = home.path().string();
    const AppPaths::Folders f =
        AppPaths::DecideFolders(program.path(), Env(env), Account(InHome(c.account, acct.path())));
    EXPECT_EQ(f.config, InHome(c.config, acct.path(), home.path())) << c.what;
    EXPECT_EQ(f.data, InHome(c.data, acct.path(), home.path())) << c.what;
    EXPECT_FALSE(f.homeless) << c.what;
  }
}

fs::path Folder(const fs::path& path, fs::perms mode) {
  fs::create_directory(path);
  fs::permissions(path, mode);
  return path;
}

fs::path Link(const fs::path& link, const fs::path& target) {
  fs::create_directory_symlink(target, link);
  return link;
}

// A home folder is used only where no other account can have made it or can
// put a folder of its own in its place: it is written by no other account,
// and a folder on the way that others may write must be sticky.  Through
// HOME and through the password database alike.
TEST(AppPathsTest, AHomeOtherAccountsMayWriteOrReplaceIsNoHome) {
  using P = fs::perms;
  const P shared = P::all, sticky = P::all | P::sticky_bit, groupToo = P::owner_all | P::group_all;
  const P own = P::owner_all, usual = P::owner_all | P::group_read | P::group_exec | P::others_read | P::others_exec;
  TempDir program;
  TempDir top;
  fs::permissions(top.path(), usual);
  struct Case {
    const char* what;
    std::function<fs::path(const fs::path& d)> make;  // the home, made in d
    std::string refusal;                             // "" when it is used; "@" stands for d
  } cases[] = {
      {"the user's own", [&](auto& d) { return Folder(d / "home", own); }, ""},
      {"readable by all", [&](auto& d) { return Folder(d / "home", usual); }, ""},
      {"in a sticky folder all may write, as /tmp",
       [&](auto& d) { return Folder(Folder(d / "tmp", sticky) / "home", usual); }, ""},
      {"through the user's own link", [&](auto& d) { return Link(d / "link", Folder(d / "home", own)); }, ""},
      {"through a relative link and dots",
       [&](auto& d) {
         Folder(d / "home", own);
         Link(d / "link", "a/../home");
         Folder(d / "a", own);
         return d / "." / "link";
       },
       ""},
      {"others may write it", [&](auto& d) { return Folder(d / "home", shared); }, "other accounts may write @/home"},
      {"its group may write it", [&](auto& d) { return Folder(d / "home", groupToo); },
       "other accounts may write @/home"},
      {"a sticky folder is no home", [&](auto& d) { return Folder(d / "home", sticky); },
       "other accounts may write @/home"},
      {"in a folder others may write", [&](auto& d) { return Folder(Folder(d / "shared", shared) / "home", own); },
       "other accounts may write @/shared"},
      {"in a folder its group may write",
       [&](auto& d) { return Folder(Folder(d / "team", groupToo) / "home", own); }, "other accounts may write @/team"},
      {"through a link into a folder others may write",
       [&](auto& d) { return Link(d / "link", Folder(Folder(d / "shared", shared) / "home", own)); },
       "other accounts may write @/shared"},
      {"two levels under a folder others may write",
       [&](auto& d) { return Folder(Folder(Folder(d / "shared", shared) / "home", usual) / "op", own); },
       "other accounts may write @/shared"},
      {"not there", [&](auto& d) { return d / "home"; }, "@/home is not there"},
      {"under a folder that is not there", [&](auto& d) { return d / "home" / "op"; }, "@/home is not there"},
      {"a file", [&](auto& d) {
         WriteBytes(d / "home", "");
         return d / "home";
       },
       "@/home is not a folder"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path d = Folder(top / std::to_string(++n), usual);
    const fs::path home = c.make(d);
    std::string refusal = c.refusal;
    if (const auto at = refusal.find('@'); at != std::string::npos) refusal.replace(at, 1, d.string());
    for (const bool viaHome : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (viaHome ? ", through HOME" : ", through the password database"));
      const AppPaths::Folders f =
          AppPaths::DecideFolders(program.path(), viaHome ? Env({{"HOME", home.string()}}) : Env({}),
                                  Account(viaHome ? "/nonexistent" : home.string()));
      EXPECT_EQ(f.homeless, !refusal.empty());
      EXPECT_EQ(f.whyNoHome, refusal);
      EXPECT_EQ(f.config, refusal.empty() ? home / ".config" / "qvt" : fs::path());
    }
  }
}

// Ownership, seen by an account that is not root (the tests' other account):
// its own folders and root's may make its home; a folder or a link of a
// third account's on the way may not, even where nobody else may write.
TEST(AppPathsTest, AHomeAnotherAccountMadeOrCanReplaceIsNoHome) {
  if (!OtherAccount::available()) GTEST_SKIP() << OtherAccount::kNeedsRoot;
  using P = fs::perms;
  const P usual = P::owner_all | P::group_read | P::group_exec | P::others_read | P::others_exec;
  constexpr uid_t kUser = ChildProcess::kUid;
  constexpr uid_t kThird = ChildProcess::kUid + 1;
  auto owned = [](const fs::path& path, uid_t uid) {
    EXPECT_EQ(::lchown(path.c_str(), uid, uid), 0) << path;
    return path;
  };
  TempDir program;
  TempDir top;
  fs::permissions(top.path(), usual);
  struct Case {
    const char* what;
    std::function<fs::path(const fs::path& d)> make;
    std::string refusal;  // "@" stands for d
  } cases[] = {
      {"the user's own", [&](auto& d) { return owned(Folder(d / "home", usual), kUser); }, ""},
      {"root's", [&](auto& d) { return Folder(d / "home", usual); }, ""},
      {"another account's", [&](auto& d) { return owned(Folder(d / "home", usual), kThird); },
       "@/home belongs to another account (user id " + std::to_string(kThird) + ")"},
      {"the user's own, in a folder of another account's",
       [&](auto& d) { return owned(Folder(owned(Folder(d / "theirs", usual), kThird) / "home", usual), kUser); },
       "@/theirs belongs to another account (user id " + std::to_string(kThird) + ")"},
      {"through another account's link in a sticky folder",
       [&](auto& d) {
         const fs::path home = owned(Folder(d / "home", usual), kUser);
         return owned(Link(Folder(d / "tmp", P::all | P::sticky_bit) / "link", home), kThird);
       },
       "the link @/tmp/link belongs to another account (user id " + std::to_string(kThird) + ")"},
      {"through the user's own link in a sticky folder",
       [&](auto& d) {
         const fs::path home = owned(Folder(d / "home", usual), kUser);
         return owned(Link(Folder(d / "tmp", P::all | P::sticky_bit) / "link", home), kUser);
       },
       ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path d = Folder(top / std::to_string(++n), usual);
    const fs::path home = c.make(d);
    std::string refusal = c.refusal;
    if (const auto at = refusal.find('@'); at != std::string::npos) refusal.replace(at, 1, d.string());
    OtherAccount user([&](int out) {
      const AppPaths::Folders f = AppPaths::DecideFolders(program.path(), Env({}), Account(home.string()));
      const std::string said = (f.homeless ? "no home: " : "home: ") + f.whyNoHome;
      return ::write(out, said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1;
    });
    ASSERT_EQ(user.finish(), 0);
    EXPECT_EQ(user.output(), (refusal.empty() ? "home: " : "no home: ") + refusal);
  }
}

TEST(AppPathsTest, AnAccountWithoutAHomeKeepsItsFilesNowhereShared) {
  TempDir program;
  TempDir gone;
  const testing::ScopedEnv tmp("TMPDIR", gone.path().string());
  // A home the database names but nobody made: never made by the program
  // (under /tmp it could be anybody's).
  const fs::path missingHome = gone / "home" / "op";
  const std::pair<std::string, std::string> accounts[] = {
      {"", "HOME is not set or is not a full path, and the password database names no home"},
      {"home", "HOME is not set or is not a full path, and the password database names no home"},
      {missingHome.string(), (gone / "home").string() + " is not there"}};
  for (const auto& [account, why] : accounts) {
    for (const auto& env : {std::map<std::string, std::string>{}, {{"HOME", "op"}}, {{"XDG_DATA_HOME", "/d"}}}) {
      const AppPaths::Folders f = AppPaths::DecideFolders(program.path(), Env(env), Account(account));
      EXPECT_TRUE(f.homeless) << account;
      EXPECT_TRUE(f.config.empty()) << account;
      EXPECT_TRUE(f.data.empty()) << account;
      EXPECT_EQ(f.whyNoHome, why);
    }
  }
  // What such an account gets for the session: a new folder of its own,
  // which nobody else can have made or written into first, and a word
  // about it.
  EXPECT_FALSE(fs::exists(gone / "home"));
  AppPaths::useFolders({{}, {}, true});
  const fs::path first = AppPaths::configFolder();
  EXPECT_EQ(first.parent_path(), gone.path());
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(fs::is_directory(first));
  EXPECT_EQ(fs::status(first).permissions(), fs::perms::owner_all);
  AppPaths::useFolders({{}, {}, true, "why it is so"});
  const fs::path second = AppPaths::dataFolder();
  EXPECT_NE(first, second);
  EXPECT_FALSE(fs::exists(first)) << "a session folder given up is removed";
  EXPECT_EQ(AppPaths::configFolder(), second);
  EXPECT_EQ(AppPaths::errorLog(), second / "error.log");
  EXPECT_NE(first, fs::temp_directory_path() / "qvt");
  EXPECT_NE(AppPaths::FolderWarning().find("This account has no home folder that the program may use (why it is so)"),
            std::string::npos);
  EXPECT_NE(AppPaths::FolderWarning().find("For this session they are kept in " + second.string()), std::string::npos);
  EXPECT_TRUE(second.is_absolute());
  EXPECT_EQ(fs::status(second).permissions(), fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(second));
  WriteBytes(second / "qvt.ini", "[Main]\r\n");
  AppPaths::setProgramFolder(program.path());
  EXPECT_EQ(AppPaths::FolderWarning(), "");
  EXPECT_FALSE(fs::exists(second)) << "a session folder given up is removed with its files";
}

// The program's end removes the session folder and what it holds: nothing of
// an account without a home is left behind for the next run (or for others),
// but no DAT file goes that the user has not let go.
TEST(AppPathsTest, TheSessionFolderIsRemovedWhenTheProgramEndsWithNoDatFileNotLetGo) {
  TempDir tmp;
  const testing::ScopedEnv tmpdir("TMPDIR", tmp.path().string());
  const struct {
    const char* what;
    bool datFile;
    std::optional<bool> keep;  // the user's word
    bool stays;
  } cases[] = {
      {"only the program's own files", false, std::nullopt, false},
      {"a DAT file, and no word about it", true, std::nullopt, true},
      {"a DAT file the user keeps", true, true, true},
      {"a DAT file the user lets go", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ChildProcess program([&c](int out) {
      AppPaths::useFolders({{}, {}, true});
      const std::string folder = AppPaths::dataFolder().string();
      WriteBytes(AppPaths::errorLog(), "log");
      if (c.datFile) WriteBytes(AppPaths::dataFolder() / "Dwnld_20250102_0304.dat", "[Version]\r\n");
      if (c.keep) AppPaths::keepSessionFolder(*c.keep);
      (void)!::write(out, folder.data(), folder.size());
      std::exit(0);  // an ordinary end, as the program's own
      return 0;
    });
    ASSERT_EQ(program.finish(), 0);
    const std::string folder = program.output();
    ASSERT_EQ(fs::path(folder).parent_path(), tmp.path());
    EXPECT_EQ(fs::exists(folder), c.stays) << folder;
    EXPECT_EQ(fs::exists(fs::path(folder) / "Dwnld_20250102_0304.dat"), c.stays && c.datFile) << folder;
  }
}

// What the session folder holds besides the program's own work files: the
// files that Exit asks about.
TEST(AppPathsTest, TheSessionsDatFilesAreAllButTheProgramsWorkFiles) {
  TempDir tmp;
  const testing::ScopedEnv tmpdir("TMPDIR", tmp.path().string());
  AppPaths::setProgramFolder(tmp / "program");
  EXPECT_TRUE(AppPaths::sessionFolder().empty());
  EXPECT_TRUE(AppPaths::SessionDatFiles().empty());

  AppPaths::useFolders({{}, {}, true});
  const fs::path folder = AppPaths::sessionFolder();
  ASSERT_EQ(folder, AppPaths::dataFolder());
  for (const char* work : {"qvt.ini", "error.log", "download.mem", "rtcdownload.mem", "apdownload.mem", "download.era",
                           "rtc.mem.win"})
    WriteBytes(folder / work, "");
  EXPECT_TRUE(AppPaths::SessionDatFiles().empty());
  fs::create_directory(folder / "kept");
  WriteBytes(folder / "kept" / "qvt.ini", "");  // saved there: only the folder's own are work files
  WriteBytes(folder / "Dwnld_20250102_0304.dat", "");
  WriteBytes(folder / "site.bak", "");  // saved under a name of the user's
  WriteBytes(tmp / "elsewhere.dat", "");
  fs::create_symlink(tmp / "elsewhere.dat", folder / "link.dat");  // what it names is not in the folder
  EXPECT_EQ(AppPaths::SessionDatFiles(),
            (std::vector<fs::path>{"Dwnld_20250102_0304.dat", "kept/qvt.ini", "site.bak"}));
  AppPaths::setProgramFolder(tmp / "program");
}

TEST(AppPathsTest, TheAccountsHomeComesFromThePasswordDatabase) {
  // The test's own account has an entry (root's home is /root).
  const std::string home = AppPaths::PasswordDatabaseHome();
  EXPECT_TRUE(fs::path(home).is_absolute()) << home;

  // An entry longer than the first buffer (a long comment field): the
  // database answers ERANGE until the buffer is large enough for it.
  const std::string longHome = "/home/" + std::string(3000, 'h');
  std::size_t asked = 0;
  std::size_t largest = 0;
  const AppPaths::PasswordLookup longEntry = [&](uid_t, passwd* entry, char* buffer, std::size_t size,
                                                 passwd** found) {
    ++asked;
    largest = std::max(largest, size);
    *found = nullptr;
    if (size < 5000) return ERANGE;
    std::copy(longHome.begin(), longHome.end(), buffer);
    buffer[longHome.size()] = '\0';
    *entry = passwd{};
    entry->pw_dir = buffer;
    *found = entry;
    return 0;
  };
  EXPECT_EQ(AppPaths::PasswordDatabaseHome(longEntry), longHome);
  EXPECT_GE(largest, 5000u);

  // A database that never has room gives up, with no home.
  asked = 0;
  const AppPaths::PasswordLookup neverRoom = [&](uid_t, passwd*, char*, std::size_t, passwd** found) {
    ++asked;
    *found = nullptr;
    return ERANGE;
  };
  EXPECT_EQ(AppPaths::PasswordDatabaseHome(neverRoom), "");
  EXPECT_GT(asked, 1u);
}

TEST(AppPathsTest, AQvtIniBesideTheProgramKeepsEverythingThere) {
  TempDir program;
  const auto env = Env({{"HOME", "/home/op"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/d"}});
  // A folder named qvt.ini is not the program's own file.
  fs::create_directory(program / "qvt.ini");
  EXPECT_EQ(AppPaths::DecideFolders(program.path(), env, Account("/home/acct")).config, "/cfg/qvt");
  fs::remove(program / "qvt.ini");

  WriteBytes(program / "qvt.ini", "[Main]\r\n");
  const AppPaths::Folders f = AppPaths::DecideFolders(program.path(), env, Account("/home/acct"));
  EXPECT_EQ(f.config, program.path());
  EXPECT_EQ(f.data, program.path());
}

TEST(AppPathsTest, TheProgramsFilesLieInTheirFolders) {
  TempDir dir;
  AppPaths::setProgramFolder(dir / "portable");
  EXPECT_EQ(AppPaths::qvtIni(), dir / "portable" / "qvt.ini");
  EXPECT_EQ(AppPaths::errorLog(), dir / "portable" / "error.log");
  EXPECT_TRUE(fs::is_directory(dir / "portable"));  // made when first asked for
}

}  // namespace
}  // namespace qvt
