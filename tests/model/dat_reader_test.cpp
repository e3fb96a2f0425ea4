/*
 * Tests FileLoad, which reads a DAT file into Settings. The load asks about the firmware version
 * and the RTC option through scripted dialogs, runs each family's rule from a DatRules table, logs
 * repairs and warnings to the error log, and then offers to show that log. The fixture points the
 * program folder and the DAT file into a temporary folder. Tests first write a valid file with
 * FileWrite and change single keys with Edit, then call Load. Load passes FixedTime so that the
 * log header can be compared byte for byte. RecordingMenu records the menu changes a load makes,
 * and the answer queue of TestDialogs must hold one answer for each box the load shows.
 */
#include "model/dat_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "model/dat_fixture.h"
#include "model/dat_rules.h"
#include "model/dat_writer.h"
#include "platform/app_paths.h"
#include "support/odd_files.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"
#include "support/unreadable_folder.h"

namespace qvt {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::ReadBytes;
using testing::TempDir;
using testing::TestDialogs;
using testing::WriteBytes;
using Kind = ScriptedDialogs::Kind;

class RecordingMenu : public MainMenuState {
 public:
  // Each call is recorded as "checks " plus Y or "-" and N or "-", so yes-only becomes "checks
  // Y-".
  void SetRtcChecks(bool yes, bool no) override { calls.push_back(std::string("checks ") + (yes ? "Y" : "-") + (no ? "N" : "-")); }
  void EnableRtcMenu() override { calls.push_back("enable"); }
  std::vector<std::string> calls;
};

std::tm FixedTime() {
  std::tm t{};
  t.tm_year = 2025 - 1900;
  // std::tm counts months from 0 and years from 1900, so these fields print as the "Initiated at"
  // line of the logs below.
  t.tm_mon = 5;
  t.tm_mday = 1;
  t.tm_hour = 14;
  t.tm_min = 7;
  return t;
}

// Forty-two asterisks: the separator line written before each logged entry.
const std::string kStars(42, '*');

// The checks a real rule makes for HangTime, for the tests of the frame.
DatRules HangTimeRule() {
  DatRules rules;
  rules.Set(FamilyId::HangTime, [](DatReaderContext& ctx, DatKeyRead& key) {
    // A value is valid when it has one to three digits and is at most 255. The && chain stops
    // before std::stoi unless the value is one to three digits, so stoi never throws here. "abc"
    // fails the digit check, while "256" passes it but is over 255.
    const bool ok = !key.value.empty() && key.value.size() <= 3 &&
                    key.value.find_first_not_of("0123456789") == std::string::npos && std::stoi(key.value) <= 255;
    if (!ok)
      ctx.Repair(key, NotValidLine("Timers: Port " + std::to_string(key.i) + ": Hang Timer", key.key), "50", Wording::A,
                 &Settings::TimersSectionChanged);
  });
  return rules;
}

// A fully valid model must pass the program's own rules unchanged.
const DatRules& RoundTripRules() { return KeyRules(); }

class DatReader : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program folder decides where AppPaths::errorLog() points, so every log these tests write
    // stays in the temporary folder.
    AppPaths::setProgramFolder(dir / "prog");
    // This prefix matches FillValid's firmware version, so a load of an unedited valid file asks
    // no version question.
    s.ProgramFirmwarePrefix = "550";
    s.DatFile = (dir / "site.dat").string();
  }

  // A valid file of the fixture model, changed by edits (section, key, value;
  // an empty section removes the key named by key in [Version]).
  void WriteValidFile(bool rtc = true) {
    Settings model;
    testing::FillValid(model);
    // rtc is written as the file's HasRTC value, and the list families are sized by it.
    model.HasRTC = rtc;
    model.DatFile = s.DatFile;
    TestDialogs none;
    ASSERT_TRUE(FileWrite(model, none));
  }
  // A value sets the key; std::nullopt removes it from its section. The file is saved at once, and
  // the test fails if the save fails.
  void Edit(std::string_view section, std::string_view key, std::optional<std::string> value) {
    IniFile file(s.DatFile);
    if (value)
      file.set(section, key, *value);
    else
      file.remove(section, key);
    ASSERT_TRUE(file.save());
  }
  std::string LogText() { return ReadBytes(AppPaths::errorLog()); }
  // This is the expected log text of a load with no entries, for the same file, load kind and
  // fixed time.
  std::string Header() { return LogHeaderText(s.DatFile, s.LoadIsDownload, FixedTime()); }
  // An empty DatRules checks nothing, so every value is taken as read.
  void Load(const DatRules& rules = {}) { FileLoad(s, dialogs, menu, rules, FixedTime); }

  TempDir dir;
  Settings s;
  TestDialogs dialogs;
  RecordingMenu menu;
};

TEST_F(DatReader, ValidModelSurvivesSaveAndLoad) {
  Settings model;
  testing::FillValid(model);
  model.DatFile = s.DatFile;
  ASSERT_TRUE(FileWrite(model, dialogs));
  // KeyRules are the program's own checks, so a model that is fully valid must pass them without a
  // single repair.
  Load(RoundTripRules());
  EXPECT_TRUE(s.FileLoaded);
  EXPECT_THAT(testing::Differences(s, model), ElementsAre());
  // A log that holds only the header means the load found nothing to report.
  EXPECT_EQ(LogText(), Header());
  EXPECT_EQ(s.ErrorLogPath, AppPaths::errorLog().string());
  EXPECT_TRUE(dialogs.calls().empty());
  // The load first clears both RTC check marks, then sets the one that matches the file, then
  // enables the RTC menu.
  EXPECT_THAT(menu.calls, ElementsAre("checks --", "checks Y-", "enable"));
  EXPECT_TRUE(s.DataSaved);
}

TEST_F(DatReader, BadKeyIsRepairedLoggedAndOffered) {
  WriteValidFile();
  Edit("Timers", "HangTime(2)", "abc");
  // Yes answers the offer to view the log, so the second call is ShowTextFile with the log's path.
  dialogs.answerMsgBox(DialogAnswer::Yes);
  Load(HangTimeRule());

  EXPECT_EQ(LogText(), "RESULTS OF dat EDIT/VALIDATION\r\n"
                       "Load of file: " + s.DatFile + "\r\n"
                       "Initiated at: 20250601 1407\r\n"
                       "\r\n" + kStars + "\r\n"
                       "Timers: Port 2: Hang Timer not valid -- DAT item: HangTime(2)\r\n"
                       "Value received was 'abc'\r\n"
                       "Defaulted to 50\r\n");
  EXPECT_EQ(s.HangTime[2], "50");
  // Port 1 keeps its FillValid value, 50 + 1.
  EXPECT_EQ(s.HangTime[1], "51");
  EXPECT_TRUE(s.TimersSectionChanged);
  EXPECT_TRUE(s.FileLoaded);
  EXPECT_FALSE(s.ErrorsFound);  // cleared once the load is over

  const auto& calls = dialogs.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].title, "DAT File Errors");
  EXPECT_EQ(calls[0].style, 52);
  EXPECT_EQ(calls[0].text,
            "There were errors and/or warnings in your dat file and default values have been assigned.\r\n\r\n"
            "The error log is located at \r\n" + AppPaths::errorLog().string() + "\r\n\r\n"
            "Do you want to view the error log now?\r\n"
            "  YES to view error log\r\n"
            "  NO to bypass viewing for now\r\n"
            "  (you can always view it later by clicking File|View Error Log\r\n"
            "   or by opening it with a text editor)");
  EXPECT_EQ(calls[1].kind, Kind::ShowTextFile);
  EXPECT_EQ(calls[1].text, AppPaths::errorLog().string());
}

TEST_F(DatReader, DownloadLoadNamesTheDownloadAndWarningsCount) {
  WriteValidFile();
  // "256" has three digits and still fails, because it is over 255.
  Edit("Timers", "HangTime(3)", "256");
  s.LoadIsDownload = true;
  DatRules rules = HangTimeRule();
  rules.Set(FamilyId::FreqString, [](DatReaderContext& ctx, DatKeyRead& key) {
    // The warning fires only for remote memory 2, and JoinLines puts it in the log as two lines
    // under "WARNING ONLY".
    if (key.i == 2) ctx.LogWarning(JoinLines({"Remote memory " + std::to_string(key.i), "second line"}));
  });
  // No declines viewing the log, which is why no ShowTextFile call is expected.
  dialogs.answerMsgBox(DialogAnswer::No);
  Load(rules);

  // Entries appear in the order of the read walk, so the HangTime repair comes before the remote
  // memory warning.
  EXPECT_EQ(LogText(), "RESULTS OF dat EDIT/VALIDATION\r\n"
                       "Download from controller into file: " + s.DatFile + "\r\n"
                       "Initiated at: 20250601 1407\r\n"
                       "\r\n" + kStars + "\r\n"
                       "Timers: Port 3: Hang Timer not valid -- DAT item: HangTime(3)\r\n"
                       "Value received was '256'\r\n"
                       "Defaulted to 50\r\n"
                       "\r\n" + kStars + "\r\n"
                       "WARNING ONLY\r\n"
                       "Remote memory 2\r\n"
                       "second line\r\n");
  EXPECT_TRUE(dialogs.callsOf(Kind::ShowTextFile).empty());
  EXPECT_TRUE(s.FileLoaded);
}

TEST_F(DatReader, WarningAloneStillOffersTheLog) {
  WriteValidFile();
  DatRules rules;
  // FanTime is a scalar, so the rule runs once and logs exactly one warning.
  rules.Set(FamilyId::FanTime, [](DatReaderContext& ctx, DatKeyRead&) { ctx.LogWarning("w"); });
  dialogs.answerMsgBox(DialogAnswer::No);
  Load(rules);
  // A warning with no repair still brings the log offer.
  EXPECT_EQ(LogText(), Header() + "\r\n" + kStars + "\r\nWARNING ONLY\r\nw\r\n");
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "DAT File Errors");
}

// The file, the answers written into it, the log and the save can all stay
// in memory: nothing touches the disk.
TEST_F(DatReader, AFileHeldInMemoryIsLoadedAndSavedWithoutTheDisk) {
  WriteValidFile();
  // With HasRTC removed, the load must ask the RTC question, and the answer is written into the
  // file in memory.
  Edit("Version", "HasRTC", std::nullopt);
  IniFile file = IniFile::FromText(ReadBytes(s.DatFile));
  std::filesystem::remove(s.DatFile);
  ErrorLog log;
  dialogs.answerMsgBox(DialogAnswer::Yes);  // RTC installed
  // This overload takes the file and the log as objects instead of paths.
  FileLoad(s, file, log, dialogs, menu, RoundTripRules(), FixedTime);
  EXPECT_TRUE(s.FileLoaded);
  // The Yes answer is stored as "1".
  EXPECT_EQ(file.find("Version", "HasRTC"), "1");
  EXPECT_EQ(log.text(), Header());
  s.HangTime[1] = "77";
  // FileWrite writes into the same in-memory file.
  EXPECT_TRUE(FileWrite(s, file, dialogs));
  EXPECT_EQ(file.find("Timers", "HangTime(1)"), "77");
  EXPECT_TRUE(s.DataSaved);
  EXPECT_FALSE(std::filesystem::exists(s.DatFile));
  EXPECT_FALSE(std::filesystem::exists(AppPaths::errorLog()));
}

// ---- firmware version ----

const char* kMismatchText =
    "This version of QVT is for use with Firmware version 550xx\r\n"
    "This DAT file is for Firmware version 528\r\n\r\n"
    "This version of the QVT is NOT consistent with the Firmware version of the DAT file\r\n"
    "Editing the DAT file with this version of the QVT could create errors in your data\r\n\r\n"
    "Do you wish to continue editing this DAT file?";

TEST_F(DatReader, MismatchAnsweredNoLeavesEverythingAlone) {
  WriteValidFile();
  Edit("Version", "FirmwareVersion", "528");
  // A log from an earlier load is planted to show that a refused load does not start a new one.
  WriteBytes(AppPaths::errorLog(), "the last load's log");
  const std::string before = ReadBytes(s.DatFile);
  dialogs.answerMsgBox(DialogAnswer::No);
  Load();
  EXPECT_FALSE(s.FileLoaded);
  EXPECT_EQ(s.FirmwareVersion, "528");
  EXPECT_EQ(s.HangTime[1], "");  // the model stays reset
  EXPECT_EQ(LogText(), "the last load's log");
  EXPECT_EQ(ReadBytes(s.DatFile), before);
  // A refused load makes no menu changes at all.
  EXPECT_TRUE(menu.calls.empty());
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].text, kMismatchText);
  EXPECT_EQ(dialogs.messageBoxes()[0].style, 276);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "VERSION DIFFERENCE");
}

// A damaged file's version of a million digits is quoted by its first few
// dozen, so the box stays a box.
TEST_F(DatReader, AHugeVersionIsQuotedShortInTheBox) {
  WriteValidFile();
  // The value is "528" followed by a million sevens.
  Edit("Version", "FirmwareVersion", "528" + std::string(1'000'000, '7'));
  dialogs.answerMsgBox(DialogAnswer::No);
  Load();
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  const std::string& text = dialogs.messageBoxes()[0].text;
  // The box quotes the first 40 characters of the version, "528" and 37 sevens, before the line
  // end.
  EXPECT_THAT(text, HasSubstr("This DAT file is for Firmware version 528" + std::string(37, '7') + "\xE2\x80\xA6\r\n"));
  EXPECT_LT(text.size(), std::string(kMismatchText).size() + 60);
  // 3 + 1,000,000 characters.
  EXPECT_EQ(s.FirmwareVersion.size(), 1'000'003u);  // the model keeps the value as read
}

TEST_F(DatReader, MismatchAnsweredYesLoads) {
  WriteValidFile();
  Edit("Version", "FirmwareVersion", "528");
  dialogs.answerMsgBox(DialogAnswer::Yes);
  Load();
  EXPECT_TRUE(s.FileLoaded);
  EXPECT_EQ(s.FirmwareVersion, "528");
  // After a Yes, the other values load as usual; 51 is FillValid's value for port 1.
  EXPECT_EQ(s.HangTime[1], "51");
}

TEST_F(DatReader, MissingVersionAnsweredNoWarnsAndLoads) {
  WriteValidFile();
  Edit("Version", "FirmwareVersion", std::nullopt);
  // No declines typing a version, and the OK answers the warning box that follows.
  dialogs.answerMsgBox(DialogAnswer::No).answerOk();
  Load();
  EXPECT_TRUE(s.FileLoaded);
  EXPECT_EQ(s.FirmwareVersion, "");
  // When no version is typed, nothing is written into the file.
  EXPECT_EQ(IniFile(s.DatFile).find("Version", "FirmwareVersion"), std::nullopt);
  const auto boxes = dialogs.messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "This DAT file does not have a Firmware version\r\n\r\n"
                           "Would you like to enter the version manually now?");
  EXPECT_EQ(boxes[0].style, 36);
  EXPECT_EQ(boxes[0].title, "VERSION DIFFERENCE");
  EXPECT_EQ(boxes[1].text, "Editing a DAT file for one version of the firmware with QVT for a different version can "
                           "create errors in your data\r\n\r\n"
                           "This QVT is for Firmware version: 550xx");
  EXPECT_EQ(boxes[1].style, 16);
  EXPECT_EQ(boxes[1].title, "VERSION DIFFERENCE");
}

// The typed version goes into the file before anything else is read, and is
// checked like one read from the file.
TEST_F(DatReader, TypedVersionIsWrittenAtOnce) {
  WriteValidFile();
  // An empty version is handled like a missing one.
  Edit("Version", "FirmwareVersion", "");
  // The typed "5.28" is stored as "528", which differs from the program's 550, so the mismatch
  // question follows; the No to it stops the load.
  dialogs.answerMsgBox(DialogAnswer::Yes).answerInput("5.28").answerMsgBox(DialogAnswer::No);
  Load();
  EXPECT_FALSE(s.FileLoaded);
  EXPECT_EQ(s.FirmwareVersion, "528");
  // The typed version is in the file even though the load was refused.
  EXPECT_EQ(IniFile(s.DatFile).find("Version", "FirmwareVersion"), "528");
  const auto inputs = dialogs.callsOf(Kind::InputBox);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].title, "Enter Firmware Version");
  EXPECT_EQ(inputs[0].text, "Enter Firmware Version for this DAT file in format mnn where m is major version and nn "
                            "is minor version (e.g., 528)");
  EXPECT_EQ(dialogs.messageBoxes().back().text, kMismatchText);
}

TEST_F(DatReader, OnlyDigitsAreTakenAsAVersion) {
  WriteValidFile();
  Edit("Version", "FirmwareVersion", std::nullopt);
  // "abc", a cancelled box and "5.5.0x" are each refused and the question is asked again. " 5.50 "
  // is taken as "550", with the blanks and the dot dropped.
  dialogs.answerMsgBox(DialogAnswer::Yes).answerInput("abc")
      .answerMsgBox(DialogAnswer::Yes).answerInput(std::nullopt)
      .answerMsgBox(DialogAnswer::Yes).answerInput("5.5.0x")
      .answerMsgBox(DialogAnswer::Yes).answerInput(" 5.50 ");
  Load();
  EXPECT_TRUE(s.FileLoaded);
  EXPECT_EQ(s.FirmwareVersion, "550");
  EXPECT_EQ(IniFile(s.DatFile).find("Version", "FirmwareVersion"), "550");
  // Because "550" matches the program's prefix, no mismatch box follows the fourth question.
  EXPECT_EQ(dialogs.messageBoxes().size(), 4u);  // the question, asked again after each refused answer
}

// ---- RTC option ----

TEST_F(DatReader, RtcQuestionSizesTheTablesAndIsWrittenAtOnce) {
  const struct {
    std::optional<std::string> inFile;
    std::optional<DialogAnswer> answer;
    bool rtc;
  } cases[] = {
      {std::nullopt, DialogAnswer::Yes, true},
      {std::nullopt, DialogAnswer::No, false},
      {"2", DialogAnswer::Yes, true},
      {"", DialogAnswer::No, false},
      {"1", std::nullopt, true},
      {"0", std::nullopt, false},
  };
  // In these cases a missing or empty key, or "2", brings the question, while "1" and "0" are
  // taken as they stand.
  for (const auto& c : cases) {
    SCOPED_TRACE("HasRTC " + c.inFile.value_or("missing"));
    TestDialogs boxes;
    RecordingMenu rtcMenu;
    // The file is written anew for each case, so an answer written back in one case does not carry
    // into the next.
    WriteValidFile(true);
    Edit("Version", "HasRTC", c.inFile);
    if (c.answer) boxes.answerMsgBox(*c.answer);
    Settings loaded;
    loaded.ProgramFirmwarePrefix = "550";
    loaded.DatFile = s.DatFile;
    FileLoad(loaded, boxes, rtcMenu, DatRules{}, FixedTime);

    EXPECT_TRUE(loaded.FileLoaded);
    EXPECT_EQ(loaded.HasRTC, c.rtc);
    // The result is always written back as "1" or "0", even when the file held another value.
    EXPECT_EQ(IniFile(s.DatFile).find("Version", "HasRTC"), c.rtc ? "1" : "0");
    EXPECT_THAT(rtcMenu.calls, ElementsAre("checks --", c.rtc ? "checks Y-" : "checks -N", "enable"));
    // Entries beyond the count in use are not read.
    EXPECT_EQ(loaded.FreqString[11], c.rtc ? "1465113" : "");
    EXPECT_EQ(loaded.MessageMacro[41], c.rtc ? "NONE STORED" : "");
    EXPECT_EQ(loaded.DTMFMemory[21], c.rtc ? "NONE STORED" : "");
    EXPECT_EQ(loaded.FreqString[10], "1465102");
    if (c.answer) {
      ASSERT_EQ(boxes.calls().size(), 2u);
      // The load beeps before it asks the RTC question.
      EXPECT_EQ(boxes.calls()[0].kind, Kind::Beep);
      EXPECT_EQ(boxes.calls()[1].text, "Is this file for a controller with an RTC installed?");
      EXPECT_EQ(boxes.calls()[1].style, 36);
      EXPECT_EQ(boxes.calls()[1].title, "RTC Installed?");
    } else {
      EXPECT_TRUE(boxes.calls().empty());
    }
  }
}

// A rule may change the file at once, and sees the keys read before it.
TEST_F(DatReader, RulesSeeEarlierKeysAndMayWriteBack) {
  WriteValidFile();
  // DTMFRegenPrefix is removed and a CommandPrefix key is planted, so the rule finds an empty
  // value and takes the planted one.
  Edit("Unlock", "DTMFRegenPrefix", std::nullopt);
  Edit("Unlock", "CommandPrefix", "123");
  DatRules rules;
  std::string lockSeen;
  rules.Set(FamilyId::DTMFRegenPrefix, [&](DatReaderContext& ctx, DatKeyRead& key) {
    // Lock and Terminator come earlier in the read walk, so the model already holds the file's
    // values for them here.
    lockSeen = ctx.settings.Lock + ctx.settings.Terminator;
    if (key.value.empty()) {
      // ctx.Read reads straight from the file, including a key that no family owns.
      key.value = ctx.Read("Unlock", "CommandPrefix");
      EXPECT_TRUE(ctx.RemoveKey("Unlock", "CommandPrefix"));
      EXPECT_TRUE(ctx.WriteBack("Unlock", "DTMFRegenPrefix", key.value));
    }
  });
  Load(rules);
  EXPECT_EQ(lockSeen, "#D");
  EXPECT_EQ(s.DTMFRegenPrefix, "123");
  const IniFile after(s.DatFile);
  EXPECT_EQ(after.find("Unlock", "DTMFRegenPrefix"), "123");
  EXPECT_EQ(after.find("Unlock", "CommandPrefix"), std::nullopt);
}

// ---- failures: reported, and the program goes on ----

std::string LoadFailureText(const std::string& datFile) {
  // This text is the second box of a failed load; the first box names the error.
  return "An error occurred while loading from dat file:\r\n\r\n" + datFile +
         "\r\n\r\n"
         "THE DATA FROM THE dat FILE IS INCOMPLETE OR ERRONEOUS.  DO NOT USE IT!!!\r\n"
         "The file has NOT been loaded.  Please check the dat file for errors, and then load it again.\r\n"
         "If the error continues, please notify Velkor and make sure you give them the information above.";
}

// A log that cannot be written is no fault of the file: the load stands, and
// the user is told once, with the log's path and the reason.
// A pipe, a device or another user's link at error.log's name: every load
// replaces it with the new log at once, never waits on it, reads it or
// writes through it.
TEST_F(DatReader, WhateverStandsAtTheLogsNameIsReplacedByTheNewLog) {
  WriteValidFile();
  const std::filesystem::path log = AppPaths::errorLog();
  // A file with a DAT section is planted, and a link at the log's name will point to it; after the
  // load its bytes must be unchanged.
  const std::filesystem::path victim = dir / "other.dat";
  WriteBytes(victim, "[Version]\r\n");
  std::vector<std::pair<const char*, std::function<void()>>> planted = {
      {"a link to one of the user's files", [&] { std::filesystem::create_symlink(victim, log); }}};
  // Each kind from kOddCases is planted at the log's name in turn, after the link.
  for (const testing::OddCase& odd : testing::kOddCases)
    planted.emplace_back(odd.what, [&log, kind = odd.kind] { testing::MakeOdd(kind, log); });
  for (const auto& [what, plant] : planted) {
    // The previous case's plant is removed first, because create_symlink fails if the name already
    // exists.
    std::filesystem::remove(log);
    plant();
    TestDialogs boxes;
    {
      // The watchdog covers the log's path for the length of this block, and the load must finish
      // without firing it.
      const testing::Watchdog watchdog({log});
      FileLoad(s, boxes, menu, HangTimeRule(), FixedTime);
      EXPECT_FALSE(watchdog.fired()) << what;
    }
    EXPECT_TRUE(s.FileLoaded) << what;
    // No box is expected, because the valid file passes HangTimeRule and a clean load asks
    // nothing.
    EXPECT_TRUE(boxes.calls().empty()) << what;
    // symlink_status does not follow a link, so a link left at the name would fail this check.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(log))) << what;
    EXPECT_THAT(ReadBytes(log), HasSubstr("Load of file: " + s.DatFile)) << what;
    EXPECT_EQ(ReadBytes(victim), "[Version]\r\n") << what;
  }
}

// A DAT file name that is no file is never read: the load fails with the
// reason, at once, and the thing at the name stays as it was.
TEST_F(DatReader, ADatFileThatIsNoFileIsNotReadAndSaysWhy) {
  for (const testing::OddCase& odd : testing::kOddCases) {
    testing::MakeOdd(odd.kind, s.DatFile);
    TestDialogs boxes;
    // Two OK answers are queued, one for the box that gives the reason and one for the load
    // failure box.
    boxes.answerOk().answerOk();
    {
      const testing::Watchdog watchdog({s.DatFile});
      FileLoad(s, boxes, menu, HangTimeRule(), FixedTime);
      EXPECT_FALSE(watchdog.fired()) << odd.what;
    }
    EXPECT_FALSE(s.FileLoaded) << odd.what;
    ASSERT_EQ(boxes.calls().size(), 2u) << odd.what;
    EXPECT_THAT(boxes.calls()[0].text, HasSubstr("Cannot read " + s.DatFile + ": not a regular file")) << odd.what;
    EXPECT_THAT(boxes.calls()[1].text, HasSubstr("An error occurred while loading from dat file:")) << odd.what;
    EXPECT_TRUE(testing::StillOdd(odd.kind, s.DatFile)) << odd.what;
  }
}

TEST_F(DatReader, ALogThatCannotBeWrittenIsSaidOnceAndTheLoadStands) {
  WriteValidFile();
  // The folder is made so that it cannot be searched; works() reports whether that succeeded on
  // this system.
  testing::UnreadableFolder locked(dir / "p2");
  struct Case {
    const char* what;
    std::function<std::filesystem::path()> prepare;  // gives the program's folder
    bool badKey;
    std::string reason;
  };
  const Case cases[] = {
      {"error.log is a folder",
       [&] {
         std::filesystem::create_directories(dir / "p1" / "error.log");
         return dir / "p1";
       },
       false, "Is a directory"},
      {"the folder may not even be searched", [&] { return locked.path(); }, true, "Permission denied"},
      {"the program's folder is a file",
       [&] {
         WriteBytes(dir / "p3", "x");
         return dir / "p3";
       },
       true, "Not a directory"},
  };
  for (const Case& c : cases) {
    // The case is skipped when the folder could not be locked, because the log could then be
    // written.
    if (c.what == cases[1].what && !locked.works()) continue;
    // Each case moves the program folder, so errorLog() names a path that cannot be written.
    AppPaths::setProgramFolder(c.prepare());
    // A bad key decides whether the lost log would have held entries, which chooses the wording of
    // the box.
    Edit("Timers", "HangTime(2)", c.badKey ? "abc" : "52");
    TestDialogs boxes;
    boxes.answerOk();
    FileLoad(s, boxes, menu, HangTimeRule(), FixedTime);
    EXPECT_TRUE(s.FileLoaded) << c.what;
    EXPECT_EQ(s.HangTime[2], c.badKey ? "50" : "52") << c.what;
    EXPECT_EQ(s.ErrorLogPath, "") << c.what;  // View Error Log shows no stale log
    ASSERT_EQ(boxes.calls().size(), 1u) << c.what;
    EXPECT_EQ(boxes.calls()[0].title, "Error Log Not Written") << c.what;
    EXPECT_EQ(boxes.calls()[0].style, 48) << c.what;
    EXPECT_EQ(boxes.calls()[0].text,
              "The error log could not be written:\r\n\r\n" + AppPaths::errorLog().string() + "\r\n" + c.reason +
                  "\r\n\r\n" +
                  (c.badKey ? "There were errors and/or warnings in your dat file and default values have been "
                              "assigned; the error log that lists them is lost."
                            : "There were no errors or warnings in your dat file.") +
                  "\r\nThe file has been loaded.")
        << c.what;
  }
}

TEST_F(DatReader, RuleThatFailsEndsTheLoadOnly) {
  WriteValidFile();
  DatRules rules;
  // An exception from a rule stops this load: the file is reported as not loaded, and the test
  // goes on.
  rules.Set(FamilyId::Macro, [](DatReaderContext&, DatKeyRead&) { throw std::out_of_range("no such macro"); });
  dialogs.answerOk().answerOk();
  Load(rules);
  EXPECT_FALSE(s.FileLoaded);
  const auto boxes = dialogs.messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  // The first box quotes the exception's message and the place where the load stopped.
  EXPECT_THAT(boxes[0].text, HasSubstr("Error = no such macro\r\nLocation = Declarations: FileLoad\r\n"));
  EXPECT_EQ(boxes[1].text, LoadFailureText(s.DatFile));
}

TEST_F(DatReader, MissingFileIsAFailureNotAnEmptyFile) {
  dialogs.answerOk().answerOk();
  // No file was written, so the load fails at its first read, the firmware version.
  Load();
  EXPECT_FALSE(s.FileLoaded);
  // A failed load does not create the missing file.
  EXPECT_FALSE(std::filesystem::exists(s.DatFile));
  const auto boxes = dialogs.messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_THAT(boxes[0].text, HasSubstr("Error Number = 53\r\n"));
  EXPECT_THAT(boxes[0].text, HasSubstr("Location = Declarations: FileLoad: Firmware Version\r\n"));
}

}  // namespace
}  // namespace qvt
