// Replacing a file whole: what the new file keeps of the old one, and what
// stands in the way of a safe replace.
#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "support/dropped_capabilities.h"
#include "support/odd_files.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/umask_guard.h"

namespace qvt {
namespace {

namespace fs = std::filesystem;
using testing::DroppedCapabilities;
using testing::OtherAccount;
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
    // Only what is made in the test's own folder is handed to the replacer.
    if (!testing::MakeOdd(odd.kind, at)) {
      std::cout << "not tried here, " << odd.what << ": only root may make a device node in the test's folder\n";
      continue;
    }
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


// The names in a folder besides the given one.
std::vector<std::string> OthersIn(const fs::path& folder, const std::string& besides) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename() != besides) names.push_back(e.path().filename().string());
  return names;
}

// The new contents of a save are nobody else's business until they are the
// file's: the temporary file is its owner's alone while it is written, and
// takes the old file's mode only when it is complete.  Another account that
// looks for it all through 200 saves of a private file never opens it.
TEST(FileReplace, AnotherAccountCannotOpenTheTemporaryFileOfASave) {
  if (!OtherAccount::available()) GTEST_SKIP() << OtherAccount::kNeedsRoot;
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const fs::path file = dir / "codes.dat";
  WriteBytes(file, "old");
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  {
    FileReplacement pending(file, LinkHandling::FollowToFile);
    ASSERT_TRUE(pending.result());
    ASSERT_TRUE(pending.write("unlock codes"));
    const std::vector<std::string> temps = OthersIn(dir.path(), "codes.dat");
    ASSERT_EQ(temps.size(), 1u);
    const fs::path temp = dir / temps[0];
    EXPECT_EQ(StatOf(temp).st_mode & 07777, 0600u) << "a readable file's new contents, while they are written";
    OtherAccount other([&](int) { return ::open(temp.c_str(), O_RDONLY) < 0 ? 0 : 1; });
    EXPECT_EQ(other.finish(), 0) << "the other account opened the temporary file";
    EXPECT_TRUE(pending.commit());
  }
  EXPECT_EQ(StatOf(file).st_mode & 07777, 0644u);
  EXPECT_EQ(ReadBytes(file), "unlock codes");

  // A private file, saved again and again while the other account tries to
  // open every temporary file it sees (a descriptor it got would read the
  // codes that are written later).
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  WriteBytes(dir / "probe", "");
  ASSERT_EQ(::chmod((dir / "probe").c_str(), 0644), 0);
  OtherAccount watcher([&](int out) {
    // It can open what it may: the probe says that it looks.
    const int probe = ::open((dir / "probe").c_str(), O_RDONLY);
    if (probe < 0) return 2;
    ::close(probe);
    (void)!::write(out, "R", 1);
    for (;;) {
      DIR* d = ::opendir(dir.path().c_str());
      if (!d) return 3;
      while (const dirent* e = ::readdir(d)) {
        if (std::string_view(e->d_name).starts_with(".codes.dat.") &&
            ::openat(::dirfd(d), e->d_name, O_RDONLY | O_NONBLOCK) >= 0)
          (void)!::write(out, "X", 1);
      }
      ::closedir(d);
    }
  });
  ASSERT_EQ(watcher.next(), 'R') << "the other account could not look into the folder";
  for (int save = 0; save < 200; ++save) {
    const std::string codes[] = {"codes " + std::to_string(save)};
    ASSERT_TRUE(ReplaceFile(file, codes, LinkHandling::FollowToFile));
  }
  watcher.stop();
  EXPECT_EQ(watcher.output(), "") << "each X is a temporary file the other account opened";
  EXPECT_EQ(StatOf(file).st_mode & 07777, 0600u);
}

// A link at the name is followed only when it is the user's own or root's:
// anyone else's, whoever owns the folder and whoever may write it, may have
// been put there to make the save overwrite one of the user's files.  Such
// a link is left as it is, the box says which link, whose and why, and
// nothing is written.
TEST(FileReplace, ALinkAtTheNameIsFollowedOnlyWhenItIsTheUsersOrRoots) {
  if (!OtherAccount::available()) GTEST_SKIP() << OtherAccount::kNeedsRoot << " (and to give links away)";
  constexpr uid_t kOther = OtherAccount::kUid;
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner, linkOwner;
    bool followed;
  } cases[] = {
      {"another account's link in a folder all may write", 0777, 0, kOther, false},
      {"another account's link in a sticky folder", 01777, 0, kOther, false},
      {"another account's link in a folder its group may write", 0775, 0, kOther, false},
      {"the folder owner's link in a folder all may write", 0777, kOther, kOther, false},
      {"the folder owner's link in a folder only its owner may write", 0755, kOther, kOther, false},
      {"another account's link in a folder only the user may write", 0755, 0, kOther, false},
      {"the user's own link in a folder all may write", 0777, 0, 0, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path mine = dir / "mine.txt";
    WriteBytes(mine, "secret");
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    const fs::path link = shared / "club.dat";
    fs::create_symlink(mine, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, 0), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    const ReplaceResult result = ReplaceFile(link, kNew, LinkHandling::FollowToFile);
    EXPECT_TRUE(fs::is_symlink(link)) << c.what;
    if (c.followed) {
      EXPECT_TRUE(result) << c.what;
      EXPECT_EQ(ReadBytes(mine), "new text") << c.what;
    } else {
      EXPECT_EQ(result.stage, ReplaceStage::ForeignLink) << c.what;
      EXPECT_EQ(ReplaceFailureText(link, result),
                link.string() + " is a link owned by user id " + std::to_string(kOther) +
                    "; a link at the name of a file is followed only when it is the user's own or root's, so it "
                    "was not followed")
          << c.what;
      EXPECT_EQ(ReadBytes(mine), "secret") << c.what;
      EXPECT_EQ(OthersIn(shared, "club.dat").size(), 0u) << c.what;
    }
  }
}

// The same rule seen from an ordinary account, which is where root's links
// differ from another account's: its own link and root's at the name are
// followed, for a save and for the read before it; anyone else's is not.
TEST(FileReplace, AnOrdinaryAccountFollowsItsOwnAndRootsLinksOnly) {
  if (!OtherAccount::available()) GTEST_SKIP() << OtherAccount::kNeedsRoot << " (and to give links away)";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const fs::path home = dir / "home";
  fs::create_directory(home);
  ASSERT_EQ(::chown(home.c_str(), OtherAccount::kUid, OtherAccount::kGid), 0);
  const fs::path real = home / "real.dat";
  WriteBytes(real, "old");
  ASSERT_EQ(::chown(real.c_str(), OtherAccount::kUid, OtherAccount::kGid), 0);
  const struct {
    const char* name;
    uid_t owner;
    bool followed;
  } links[] = {
      {"roots.dat", 0, true},
      {"own.dat", OtherAccount::kUid, true},
      {"anothers.dat", OtherAccount::kUid + 1, false},
  };
  for (const auto& l : links) {
    fs::create_symlink("real.dat", home / l.name);
    ASSERT_EQ(::lchown((home / l.name).c_str(), l.owner, l.owner), 0);
  }
  // Each link: R when the read followed it, S when the save did, - else.
  OtherAccount account([&](int out) {
    for (const auto& l : links) {
      std::string bytes;
      const bool read = static_cast<bool>(ReadForReplace(home / l.name, bytes)) && bytes == "old";
      const std::string text[] = {std::string("through ") + l.name};
      const ReplaceResult saved = ReplaceFile(home / l.name, text, LinkHandling::FollowToFile);
      const std::string said = std::string(read ? "R" : "-") + (saved ? "S" : "-") + " ";
      (void)!::write(out, said.data(), said.size());
      if (saved) WriteBytes(real, "old");
    }
    return 0;
  });
  EXPECT_EQ(account.finish(), 0);
  EXPECT_EQ(account.output(), "RS RS -- ") << "for the links of root, of the account and of another account";
  EXPECT_EQ(ReadBytes(real), "old");
  for (const auto& l : links) EXPECT_TRUE(fs::is_symlink(home / l.name)) << l.name;
}

// A link on the way to a folder is another matter: a teammate's link in a
// club folder (current -> v2) leads saves to the club's files, which the
// teammate may write anyway.  It is not followed only where the save would
// then replace a file that the link's owner may not write (it could be
// pointed at any folder of the user's); a new file may be made through it.
// The user's own links are followed wherever they lead.
TEST(FileReplace, AnotherAccountsFolderLinkIsNotFollowedToAFileItsOwnerMayNotWrite) {
  if (!OtherAccount::available()) GTEST_SKIP() << OtherAccount::kNeedsRoot << " (and to give links away)";
  // A teammate the system knows, with the group the club folder has.
  const struct passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "needs the account nobody to stand for a teammate";
  const uid_t mate = nobody->pw_uid;
  const gid_t club = nobody->pw_gid;
  const std::string mateName = nobody->pw_name;
  struct Case {
    const char* what;
    const char* leadsTo;  // the folder the link leads to
    uid_t linkOwner;
    mode_t fileMode;  // 0: no file yet
    bool followed;
  } cases[] = {
      {"a teammate's link to a file of the club's", "v2", mate, 0664, true},
      {"a teammate's link to where a new file is made", "v2", mate, 0, true},
      {"a teammate's link to a file the teammate may not write", "v2", mate, 0644, false},
      {"a teammate's link into a private folder of the user's", "private", mate, 0600, false},
      {"the user's own link into the private folder", "private", 0, 0600, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path team = dir / "team";
    for (const char* folder : {"", "/v2"}) {
      fs::create_directories(team.string() + folder);
      ASSERT_EQ(::chown((team.string() + folder).c_str(), 0, club), 0);
      ASSERT_EQ(::chmod((team.string() + folder).c_str(), 02775), 0);
    }
    fs::create_directory(dir / "private");
    ASSERT_EQ(::chmod((dir / "private").c_str(), 0700), 0);
    const fs::path target = c.leadsTo == std::string("v2") ? team / "v2" : dir / "private";
    fs::create_symlink(target, team / "current");
    ASSERT_EQ(::lchown((team / "current").c_str(), c.linkOwner, club), 0);
    const fs::path file = target / "file.dat";
    if (c.fileMode != 0) {
      WriteBytes(file, "[Main]\r\nold=1\r\n");
      ASSERT_EQ(::chown(file.c_str(), 0, club), 0);
      ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
    }
    const fs::path saved = team / "current" / "file.dat";
    std::string read;
    const ReplaceResult before = ReadForReplace(saved, read);
    const ReplaceResult result = ReplaceFile(saved, kNew, LinkHandling::FollowToFile);
    if (c.followed) {
      EXPECT_TRUE(before) << c.what;
      EXPECT_EQ(read, c.fileMode != 0 ? "[Main]\r\nold=1\r\n" : "") << c.what;
      EXPECT_TRUE(result) << c.what << ": " << ReplaceFailureText(saved, result);
      EXPECT_EQ(ReadBytes(file), "new text") << c.what;
    } else {
      // The read that a save keeps keys from meets the same refusal.
      EXPECT_EQ(before.stage, ReplaceStage::ForeignLink) << c.what;
      EXPECT_EQ(read, "") << c.what;
      EXPECT_EQ(result.stage, ReplaceStage::ForeignLink) << c.what;
      EXPECT_EQ(ReplaceFailureText(saved, result),
                (team / "current").string() + " is a link owned by user " + mateName +
                    ", and following it would replace " + file.string() + ", which user " + mateName +
                    " may not write, so it was not followed")
          << c.what;
      EXPECT_EQ(ReadBytes(file), "[Main]\r\nold=1\r\n") << c.what;
      EXPECT_EQ(OthersIn(target, "file.dat").size(), 0u) << c.what;
    }
  }
}

// The link is judged as it is followed: another account that swaps its link
// in and out of the name all through 200 saves never has one followed.
TEST(FileReplace, ALinkSwappedInDuringSavesIsNeverFollowed) {
  if (!OtherAccount::available()) GTEST_SKIP() << OtherAccount::kNeedsRoot;
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const fs::path mine = dir / "mine.txt";
  WriteBytes(mine, "secret");
  ASSERT_EQ(::chmod(mine.c_str(), 0600), 0);
  const fs::path shared = dir / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);  // a group's folder, not sticky
  const fs::path file = shared / "club.dat";
  OtherAccount swapper([&](int out) {
    const fs::path spare = shared / "spare";
    (void)!::write(out, "R", 1);
    for (;;) {
      ::unlink(spare.c_str());
      if (::symlink(mine.c_str(), spare.c_str()) != 0) return 2;
      if (::rename(spare.c_str(), file.c_str()) != 0) return 3;
      ::unlink(file.c_str());
    }
  });
  ASSERT_EQ(swapper.next(), 'R');
  int saved = 0, refused = 0;
  for (int save = 0; save < 200; ++save) {
    const ReplaceResult result = ReplaceFile(file, kNew, LinkHandling::FollowToFile);
    if (result) ++saved;
    else if (result.stage == ReplaceStage::ForeignLink) ++refused;
    else ADD_FAILURE() << "save " << save << ": " << ReplaceFailureText(file, result);
  }
  EXPECT_EQ(swapper.stop(), -1) << "the swapper stopped before the saves ended";
  EXPECT_EQ(ReadBytes(mine), "secret") << saved << " saves, " << refused << " refused";
  EXPECT_EQ(fs::symlink_status(mine).type(), fs::file_type::regular);
}

// A link that leads to no file yet gets the file where it leads, and stays a
// link; one that cannot lead anywhere says why, and nothing is made.
TEST(FileReplace, ALinkThatLeadsNowhereIsNeverTurnedIntoAFile) {
  TempDir dir;
  fs::create_symlink(dir / "new.dat", dir / "full.dat");
  fs::create_symlink("relative.dat", dir / "relative-link.dat");
  for (const char* name : {"full.dat", "relative-link.dat"}) {
    EXPECT_TRUE(ReplaceFile(dir / name, kNew, LinkHandling::FollowToFile)) << name;
    EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
    EXPECT_EQ(ReadBytes(dir / name), "new text") << name;
  }
  EXPECT_EQ(ReadBytes(dir / "new.dat"), "new text");
  EXPECT_EQ(ReadBytes(dir / "relative.dat"), "new text");

  fs::create_symlink(dir / "gone" / "a.dat", dir / "nowhere.dat");
  fs::create_symlink("loop2.dat", dir / "loop1.dat");
  fs::create_symlink("loop1.dat", dir / "loop2.dat");
  const struct {
    const char* name;
    int error;
  } cases[] = {{"nowhere.dat", ENOENT}, {"loop1.dat", ELOOP}};
  for (const auto& c : cases) {
    const ReplaceResult result = ReplaceFile(dir / c.name, kNew, LinkHandling::FollowToFile);
    EXPECT_FALSE(result) << c.name;
    EXPECT_EQ(result.error, c.error) << c.name;
    EXPECT_EQ(ReplaceFailureText(dir / c.name, result), std::strerror(c.error)) << c.name;
    EXPECT_TRUE(fs::is_symlink(dir / c.name)) << c.name;
  }
  EXPECT_FALSE(fs::exists(dir / "gone"));
}

// A name as long as the file system takes can be saved: the temporary
// file's name is cut to fit, and it is gone after the save.
TEST(FileReplace, TheLongestNamesCanBeSaved) {
  TempDir dir;
  for (const std::size_t length : {238u, 250u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".dat";
    for (int save = 0; save < 2; ++save)
      EXPECT_TRUE(ReplaceFile(dir / name, kNew, LinkHandling::FollowToFile)) << length;
    EXPECT_EQ(ReadBytes(dir / name), "new text") << length;
    EXPECT_EQ(OthersIn(dir.path(), name).size(), 0u) << length;
    fs::remove(dir / name);
  }
}

// A new file is made as any new file of the user's is, 0666 less the
// umask, but only once it is complete: while it is written it is the
// user's alone.  A file that was there keeps its own mode, whatever the
// umask; a link or a pipe at the name of one of the program's own files
// passes nothing on.  In a club folder (set-group, 2775) the new file has
// the club's group, so that the club may read it.
TEST(FileReplace, NewFilesAreMadeAsTheUmaskSaysAndOldOnesKeepTheirMode) {
  for (const mode_t mask : {022, 002, 077}) {
    const testing::UmaskGuard umask(mask);
    const mode_t made = 0666 & ~mask;
    TempDir dir;
    const fs::path file = dir / "new.dat";
    {
      FileReplacement pending(file, LinkHandling::FollowToFile);
      ASSERT_TRUE(pending.write("new text")) << std::oct << mask;
      const std::vector<std::string> temps = OthersIn(dir.path(), "");
      ASSERT_EQ(temps.size(), 1u);
      EXPECT_EQ(StatOf(dir / temps[0]).st_mode & 07777, 0600u) << std::oct << mask;
      ASSERT_TRUE(pending.commit()) << std::oct << mask;
    }
    EXPECT_EQ(StatOf(file).st_mode & 07777, made) << std::oct << mask;

    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    EXPECT_TRUE(ReplaceFile(file, kNew, LinkHandling::FollowToFile));
    EXPECT_EQ(StatOf(file).st_mode & 07777, 0640u) << std::oct << mask;

    // The program's own files replace a link or a pipe, and take nothing of it.
    const fs::path own = dir / "download.mem";
    for (const bool fifo : {false, true}) {
      fs::remove(own);
      if (fifo) {
        ASSERT_EQ(::mkfifo(own.c_str(), 0600), 0);
        ASSERT_EQ(::chmod(own.c_str(), 0666), 0);
        if (::geteuid() == 0) {
          ASSERT_EQ(::chown(own.c_str(), OtherAccount::kUid, OtherAccount::kGid), 0);
        }
      } else {
        fs::create_symlink(file, own);
        if (::geteuid() == 0) {
          ASSERT_EQ(::lchown(own.c_str(), OtherAccount::kUid, OtherAccount::kGid), 0);
        }
      }
      EXPECT_TRUE(ReplaceFile(own, kNew, LinkHandling::ReplaceName));
      struct stat st {};
      ASSERT_EQ(::lstat(own.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode)) << (fifo ? "a pipe" : "a link");
      EXPECT_EQ(st.st_mode & 07777, made) << (fifo ? "a pipe" : "a link") << " umask " << std::oct << mask;
      EXPECT_EQ(st.st_uid, ::geteuid()) << (fifo ? "a pipe" : "a link");
      EXPECT_EQ(st.st_gid, ::getegid()) << (fifo ? "a pipe" : "a link");
    }
    EXPECT_EQ(StatOf(file).st_mode & 07777, 0640u) << "the linked file";
  }

  if (::geteuid() != 0) {
    std::cout << "not tried here, a club folder: needs root to give the folder another group\n";
    return;
  }
  const testing::UmaskGuard umask(002);
  TempDir dir;
  const fs::path clubFolder = dir / "club";
  fs::create_directory(clubFolder);
  const gid_t club = ::getegid() + 4322;
  ASSERT_EQ(::chown(clubFolder.c_str(), 0, club), 0);
  ASSERT_EQ(::chmod(clubFolder.c_str(), 02775), 0);
  ASSERT_TRUE(ReplaceFile(clubFolder / "club.dat", kNew, LinkHandling::FollowToFile));
  const struct stat st = StatOf(clubFolder / "club.dat");
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(st.st_gid, club);
}

// A save refused by the folder names the folder that refused it: the one a
// link leads to, not the one that holds the link.
TEST(FileReplace, TheFolderThatRefusesASaveIsTheOneNamed) {
  TempDir dir;
  const fs::path mine = dir / "mine";
  const fs::path locked = dir / "nowrite";
  fs::create_directory(mine);
  fs::create_directory(locked);
  WriteBytes(locked / "f.dat", "old");
  ASSERT_EQ(::chmod((locked / "f.dat").c_str(), 0666), 0);
  fs::create_symlink("../nowrite/f.dat", mine / "f.dat");
  fs::create_symlink(locked / "g.dat", mine / "g.dat");  // leads nowhere yet
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  struct Unlock {
    const fs::path& folder;
    ~Unlock() { ::chmod(folder.c_str(), 0755); }
  } unlock{locked};
  // As root, with root's power to pass over permissions set aside.
  const DroppedCapabilities user({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
  const fs::path probe = locked / "probe";
  if (const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600); fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
    GTEST_SKIP() << "this system lets the tests write into a folder of mode 0555";
  }
  for (const char* name : {"f.dat", "g.dat"}) {
    const ReplaceResult result = ReplaceFile(mine / name, kNew, LinkHandling::FollowToFile);
    EXPECT_EQ(result.stage, ReplaceStage::Temporary) << name;
    EXPECT_EQ(ReplaceFailureText(mine / name, result),
              "the folder " + locked.string() + " may not be written, so the file cannot be replaced safely")
        << name;
  }
  EXPECT_EQ(ReadBytes(locked / "f.dat"), "old");
}

// The system's reason is given once, where the replacer throws.
TEST(FileReplace, AFailureThrownSaysTheSystemsReasonOnce) {
  TempDir dir;
  const fs::path tooLong = dir / (std::string(256, 'n'));
  try {
    ReplaceFileOrThrow(tooLong, kNew, LinkHandling::ReplaceName);
    ADD_FAILURE() << "no error";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), ENAMETOOLONG);
    EXPECT_EQ(std::string(e.what()), "cannot write " + tooLong.string() + ": " + std::strerror(ENAMETOOLONG));
  }
}

// The digest that tells one version of a file from another of the same
// size: the same contents give the same one however they are cut into
// pieces (a save writes them as they come, a look reads them in blocks),
// and a byte changed anywhere gives another.
TEST(FileReplace, TheContentsDigestIsTheSameHoweverTheContentsAreCut) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('A' + (i * 7) % 26);
  ContentDigest whole;
  whole.add(text);
  for (const std::size_t piece : {1u, 3u, 7u, 8u, 9u, 64u, 299u}) {
    ContentDigest cut;
    for (std::size_t at = 0; at < text.size(); at += piece) cut.add(std::string_view(text).substr(at, piece));
    EXPECT_EQ(cut.value(), whole.value()) << "pieces of " << piece;
  }
  for (const std::size_t at : {0u, 5u, 8u, 150u, 299u}) {
    std::string changed = text;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    ContentDigest other;
    other.add(changed);
    EXPECT_NE(other.value(), whole.value()) << "byte " << at;
  }
  ContentDigest longer;
  longer.add(text + std::string(1, '\0'));
  EXPECT_NE(longer.value(), whole.value()) << "a NUL added at the end";
}

}  // namespace
}  // namespace qvt
