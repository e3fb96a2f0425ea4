// Where the program keeps qvt.ini and its other files.
#include "platform/app_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace qvt {
namespace {

namespace fs = std::filesystem;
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

// "@" at the start of a path stands for the account's home folder.
fs::path InHome(const std::string& path, const fs::path& home) {
  return path.starts_with("@") ? fs::path(home.string() + path.substr(1)) : fs::path(path);
}

TEST(AppPathsTest, WithoutQvtIniBesideTheProgramFilesGoToTheUsersFolders) {
  TempDir program;  // the executable's folder, writable but without a qvt.ini
  TempDir acct;     // the account's home in the password database
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    std::string config, data;
    std::string account = "@";  // the password database's home
  } cases[] = {
      {"XDG variables honoured",
       {{"HOME", "/home/op"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/var/data"}},
       "/cfg/qvt",
       "/var/data/qvt"},
      {"unset: the usual folders under home", {{"HOME", "/home/op"}}, "/home/op/.config/qvt",
       "/home/op/.local/share/qvt"},
      {"empty or relative values are ignored",
       {{"HOME", "/home/op"}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", "share"}},
       "/home/op/.config/qvt",
       "/home/op/.local/share/qvt"},
      {"one set, the other not", {{"HOME", "/home/op"}, {"XDG_DATA_HOME", "/d"}}, "/home/op/.config/qvt", "/d/qvt"},
      // Without a usable HOME the account's own home is taken, never a
      // folder that other users share.
      {"HOME unset: the account's home", {}, "@/.config/qvt", "@/.local/share/qvt"},
      {"HOME empty", {{"HOME", ""}}, "@/.config/qvt", "@/.local/share/qvt"},
      {"HOME relative", {{"HOME", "op"}}, "@/.config/qvt", "@/.local/share/qvt"},
      {"HOME unset, both XDG folders set", {{"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/d"}}, "/cfg/qvt",
       "/d/qvt", ""},
  };
  for (const Case& c : cases) {
    const AppPaths::Folders f =
        AppPaths::DecideFolders(program.path(), Env(c.env), Account(InHome(c.account, acct.path())));
    EXPECT_EQ(f.config, InHome(c.config, acct.path())) << c.what;
    EXPECT_EQ(f.data, InHome(c.data, acct.path())) << c.what;
    EXPECT_FALSE(f.homeless) << c.what;
  }
}

TEST(AppPathsTest, AnAccountWithoutAHomeKeepsItsFilesNowhereShared) {
  TempDir program;
  TempDir gone;
  // A home the database names but nobody made: never made by the program
  // (under /tmp it could be anybody's).
  const fs::path missingHome = gone / "home" / "op";
  const std::pair<const char*, std::string> accounts[] = {
      {"no entry", ""}, {"a relative home", "home"}, {"a home that is not there", missingHome.string()}};
  for (const auto& [what, account] : accounts) {
    for (const auto& env : {std::map<std::string, std::string>{}, {{"HOME", "op"}}, {{"XDG_DATA_HOME", "/d"}}}) {
      const AppPaths::Folders f = AppPaths::DecideFolders(program.path(), Env(env), Account(account));
      EXPECT_TRUE(f.homeless) << what;
      EXPECT_TRUE(f.config.empty()) << what;
      EXPECT_TRUE(f.data.empty()) << what;
    }
  }
  // What such an account gets for the session: a new folder of its own,
  // which nobody else can have made or written into first, and a word
  // about it.
  EXPECT_FALSE(fs::exists(gone / "home"));
  AppPaths::useFolders({{}, {}, true});
  const fs::path first = AppPaths::configFolder();
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(fs::is_directory(first));
  EXPECT_EQ(fs::status(first).permissions(), fs::perms::owner_all);
  AppPaths::useFolders({{}, {}, true});
  const fs::path second = AppPaths::dataFolder();
  EXPECT_NE(first, second);
  EXPECT_FALSE(fs::exists(first)) << "a session folder given up is removed";
  EXPECT_EQ(AppPaths::configFolder(), second);
  EXPECT_EQ(AppPaths::errorLog(), second / "error.log");
  EXPECT_NE(first, fs::temp_directory_path() / "qvt");
  EXPECT_NE(AppPaths::FolderWarning().find("This account has no home folder"), std::string::npos);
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
// an account without a home is left behind for the next run (or for others).
TEST(AppPathsTest, TheSessionFolderIsRemovedWhenTheProgramEnds) {
  testing::ChildProcess program([](int out) {
    AppPaths::useFolders({{}, {}, true});
    const std::string folder = AppPaths::dataFolder().string();
    WriteBytes(AppPaths::errorLog(), "log");
    (void)!::write(out, folder.data(), folder.size());
    std::exit(0);  // an ordinary end, as the program's own
    return 0;
  });
  ASSERT_EQ(program.finish(), 0);
  const std::string folder = program.output();
  ASSERT_FALSE(folder.empty());
  EXPECT_FALSE(fs::exists(folder)) << folder;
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
