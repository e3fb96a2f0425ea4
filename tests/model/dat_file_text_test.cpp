// DAT files as other programs and editors leave them: byte-order marks, lone
// CR or LF line ends, NUL bytes, values in quotes or with tabs, and files that
// are not DAT files at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "model/dat_fixture.h"
#include "model/dat_reader.h"
#include "model/dat_rules.h"
#include "model/dat_writer.h"
#include "platform/app_paths.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

using ::testing::ElementsAre;
using testing::ReadBytes;
using testing::TempDir;
using testing::TestDialogs;
using testing::WriteBytes;
using Kind = ScriptedDialogs::Kind;
using namespace std::string_literals;

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

// The settings values and the version keys; flags are left out (a repair
// raises flags that a load of the repaired file does not).
std::vector<std::string> ValueDifferences(const Settings& a, const Settings& b) {
  std::vector<std::string> out;
  testing::ForEveryElement([&](const FamilyInfo& f, int i, int j) {
    if (a.value(f.id, i, j) != b.value(f.id, i, j))
      out.push_back(DatKey(f, i, j) + ": '" + a.value(f.id, i, j) + "' | '" + b.value(f.id, i, j) + "'");
  });
  if (a.HasRTC != b.HasRTC) out.push_back("HasRTC");
  if (a.FirmwareVersion != b.FirmwareVersion)
    out.push_back("FirmwareVersion: '" + a.FirmwareVersion + "' | '" + b.FirmwareVersion + "'");
  return out;
}

class DatFileText : public ::testing::Test {
 protected:
  void SetUp() override {
    AppPaths::setProgramFolder(dir / "prog");
    s.ProgramFirmwarePrefix = "550";
    s.DatFile = path;
  }
  void WriteValidFile() {
    Settings model;
    testing::FillValid(model);
    model.DatFile = path;
    TestDialogs none;
    ASSERT_TRUE(FileWrite(model, none));
  }
  void Load(UserDialogs& d) {
    NoMainMenu menu;
    s.DatFile = path;
    FileLoad(s, d, menu, KeyRules());
  }

  TempDir dir;
  const std::string path = (dir / "site.dat").string();
  Settings s;
};

TEST_F(DatFileText, MarksLineEndsAndNulsLoadAsThePlainFile) {
  WriteValidFile();
  const std::string plain = ReadBytes(path);
  {
    TestDialogs none;
    Load(none);
  }
  ASSERT_TRUE(s.FileLoaded);
  const Settings expected = s;

  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    const char* what;
    std::string bytes;
  } variants[] = {
      {"byte-order mark", bom + plain},
      {"lone CR line ends", ReplaceAll(plain, "\r\n", "\r")},
      {"LF line ends", ReplaceAll(plain, "\r\n", "\n")},
      {"NUL and junk at every line end", ReplaceAll(plain, "\r\n", "\0junk\r\n"s)},
      {"all at once", bom + ReplaceAll(plain, "\r\n", "\0=x\r"s)},
  };
  for (const auto& v : variants) {
    WriteBytes(path, v.bytes);
    TestDialogs none;  // no question, no repair
    Load(none);
    EXPECT_TRUE(s.FileLoaded) << v.what;
    EXPECT_THAT(ValueDifferences(s, expected), ElementsAre()) << v.what;
    EXPECT_EQ(ReadBytes(path), v.bytes) << v.what;
  }
}

TEST_F(DatFileText, AnswerWrittenIntoAFileWithAByteOrderMarkFindsItsVersionSection) {
  WriteValidFile();
  {
    IniFile file(path);
    file.remove("Version", "HasRTC");
    ASSERT_TRUE(file.save());
  }
  WriteBytes(path, "\xEF\xBB\xBF" + ReadBytes(path));
  TestDialogs d;
  d.answerMsgBox(DialogAnswer::Yes);  // the RTC question
  Load(d);
  ASSERT_TRUE(s.FileLoaded);
  EXPECT_EQ(s.FirmwareVersion, "550");
  const std::string after = ReadBytes(path);
  EXPECT_TRUE(after.starts_with("\xEF\xBB\xBF[Version]\r\n")) << after.substr(0, 40);
  EXPECT_EQ(Count(after, "[Version]"), 1u);
  EXPECT_EQ(Count(after, "HasRTC=1\r\n"), 1u);
}

// Another program's file must never be taken for a DAT file: no question is
// asked, nothing is written into it, no error.log is started.
TEST_F(DatFileText, FileWithoutAnyDatSectionIsRefusedUntouched) {
  std::string binary;
  unsigned x = 12345;
  for (int i = 0; i < 4096; ++i) {
    x = x * 1103515245u + 12345u;
    binary += static_cast<char>(x >> 16);
  }
  const struct {
    const char* what;
    std::string bytes;
  } files[] = {
      {"binary", binary},
      {"another program's settings", "[General]\r\nVersion=550\r\nHasRTC=1\r\n"},
      {"keys without a section", "FirmwareVersion=550\r\nHasRTC=1\r\n"},
      {"empty", ""},
  };
  for (const auto& f : files) {
    WriteBytes(path, f.bytes);
    TestDialogs d;
    d.answerOk();
    Load(d);
    EXPECT_FALSE(s.FileLoaded) << f.what;
    const auto boxes = d.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << f.what;
    EXPECT_EQ(boxes[0].title, "File Open Error");
    EXPECT_THAT(boxes[0].text, ::testing::HasSubstr("is not a VX863 database (.DAT) file"));
    EXPECT_THAT(boxes[0].text, ::testing::HasSubstr(path));
    EXPECT_TRUE(d.callsOf(Kind::InputBox).empty());
    EXPECT_EQ(ReadBytes(path), f.bytes) << f.what;
    EXPECT_FALSE(std::filesystem::exists(AppPaths::errorLog())) << f.what;
  }
  // One DAT section, even in another case, is enough to be read as a DAT file.
  EXPECT_TRUE(HoldsDatSections(IniFile((WriteBytes(path, "[timers]\r\n"), path))));
}

// Answers every box of a load the way that lets it go on: continue with a
// file of another version, no error log, no typed version.
class PermissiveDialogs : public UserDialogs {
 public:
  DialogAnswer MsgBox(const std::string&, int style, const std::string& title) override {
    titles.push_back(title);
    if (title == "VERSION DIFFERENCE" && (style & 0xF) == style::kYesNo) return (style & 0x100) ? DialogAnswer::Yes
                                                                                                  : DialogAnswer::No;
    if ((style & 0xF) == style::kYesNo) return DialogAnswer::No;
    return DialogAnswer::Ok;
  }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
  void Beep() override {}
  void ShowTextFile(const std::string&, const std::string&) override {}
  std::vector<std::string> titles;
};

// Every value of the file (but the RTC key) replaced by a text the reader
// changes on reading; the loaded model, saved, must load as itself.
std::string EveryValue(const std::string& file, const std::function<std::string(const std::string&)>& change) {
  std::string out;
  std::size_t pos = 0;
  while (pos < file.size()) {
    const std::size_t end = file.find("\r\n", pos);
    std::string line = file.substr(pos, end - pos);
    pos = end + 2;
    const auto eq = line.find('=');
    if (eq != std::string::npos && !line.starts_with("HasRTC=") && !line.starts_with("QVTVersion="))
      line = line.substr(0, eq + 1) + change(line.substr(eq + 1));
    out += line + "\r\n";
  }
  return out;
}

TEST_F(DatFileText, ValuesTheReaderChangesLoadTheSameAfterASave) {
  WriteValidFile();
  const std::string plain = ReadBytes(path);
  const struct {
    const char* what;
    std::function<std::string(const std::string&)> change;
  } variants[] = {
      {"single quotes", [](const std::string& v) { return "'" + v + "'"; }},
      {"single quotes kept inside double", [](const std::string& v) { return "\"'" + v + "'\""; }},
      {"double quotes kept inside single", [](const std::string& v) { return "'\"" + v + "\"'"; }},
      {"tab after, quoted", [](const std::string& v) { return "\"" + v + "\t\""; }},
      {"tab before, quoted", [](const std::string& v) { return "\"\t" + v + "\""; }},
      {"tabs outside", [](const std::string& v) { return "\t" + v + "\t"; }},
      {"NUL inside", [](const std::string& v) { return v + "\0tail"s; }},
      {"NUL inside quotes", [](const std::string& v) { return "\"" + v + "\0\""s; }},
      {"CR inside", [](const std::string& v) { return v + "\rnext=1"; }},
      {"CR inside quotes", [](const std::string& v) { return "\"" + v + "\r\""; }},
      {"Default behind a blank", [](const std::string&) { return "\" Default\""; }},
      {"opening quote only", [](const std::string& v) { return "\"" + v; }},
  };
  for (const auto& v : variants) {
    WriteBytes(path, EveryValue(plain, v.change));
    PermissiveDialogs first;
    Load(first);
    ASSERT_TRUE(s.FileLoaded) << v.what;
    TestDialogs saving;
    ASSERT_TRUE(FileWrite(s, saving)) << v.what;
    const Settings saved = s;
    PermissiveDialogs second;
    Load(second);
    ASSERT_TRUE(s.FileLoaded) << v.what;
    EXPECT_THAT(ValueDifferences(s, saved), ElementsAre()) << v.what;
    // The version question comes back exactly when the first load asked it.
    EXPECT_EQ(Count(::testing::PrintToString(first.titles), "VERSION DIFFERENCE"),
              Count(::testing::PrintToString(second.titles), "VERSION DIFFERENCE"))
        << v.what;
  }
}

}  // namespace
}  // namespace qvt
