#include "platform/ini_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string_view>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace qvt {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using namespace std::string_literals;

IniFile Load(const TempDir& dir, const std::string& text) {
  const auto p = dir / "f.ini";
  WriteBytes(p, text);
  IniFile f(p.string());
  EXPECT_TRUE(f.loaded());
  return f;
}

struct ReadCase {
  const char* what;
  std::string file;
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};

TEST(IniFileRead, FollowsThePrivateProfileRules) {
  const ReadCase cases[] = {
      {"names ignore ASCII case", "[Timers]\r\nHangTime(1)=12\r\n", "tIMERS", "HANGTIME(1)", "12"},
      {"blanks around names, = and line end", "  [ Timers ]  \r\n \t HangTime(1) \t=  12 \t\r\n", "Timers",
       " HangTime(1) ", "12"},
      {"double quotes removed once", "[S]\r\nK= \"  a b  \" \r\n", "S", "K", "  a b  "},
      {"single quotes removed", "[S]\r\nK='x'\r\n", "S", "K", "x"},
      {"only one pair removed", "[S]\r\nK=\"\"x\"\"\r\n", "S", "K", "\"x\""},
      {"unmatched quotes stay", "[S]\r\nK=\"x'\r\n", "S", "K", "\"x'"},
      {"a lone quote stays", "[S]\r\nK=\"\r\n", "S", "K", "\""},
      {"first duplicate key wins", "[S]\r\nK=1\r\nk=2\r\n", "S", "K", "1"},
      {"first duplicate section wins", "[S]\r\nK=1\r\n[s]\r\nK=2\r\n", "S", "K", "1"},
      {"keys of a later duplicate section are not seen", "[S]\r\nK=1\r\n[S]\r\nJ=2\r\n", "S", "J", std::nullopt},
      {"; at line start is a comment", "[S]\r\n;K=1\r\n", "S", ";K", std::nullopt},
      {"; after blanks is a comment", "[S]\r\n   ; K=1\r\nK=2\r\n", "S", "K", "2"},
      {"# is a value", "[Unlock]\r\nLock=#\r\n", "Unlock", "Lock", "#"},
      {"# starts a value", "[Remote]\r\nRemoteBasePrefix=#6\r\n", "Remote", "RemoteBasePrefix", "#6"},
      {"; inside a value belongs to it", "[S]\r\nK=a ; b\r\n", "S", "K", "a ; b"},
      {"a key may start with #", "[S]\r\n#K=1\r\n", "S", "#K", "1"},
      {"= inside the value", "[S]\r\nK=a=b\r\n", "S", "K", "a=b"},
      {"bare LF lines", "[S]\nA=1\nK=2\n", "S", "K", "2"},
      {"mixed line ends", "[S]\r\nA=1\nK=2\r\n", "S", "K", "2"},
      {"last line without line end", "[S]\r\nK=2", "S", "K", "2"},
      {"last line ending in a lone CR", "[S]\r\nK=2\r", "S", "K", "2"},
      {"lines ending in CR CR LF", "[S]\r\r\nK=2\r\r\n", "S", "K", "2"},
      {"lines ending in a lone CR", "[S]\rA=1\rK=2\r", "S", "K", "2"},
      {"a lone CR ends the value", "[S]\rK=2\r3\r", "S", "K", "2"},
      {"LF CR is two line ends", "[S]\n\rK=2\n\r", "S", "K", "2"},
      {"a NUL ends the value", "[S]\r\nK=12\0" "34\r\n"s, "S", "K", "12"},
      {"a NUL ends the line before the quote",
       "[S]\r\nK=\"a\0b\"\r\n"s, "S", "K", "\"a"},
      {"a NUL in a name ends the line", "[S]\r\nK\0=1\r\nJ=2\r\n"s, "S", "K", std::nullopt},
      {"a NUL in a header ends it", "[S\0]\r\nK=1\r\n"s, "S", "K", std::nullopt},
      {"a byte-order mark before the first section", "\xEF\xBB\xBF[Version]\r\nK=1\r\n", "Version", "K", "1"},
      {"a byte-order mark elsewhere is text", "[S]\r\nK=\xEF\xBB\xBFx\r\n", "S", "K", "\xEF\xBB\xBFx"},
      {"empty value is present", "[S]\r\nK=\r\n", "S", "K", ""},
      {"missing key", "[S]\r\nK=1\r\n", "S", "J", std::nullopt},
      {"missing section", "[S]\r\nK=1\r\n", "T", "K", std::nullopt},
      {"keys before any section belong to none", "K=1\r\n[S]\r\n", "S", "K", std::nullopt},
      {"a line without = is not a key", "[S]\r\nK\r\n", "S", "K", std::nullopt},
      {"text after ] is ignored", "[S] junk\r\nK=1\r\n", "S", "K", "1"},
      {"bytes above 127 are kept", "[S]\r\nK=\xE9t\xE9\xFF\r\n", "S", "K", "\xE9t\xE9\xFF"},
      {"a long value comes back whole", "[S]\r\nK=" + std::string(1000, 'w') + "\r\n", "S", "K",
       std::string(1000, 'w')},
  };
  TempDir dir;
  for (const auto& c : cases) {
    IniFile f = Load(dir, c.file);
    EXPECT_EQ(f.find(c.section, c.key), c.expected) << c.what;
  }
}

TEST(IniFileRead, ReadSettingTurnsAbsenceEmptinessAndDefaultIntoEmptyText) {
  TempDir dir;
  IniFile f = Load(dir,
                   "[Main]\r\nA=Default\r\nB=default\r\nC=\r\nD=\" padded \"\r\nE=\" Default\"\r\nF=" +
                       std::string(300, 'v') + "\r\n");
  EXPECT_EQ(ReadSetting(f, "Main", "A"), "");
  EXPECT_EQ(ReadSetting(f, "Main", "B"), "default");  // only exactly "Default"
  EXPECT_EQ(ReadSetting(f, "Main", "C"), "");
  EXPECT_EQ(ReadSetting(f, "Main", "D"), "padded");
  EXPECT_EQ(ReadSetting(f, "Main", "E"), "Default");  // compared before trimming
  EXPECT_EQ(ReadSetting(f, "Main", "F"), std::string(300, 'v'));
  EXPECT_EQ(ReadSetting(f, "Main", "Missing"), "");
  EXPECT_EQ(ReadSetting(f, "Nowhere", "A"), "");

  const IniFile missing((dir / "none.ini").string());
  EXPECT_FALSE(missing.loaded());
  EXPECT_EQ(missing.error(), "");
  EXPECT_EQ(ReadSetting(missing, "Main", "A"), "");
}

// A file as a person or another program may have left it: comments, unknown
// keys, duplicates, odd spacing, bare LF lines, no line end at the end.
const std::string kMessy =
    "; settings written by hand\r\n"
    "[Version]\r\n"
    "FirmwareVersion = 550 \r\n"
    "  unknownKey=keep me ; really\n"
    "HasRTC=1\r\n"
    "HasRTC=0\r\n"
    "\r\n"
    "; about timers\r\n"
    "[Timers]\r\n"
    "hangtime(1)='12'\r\n"
    "# not a comment=1\r\n"
    "\r\n"
    "  ; trailing comment\r\n"
    "[Tail]\n"
    "X=1";

TEST(IniFileWrite, RewritesOnlyTheChangedKeyInPlaceKeepingItsSpelling) {
  TempDir dir;
  IniFile f = Load(dir, kMessy);
  EXPECT_EQ(f.text(), kMessy);  // nothing changed: byte for byte

  ASSERT_TRUE(WriteSetting(f, "TIMERS", "HangTime(1)", "15"));
  ASSERT_TRUE(WriteSetting(f, "version", "hasrtc", "0"));  // the first of the duplicates
  std::string expected = kMessy;
  expected.replace(expected.find("hangtime(1)='12'\r\n"), 18, "hangtime(1)=15\r\n");
  expected.replace(expected.find("HasRTC=1\r\n"), 10, "HasRTC=0\r\n");
  EXPECT_EQ(f.text(), expected);

  ASSERT_TRUE(f.save());
  EXPECT_EQ(ReadBytes(dir / "f.ini"), expected);
  EXPECT_EQ(ReadSetting(IniFile((dir / "f.ini").string()), "Timers", "HangTime(1)"), "15");
}

TEST(IniFileWrite, PlacesNewKeysAfterTheLastEntryAndNewSectionsAtTheEnd) {
  TempDir dir;
  IniFile f = Load(dir, kMessy);
  ASSERT_TRUE(WriteSetting(f, "Timers", "HangTime(2)", "20"));
  ASSERT_TRUE(WriteSetting(f, "Tail", "Y", "2"));
  ASSERT_TRUE(WriteSetting(f, "DVR", "DVRTracks(1)", "0"));
  std::string expected = kMessy;
  expected.insert(expected.find("\r\n\r\n  ; trailing") + 2, "HangTime(2)=20\r\n");
  expected += "\r\nY=2\r\n[DVR]\r\nDVRTracks(1)=0\r\n";
  EXPECT_EQ(f.text(), expected);
}

TEST(IniFileWrite, BuildsANewFileInWriteOrder) {
  TempDir dir;
  const auto p = dir / "new.dat";
  IniFile f(p.string());
  EXPECT_FALSE(f.loaded());
  ASSERT_TRUE(WriteSetting(f, "Version", "QVTVersion", "5.502"));
  ASSERT_TRUE(WriteSetting(f, "Timers", "HangTime(1)", "a b"));  // no quotes added
  ASSERT_TRUE(WriteSetting(f, "Version", "HasRTC", "1"));
  ASSERT_TRUE(WriteSetting(f, "Timers", "Note", "\"quoted\""));  // quoted once more: reads back as written
  ASSERT_TRUE(f.save());
  EXPECT_EQ(ReadBytes(p),
            "[Version]\r\nQVTVersion=5.502\r\nHasRTC=1\r\n[Timers]\r\nHangTime(1)=a b\r\nNote=\"\"quoted\"\"\r\n");
  EXPECT_TRUE(f.loaded());
}

// Every value WriteSetting writes, find() gives back exactly and ReadSetting
// as its rules leave it (trimmed); quotes are added only where the reader
// would change the value.
TEST(IniFileWrite, EveryValueReadsBackAsWritten) {
  struct Case {
    std::string value;
    std::string written;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"a b", "a b"},
      {"", ""},
      {"'5'", "\"'5'\""},
      {"\"x\"", "\"\"x\"\""},
      {"\"", "\""},
      {"'x\"", "'x\""},
      {"a\t", "\"a\t\""},
      {"\tb", "\"\tb\""},
      {"\t", "\"\t\""},
      {"Default", "\" Default\""},
      {"default", "default"},
      {"\xEF\xBB\xBF[x]", "\xEF\xBB\xBF[x]"},
      {"a=b;c", "a=b;c"},
      // Blanks at the ends: the whole value goes inside the quotes.
      {" \"5\" ", "\" \"5\" \""},
      {" Default", "\" Default\""},
      {"a ", "\"a \""},
      {" ", "\" \""},
      {" 'x' ", "\" 'x' \""},
  };
  TempDir dir;
  const auto p = dir / "round.ini";
  IniFile f(p.string());
  for (const auto& c : cases) {
    EXPECT_EQ(SettingAsWritten(c.value), c.written) << c.value;
    ASSERT_TRUE(WriteSetting(f, "S", "K" + std::to_string(&c - cases), c.value)) << c.value;
  }
  ASSERT_TRUE(f.save());
  const IniFile back(p.string());
  for (const auto& c : cases) {
    const std::string key = "K" + std::to_string(&c - cases);
    std::string trimmed = c.value;
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    EXPECT_EQ(ReadSetting(back, "S", key), trimmed) << c.value;
    if (c.value != "Default") {
      EXPECT_EQ(back.find("S", key), c.value);
    }
  }
}

// Another reader of these files takes a line holding a key's name alone for
// that key without a value, so a value written for it goes in that line's
// place, where every reader finds it.
TEST(IniFileWrite, AValueGoesInPlaceOfAValuelessLineOfItsKey) {
  struct Case {
    const char* what;
    std::string file;
    std::string written;
  };
  const Case cases[] = {
      {"name alone before other keys", "[A]\r\nK\r\nL=2\r\n", "[A]\r\nK=set\r\nL=2\r\n"},
      {"spelt its own way, blanks around", "[A]\r\n  k  \nL=2\r\n", "[A]\r\nk=set\r\nL=2\r\n"},
      {"before a line with a value", "[A]\r\nK\r\nK=1\r\n", "[A]\r\nK=set\r\nK=1\r\n"},
      {"after a line with a value", "[A]\r\nK=1\r\nK\r\n", "[A]\r\nK=set\r\nK\r\n"},
      {"another key's name alone", "[A]\r\nKK\r\nL=2\r\n", "[A]\r\nKK\r\nL=2\r\nK=set\r\n"},
      {"in another section", "[B]\r\nK\r\n[A]\r\nL=2\r\n", "[B]\r\nK\r\n[A]\r\nL=2\r\nK=set\r\n"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    IniFile f = Load(dir, c.file);
    ASSERT_TRUE(WriteSetting(f, "A", "K", "set")) << c.what;
    EXPECT_EQ(f.text(), c.written) << c.what;
    EXPECT_EQ(f.find("A", "K"), "set") << c.what;
    // The key now has its line: a second write rewrites it.
    ASSERT_TRUE(WriteSetting(f, "A", "K", "again")) << c.what;
    EXPECT_EQ(f.find("A", "K"), "again") << c.what;
    EXPECT_EQ(f.text().find("set"), std::string::npos) << c.what;
  }
}

TEST(IniFileWrite, AByteOrderMarkIsKeptAndItsFirstSectionFound) {
  TempDir dir;
  IniFile f = Load(dir, "\xEF\xBB\xBF[Version]\r\nHasRTC=1\r\n");
  ASSERT_TRUE(WriteSetting(f, "Version", "FirmwareVersion", "550"));
  ASSERT_TRUE(WriteSetting(f, "Version", "HasRTC", "0"));
  ASSERT_TRUE(f.save());
  EXPECT_EQ(ReadBytes(dir / "f.ini"), "\xEF\xBB\xBF[Version]\r\nHasRTC=0\r\nFirmwareVersion=550\r\n");
}

TEST(IniFileWrite, LoneCrAndNulFilesKeepTheirBytes) {
  TempDir dir;
  const std::string text = "[S]\rA=1\0junk\rB=2\r"s;
  IniFile f = Load(dir, text);
  EXPECT_EQ(f.text(), text);
  ASSERT_TRUE(WriteSetting(f, "S", "B", "3"));
  ASSERT_TRUE(WriteSetting(f, "S", "C", "4"));
  EXPECT_EQ(f.text(), "[S]\rA=1\0junk\rB=3\r\nC=4\r\n"s);
  EXPECT_EQ(f.find("S", "A"), "1");
}

TEST(IniFileWrite, SectionWithOnlyAHeaderOrComments) {
  TempDir dir;
  IniFile f = Load(dir, "[A]\r\n; note\r\n[B]");
  ASSERT_TRUE(f.set("A", "K", "1"));
  ASSERT_TRUE(f.set("B", "K", "2"));
  EXPECT_EQ(f.text(), "[A]\r\nK=1\r\n; note\r\n[B]\r\nK=2\r\n");
}

// A lone CR ends the last line only while it is the last: whatever is added
// after it must not run on into that line when the file is read again.
TEST(IniFileWrite, LastLineEndingInALoneCrGetsAFullLineEnd) {
  TempDir dir;
  IniFile f = Load(dir, "[S]\r\nK=2\r");
  ASSERT_TRUE(f.set("S", "N", "1"));
  EXPECT_EQ(f.text(), "[S]\r\nK=2\r\nN=1\r\n");

  IniFile g = Load(dir, "[S]\r\nK=2\r\n; end\r");
  ASSERT_TRUE(g.set("T", "X", "9"));
  ASSERT_TRUE(g.save());
  const IniFile back((dir / "f.ini").string());
  EXPECT_EQ(back.find("S", "K"), "2");
  EXPECT_EQ(back.find("T", "X"), "9");
}

TEST(IniFileWrite, RefusesWhatCouldNotReadBack) {
  TempDir dir;
  IniFile f = Load(dir, kMessy);
  for (std::string bad : {std::string("a\rb"), std::string("a\nb"), "a\0b"s})
    EXPECT_FALSE(WriteSetting(f, "Timers", "HangTime(1)", bad));
  EXPECT_FALSE(f.set("Timers", "", "1"));
  EXPECT_FALSE(f.set("Timers", "A=B", "1"));
  EXPECT_FALSE(f.set("Tail", "A=B", "1"));
  EXPECT_FALSE(f.set("New", "A=B", "1"));
  EXPECT_FALSE(f.set("Timers", ";K", "1"));
  EXPECT_FALSE(f.set("Tim]ers", "K", "1"));
  EXPECT_FALSE(f.set("", "K", "1"));
  // Names with a line break or NUL, for a section the file has and for a new one.
  for (std::string bad : {std::string("K\rL"), std::string("K\nL"), "K\0L"s}) {
    EXPECT_FALSE(f.set("Timers", bad, "1"));
    EXPECT_FALSE(f.set("New" + bad, "K", "1"));
  }
  EXPECT_EQ(f.text(), kMessy);
}

// A section that grows from a few keys to hundreds is indexed as it grows:
// every key is found from either end, and a rewrite goes in place; the first
// of duplicates, and a line holding a name alone, keep their meaning.
TEST(IniFileWrite, AGrowingSectionFindsEveryKey) {
  TempDir dir;
  IniFile f = Load(dir, "[S]\r\nA=1\r\nB\r\nb=2\r\na=3\r\n");
  EXPECT_EQ(f.find("S", "A"), "1");  // indexed from here on
  std::string added;
  for (int n = 0; n < 300; ++n) {
    const std::string key = "K" + std::to_string(n);
    ASSERT_TRUE(f.set("S", key, std::to_string(n)));
    added += key + "=" + (n == 7 ? "x" : std::to_string(n)) + "\r\n";
  }
  for (int n = 299; n >= 0; --n) EXPECT_EQ(f.find("S", "k" + std::to_string(n)), std::to_string(n)) << n;
  for (int n = 0; n < 300; ++n) EXPECT_EQ(f.find("S", "K" + std::to_string(n)), std::to_string(n)) << n;
  EXPECT_EQ(f.find("S", "a"), "1");
  EXPECT_EQ(f.find("S", "B"), "2");

  ASSERT_TRUE(f.set("S", "K7", "x"));
  EXPECT_EQ(f.find("S", "A"), "1");
  ASSERT_TRUE(f.set("S", "B", "y"));  // in place of the name alone
  EXPECT_EQ(f.find("S", "A"), "1");
  EXPECT_EQ(f.find("S", "B"), "y");
  EXPECT_EQ(f.find("S", "b"), "y");
  EXPECT_EQ(f.find("S", "K7"), "x");
  EXPECT_EQ(f.text(), "[S]\r\nA=1\r\nB=y\r\nb=2\r\na=3\r\n" + added);
}

TEST(IniFileWrite, ValuesAreBytesAndKeepTheirLength) {
  TempDir dir;
  const auto p = dir / "bytes.ini";
  IniFile f(p.string());
  const std::string bytes = "\xC4\xD6\xDC \x80\xFF";
  const std::string longVoice(600, 'W');
  ASSERT_TRUE(f.set("S", "B", bytes));
  ASSERT_TRUE(f.set("S", "L", longVoice));
  ASSERT_TRUE(f.save());
  const IniFile back(p.string());
  EXPECT_EQ(back.find("S", "B"), bytes);
  EXPECT_EQ(ReadSetting(back, "S", "L"), longVoice);
}

TEST(IniFileWrite, RemoveDeletesTheFirstOfDuplicatesOnly) {
  TempDir dir;
  IniFile f = Load(dir, "[S]\r\nK=1\r\n;c\r\nk=2\r\n");
  EXPECT_TRUE(f.remove("s", "K"));
  EXPECT_EQ(f.text(), "[S]\r\n;c\r\nk=2\r\n");
  EXPECT_EQ(f.find("S", "K"), "2");
  EXPECT_TRUE(f.remove("S", "K"));
  EXPECT_FALSE(f.remove("S", "K"));
  EXPECT_FALSE(f.remove("T", "K"));
  EXPECT_EQ(f.text(), "[S]\r\n;c\r\n");
}

std::size_t FilesIn(const std::filesystem::path& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(IniFileSave, FolderThatCannotBeWrittenReportsFailure) {
  TempDir dir;
  WriteBytes(dir / "plain", "not a folder");
  IniFile f((dir / "plain" / "qvt.ini").string());  // the "folder" is a file
  ASSERT_TRUE(f.set("Main", "K", "1"));
  EXPECT_FALSE(f.save());
  EXPECT_NE(f.error().find("plain/qvt.ini"), std::string::npos) << f.error();

  IniFile g((dir / "gone" / "qvt.ini").string());  // missing folder
  ASSERT_TRUE(g.set("Main", "K", "1"));
  EXPECT_FALSE(g.save());
  EXPECT_FALSE(g.error().empty());
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

// Saves f as an ordinary user would: root ignores folder permissions, so as
// root the save runs in a child process that has become user "nobody".
bool SaveAsOrdinaryUser(IniFile& f) {
  if (::geteuid() != 0) return f.save();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const bool saved = f.save();
    ::_exit(saved ? 1 : (f.error().empty() ? 2 : 0));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 3) << "could not become an ordinary user";
  return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(IniFileSave, ReadOnlyFolderReportsFailureAndKeepsTheOldFile) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const auto folder = dir / "ro";
  std::filesystem::create_directory(folder);
  const auto p = folder / "settings.dat";
  const std::string old = "[S]\r\nK=old\r\n";
  WriteBytes(p, old);
  if (::geteuid() == 0) {
    // The folder belongs to the user who saves: only its mode stops the save.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
  }
  IniFile f(p.string());
  ASSERT_TRUE(f.set("S", "K", "new"));
  ::chmod(folder.c_str(), 0555);
  const bool saved = SaveAsOrdinaryUser(f);
  ::chmod(folder.c_str(), 0755);
  EXPECT_FALSE(saved);
  if (::geteuid() != 0) {
    EXPECT_NE(f.error().find("settings.dat"), std::string::npos) << f.error();
  }
  EXPECT_EQ(ReadBytes(p), old);
  EXPECT_EQ(FilesIn(folder), 1u);
}

// A write that fails half way (here: the file-size limit, which holds even for
// root) must leave the old file as it was and no temporary file behind.
TEST(IniFileSave, FailedWriteLeavesTheOldFileIntact) {
  TempDir dir;
  const auto p = dir / "settings.dat";
  const std::string old = "[S]\r\nK=old\r\n";
  WriteBytes(p, old);
  IniFile f(p.string());
  ASSERT_TRUE(f.set("S", "Long", std::string(4096, 'x')));

  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = f.save();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(ok);
  EXPECT_NE(f.error().find("settings.dat"), std::string::npos) << f.error();
  EXPECT_EQ(ReadBytes(p), old);
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(IniFileSave, KeepsPermissionsAndWritesThroughASymlink) {
  TempDir dir;
  const auto real = dir / "real.ini";
  WriteBytes(real, "[S]\r\nK=1\r\n");
  ::chmod(real.c_str(), 0640);
  std::filesystem::create_symlink(real, dir / "link.ini");
  IniFile f((dir / "link.ini").string());
  ASSERT_TRUE(f.set("S", "K", "2"));
  ASSERT_TRUE(f.save()) << f.error();
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
  EXPECT_EQ(ReadBytes(real), "[S]\r\nK=2\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Saves cut short leave their temporary files behind; the next save of the
// same file removes them, and nothing else.
TEST(IniFileSave, RemovesTheStaleTemporaryFilesOfItsOwnFileOnly) {
  TempDir dir;
  const auto p = dir / "site.dat";
  WriteBytes(p, "[S]\r\nK=old\r\n");
  const std::string dead = "999999999";  // no process has this number
  const std::string stale[] = {
      ".site.dat." + dead + ".0.12345.tmp",
      ".site.dat." + std::to_string(::getpid()) + ".7.1.tmp",  // an earlier process of this number
  };
  const std::string kept[] = {
      ".site.dat." + std::to_string(::getppid()) + ".0.1.tmp",  // a save still running
      ".other.dat." + dead + ".0.1.tmp",
      ".site.dat.1.dat." + dead + ".0.1.tmp",  // a temporary file of "site.dat.1.dat"
      ".site.dat." + dead + ".0.1.tmp.keep",
      "site.dat." + dead + ".0.1.tmp",
      ".site.dat." + dead + ".x.1.tmp",
      ".site.dat." + dead + ".0.tmp",
      ".site.dat." + dead + ".0.1.2.tmp",
      ".site.dat.tmp",
  };
  for (const auto& name : stale) WriteBytes(dir / name, "half a file");
  for (const auto& name : kept) WriteBytes(dir / name, "someone else's");
  IniFile f(p.string());
  ASSERT_TRUE(f.set("S", "K", "new"));
  ASSERT_TRUE(f.save()) << f.error();
  for (const auto& name : stale) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
  EXPECT_EQ(FilesIn(dir.path()), std::size(kept) + 1);
  EXPECT_EQ(ReadBytes(p), "[S]\r\nK=new\r\n");
}

// A save keeps the keys of the file it read, so it replaces that file and
// no other: a file put in its place since, a file removed, or a file made
// where there was none stops the save, and what is there stays.
TEST(IniFileSave, ASaveReplacesOnlyTheFileItRead) {
  const std::string kChanged =
      ": another program replaced, removed or made the file while it was being saved, so it was left as it is";
  struct Case {
    const char* what;
    bool there;                       // a file is there when it is read
    std::optional<std::string> then;  // what stands at the name at the save
  } cases[] = {
      {"another file put in its place", true, "[S]\r\nK=theirs\r\n"},
      {"the file removed", true, std::nullopt},
      {"a file made where there was none", false, "[S]\r\nK=theirs\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto p = dir / "site.dat";
    if (c.there) WriteBytes(p, "[S]\r\nK=old\r\n");
    IniFile f(p.string());
    ASSERT_TRUE(f.set("S", "K", "new")) << c.what;
    std::filesystem::remove(p);
    if (c.then) {
      WriteBytes(dir / "other", *c.then);
      std::filesystem::rename(dir / "other", p);
    }
    EXPECT_FALSE(f.save()) << c.what;
    EXPECT_EQ(f.saveFailure().stage, ReplaceStage::Changed) << c.what;
    EXPECT_EQ(f.error(), "Cannot save " + p.string() + kChanged) << c.what;
    EXPECT_EQ(std::filesystem::exists(p), c.then.has_value()) << c.what;
    if (c.then) {
      EXPECT_EQ(ReadBytes(p), *c.then) << c.what;
    }
    EXPECT_EQ(FilesIn(dir.path()), c.then ? 1u : 0u) << c.what;
  }
  // A file saved is the file the next save replaces.
  TempDir dir;
  IniFile f((dir / "new.dat").string());
  for (const char* value : {"1", "2"}) {
    ASSERT_TRUE(f.set("S", "K", value));
    EXPECT_TRUE(f.save()) << f.error();
  }
  EXPECT_EQ(ReadBytes(dir / "new.dat"), "[S]\r\nK=2\r\n");
}

// In a folder a group shares, another member swaps a link to a private file
// of the user's in at the name while a save reads, and puts a file of its own
// back before the save writes (or the other way round).  The read never
// follows the link, and the save never writes what it did not read: the
// private file's bytes never reach a file the other member may read.
class SwappedLink : public ::testing::Test {
 protected:
  static constexpr uid_t kOther = testing::OtherAccount::kUid;

  void SetUp() override {
    if (!testing::OtherAccount::available()) GTEST_SKIP() << testing::OtherAccount::kNeedsRoot;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    WriteBytes(secret, "[Secret]\r\nSECRETKEY=my own\r\n");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);  // a group's folder, not sticky
  }
  // The other member's own file at the name.
  void PutFile(const std::string& text) {
    const auto spare = shared / "spare";
    WriteBytes(spare, text);
    ASSERT_EQ(::chown(spare.c_str(), kOther, kOther), 0);
    ASSERT_EQ(::chmod(spare.c_str(), 0666), 0);
    std::filesystem::rename(spare, club);
  }
  // The other member's link to the user's private file at the name.
  void PutLink() {
    const auto spare = shared / "spare";
    std::filesystem::create_symlink(secret, spare);
    ASSERT_EQ(::lchown(spare.c_str(), kOther, kOther), 0);
    std::filesystem::rename(spare, club);
  }

  TempDir dir;
  const std::filesystem::path secret = dir / "secret.txt";
  const std::filesystem::path shared = dir / "club";
  const std::filesystem::path club = shared / "club.dat";
};

TEST_F(SwappedLink, TheTwoStepsOfASaveWithTheLinkSwappedInBetween) {
  const std::string theirs = "[Main]\r\nK=theirs\r\n";
  const std::string linkText = club.string() + " is a link owned by user id " + std::to_string(kOther) +
                               "; a link at the name of a file is followed only when it is the user's own or "
                               "root's, so it was not followed";
  // The link at the read: nothing is read, and the save is refused.
  PutLink();
  IniFile atRead(club.string());
  EXPECT_FALSE(atRead.loaded());
  EXPECT_EQ(atRead.error(), "Cannot read " + club.string() + ": " + linkText);
  EXPECT_FALSE(atRead.find("Secret", "SECRETKEY"));
  PutFile(theirs);
  ASSERT_TRUE(atRead.set("Main", "Saved", "1"));
  EXPECT_FALSE(atRead.save());
  EXPECT_EQ(atRead.error(), "Cannot write " + club.string() + ": " + linkText);
  EXPECT_EQ(ReadBytes(club), theirs);

  // The link at the write: the save does not follow it.
  IniFile atWrite(club.string());
  ASSERT_TRUE(atWrite.loaded());
  PutLink();
  ASSERT_TRUE(atWrite.set("Main", "Saved", "2"));
  EXPECT_FALSE(atWrite.save());
  EXPECT_EQ(atWrite.error(), "Cannot save " + club.string() + ": " + linkText);
  EXPECT_EQ(ReadBytes(secret), "[Secret]\r\nSECRETKEY=my own\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(club));
}

TEST_F(SwappedLink, FiveHundredSavesRacedAgainstTheSwapNeverCarryTheFilesBytes) {
  // The other member reads whatever file stands at the name (its own, or
  // what a save made of it), then swaps its link in and its file back, as
  // fast as it can.
  testing::OtherAccount swapper([this](int out) {
    const auto link = shared / "link";
    const auto own = shared / "own";
    (void)!::write(out, "R", 1);
    for (;;) {
      if (const int seen = ::open(club.c_str(), O_RDONLY | O_NONBLOCK); seen >= 0) {
        char text[4096];
        const ssize_t n = ::read(seen, text, sizeof text);
        ::close(seen);
        if (n > 0 && std::string_view(text, static_cast<std::size_t>(n)).find("SECRETKEY") != std::string_view::npos)
          (void)!::write(out, "X", 1);
      }
      ::unlink(link.c_str());
      if (::symlink(secret.c_str(), link.c_str()) != 0) return 2;
      if (::rename(link.c_str(), club.c_str()) != 0) return 3;
      const int made = ::open(own.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (made < 0) return 4;
      constexpr std::string_view kTheirs = "[Main]\r\nK=theirs\r\n";
      (void)!::write(made, kTheirs.data(), kTheirs.size());
      ::close(made);
      if (::rename(own.c_str(), club.c_str()) != 0) return 5;
    }
  });
  ASSERT_EQ(swapper.next(), 'R');
  int saved = 0, refused = 0, carried = 0;
  for (int save = 0; save < 500; ++save) {
    IniFile f(club.string());
    ASSERT_TRUE(f.set("Main", "Saved", std::to_string(save)));
    if (f.save()) {
      ++saved;
      if (f.find("Secret", "SECRETKEY")) ++carried;
    } else {
      const ReplaceStage stage = f.saveFailure().stage;
      if (stage == ReplaceStage::ForeignLink || stage == ReplaceStage::Changed) ++refused;
      else ADD_FAILURE() << "save " << save << ": " << f.error();
    }
  }
  EXPECT_EQ(swapper.stop(), -1) << "the swapper stopped before the saves ended";
  EXPECT_EQ(carried, 0) << "saves that wrote the private file's bytes at the name";
  EXPECT_EQ(swapper.output(), "") << "each X is a file at the name that held the private file's bytes ("
                                  << saved << " saves, " << refused << " refused)";
  EXPECT_EQ(ReadBytes(secret), "[Secret]\r\nSECRETKEY=my own\r\n");
}

TEST(IniFileLoad, AFolderIsAnErrorNotAnEmptyFile) {
  TempDir dir;
  const IniFile f(dir.path().string());
  EXPECT_FALSE(f.loaded());
  EXPECT_FALSE(f.error().empty());
}

}  // namespace
}  // namespace qvt
