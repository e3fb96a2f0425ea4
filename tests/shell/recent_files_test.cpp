// The recent-file list: its order, and its round trip through qvt.ini.
#include "shell/recent_files.h"

#include <gtest/gtest.h>

#include "platform/app_paths.h"
#include "shell/option_file.h"
#include "support/temp_dir.h"

namespace qvt {
namespace {

using Names = std::vector<std::string>;

// Adds the names in the given order, so the last one listed ends up on top.
RecentFiles Listing(const Names& oldestFirst) {
  RecentFiles list;
  for (const auto& name : oldestFirst) list.Add(name);
  return list;
}

TEST(RecentFiles, NewestFirstMovingAListedFileUpAndDroppingTheOldest) {
  struct Case {
    const char* what;
    Names before;  // oldest first
    std::string added;
    Names after;  // newest first
  };
  // With {"/d", "/c", "/b", "/a"} added oldest first, the list reads /a, /b, /c, /d; adding /c
  // moves it to the top and leaves /d last.
  const std::vector<Case> cases = {
      {"first file", {}, "/a.dat", {"/a.dat"}},
      {"already on top", {"/b.dat", "/a.dat"}, "/a.dat", {"/a.dat", "/b.dat"}},
      {"item 3 moves up, item 4 stays", {"/d", "/c", "/b", "/a"}, "/c", {"/c", "/a", "/b", "/d"}},
      {"a fifth file drops the oldest", {"/d", "/c", "/b", "/a"}, "/e", {"/e", "/a", "/b", "/c"}},
      {"names compare exactly", {"/a.dat"}, "/A.dat", {"/A.dat", "/a.dat"}},
      {"blank names are ignored", {"/a.dat"}, "  ", {"/a.dat"}},
  };
  for (const Case& c : cases) {
    RecentFiles list = Listing(c.before);
    list.Add(c.added);
    EXPECT_EQ(list.Entries(), c.after) << c.what;
  }
}

TEST(RecentFiles, RestoredFrom4Down1DroppingMissingFilesAndSavedWithAllFourKeys) {
  testing::TempDir dir;
  AppPaths::setProgramFolder(dir.path());
  testing::WriteBytes(dir / "qvt.ini",
                      "[Main]\r\nLastVXFile(1)=/A.dat\r\nLastVXFile(2)=/B.dat\r\nLastVXFile(3)=/gone.dat\r\n"
                      "LastVXFile(4)=/C.dat\r\n");
  RecentFiles list;
  // The predicate says whether a file still exists; /gone.dat fails it and is dropped, while the
  // others keep their order with /A.dat on top.
  list.Restore([](const std::string& path) { return path != "/gone.dat"; });
  EXPECT_EQ(list.Entries(), (Names{"/A.dat", "/B.dat", "/C.dat"}));

  list.Save();
  EXPECT_EQ(ReadOption("Main", "LastVXFile(3)"), "/C.dat");
  // All four keys are written, and the slot left empty is written with an empty value.
  EXPECT_EQ(testing::ReadBytes(dir / "qvt.ini"),
            "[Main]\r\nLastVXFile(1)=/A.dat\r\nLastVXFile(2)=/B.dat\r\nLastVXFile(3)=/C.dat\r\nLastVXFile(4)=\r\n");
}

}  // namespace
}  // namespace qvt
