// The one reader of the files the program is given: regular files (and links
// to them) are read; pipes, devices and folders are refused at once, unread.
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "platform/ini_file.h"
#include "support/odd_files.h"
#include "support/temp_dir.h"

namespace qvt {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteBytes;

TEST(RegularFile, FilesAndLinksToThemAreReadWhole) {
  TempDir dir;
  WriteBytes(dir / "a.dat", "[Version]\r\n");
  fs::create_symlink(dir / "a.dat", dir / "link.dat");
  for (const char* name : {"a.dat", "link.dat"}) {
    FileProblem problem;
    EXPECT_EQ(ReadRegularFile(dir / name, problem), "[Version]\r\n") << name;
    EXPECT_FALSE(problem) << name;
  }
  // A reader that shows only the start of a file learns that more is there.
  FileProblem problem;
  bool cut = false;
  EXPECT_EQ(ReadRegularFile(dir / "a.dat", problem, 4, &cut), "[Ver");
  EXPECT_TRUE(cut);
  EXPECT_EQ(ReadRegularFile(dir / "a.dat", problem, 11, &cut), "[Version]\r\n");
  EXPECT_FALSE(cut);
}

TEST(RegularFile, WhatIsNoFileIsRefusedAtOnceWithItsReason) {
  TempDir dir;
  fs::create_directory(dir / "folder");
  FileProblem problem;
  ReadRegularFile(dir / "missing", problem);
  EXPECT_TRUE(problem.missing());
  EXPECT_EQ(problem.why, "No such file or directory");
  ReadRegularFile(dir / "folder", problem);
  EXPECT_FALSE(problem.missing());
  EXPECT_EQ(problem.why, "it is a folder");

  for (const testing::OddCase& odd : testing::kOddCases) {
    const fs::path at = dir / "odd";
    testing::MakeOdd(odd.kind, at);
    const testing::Watchdog watchdog({at});
    EXPECT_EQ(ReadRegularFile(at, problem), "") << odd.what;
    EXPECT_EQ(problem.why, "not a regular file") << odd.what;
    EXPECT_FALSE(problem.missing()) << odd.what;
    EXPECT_EQ(OpenRegularFile(at, problem), -1) << odd.what;
    EXPECT_THROW(ReadRegularFileOrThrow(at), std::runtime_error) << odd.what;
    // qvt.ini and DAT files are read the same way: an error, no keys, and
    // a save writes nothing there.
    IniFile ini(at.string());
    EXPECT_EQ(ini.error(), "Cannot read " + at.string() + ": not a regular file") << odd.what;
    EXPECT_FALSE(ini.loaded()) << odd.what;
    ini.set("Main", "ComPort", "1");
    EXPECT_FALSE(ini.save()) << odd.what;
    EXPECT_EQ(ini.error(), "Cannot write " + at.string() + ": not a regular file") << odd.what;
    EXPECT_TRUE(testing::StillOdd(odd.kind, at)) << odd.what;
    EXPECT_FALSE(watchdog.fired()) << odd.what;
  }
}

// A device is looked at, never opened, before it is refused: opening one can
// already act (a serial port raises its lines, a tape rewinds).  The system
// itself tells whether the reader opened the node: it reports every open of
// a watched file.
TEST(RegularFile, WhatIsNoFileIsNeverOpened) {
  TempDir dir;
  for (const testing::OddCase& odd : testing::kOddCases) {
    const fs::path at = dir / "odd";
    if (!testing::MakeOdd(odd.kind, at)) {
      std::cout << "not tried here, " << odd.what << ": only root may make a device node in the test's folder\n";
      continue;
    }
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, at.c_str(), IN_OPEN), 0) << odd.what;
    const testing::Watchdog watchdog({at});
    FileProblem problem;
    EXPECT_EQ(OpenRegularFile(at, problem), -1) << odd.what;
    EXPECT_EQ(ReadRegularFile(at, problem), "") << odd.what;
    EXPECT_FALSE(IniFile(at.string()).loaded()) << odd.what;
    alignas(inotify_event) char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << odd.what << " was opened";
    ::close(watch);

    // The check is not a vacuous one: an open is seen.
    const int seen = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(::inotify_add_watch(seen, at.c_str(), IN_OPEN), 0);
    const int fd = ::open(at.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd >= 0) {
      EXPECT_GT(::read(seen, events, sizeof events), 0) << odd.what;
      ::close(fd);
    }
    ::close(seen);
  }
}

}  // namespace
}  // namespace qvt
