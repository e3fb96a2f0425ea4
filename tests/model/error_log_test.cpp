/*
 * Tests the error log: the exact text of its header and entries, and that written entries stay in
 * memory until save() writes them all to disk at once, replacing any longer old log. Further tests
 * cover the file mode a first or replaced log gets, a long log of 3000 mixed entries kept byte for
 * byte, and the reason text save() returns when it fails. At() supplies the fixed times the header
 * prints.
 */
#include "model/error_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "support/umask_guard.h"
#include "support/unreadable_folder.h"

namespace qvt {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Builds a std::tm from calendar numbers, with the year counted from 1900 and the month from 0, as
// std::tm requires; every other field is zero. For example, At(2024, 3, 7, 9, 5) holds tm_year 124
// and tm_mon 2, which the header prints as "20240307 0905".
std::tm At(int y, int mo, int d, int h, int mi) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  return t;
}

TEST(ErrorLog, HeaderNamesTheFileAndTheTime) {
  // The flag picks the header's second line: false gives "Load of file", true gives "Download from
  // controller into file". The time is printed as zero-padded YYYYMMDD HHMM.
  EXPECT_EQ(LogHeaderText("/home/op/site.dat", false, At(2024, 3, 7, 9, 5)),
            "RESULTS OF dat EDIT/VALIDATION\r\nLoad of file: /home/op/site.dat\r\nInitiated at: 20240307 0905\r\n");
  EXPECT_EQ(LogHeaderText("/x/Dwnld_20241231_2359.dat", true, At(2024, 12, 31, 23, 59)),
            "RESULTS OF dat EDIT/VALIDATION\r\nDownload from controller into file: /x/Dwnld_20241231_2359.dat\r\n"
            "Initiated at: 20241231 2359\r\n");
}

TEST(ErrorLog, EntriesOfBothSeverities) {
  const std::string stars(42, '*');
  // Every entry opens with CRLF, 42 stars and CRLF, and ends with CRLF. A warning adds a "WARNING
  // ONLY" line before the message, which is kept as given.
  EXPECT_EQ(LogEntryText("line 1\r\nline 2", Severity::Error), "\r\n" + stars + "\r\nline 1\r\nline 2\r\n");
  EXPECT_EQ(LogEntryText("w", Severity::Warning), "\r\n" + stars + "\r\nWARNING ONLY\r\nw\r\n");
}

TEST(ErrorLog, IsWrittenInOneGoOverAnOldLog) {
  TempDir dir;
  const auto path = dir / "error.log";
  WriteBytes(path, "an old log that must go, and is longer than the new one: " + std::string(500, 'x'));
  ErrorLog log(path);
  log.writeHeader("a.dat", false, At(2025, 1, 2, 3, 4));
  log.write("m", Severity::Error);
  // Header and entry are held only in memory, so the old file is still unchanged here.
  EXPECT_EQ(ReadBytes(path).substr(0, 3), "an ");  // nothing on disk before save()
  std::string why;
  ASSERT_TRUE(log.save(why)) << why;
  const std::string expected = LogHeaderText("a.dat", false, At(2025, 1, 2, 3, 4)) + LogEntryText("m", Severity::Error);
  EXPECT_EQ(log.text(), expected);
  EXPECT_EQ(ReadBytes(path), expected);

  // A log made without a path still reports success on save() and keeps its text.
  ErrorLog inMemory;
  inMemory.write("m", Severity::Warning);
  EXPECT_TRUE(inMemory.save(why));
  EXPECT_EQ(inMemory.text(), LogEntryText("m", Severity::Warning));
}

// A first log is made as any new file of the user's is, 0666 less the
// umask; a log written over an old one keeps the old one's mode.
TEST(ErrorLog, ANewLogHasTheUmasksModeAndALaterOneKeepsItsOwn) {
  for (const mode_t mask : {022, 002}) {
    const testing::UmaskGuard umask(mask);
    TempDir dir;
    const auto path = dir / "error.log";
    std::string why;
    // The first pass makes the log fresh (022 gives 0644, 002 gives 0664). After the chmod at the
    // end of the pass, the second pass writes over that file and must keep 0600.
    for (const mode_t expected : {static_cast<mode_t>(0666 & ~mask), static_cast<mode_t>(0600)}) {
      ErrorLog log(path);
      log.write("m", Severity::Error);
      ASSERT_TRUE(log.save(why)) << why;
      struct stat st {};
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, expected) << std::oct << mask;
      ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    }
  }
}

// The log of a badly damaged file runs to hundreds of kilobytes, entries of
// every size among them (pieces of a message, warnings, one larger than most).
TEST(ErrorLog, ALongLogIsKeptAndSavedWhole) {
  TempDir dir;
  ErrorLog log(dir / "error.log");
  log.writeHeader("a.dat", false, At(2025, 1, 2, 3, 4));
  std::string expected = LogHeaderText("a.dat", false, At(2025, 1, 2, 3, 4));
  for (int n = 0; n < 3000; ++n) {
    const std::string line1 = "Item " + std::to_string(n) + " not valid -- DAT item: K(" + std::to_string(n) + ")";
    // Lengths cycle 0 to 96, with one 70000-byte value at n = 1234; every fifth entry is a
    // warning.
    const std::string value(n == 1234 ? 70000 : n % 97, 'v');
    const Severity severity = n % 5 == 0 ? Severity::Warning : Severity::Error;
    // The pieces are joined into one message, matching the concatenation built for the expected
    // text.
    log.write({line1, "\r\n", "Value received is '", value, "'"}, severity);
    expected += LogEntryText(line1 + "\r\nValue received is '" + value + "'", severity);
  }
  ASSERT_GT(expected.size(), 300000u);
  EXPECT_EQ(log.text(), expected);
  std::string why;
  ASSERT_TRUE(log.save(why)) << why;
  EXPECT_EQ(ReadBytes(dir / "error.log"), expected);
}

TEST(ErrorLog, SaveGivesTheReason) {
  TempDir dir;
  std::filesystem::create_directory(dir / "error.log");
  testing::UnreadableFolder locked(dir / "locked");
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {dir / "error.log", "Is a directory"},
      {dir / "missing" / "error.log", "No such file or directory"},
      {locked.path() / "error.log", "Permission denied"},  // a folder that may not even be searched
  };
  for (const auto& [path, reason] : cases) {
    // The locked case is skipped where the folder cannot be made unsearchable for this process.
    if (path.parent_path() == locked.path() && !locked.works()) continue;
    ErrorLog log(path);
    log.write("m", Severity::Error);
    std::string why;
    EXPECT_FALSE(log.save(why)) << path;
    EXPECT_EQ(why, reason) << path;
  }
}

}  // namespace
}  // namespace qvt
