// Where the program keeps qvt.ini and its other files.
#include "platform/app_paths.h"

#include <gtest/gtest.h>

#include <map>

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

TEST(AppPathsTest, WithoutQvtIniBesideTheProgramFilesGoToTheUsersFolders) {
  TempDir program;  // the executable's folder, writable but without a qvt.ini
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    fs::path config, data;
    std::string account = "/home/acct";  // the password database's home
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
      {"HOME unset: the account's home", {}, "/home/acct/.config/qvt", "/home/acct/.local/share/qvt"},
      {"HOME empty", {{"HOME", ""}}, "/home/acct/.config/qvt", "/home/acct/.local/share/qvt"},
      {"HOME relative", {{"HOME", "op"}}, "/home/acct/.config/qvt", "/home/acct/.local/share/qvt"},
      {"HOME unset, both XDG folders set", {{"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/d"}}, "/cfg/qvt",
       "/d/qvt", ""},
  };
  for (const Case& c : cases) {
    const AppPaths::Folders f = AppPaths::DecideFolders(program.path(), Env(c.env), Account(c.account));
    EXPECT_EQ(f.config, c.config) << c.what;
    EXPECT_EQ(f.data, c.data) << c.what;
    EXPECT_FALSE(f.homeless) << c.what;
  }
}

TEST(AppPathsTest, AnAccountWithoutAHomeKeepsItsFilesNowhereShared) {
  TempDir program;
  const std::pair<const char*, std::string> accounts[] = {{"no entry", ""}, {"a relative home", "home"}};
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
  AppPaths::useFolders({{}, {}, true});
  const fs::path first = AppPaths::configFolder();
  AppPaths::useFolders({{}, {}, true});
  const fs::path second = AppPaths::dataFolder();
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(AppPaths::configFolder(), second);
  EXPECT_EQ(AppPaths::errorLog(), second / "error.log");
  EXPECT_NE(first, fs::temp_directory_path() / "qvt");
  EXPECT_NE(AppPaths::FolderWarning().find("This account has no home folder"), std::string::npos);
  EXPECT_NE(AppPaths::FolderWarning().find("For this session they are kept in " + second.string()), std::string::npos);
  for (const fs::path& folder : {first, second}) {
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove(folder);
  }
  AppPaths::setProgramFolder(program.path());
  EXPECT_EQ(AppPaths::FolderWarning(), "");
}

TEST(AppPathsTest, TheAccountsHomeComesFromThePasswordDatabase) {
  // The test's own account has an entry (root's home is /root).
  const std::string home = AppPaths::PasswordDatabaseHome();
  EXPECT_TRUE(fs::path(home).is_absolute()) << home;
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
