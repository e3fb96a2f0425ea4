// Replacing a file whole: what the new file keeps of the old one, and what
// stands in the way of a safe replace.
#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "support/dropped_capabilities.h"
#include "support/odd_files.h"
#include "support/temp_dir.h"

namespace qvt {
namespace {

namespace fs = std::filesystem;
using testing::DroppedCapabilities;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const std::string kNew[] = {"new ", "text"};

struct stat StatOf(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st;
}

// Another member's file in a folder the group shares: the saver cannot give
// the new file its owner, but keeps its group (one of the saver's own) and
// its mode, so that the owner and the group may still write it.  Where the
// group cannot be kept either, the group the new file gets is given no more
// than everybody has.  Root without its power to give files away meets the
// same limits as a member of the group.
TEST(FileReplace, ASharedFileKeepsItsGroupAndModeWhenItsOwnerCannotBeKept) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to make another user's file (and then sets root's power to give files away aside)";
  const gid_t ownGroup = ::getegid();
  const gid_t otherGroup = ownGroup + 4321;  // a group the saver is no member of
  const gid_t folderGroup = ownGroup + 4322;  // the club folder's: new files take it
  struct Case {
    const char* what;
    gid_t fileGroup;
    mode_t fileMode, keptMode;
    gid_t keptGroup;
  } cases[] = {
      {"a group of the saver's", ownGroup, 0664, 0664, ownGroup},
      {"a group the saver is no member of", otherGroup, 0664, 0644, folderGroup},
      {"set-group and set-user bits are not passed to a new owner", ownGroup, 06775, 0775, ownGroup},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // A club folder: new files take its group, which is not the file's.
    ASSERT_EQ(::chown(dir.path().c_str(), 0, folderGroup), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 02775), 0);
    const fs::path file = dir / "club.dat";
    WriteBytes(file, "old");
    ASSERT_EQ(::chown(file.c_str(), 12345, c.fileGroup), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
    {
      const DroppedCapabilities saver({CAP_CHOWN, CAP_FSETID});
      ASSERT_TRUE(saver.asRootWithout()) << c.what;
      EXPECT_TRUE(ReplaceFile(file, kNew, LinkHandling::FollowToFile)) << c.what;
    }
    const struct stat now = StatOf(file);
    EXPECT_EQ(ReadBytes(file), "new text") << c.what;
    EXPECT_EQ(now.st_gid, c.keptGroup) << c.what;
    EXPECT_EQ(now.st_mode & 07777, c.keptMode) << c.what;
  }
}

TEST(FileReplace, AFileTheSaverMayGiveAwayKeepsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's file";
  TempDir dir;
  const fs::path file = dir / "a.dat";
  WriteBytes(file, "old");
  ASSERT_EQ(::chown(file.c_str(), 12345, 23456), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  EXPECT_TRUE(ReplaceFile(file, kNew, LinkHandling::FollowToFile));
  const struct stat now = StatOf(file);
  EXPECT_EQ(now.st_uid, 12345u);
  EXPECT_EQ(now.st_gid, 23456u);
  EXPECT_EQ(now.st_mode & 07777, 0640u);
}

// Saves stay atomic: where the folder does not let the saver make the new
// file or put it in the old one's place, nothing is replaced and the reason
// says so.
TEST(FileReplace, AFolderThatStandsInTheWayIsNamedAndTheOldFileStays) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a folder of another user";
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner;
    ReplaceStage stage;
    const char* reason;
  } cases[] = {
      {"a folder the saver may not write", 0555, 0, ReplaceStage::Temporary, "may not be written"},
      {"a sticky shared folder", 01777, 12345, ReplaceStage::Rename, "does not let this user replace the file"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path folder = dir / "shared";
    fs::create_directory(folder);
    const fs::path file = folder / "a.dat";
    WriteBytes(file, "old");
    ASSERT_EQ(::chown(file.c_str(), 12346, 12346), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);  // the saver may write the file itself
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, 0), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    ReplaceResult result;
    {
      const DroppedCapabilities saver({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER, CAP_CHOWN, CAP_FSETID});
      ASSERT_TRUE(saver.asRootWithout()) << c.what;
      result = ReplaceFile(file, kNew, LinkHandling::FollowToFile);
    }
    ::chmod(folder.c_str(), 0755);
    EXPECT_FALSE(result) << c.what;
    EXPECT_EQ(result.stage, c.stage) << c.what;
    EXPECT_TRUE(result.folderRefused()) << c.what;
    const std::string text = ReplaceFailureText(file, result);
    EXPECT_EQ(text, "the folder " + folder.string() + " " + c.reason + ", so the file cannot be replaced safely")
        << c.what;
    EXPECT_EQ(ReadBytes(file), "old") << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << c.what;
  }
}

// A linked file is saved where the link leads; a link to something that is
// no file, or such a thing at the name, gets nothing written.  The program's
// own files replace whatever stands at their names.
TEST(FileReplace, LinksAndNamesThatAreNoFiles) {
  TempDir dir;
  const fs::path target = dir / "target.dat";
  WriteBytes(target, "old");
  fs::create_symlink(target, dir / "link.dat");
  EXPECT_TRUE(ReplaceFile(dir / "link.dat", kNew, LinkHandling::FollowToFile));
  EXPECT_TRUE(fs::is_symlink(dir / "link.dat"));
  EXPECT_EQ(ReadBytes(target), "new text");

  for (const testing::OddCase& odd : testing::kOddCases) {
    const fs::path at = dir / "odd";
    testing::MakeOdd(odd.kind, at);
    const testing::Watchdog watchdog({at});
    const ReplaceResult refused = ReplaceFile(at, kNew, LinkHandling::FollowToFile);
    EXPECT_EQ(refused.stage, ReplaceStage::NotRegular) << odd.what;
    EXPECT_EQ(ReplaceFailureText(at, refused), "not a regular file") << odd.what;
    EXPECT_TRUE(testing::StillOdd(odd.kind, at)) << odd.what;

    EXPECT_TRUE(ReplaceFile(at, kNew, LinkHandling::ReplaceName)) << odd.what;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at))) << odd.what;
    EXPECT_EQ(ReadBytes(at), "new text") << odd.what;
    EXPECT_FALSE(watchdog.fired()) << odd.what;
  }
}

}  // namespace
}  // namespace qvt
