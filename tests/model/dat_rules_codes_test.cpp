// Reader rules of the identification keys, of the unlock, regenerate,
// autopatch, prefix, macro subset and mute-digit keys, and of the voice
// recorder tables.
#include "model/dat_rules_harness.h"

#include <sys/resource.h>

#include <csignal>

namespace qvt::testing {
namespace {
using F = FamilyId;

// Each RuleCase gives a description, the keys put into the DAT file (section, key and text, or
// Missing for a removed key), the values expected after reading, the changed flags expected to be
// set, and the expected log entries of three lines each: the item, the text received and the
// repair made.
TEST(DatRulesId, TidiesThenChecks) {
  // Voice IDs are upper-cased and their runs of spaces squeezed before the check, so 'v x  eight
  // six three' passes as 'V X EIGHT SIX THREE'. 'hello   wrld' still fails and is quoted in its
  // squeezed form 'HELLO WRLD'. CW IDs are squeezed but keep their case, so 'v  x 8' is stored as
  // 'v x 8'. CW tone 2 accepts 0 but rejects 100, and tone 1 rejects 0; both repairs give 500. A
  // missing ID2Extras is logged with an empty received value.
  const RuleCase cases[] = {
      {"a voice ID is upper-cased and compacted first",
       {{"ID", "VoiceID1(1)", "v x  eight six three"}},
       {{F::VoiceID1, 1, "V X EIGHT SIX THREE"}},
       {},
       {}},
      {"a voice ID is reported in its compacted form",
       {{"ID", "VoiceID2(1)", "hello   wrld"}},
       {{F::VoiceID2, 1, "V X EIGHT SIX THREE"}},
       {"IDSectionChanged"},
       {{"IDs: Port 1: Voice ID 2 not valid -- DAT item: VoiceID2(1)", "Value received is 'HELLO WRLD'",
         "Value has been defaulted to V X EIGHT SIX THREE"}}},
      {"a CW ID keeps its case", {{"ID", "CWID1(2)", "v  x 8"}}, {{F::CWID1, 2, "v x 8"}}, {}, {}},
      {"a CW ID of one unknown token",
       {{"ID", "CWID2(2)", "CQ"}},
       {{F::CWID2, 2, "V X 8 6 3"}},
       {"IDSectionChanged"},
       {{"IDs: Port 2: CW ID 2 not valid -- DAT item: CWID2(2)", "Value received is 'CQ'",
         "Value has been defaulted to V X 8 6 3"}}},
      {"CW tone 2 may be 0, tone 1 may not",
       {{"ID", "CWTone2(3)", "100"}, {"ID", "CWTone2(2)", "0"}, {"ID", "CWTone1(1)", "0"}},
       {{F::CWTone2, 3, "500"}, {F::CWTone2, 2, "0"}, {F::CWTone1, 1, "500"}},
       {"IDSectionChanged"},
       {{"IDs: Port 1: CW Tone 1 not valid -- DAT item: CWTone1(1)", "Value received is '0'",
         "Value has been defaulted to 500"},
        {"IDs: Port 3: CW Tone 2 not valid -- DAT item: CWTone2(3)", "Value received is '100'",
         "Value has been defaulted to 500"}}},
      {"missing ID extras",
       {Missing("IDExtras", "ID2Extras(2)")},
       {{F::ID2Extras, 2, "0"}},
       {"IDExtrasSectionChanged"},
       {{"IDs: Port 2: ID Extras ID2 not valid -- DAT item: ID2Extras(2)", "Value received is ''",
         "Value has been defaulted to 0"}}},
  };
  for (const auto& c : cases) Check(c);
}

// Besides the five lists used above, a case here may give a sixth: the titles of the message boxes
// it expects, in order.
TEST(DatRulesUnlock, CodesRegenerateAutopatchAndPrefixes) {
  // Unlock codes '12X' (a letter) and '123456789' (nine digits) each fall back to a code that
  // depends on the port, 57124 for port 2 and 63815 for port 3; they raise a box but set no
  // changed flag. Lock 'd' and terminator 'D' are both valid, so nothing is logged. After
  // upper-casing they match, which sets LockEqualsTerminator and brings up the Error! box. The
  // New* keys never take a default: a bad value is emptied, so no new code is sent.
  const RuleCase cases[] = {
      {"a bad unlock code takes the port's factory code, with a box and no flag",
       {{"Unlock", "CurrentPortUnlock(2)", "12X"}, {"Unlock", "CurrentPortUnlock(3)", "123456789"}},
       {{F::CurrentPortUnlock, 2, "57124"}, {F::CurrentPortUnlock, 3, "63815"}},
       {},
       {{"Special Codes/Autopatch: Unlock/Lock/Terminator: Port 2 not valid -- DAT item: CurrentPortUnlock(2)",
         "Value received is '12X'", "Value has been defaulted to 57124"},
        {"Special Codes/Autopatch: Unlock/Lock/Terminator: Port 3 not valid -- DAT item: CurrentPortUnlock(3)",
         "Value received is '123456789'", "Value has been defaulted to 63815"}},
       {"INVALID UNLOCK CODE", "INVALID UNLOCK CODE"}},
      {"lock and terminator are upper-cased and may not be equal",
       {{"Unlock", "Lock", "d"}, {"Unlock", "Terminator", "D"}},
       {{F::Lock, "D"}, {F::Terminator, "D"}},
       {"LockEqualsTerminator"},
       {},
       {"Error!"}},
      {"a missing lock becomes # and then equals the terminator",
       {Missing("Unlock", "Lock"), {"Unlock", "Terminator", "#"}},
       {{F::Lock, "#"}, {F::Terminator, "#"}},
       {"LockEqualsTerminator"},
       {{"Special Codes/Autopatch: Unlock/Lock/Terminator: Lock not valid -- DAT item: Lock", "Value received is ''",
         "Value has been defaulted to #"}},
       {"INVALID LOCK CODE", "Error!"}},
      {"a terminator of two symbols",
       {{"Unlock", "Terminator", "##"}},
       {{F::Terminator, "D"}},
       {},
       {{"Special Codes/Autopatch: Unlock/Lock/Terminator: Terminator not valid -- DAT item: Terminator",
         "Value received is '##'", "Value has been defaulted to D"}},
       {"INVALID TERMINATOR CODE"}},
      {"valid new codes are kept, upper-cased",
       {{"Unlock", "NewPortUnlock(1)", "1234abcd"}, {"Unlock", "NewLock", "*#"}, {"Unlock", "NewTerminator", "c"}},
       {{F::NewPortUnlock, 1, "1234ABCD"}, {F::NewLock, "*#"}, {F::NewTerminator, "C"}},
       {},
       {}},
      {"bad new codes are dropped, never sent",
       {{"Unlock", "NewPortUnlock(3)", "12X"}, {"Unlock", "NewLock", "12345"}, {"Unlock", "NewTerminator", "##"}},
       {{F::NewPortUnlock, 3, ""}, {F::NewLock, ""}, {F::NewTerminator, ""}},
       {},
       {{"Special Codes/Autopatch: Unlock/Lock/Terminator: New Unlock Code: Port 3 not valid -- DAT item: "
         "NewPortUnlock(3)",
         "Value received is '12X'", "Value has been cleared: no new code will be sent to the controller"},
        {"Special Codes/Autopatch: Unlock/Lock/Terminator: New Lock not valid -- DAT item: NewLock",
         "Value received is '12345'", "Value has been cleared: no new code will be sent to the controller"},
        {"Special Codes/Autopatch: Unlock/Lock/Terminator: New Terminator not valid -- DAT item: NewTerminator",
         "Value received is '##'", "Value has been cleared: no new code will be sent to the controller"}}},
      {"neither regenerate prefix key",
       {Missing("Unlock", "DTMFRegenPrefix")},
       {{F::DTMFRegenPrefix, "29584"}},
       {"DTMFRegenChanged"},
       {{"Special Codes/Autopatch: User DTMF Regenerate: User DTMF Prefix not valid -- DAT item: CommandPrefix",
         "Value received is ''", "Value has been defaulted to 29584"}}},
      {"regenerate port and speech macro",
       {{"Unlock", "DTMFPort", "0"}, {"Unlock", "DTMFSpeech", "95"}},
       {{F::DTMFPort, "1"}, {F::DTMFSpeech, "00"}},
       {"DTMFRegenChanged"},
       {{"Special Codes/Autopatch: User DTMF Regenerate: Send To Port not valid -- DAT item: DTMFPort",
         "Value received is '0'", "Value has been defaulted to 1"},
        {"Special Codes/Autopatch: User DTMF Regenerate: Macro To Use not valid -- DAT item: DTMFSpeech",
         "Value received is '95'", "Value has been defaulted to '0' (NONE)"}}},
      {"speech macro and port without repair",
       {{"Unlock", "DTMFSpeech", "5"}, {"Unlock", "DTMFPort", "99"}},
       {{F::DTMFSpeech, "05"}, {F::DTMFPort, "99"}},
       {},
       {}},
      {"autopatch: silent fills and decimal rewriting",
       {Missing("Autopatch", "APTimeOut"), {"Autopatch", "RingNumber", "03"}, Missing("Autopatch", "AnswerCode"),
        {"Autopatch", "EnablePatch", "0"}},
       {{F::APTimeOut, "120"}, {F::RingNumber, "3"}, {F::AnswerCode, "6297"}, {F::EnablePatch, "0"}},
       {},
       {}},
      {"autopatch errors; lower-case prefixes reach the check unchanged",
       {{"Autopatch", "APTimeOut", "0"}, {"Autopatch", "APPrefix", "9a"}, {"Autopatch", "EnablePatch", "99"},
        {"PadTest", "DTMFTestPrefix", "8a"}},
       {{F::APTimeOut, "120"}, {F::APPrefix, "9#"}, {F::EnablePatch, "1"}, {F::DTMFTestPrefix, "85"}},
       {"AutopatchSectionChanged"},
       {{"Special Codes/Autopatch: Prefix not valid -- DAT item: APPrefix", "Value received is '9a'",
         "Value has been defaulted to 9#"},
        {"Special Codes/Autopatch: Timeout not valid -- DAT item: APTimeOut", "Value received is '0'",
         "Value has been defaulted to 120"},
        {"Special Codes/Autopatch: Ports To Allow not valid -- DAT item: EnablePatch", "Value received is '99'",
         "Value has been defaulted to 1"},
        {"Special Codes/Autopatch: DTMF Pad Test: Prefix not valid -- DAT item: DTMFTestPrefix",
         "Value received is '8a'", "Value has been defaulted to 85"}}},
      {"pre-access and pre-program prefixes are upper-cased",
       {{"PreAccess", "PreAccessPrefix", "a"}, Missing("PreProgram", "PreProgramPrefix")},
       {{F::PreAccessPrefix, "A"}, {F::PreProgramPrefix, "0"}},
       {},
       {}},
      {"a macro subset of three digits is padded",
       {{"MacroSubset", "MacroSubset", "190"}},
       {{F::MacroSubset, "0190"}},
       {},
       {}},
      {"macro subset NONE", {{"MacroSubset", "MacroSubset", "NONE"}}, {{F::MacroSubset, "0190"}}, {}, {}},
      {"macro subset out of order",
       {{"MacroSubset", "MacroSubset", "9001"}, {"MacroSubset", "MacroSubsetEnable", "2"}},
       {{F::MacroSubset, "0190"}, {F::MacroSubsetEnable, "0"}},
       {"MacroSubsetSectionChanged"},
       {{"Special Codes/Autopatch: Macro Subset: Range not valid -- DAT item: MacroSubset",
         "Value received is '9001'", "Value has been defaulted to 0190"},
        {"Special Codes/Autopatch: Macro Subset: Enable not valid -- DAT item: MacroSubsetEnable",
         "Value received is '2'", "Value has been defaulted to 0"}}},
      {"mute digit select",
       {{"DTMFMuteDigitSelect", "DTMFMuteDigitSelect", "3"}},
       {{F::DTMFMuteDigitSelect, "1"}},
       {"DTMFMuteSectionChanged"},
       {{"Special Codes/Autopatch: DTMF Mute Select not valid -- DAT item: DTMFMuteDigitSelect",
         "Value received is '3'", "Value has been defaulted to 1"}}},
      {"missing mute digit select", {Missing("DTMFMuteDigitSelect", "DTMFMuteDigitSelect")},
       {{F::DTMFMuteDigitSelect, "1"}}, {}, {}},
  };
  // The later cases fix several details. A missing regenerate prefix with no older key defaults to
  // 29584, and its entry names CommandPrefix as the item. DTMFSpeech '95' becomes '00' and is
  // logged as '0' (NONE), while '5' is quietly padded to '05'. APPrefix '9a' is rejected and
  // becomes '9#', whereas PreAccessPrefix 'a' is upper-cased and kept. MacroSubset '190' is padded
  // to '0190', and 'NONE' also reads as '0190' with no entry.
  for (const auto& c : cases) Check(c);
}

// Autodial numbers and toll entries are sent inside a command, as they stand.
TEST(DatRulesUnlock, AutodialAndTollEntriesTheControllerCannotTakeAreCleared) {
  // A rejected autodial or toll slot is emptied rather than given a default, and each of its
  // entries ends with this repair line.
  const std::string cleared = "Value has been cleared: the slot is left empty";
  // longest has 32 digits and is kept. longest with one more digit (33) is cleared, and so is
  // tooLong at 312 digits.
  const std::string longest(32, '5'), tooLong(312, '5');
  // '*67#a1' is kept as '*67#A1', but the toll entry '900a' is cleared, so only autodial numbers
  // are upper-cased before the check. A toll entry that carries '*21999' after a space is cleared,
  // and so are a dash and a bar. A missing toll slot reads as empty and logs nothing. Autodial
  // slot 200 and toll slot 100 are checked like the low slots.
  const RuleCase cases[] = {
      {"DTMF symbols are kept; an autodial number is upper-cased as the window stores it",
       {{"Autopatch", "AutoDial(1)", "*67#a1"}, {"Autopatch", "AutoDial(2)", longest},
        {"Autopatch", "TollRestrict(1)", "1900"}, Missing("Autopatch", "TollRestrict(2)")},
       {{F::AutoDial, 1, "*67#A1"}, {F::AutoDial, 2, longest}, {F::TollRestrict, 1, "1900"},
        {F::TollRestrict, 2, ""}},
       {},
       {}},
      {"a toll entry carrying another command, a number too long for any command",
       {{"Autopatch", "TollRestrict(1)", "555 1212*21999"}, {"Autopatch", "AutoDial(3)", tooLong}},
       {{F::TollRestrict, 1, ""}, {F::AutoDial, 3, ""}},
       {"AutopatchSectionChanged"},
       {{"Special Codes/Autopatch: Autodial Memories: Slot 3 not valid -- DAT item: AutoDial(3)",
         "Value received is '" + tooLong + "'", cleared},
        {"Special Codes/Autopatch: Toll Restrict: Slot 1 not valid -- DAT item: TollRestrict(1)",
         "Value received is '555 1212*21999'", cleared}}},
      {"a dash, a bar, a lower-case toll entry and one symbol too many",
       {{"Autopatch", "AutoDial(200)", "555-1212"}, {"Autopatch", "AutoDial(4)", longest + "1"},
        {"Autopatch", "TollRestrict(99)", "12|34"}, {"Autopatch", "TollRestrict(100)", "900a"}},
       {{F::AutoDial, 200, ""}, {F::AutoDial, 4, ""}, {F::TollRestrict, 99, ""}, {F::TollRestrict, 100, ""}},
       {"AutopatchSectionChanged"},
       {{"Special Codes/Autopatch: Autodial Memories: Slot 4 not valid -- DAT item: AutoDial(4)",
         "Value received is '" + longest + "1'", cleared},
        {"Special Codes/Autopatch: Autodial Memories: Slot 200 not valid -- DAT item: AutoDial(200)",
         "Value received is '555-1212'", cleared},
        {"Special Codes/Autopatch: Toll Restrict: Slot 99 not valid -- DAT item: TollRestrict(99)",
         "Value received is '12|34'", cleared},
        {"Special Codes/Autopatch: Toll Restrict: Slot 100 not valid -- DAT item: TollRestrict(100)",
         "Value received is '900a'", cleared}}},
  };
  for (const auto& c : cases) Check(c);
}

// The voice recorder tables are bytes of the controller's memory (the rows
// used two bytes) and go back to it in a complete upload.
TEST(DatRulesVoiceRecorder, DecimalNumbersOfTheirSize) {
  // huge has 2003 nines, far beyond any fixed-width integer, so parsing it must still end in the
  // plain default of 0.
  const std::string huge(2003, '9');
  // Empty and missing values read as 0 without an entry, and '0065535' loses its leading zeros.
  // Letters, '-5' and huge are logged and become 0. DVRTracks rejects 256, and DVRRowsUsed keeps
  // 65535 but rejects 65536, in line with one byte and two bytes. DVRSeconds(4) is never put, so
  // its expected 4 is the value the base file already holds.
  const RuleCase cases[] = {
      {"empty or missing reads as 0; leading zeros go",
       {{"DVR", "DVRSeconds(3)", ""}, Missing("DVR", "DVRTracks(20)"), {"DVR", "DVRRowsUsed(1)", "0065535"},
        {"DVR", "DVRSeconds(64)", "007"}},
       {{F::DVRSeconds, 3, "0"}, {F::DVRTracks, 20, "0"}, {F::DVRRowsUsed, 1, "65535"}, {F::DVRSeconds, 64, "7"},
        {F::DVRSeconds, 4, "4"}},
       {},
       {}},
      {"letters, a sign, a number of 2003 digits and one too big for its bytes",
       {{"DVR", "DVRSeconds(1)", "abc"}, {"DVR", "DVRSeconds(2)", "-5"}, {"DVR", "DVRTracks(1)", huge},
        {"DVR", "DVRTracks(2)", "256"}, {"DVR", "DVRRowsUsed(20)", "65536"}},
       {{F::DVRSeconds, 1, "0"}, {F::DVRSeconds, 2, "0"}, {F::DVRTracks, 1, "0"}, {F::DVRTracks, 2, "0"},
        {F::DVRRowsUsed, 20, "0"}},
       {},
       {{"DVR: Seconds 1 not valid -- DAT item: DVRSeconds(1)", "Value received is 'abc'",
         "Value has been defaulted to 0"},
        {"DVR: Seconds 2 not valid -- DAT item: DVRSeconds(2)", "Value received is '-5'",
         "Value has been defaulted to 0"},
        {"DVR: Tracks 1 not valid -- DAT item: DVRTracks(1)", "Value received is '" + huge + "'",
         "Value has been defaulted to 0"},
        {"DVR: Tracks 2 not valid -- DAT item: DVRTracks(2)", "Value received is '256'",
         "Value has been defaulted to 0"},
        {"DVR: Rows Used 20 not valid -- DAT item: DVRRowsUsed(20)", "Value received is '65536'",
         "Value has been defaulted to 0"}}},
  };
  for (const auto& c : cases) Check(c);
}

// Checks the exact wording and style of both boxes, which the case tables above compare only by
// title.
TEST(DatRulesUnlock, BoxTexts) {
  // Unlock '12X' on port 2 brings the unlock box. Lock 'D' alone matches the terminator already in
  // the file, as the flag checked at the end shows, and that brings the Error! box.
  RuleRun run({{"Unlock", "CurrentPortUnlock(2)", "12X"}, {"Unlock", "Lock", "D"}}, true, 2);
  const auto boxes = run.dialogs.messageBoxes();
  // Uses ASSERT, so the indexing below never reads past the vector when fewer boxes appear.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "INVALID UNLOCK CODE");
  // The unlock box uses style 16 and the lock box style 0. The unlock text joins its two
  // paragraphs with a pair of CR LF breaks.
  EXPECT_EQ(boxes[0].style, 16);
  EXPECT_EQ(boxes[0].text,
            "The DAT file does not have a valid Unlock Code for Port 2 and will use the factory default unlock code "
            "as specified in the VX863 Operations Manual\r\n\r\nIf that is not the Unlock Code, you must correct the "
            "Unlock Code data before you can upload any other changes to the controller");
  EXPECT_EQ(boxes[1].title, "Error!");
  EXPECT_EQ(boxes[1].style, 0);
  EXPECT_EQ(boxes[1].text,
            "ERROR! Your Current Lock Code and Current Terminator Digit are the same. This is not allowed! You must "
            "change one or the other before you proceed further");
  // The clash sets the flag even though neither value needed a repair.
  EXPECT_TRUE(run.settings.LockEqualsTerminator);
}

// When DTMFRegenPrefix is missing but the older CommandPrefix key is present, the prefix is taken
// from the old key and the file is rewritten under the new one.
TEST(DatRulesUnlock, OldCommandPrefixMovesInTheFile) {
  RuleRun run({Missing("Unlock", "DTMFRegenPrefix"), {"Unlock", "CommandPrefix", "12a"}}, true);
  // '12a' is upper-cased to '12A' along the way.
  EXPECT_EQ(run.settings.DTMFRegenPrefix, "12A");
  // The move counts as no repair, so no entry is logged and the changed flag stays clear.
  EXPECT_TRUE(run.entries.empty());
  EXPECT_FALSE(run.settings.DTMFRegenChanged);
  // Re-reading the saved DAT file shows the old key removed and the upper-cased value stored under
  // the new key.
  const IniFile after(run.datPath.string());
  EXPECT_EQ(after.find("Unlock", "CommandPrefix"), std::nullopt);
  EXPECT_EQ(after.find("Unlock", "DTMFRegenPrefix"), "12A");
}

// The move takes two saves.  When only the smaller of them can be written
// (here the file-size limit lets the file shrink but not grow), the file must
// still hold the prefix under one key or the other.
TEST(DatRulesUnlock, CommandPrefixMoveCutShortKeepsThePrefixInTheFile) {
  // Uses the same puts as the test above.
  const std::vector<Put> puts = {Missing("Unlock", "DTMFRegenPrefix"), {"Unlock", "CommandPrefix", "123"}};
  // before is built from the same base and puts as the run, so the size of its text is the
  // starting size of the run's file.
  IniFile before = ValidDatFile(true);
  before.remove("Unlock", "DTMFRegenPrefix");
  WriteSetting(before, "Unlock", "CommandPrefix", "123");

  // The current limit is kept here so it can be put back as soon as the run ends.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
  // process.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = saved;
  // The cap is the starting size. A save with CommandPrefix removed fits under it, but a save that
  // adds DTMFRegenPrefix beside CommandPrefix would grow the file past it and fails.
  limit.rlim_cur = before.text().size();
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  // run is built while the cap holds, so every save it makes meets the limit.
  const RuleRun run(puts, true);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The limit and the handler are restored before any expectation, so the test's later writes are
  // not capped.
  std::signal(SIGXFSZ, oldHandler);

  // The value in memory is still taken from CommandPrefix, whatever the saves managed to write.
  EXPECT_EQ(run.settings.DTMFRegenPrefix, "123");
  const IniFile after(run.datPath.string());
  // Whichever save failed, one of the two keys must still hold '123'. The empty fallback stands
  // for neither key, and then the check fails.
  EXPECT_EQ(after.find("Unlock", "DTMFRegenPrefix").value_or(after.find("Unlock", "CommandPrefix").value_or("")),
            "123");
}

}  // namespace
}  // namespace qvt::testing
