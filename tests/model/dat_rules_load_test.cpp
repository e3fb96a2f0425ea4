// Whole loads through FileLoad with the real key rules: a file holding only
// its [Version] section, which every rule must repair, and a fully valid file,
// which no rule may touch.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "model/dat_fixture.h"
#include "model/dat_layout.h"
#include "model/dat_reader.h"
#include "model/dat_rules.h"
#include "model/dat_rules_harness.h"
#include "model/dat_writer.h"
#include "platform/app_paths.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"

namespace qvt::testing {
namespace {
using F = FamilyId;

// What a key holds after a load of a file without it.
std::string DefaultOf(FamilyId f, int i) {
  // Families whose default does not depend on the index. A family missing from both this map and
  // the switch below makes fixed.at throw std::out_of_range, so the test fails as soon as a new
  // family lacks a default here.
  static const std::map<FamilyId, std::string> fixed = {
      {F::HangTime, "50"}, {F::TimeOut, "180"}, {F::TOTReset, "0"}, {F::IIDTime, "10"}, {F::PIDTime, "10"},
      {F::InActiveTime, "20"}, {F::InActivityMacro, "90"}, {F::DTMFTime, "7"}, {F::CTCSSTime, "50"},
      {F::KerchunkTime, "1000"}, {F::IDSpeakTime, "600"}, {F::AnnounceTime, "0"}, {F::TailMessageNum, "0"},
      {F::TailCounter, "0"}, {F::P1MessageNum, "90"}, {F::P2MessageNum, "90"}, {F::P3MessageNum, "90"},
      {F::AuxTime, "50"}, {F::GeneralTimer, "0"}, {F::GeneralTimerMacro, "90"}, {F::FanTime, "1"},
      {F::FanSelect, "0"}, {F::XmtDelay, "1000"}, {F::TimeoutLink, "0"},
      {F::AlarmLowMacroNum, "90"}, {F::AlarmHighMacroNum, "90"}, {F::Alarm, "1"},
      {F::DOW, "0"}, {F::Monthly, "0"}, {F::Week, "1"}, {F::Hours, "25"}, {F::Minutes, "00"},
      {F::MacroToRun, "90"}, {F::TwentyFour, "0"}, {F::SayHour, "1"}, {F::SayYear, "1"},
      {F::ClockCorrection, "0"},
      {F::Meter, "0"}, {F::RealLow, "0"}, {F::MeterLow, "0"}, {F::RealHigh, "0"}, {F::MeterHigh, "0"},
      {F::Vref, "500"}, {F::MeterAlarmType, "0"}, {F::MeterNum, "1"}, {F::MeterSetPoint, "0"},
      {F::MeterMacro, "90"},
      {F::RadioType, "2"}, {F::YaesuType, "0"}, {F::RemoteBasePrefix, "#6"},
      {F::VoiceID1, "V X EIGHT SIX THREE"}, {F::VoiceID2, "V X EIGHT SIX THREE"},
      {F::VoiceID3, "V X EIGHT SIX THREE"}, {F::CWID1, "V X 8 6 3"}, {F::CWID2, "V X 8 6 3"},
      {F::CWSpeed, "20"}, {F::CWTone1, "500"}, {F::CWTone2, "500"}, {F::SpeechEnable, "1"},
      {F::ID1Extras, "0"}, {F::ID2Extras, "0"}, {F::ID3Extras, "0"},
      {F::DTMFRegenPrefix, "29584"}, {F::DTMFPort, "1"}, {F::DTMFSpeech, "00"},
      {F::APPrefix, "9#"}, {F::AnswerCode, "6297"}, {F::AutoDial, ""}, {F::TollRestrict, ""},
      {F::RingNumber, "2"}, {F::APTimeOut, "120"}, {F::EnablePatch, "1"}, {F::PatchMute, "1"},
      {F::DTMFTestPrefix, "85"}, {F::PreAccessPrefix, "0"}, {F::PreProgramPrefix, "0"},
      {F::MacroSubset, "0190"}, {F::MacroSubsetEnable, "0"}, {F::DTMFMuteDigitSelect, "1"},
      {F::Macro, "NONE STORED"}, {F::ShortMacro, "NONE STORED"}, {F::PortToAllow, "123"},
      {F::RcvMacroActive, "90"}, {F::RcvMacroInactive, "90"}, {F::MessageMacro, "NONE STORED"},
      {F::CourtesyDelay1, "250"}, {F::CourtesyDelay2, "250"}, {F::CourtesyDelay3, "250"},
      {F::CourtesyDelay4, "250"}, {F::CourtesyDur1, "250"}, {F::CourtesyDur2, "250"}, {F::CourtesyDur3, "250"},
      {F::CourtesyDur4, "250"}, {F::CourtesyTone1, "0"}, {F::CourtesyTone2, "0"}, {F::CourtesyTone3, "0"},
      {F::CourtesyTone4, "0"}, {F::CourtesyTone5, "0"}, {F::CourtesyTone6, "0"}, {F::CourtesyTone7, "0"},
      {F::CourtesyTone8, "0"},
      {F::DTMFMemory, "NONE STORED"}, {F::DTMFDur, "1"}, {F::DTMFDelay, "1"},
      {F::TxEnable, "1"}, {F::RxEnable, "1"}, {F::FDup, "1"}, {F::DisableTimeout, ""}, {F::SpeechOverride, "1"},
      {F::SpeechIDOverride, "1"}, {F::PLAccess, "1"}, {F::DTMFEnable, "1"}, {F::DTMFNeedPL, "1"},
      {F::DTMFMute, "1"}, {F::DTMFCovertone, "1"}, {F::MonMix, "1"}, {F::Kerchunk, "1"}, {F::CTCSSID, "0"},
      {F::CTCSSCT, "1"}, {F::PLEncodePolarity, "0"}, {F::COSClose, "0"}, {F::AllowTerminatorSpeech, "0"},
      {F::IDStartSelect, "0"},
      {F::DVRSeconds, "0"}, {F::DVRTracks, "0"}, {F::DVRRowsUsed, "0"},
      {F::NewPortUnlock, ""}, {F::Lock, "#"}, {F::NewLock, ""}, {F::Terminator, "D"}, {F::NewTerminator, ""},
  };
  // Remote memories 1-10 must be filled and those above 10 are optional. For example,
  // FreqString(4) defaults to "0000002" while FreqString(11) becomes "NONE".
  const bool optionalMemory = i > 10;
  switch (f) {
    case F::FreqString: return optionalMemory ? "NONE" : "0000002";
    case F::CTCSS: return optionalMemory ? "NONE" : "00";
    case F::CTCSSMode: return optionalMemory ? "NONE" : "0";
    case F::RadioMode: return optionalMemory ? "NONE" : "4";
    // There is one unlock code per port, indexed from 1. CurrentPortUnlock(2) takes "57124".
    case F::CurrentPortUnlock: return std::vector<std::string>{"36952", "57124", "63815"}[i - 1];
    // The default code is "2580" followed by the macro number, so MacroCode(8) gives "25808".
    // Short macro i is macro number i + 40, so ShortMacroCode(50) gives "258090", matching the
    // macros test.
    case F::MacroCode: return "2580" + std::to_string(i);
    case F::ShortMacroCode: return "2580" + std::to_string(i + 40);
    default: return fixed.at(f);
  }
}

// Keys that a file without them loads silently.
bool SilentWhenMissing(FamilyId f, int i) {
  // Families whose absence is repaired without an error.log entry. The first group is silent at
  // every index. The last three are silent only above their required slots: remote memories above
  // 10, message macros above 40 and DTMF memories above 20.
  switch (f) {
    case F::Monthly: case F::Week: case F::MeterAlarmType: case F::MeterNum: case F::MeterSetPoint:
    case F::MeterMacro: case F::YaesuType: case F::CTCSS: case F::NewPortUnlock: case F::NewLock:
    case F::NewTerminator: case F::AnswerCode: case F::AutoDial: case F::TollRestrict: case F::RingNumber:
    case F::APTimeOut: case F::PreProgramPrefix: case F::MacroSubset: case F::DTMFMuteDigitSelect: case F::Macro:
    case F::ShortMacro: case F::RcvMacroActive: case F::RcvMacroInactive: case F::DTMFDur: case F::DTMFDelay:
    case F::RxEnable: case F::DisableTimeout: case F::COSClose: case F::DVRSeconds: case F::DVRTracks:
    case F::DVRRowsUsed:
      return true;
    case F::FreqString: case F::CTCSSMode: case F::RadioMode: return i > 10;
    case F::MessageMacro: return i > 40;
    case F::DTMFMemory: return i > 20;
    default: return false;
  }
}

// An entry as (warning?, key named at the end of its first line).
using Mark = std::pair<bool, std::string>;

// Reduces each entry to whether it is a warning and the key it names. A warning's first real line
// follows its "WARNING ONLY" line. The offset 14 is the length of " -- DAT item: ". A line without
// that marker is kept whole.
std::vector<Mark> Marks(const std::vector<Entry>& entries) {
  std::vector<Mark> out;
  for (const Entry& e : entries) {
    const bool warning = !e.empty() && e[0] == "WARNING ONLY";
    const std::string& line1 = e.at(warning ? 1 : 0);
    const auto at = line1.rfind(" -- DAT item: ");
    out.emplace_back(warning, at == std::string::npos ? line1 : line1.substr(at + 14));
  }
  return out;
}

// Parametrised on the RTC option, so each test runs once with it and once without.
class DatRulesLoad : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // Pointing the program folder into this test's temp dir gives each test its own error.log,
    // which AppPaths::errorLog() then finds.
    AppPaths::setProgramFolder(dir / "prog");
    // This matches the FirmwareVersion=550 that the version-only file below carries.
    s.ProgramFirmwarePrefix = "550";
    s.DatFile = (dir / "site.dat").string();
  }
  // Reads the error.log that FileLoad left, with its header dropped by LogEntries.
  std::vector<Entry> LoggedEntries() const { return LogEntries(ReadBytes(AppPaths::errorLog())); }
  std::vector<std::string> Titles(const ScriptedDialogs& d) const {
    std::vector<std::string> t;
    for (const auto& b : d.messageBoxes()) t.push_back(b.title);
    return t;
  }

  TempDir dir;
  Settings s;
  NoMainMenu menu;
};

TEST_P(DatRulesLoad, VersionOnlyFileTakesEveryDefaultAndSavesClean) {
  const bool rtc = GetParam();
  WriteBytes(s.DatFile, std::string("[Version]\r\nFirmwareVersion=550\r\nHasRTC=") + (rtc ? "1" : "0") + "\r\n");
  {
    TestDialogs dialogs;
    // Five OK answers are queued for the three unlock boxes and the lock and terminator boxes,
    // then No for the closing "DAT File Errors" box, in the order the titles are checked below.
    for (int k = 0; k < 5; ++k) dialogs.answerOk();
    dialogs.answerMsgBox(DialogAnswer::No);
    FileLoad(s, dialogs, menu, KeyRules());
    ASSERT_TRUE(s.FileLoaded);
    EXPECT_EQ(Titles(dialogs),
              (std::vector<std::string>{"INVALID UNLOCK CODE", "INVALID UNLOCK CODE", "INVALID UNLOCK CODE",
                                        "INVALID LOCK CODE", "INVALID TERMINATOR CODE", "DAT File Errors"}));
  }

  std::vector<Mark> expected;
  // The expected entries are built in the reader's own key order, so comparing whole vectors also
  // checks the logging order. FreqString logs a warning and then an error. DTMFRegenPrefix is
  // logged under the name CommandPrefix.
  ForEachKey(ReadSteps(), rtc, [&](const FamilyInfo& f, int i, int j) {
    if (SilentWhenMissing(f.id, i)) return;
    const std::string key = DatKey(f, i, j);
    if (f.id == F::FreqString) expected.emplace_back(true, key);  // padded, then its offset is bad
    expected.emplace_back(false, f.id == F::DTMFRegenPrefix ? "CommandPrefix" : key);
  });
  // Counted area by area: timers 64, alarms 15, scheduler 84, analog 41,
  // remote 2 + 4 per memory 1-10, IDs 36, codes 8, autopatch and prefixes 6,
  // macros 180, message macros 40, courtesy 480, DTMF 20, switches 44.
  ASSERT_EQ(expected.size(), 1060u);
  // Compares the first-line key and the warning kind of every entry, not the full entry text.
  EXPECT_EQ(Marks(LoggedEntries()), expected);

  // List elements past inUse(rtc) are never read, so they must stay empty. Grid and single-value
  // families are always in use.
  ForEveryElement([&](const FamilyInfo& f, int i, int j) {
    const bool inUse = f.shape != Shape::List || i <= f.inUse(rtc);
    EXPECT_EQ(s.value(f.id, i, j), inUse ? DefaultOf(f.id, i) : "") << DatKey(f, i, j);
  });
  // The default lock "#" and terminator "D" differ, so this flag must stay down.
  EXPECT_FALSE(s.LockEqualsTerminator);

  // What the rules put in must pass them when read back.
  {
    TestDialogs none;
    // Writes the repaired model back out so that the reload below shows every default passes the
    // rules unchanged.
    ASSERT_TRUE(FileWrite(s, none));
  }
  Settings again;
  // A fresh model copies only what FileLoad needs to find and accept the file, so no state from
  // the first load carries over.
  again.ProgramFirmwarePrefix = s.ProgramFirmwarePrefix;
  again.DatFile = s.DatFile;
  {
    // No answers are queued, because this load is expected to show no box at all.
    TestDialogs none;
    FileLoad(again, none, menu, KeyRules());
    ASSERT_TRUE(again.FileLoaded);
  }
  // After the reload, error.log must hold no entries and every element must equal what was saved.
  EXPECT_TRUE(LoggedEntries().empty());
  ForEveryElement([&](const FamilyInfo& f, int i, int j) {
    EXPECT_EQ(again.value(f.id, i, j), s.value(f.id, i, j)) << DatKey(f, i, j);
  });
  EXPECT_EQ(RaisedFlags(again), std::set<std::string>{});
}

TEST_P(DatRulesLoad, FullyValidFileLoadsUnchanged) {
  const bool rtc = GetParam();
  Settings model;
  FillValid(model);
  model.HasRTC = rtc;
  model.DatFile = s.DatFile;
  {
    TestDialogs none;
    // Writing with the real writer checks that writer and reader agree on every key.
    ASSERT_TRUE(FileWrite(model, none));
  }
  TestDialogs none;
  FileLoad(s, none, menu, KeyRules());
  ASSERT_TRUE(s.FileLoaded);
  // No dialog calls of any kind, not only message boxes.
  EXPECT_TRUE(none.calls().empty());
  EXPECT_TRUE(LoggedEntries().empty());
  EXPECT_EQ(RaisedFlags(s), std::set<std::string>{});
  ForEveryElement([&](const FamilyInfo& f, int i, int j) {
    const bool inUse = f.shape != Shape::List || i <= f.inUse(rtc);
    EXPECT_EQ(s.value(f.id, i, j), inUse ? model.value(f.id, i, j) : "") << DatKey(f, i, j);
  });
}

// Names the two instances WithRtc and WithoutRtc.
INSTANTIATE_TEST_SUITE_P(Rtc, DatRulesLoad, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithRtc" : "WithoutRtc"; });

// KeyRules().For must give a usable rule for every family, or the key walk would leave that family
// unchecked.
TEST(DatRulesTable, EveryFamilyHasARule) {
  for (const auto& f : families()) EXPECT_TRUE(KeyRules().For(f.id)) << f.name;
}

}  // namespace
}  // namespace qvt::testing
