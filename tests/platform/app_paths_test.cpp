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

TEST(AppPathsTest, WithoutQvtIniBesideTheProgramFilesGoToTheUsersFolders) {
  TempDir program;  // the executable's folder, writable but without a qvt.ini
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    fs::path config, data;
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
  };
  for (const Case& c : cases) {
    const AppPaths::Folders f = AppPaths::DecideFolders(program.path(), Env(c.env));
    EXPECT_EQ(f.config, c.config) << c.what;
    EXPECT_EQ(f.data, c.data) << c.what;
  }
}

TEST(AppPathsTest, AQvtIniBesideTheProgramKeepsEverythingThere) {
  TempDir program;
  const auto env = Env({{"HOME", "/home/op"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/d"}});
  // A folder named qvt.ini is not the program's own file.
  fs::create_directory(program / "qvt.ini");
  EXPECT_EQ(AppPaths::DecideFolders(program.path(), env).config, "/cfg/qvt");
  fs::remove(program / "qvt.ini");

  WriteBytes(program / "qvt.ini", "[Main]\r\n");
  const AppPaths::Folders f = AppPaths::DecideFolders(program.path(), env);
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
