#include "model/dat_writer.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "model/dat_fixture.h"
#include "platform/ini_file.h"
#include "support/child_process.h"
#include "support/dropped_capabilities.h"
#include "support/odd_files.h"
#include "support/temp_dir.h"
#include "support/umask_guard.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

using ::testing::HasSubstr;
using testing::ReadBytes;
using testing::TempDir;
using testing::TestDialogs;
using testing::WriteBytes;

std::string Golden(const std::string& name) {
  const char* dir = std::getenv("QVT_TEST_DATA");
  return ReadBytes(std::filesystem::path(dir ? dir : "tests/data") / name);
}

// "" when equal, else the first line (ended by LF) where two texts part.
std::string FirstDifference(const std::string& got, const std::string& want) {
  if (got == want) return "";
  std::size_t at = 0;
  int line = 1;
  while (at < got.size() && at < want.size() && got[at] == want[at]) {
    if (got[at] == '\n') ++line;
    ++at;
  }
  auto lineOf = [](const std::string& t, std::size_t pos) {
    const auto b = t.rfind('\n', pos == 0 ? 0 : pos - 1);
    const auto start = b == std::string::npos || pos == 0 ? 0 : b + 1;
    return t.substr(start, t.find('\n', start) - start);
  };
  return "line " + std::to_string(line) + ": got '" + lineOf(got, at) + "', want '" + lineOf(want, at) + "'";
}

// A value in every element, and the cases the writer converts.
Settings GoldenModel(bool rtc) {
  Settings s;
  testing::FillWithKeys(s);
  s.HasRTC = rtc;
  s.QVTVersion = "5.502";
  s.FirmwareVersion = " 550 ";
  s.P2MessageNum[3] = "0";
  s.Hours[4] = "99";
  s.MessageMacro[5] = "";
  s.MessageMacro[45] = "";  // in use only with the RTC option
  s.NewPortUnlock[2] = "1234";
  s.NewLock = "5#";
  s.NewTerminator = "C";
  s.PortUnlockChanged[2] = true;
  s.LockChanged = true;
  s.DataSaved = false;
  return s;
}

class DatWriter : public ::testing::Test {
 protected:
  TempDir dir;
  TestDialogs dialogs;
};

TEST_F(DatWriter, NewFileHoldsExactlyTheExpectedBytes) {
  for (bool rtc : {true, false}) {
    SCOPED_TRACE(rtc ? "with RTC" : "without RTC");
    Settings s = GoldenModel(rtc);
    s.DatFile = (dir / (rtc ? "rtc.dat" : "nortc.dat")).string();
    ASSERT_TRUE(FileWrite(s, dialogs));
    EXPECT_EQ(FirstDifference(ReadBytes(s.DatFile), Golden(rtc ? "dat_golden_rtc.dat" : "dat_golden_nortc.dat")), "");
    EXPECT_TRUE(s.DataSaved);
  }
}

TEST_F(DatWriter, ModelKeepsWhatWasWritten) {
  Settings s = GoldenModel(false);
  s.DatFile = (dir / "a.dat").string();
  ASSERT_TRUE(FileWrite(s, dialogs));
  EXPECT_EQ(s.P2MessageNum[3], "90");
  EXPECT_EQ(s.Hours[4], "99");  // written as 0A, kept as every hour
  EXPECT_EQ(s.MessageMacro[5], "NONE STORED");
  EXPECT_EQ(s.MessageMacro[45], "");  // not in use without the RTC option
  EXPECT_EQ(s.NewPortUnlock[2], "");
  EXPECT_EQ(s.NewLock, "");
  EXPECT_EQ(s.NewTerminator, "");
  EXPECT_EQ(s.FirmwareVersion, " 550 ");
  // The upload still owes the controller the new codes it was told about.
  EXPECT_TRUE(s.PortUnlockChanged[2]);
  EXPECT_TRUE(s.LockChanged);
}

TEST_F(DatWriter, ExistingFileKeepsWhatTheWriterDoesNotWrite) {
  const auto path = dir / "old.dat";
  WriteBytes(path,
             "; written by hand\n"
             "[Version]\n"
             "QVTVersion=1.0\n"
             "Comment=kept\n"
             "[Unlock]\n"
             "CommandPrefix=123\n"
             "[Remote]\n"
             "FreqString(1)=old\n"
             "FreqString(40)=1465202\n"
             "[Other]\n"
             "Key=value\n");
  Settings s = GoldenModel(false);
  s.DatFile = path.string();
  ASSERT_TRUE(FileWrite(s, dialogs));
  const std::string text = ReadBytes(path);
  EXPECT_THAT(text, HasSubstr("; written by hand\n[Version]\nQVTVersion=5.502\r\nComment=kept\nFirmwareVersion=550\r\n"));
  EXPECT_THAT(text, HasSubstr("CommandPrefix=123\n"));
  EXPECT_THAT(text, HasSubstr("FreqString(1)=vFreqString(1)\r\nFreqString(40)=1465202\n"));
  EXPECT_THAT(text, HasSubstr("[Other]\nKey=value\n"));
  EXPECT_EQ(text.find("FreqString(11)"), std::string::npos);
}

// A save that fails says so, keeps the old file and never counts as saved.
TEST_F(DatWriter, FailedSaveKeepsOldFileAndModel) {
  const auto readOnly = dir / "ro.dat";
  WriteBytes(readOnly, "[Version]\r\nQVTVersion=old\r\n");
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  std::filesystem::create_directory(dir / "folder.dat");

  const struct {
    std::string name;
    std::string path;
  } cases[] = {
      {"read-only file", readOnly.string()},
      {"missing folder", (dir / "no-such-folder" / "a.dat").string()},
      {"a folder by that name", (dir / "folder.dat").string()},
      {"no file name", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDialogs boxes;
    boxes.answerOk().answerOk();
    Settings s = GoldenModel(true);
    s.DataSaved = true;
    s.DatFile = c.path;
    EXPECT_FALSE(FileWrite(s, boxes));
    EXPECT_FALSE(s.DataSaved);
    EXPECT_EQ(s.NewLock, "5#");
    EXPECT_EQ(s.P2MessageNum[3], "0");
    const auto shown = boxes.messageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "***** QVT SYSTEM ERROR *****");
    EXPECT_THAT(shown[0].text, HasSubstr("Location = Declarations: FileWrite"));
    EXPECT_EQ(shown[1].style, 16);
    EXPECT_EQ(shown[1].text,
              "An error occurred while writing data to dat file:\r\n\r\n" + c.path +
                  "\r\n\r\nTHE SETTINGS HAVE NOT BEEN SAVED.  The dat file has been left as it was.\r\n"
                  "Please check the file and its folder and save again, or save to another file.\r\n"
                  "If the error continues, please notify Velkor and make sure you give them the information above.");
  }
  EXPECT_EQ(ReadBytes(readOnly), "[Version]\r\nQVTVersion=old\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
  // Nothing half-written is left beside the files.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 2);
}

// A file the user may write on a file system mounted read-only: the box
// gives the system's reason, not "the file is read-only".  The mount is made
// in a child of the test's own, seen by nobody else.
TEST_F(DatWriter, ASaveOnAReadOnlyFileSystemSaysSo) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a read-only file system";
  const auto mount = dir / "ro";
  std::filesystem::create_directory(mount);
  testing::ChildProcess child([&](int out) {
    std::string said;
    const std::string file = (mount / "site.dat").string();
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=1m") != 0) {
      said = std::string("SKIP: no mount here: ") + std::strerror(errno);
    } else {
      WriteBytes(file, "[Version]\r\n");
      ::chmod(file.c_str(), 0644);
      if (::mount(nullptr, mount.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        said = std::string("SKIP: no read-only remount: ") + std::strerror(errno);
      } else {
        // The file there, and Save As to a new name.
        for (const std::string& path : {file, (mount / "new.dat").string()}) {
          IniFile ini(path);
          ini.set("Version", "QVTVersion", "5.502");
          std::string why;
          said += SaveDatFile(ini, why) ? "saved\n" : why + "\n";
        }
      }
    }
    (void)!::write(out, said.data(), said.size());
    return 0;
  });
  ASSERT_EQ(child.finish(), 0);
  const std::string said = child.output();
  if (said.starts_with("SKIP: ")) GTEST_SKIP() << said.substr(6);
  EXPECT_EQ(said, "Cannot save " + (mount / "site.dat").string() + ": Read-only file system\nCannot save " +
                      (mount / "new.dat").string() + ": Read-only file system\n");
}

// Save As onto a name that is no file (a pipe, a link to /dev/zero, a
// device): the name is never read to keep its keys nor written; the save
// fails at once and says why, and the settings stay unsaved in the program.
TEST_F(DatWriter, SavingOverANameThatIsNoFileWritesNothingThereAndSaysSo) {
  for (const testing::OddCase& odd : testing::kOddCases) {
    const auto at = dir / "odd.dat";
    testing::MakeOdd(odd.kind, at);
    TestDialogs boxes;
    boxes.answerOk().answerOk();
    Settings s = GoldenModel(true);
    s.DatFile = at.string();
    {
      const testing::Watchdog watchdog({at});
      EXPECT_FALSE(FileWrite(s, boxes)) << odd.what;
      EXPECT_FALSE(watchdog.fired()) << odd.what;
    }
    EXPECT_FALSE(s.DataSaved) << odd.what;
    EXPECT_EQ(s.NewLock, "5#") << odd.what;
    const auto shown = boxes.messageBoxes();
    ASSERT_EQ(shown.size(), 2u) << odd.what;
    EXPECT_THAT(shown[0].text, HasSubstr("Cannot write " + at.string() + ": not a regular file")) << odd.what;
    EXPECT_THAT(shown[1].text, HasSubstr("THE SETTINGS HAVE NOT BEEN SAVED.")) << odd.what;
    EXPECT_TRUE(testing::StillOdd(odd.kind, at)) << odd.what;
  }
}

// A file the user may write in a folder that does not let the save put a new
// file in its place: the old file stays whole, and the box says why and how
// the settings can still be kept.
TEST_F(DatWriter, AFileInAFolderThatMayNotBeWrittenGetsTheBoxThatSaysWhy) {
  const auto folder = dir / "club";
  std::filesystem::create_directory(folder);
  const auto path = folder / "a.dat";
  WriteBytes(path, "[Version]\r\nQVTVersion=old\r\n");
  std::filesystem::permissions(path, std::filesystem::perms::all & ~std::filesystem::perms::others_exec &
                                         ~std::filesystem::perms::group_exec & ~std::filesystem::perms::owner_exec);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                           std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                           std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  TestDialogs boxes;
  boxes.answerOk().answerOk();
  Settings s = GoldenModel(true);
  s.DatFile = path.string();
  {
    // As root, with root's power to pass over permissions set aside.
    const testing::DroppedCapabilities user({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
    const auto probe = folder / "probe";
    if (const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600); fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
      GTEST_SKIP() << "this system lets the tests write into a folder of mode 0555";
    }
    EXPECT_FALSE(FileWrite(s, boxes));
  }
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  EXPECT_FALSE(s.DataSaved);
  const auto shown = boxes.messageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_THAT(shown[0].text, HasSubstr("Cannot save " + path.string() + ": the folder " + folder.string() +
                                       " may not be written, so the file cannot be replaced safely.  Save As can "
                                       "keep the settings in another folder"));
  EXPECT_THAT(shown[1].text, HasSubstr("THE SETTINGS HAVE NOT BEEN SAVED.  The dat file has been left as it was."));
  EXPECT_EQ(ReadBytes(path), "[Version]\r\nQVTVersion=old\r\n");
}

// Save As to a new name (as a download's file is saved) makes the file as
// any new file of the user's is made, 0666 less the umask: in a club folder
// with umask 002 the club may read and write it.  Saving over it again
// keeps the mode the file has, whatever the umask.
TEST_F(DatWriter, ANewFileHasTheUmasksModeAndASavedOneKeepsItsOwn) {
  for (const mode_t mask : {022, 002}) {
    const testing::UmaskGuard umask(mask);
    Settings s = GoldenModel(true);
    s.DatFile = (dir / ("new" + std::to_string(mask) + ".dat")).string();
    ASSERT_TRUE(FileWrite(s, dialogs));
    struct stat st {};
    ASSERT_EQ(::stat(s.DatFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << std::oct << mask;
    ASSERT_EQ(::chmod(s.DatFile.c_str(), 0640), 0);
    s.HangTime[1] = "12";
    ASSERT_TRUE(FileWrite(s, dialogs));
    ASSERT_EQ(::stat(s.DatFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << std::oct << mask;
  }
}

// A save puts the new file in the old one's place in one step: at no moment
// is the name missing (a reader would find no file, and a stop then would
// leave none).  The system reports every arrival at the name and every
// removal from it, in order: where the old file leaves the name (an
// exchange of the two names does that), the new one has arrived first.
TEST_F(DatWriter, ASaveNeverRemovesTheOldFileBeforeTheNewOneTakesItsPlace) {
  Settings s = GoldenModel(true);
  s.DatFile = (dir / "site.dat").string();
  ASSERT_TRUE(FileWrite(s, dialogs));
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO), 0);
  s.HangTime[1] = "12";
  ASSERT_TRUE(FileWrite(s, dialogs));
  bool removed = false, replaced = false;
  int arrivedMoreThanLeft = 0;
  alignas(inotify_event) char events[64 * 1024];
  for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(events + at);
      const bool named = e->len > 0 && std::string(e->name) == "site.dat";
      if (named && (e->mask & (IN_DELETE | IN_MOVED_FROM)) && --arrivedMoreThanLeft < 0) removed = true;
      if (named && (e->mask & IN_MOVED_TO)) {
        ++arrivedMoreThanLeft;
        replaced = true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  ::close(watch);
  EXPECT_FALSE(removed) << "the old file was taken away before the new one took its place";
  EXPECT_TRUE(replaced) << "the watch saw nothing";
  EXPECT_THAT(ReadBytes(s.DatFile), HasSubstr("HangTime(1)=12\r\n"));
}

// Another program saves its own version of the file while the settings
// are being saved (here at the last moment, right before the new file takes
// the name): the save is refused with the box that says why, the other
// program's version stays, and the settings stay unsaved in the program.
TEST_F(DatWriter, AVersionAnotherProgramSavesMeanwhileIsNeverOverwritten) {
  const auto file = dir / "club.dat";
  const std::string theirs = "[Version]\r\nQVTVersion=theirs\r\n";
  WriteBytes(file, "[Version]\r\nQVTVersion=old\r\n");
  dialogs.answerOk().answerOk();
  Settings s = GoldenModel(true);
  s.DatFile = file.string();
  bool acted = false;
  {
    const ReplaceStepWatch otherProgram([&](ReplaceStep step) {
      if (step != ReplaceStep::Renaming || acted) return;
      acted = true;
      WriteBytes(dir / "theirs", theirs);
      std::filesystem::rename(dir / "theirs", file);
    });
    EXPECT_FALSE(FileWrite(s, dialogs));
  }
  EXPECT_TRUE(acted);
  EXPECT_FALSE(s.DataSaved);
  EXPECT_EQ(s.NewLock, "5#");
  EXPECT_EQ(ReadBytes(file), theirs);
  const auto shown = dialogs.messageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_THAT(shown[0].text, HasSubstr("Cannot save " + file.string() +
                                       ": another program replaced, removed or made the file while it was being "
                                       "saved, so it was left as it is"));
  EXPECT_THAT(shown[1].text, HasSubstr("THE SETTINGS HAVE NOT BEEN SAVED."));
}

// A name that is another account's link is not followed by the save, and
// the box says which link it is, whose, and why.
TEST_F(DatWriter, ASaveThroughAnotherAccountsLinkSaysWhichWhoseAndWhy) {
  if (!testing::OtherAccount::available()) GTEST_SKIP() << testing::OtherAccount::kNeedsRoot;
  const auto mine = dir / "mine.dat";
  WriteBytes(mine, "[Version]\r\nQVTVersion=old\r\n");
  const auto link = dir / "club.dat";
  std::filesystem::create_symlink(mine, link);
  ASSERT_EQ(::lchown(link.c_str(), testing::OtherAccount::kUid, testing::OtherAccount::kGid), 0);
  dialogs.answerOk().answerOk();
  Settings s = GoldenModel(true);
  s.DatFile = link.string();
  EXPECT_FALSE(FileWrite(s, dialogs));
  const auto shown = dialogs.messageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_THAT(shown[0].text, HasSubstr("Cannot write " + link.string() + ": " + link.string() +
                                       " is a link owned by user id " + std::to_string(testing::OtherAccount::kUid) +
                                       "; a link at the name of a file is followed only when it is the user's own "
                                       "or root's, so it was not followed"));
  EXPECT_EQ(ReadBytes(mine), "[Version]\r\nQVTVersion=old\r\n");
}

TEST_F(DatWriter, ValueThatCannotBeStoredFailsTheWholeSave) {
  const auto path = dir / "a.dat";
  WriteBytes(path, "[Timers]\r\nHangTime(1)=50\r\n");
  dialogs.answerOk().answerOk();
  Settings s = GoldenModel(true);
  s.DatFile = path.string();
  s.CWID1[2] = "V X\r\nHangTime(1)=0";
  EXPECT_FALSE(FileWrite(s, dialogs));
  EXPECT_FALSE(s.DataSaved);
  EXPECT_THAT(dialogs.messageBoxes()[0].text, HasSubstr("CWID1(2)"));
  EXPECT_EQ(ReadBytes(path), "[Timers]\r\nHangTime(1)=50\r\n");
}

}  // namespace
}  // namespace qvt
