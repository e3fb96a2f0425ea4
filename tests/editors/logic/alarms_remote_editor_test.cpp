// The Alarms_Remote editor without a window: the boxes' checks, messages and
// tidying, the frequency and offset kept apart, "NONE" for fields not entered,
// the prefix and the terminators, the Yaesu rule, the report of half-filled
// memories (as the DAT reader reports them) and the flags Apply raises.
#include "editors/logic/alarms_remote_editor.h"

#include <gtest/gtest.h>

#include "model/dat_rules_harness.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

using testing::RaisedFlags;
using testing::TestDialogs;
using Flags = std::set<std::string>;
using F = FamilyId;

// Builds the shared starting model: five alarms, a Yaesu radio, prefix "#6", terminator "D",
// memories 1-10 fully entered and memories 11-40 holding "NONE" in every part, so no memory starts
// half-filled.
void FillRemote(Settings& s, bool rtc) {
  // Assigning a default Settings first drops anything the object held, so the fixture and the RTC
  // test start from the same values.
  s = Settings();
  s.HasRTC = rtc;
  for (int a = 1; a <= 5; ++a) {
    // Alarm a gets low macro "0a" and high macro "1a", for example "03" and "13" for alarm 3;
    // Alarm alternates "1", "0", "1", "0", "1".
    s.AlarmLowMacroNum[a] = "0" + std::to_string(a);
    s.AlarmHighMacroNum[a] = "1" + std::to_string(a);
    s.Alarm[a] = std::to_string(a % 2);
  }
  s.RadioType = "3";
  s.YaesuType = "2";
  s.RemoteBasePrefix = "#6";
  for (int i = 1; i <= 40; ++i) {
    const bool used = i <= 10;
    // The text is the six-digit frequency followed by one offset code: memory 3 gets "1465232",
    // which is frequency 146523 with offset code 2; memory 10 gets "1465202", because 10 % 10 is
    // 0.
    s.FreqString[i] = used ? "14652" + std::to_string(i % 10) + "2" : "NONE";
    s.CTCSS[i] = used ? "1" + std::to_string(i % 10) : "NONE";
    s.CTCSSMode[i] = used ? "1" : "NONE";
    s.RadioMode[i] = used ? "4" : "NONE";
  }
  s.Terminator = "D";
  // Empty means no new terminator is waiting to be uploaded; PrefixAndTheTerminators sets one to
  // see a prefix refused.
  s.NewTerminator = "";
  // Starting saved lets the tests see Apply clear DataSaved.
  s.DataSaved = true;
}

Settings Filled(bool rtc) {
  Settings s;
  FillRemote(s, rtc);
  return s;
}

// The fixture's model has the RTC option, so all 40 memories can be edited.
class AlarmsRemoteEditorTest : public ::testing::Test {
 protected:
  // Load copies the model into the controls before each test.
  AlarmsRemoteEditorTest() { ed.load(); }
  // Changes a box and leaves it; true when the value was taken.
  bool enter(int field, const std::string& text, int answers = 0) {
    ed.change(field, 1, text);
    for (int n = 0; n < answers; ++n) dialogs.answerOk();
    return ed.leave(field, 1);
  }
  std::string lastBox() const { return dialogs.messageBoxes().back().text; }

  // Members are built in declaration order, so s and dialogs exist before ed takes them in its
  // constructor.
  Settings s = Filled(true);
  TestDialogs dialogs;
  AlarmsRemoteEditor ed{s, dialogs};
};

TEST_F(AlarmsRemoteEditorTest, BoxesRefuseWithTheirMessagesAndTidyWhatTheyTake) {
  struct Case {
    int memory;
    int field;
    const char* typed;
    const char* shown;  // after leaving; nullptr: refused
    const char* message;
    const char* title;
  };
  // Frequencies are padded to six digits and kept up to eight, CTCSS codes are padded to two and
  // taken up to 49, and prefixes are upper-cased. A box left empty restores "#6" for the prefix.
  // It is refused for memories 1-10 but allowed for memories 11 and 12.
  const Case cases[] = {
      {3, ed.OtherFreqStringSet, "1465", "001465", "", ""},
      {3, ed.OtherFreqStringSet, "146520", "146520", "", ""},
      {3, ed.OtherFreqStringSet, "14652000", "14652000", "", ""},
      {3, ed.OtherFreqStringSet, "146.52", nullptr,
       "Remote Base Memory 3\r\nRemote Base Memory: Frequency is invalid.  Must be numeric", "Remote Base Frequency"},
      {3, ed.OtherFreqStringSet, "", nullptr,
       "Remote Base Memory 3\r\nRemote Base Memory: Frequency is required for Remote Base Memories 1-10",
       "Remote Base Frequency"},
      {12, ed.OtherFreqStringSet, "", "", "", ""},
      {3, ed.OtherCTCSSSet, "7", "07", "", ""},
      {3, ed.OtherCTCSSSet, "49", "49", "", ""},
      {3, ed.OtherCTCSSSet, "50", nullptr,
       "Remote Base Memory 3\r\nRemote Base Memory: CTCSS code invalid, must be between numeric and must be valid for "
       "the radio",
       "Remote Base CTCSS"},
      {10, ed.OtherCTCSSSet, " ", nullptr,
       "Remote Base Memory 10\r\nRemote Base Memory: CTCSS is required for Remote Base Memories 1-10",
       "Remote Base CTCSS"},
      {11, ed.OtherCTCSSSet, "", "", "", ""},
      {1, ed.RemoteBasePrefixSet, "ab", "AB", "", ""},
      {1, ed.RemoteBasePrefixSet, "", "#6", "", ""},
      {1, ed.RemoteBasePrefixSet, "123456", nullptr,
       "Remote Base Setup: Remote Base Prefix is invalid.  Must be 1-5 valid DTMF characters", "Remote Base Prefix"},
      {1, ed.RemoteBasePrefixSet, "12E", nullptr,
       "Remote Base Setup: Remote Base Prefix is invalid.  Must be 1-5 valid DTMF characters", "Remote Base Prefix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ed.field(c.field).name) + " '" + c.typed + "' memory " + std::to_string(c.memory));
    // The memory is chosen first because its number appears in the message and decides whether an
    // empty box is allowed.
    ed.OtherMemoryNum_Click(c.memory);
    // This count shows that a taken value raised no box at all.
    const std::size_t before = dialogs.messageBoxes().size();
    const bool taken = enter(c.field, c.typed, c.shown ? 0 : 1);
    EXPECT_EQ(taken, c.shown != nullptr);
    if (c.shown) {
      EXPECT_EQ(ed.control(c.field, 1).text, c.shown);
      EXPECT_EQ(dialogs.messageBoxes().size(), before);
      continue;
    }
    ASSERT_EQ(dialogs.messageBoxes().size(), before + 1);
    EXPECT_EQ(lastBox(), c.message);
    EXPECT_EQ(dialogs.messageBoxes().back().title, c.title);
    EXPECT_EQ(dialogs.messageBoxes().back().style, 48);
    // Puts a valid value back so the next case does not start from a refused box; "10" is valid
    // both as a frequency and as a CTCSS code.
    enter(c.field, c.field == ed.RemoteBasePrefixSet ? "#6" : "10");  // back to a valid value
  }
}

// Memory 12's cleared fields are stored as "NONE"; a frequency whose offset
// is not entered is stored as "NONE" too, never as digits and "NONE".
TEST_F(AlarmsRemoteEditorTest, FieldsNotEnteredAreStoredAsNone) {
  ed.OtherMemoryNum_Click(12);
  EXPECT_EQ(ed.control(ed.OtherFreqStringSet, 1).text, "");
  EXPECT_EQ(ed.control(ed.OffsetFrame, 1).selected, -1);
  EXPECT_EQ(ed.control(ed.PLFrame, 1).selected, -1);
  EXPECT_EQ(ed.control(ed.ModeFrame, 1).selected, -1);
  // Memory 12 starts with "NONE" in every part, so it shows empty boxes and no chosen options.
  ASSERT_TRUE(enter(ed.OtherFreqStringSet, "146520"));
  ASSERT_TRUE(enter(ed.OtherCTCSSSet, "12"));
  // PL index 2 stores "2"; mode index 3 stores "4".
  ed.click(ed.PLFrame, 1, 2);
  ed.click(ed.ModeFrame, 1, 3);
  dialogs.answerOk();  // the half-filled memory report
  EXPECT_EQ(ed.apply(), 0);
  // No offset was chosen, so the frequency cannot be stored and the memory's text stays "NONE".
  EXPECT_EQ(s.FreqString[12], "NONE");
  EXPECT_EQ(s.CTCSS[12], "12");
  EXPECT_EQ(s.CTCSSMode[12], "2");
  EXPECT_EQ(s.RadioMode[12], "4");

  // The model cannot hold a frequency without its offset: it waits in the
  // box for one.
  EXPECT_EQ(ed.control(ed.OtherFreqStringSet, 1).text, "146520");
  // Offset index 2 is code 3, so the stored text becomes "146520" followed by "3". All parts are
  // now entered, so no half-filled report is queued for this Apply.
  ed.click(ed.OffsetFrame, 1, 2);  // + Plus
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.FreqString[12], "1465203");
  // Only the memory flag and the area flag are raised, not one flag for each part.
  EXPECT_EQ(RaisedFlags(s), (Flags{"RemoteMemoryChanged", "RemoteSectionChanged"}));

  // Clearing the frequency stores "NONE" again and leaves the memory half-filled.
  enter(ed.OtherFreqStringSet, "");
  dialogs.answerOk();  // half-filled again
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.FreqString[12], "NONE");
}

// The model keeps frequency and offset in one text; the window edits them
// apart and colours each against its own part of the model.
TEST_F(AlarmsRemoteEditorTest, FrequencyAndOffsetAreEditedApart) {
  ed.OtherMemoryNum_Click(5);
  // Memory 5's "1465252" splits into the frequency "146525" and offset code 2, which is shown at
  // index 1.
  EXPECT_EQ(ed.control(ed.OtherFreqStringSet, 1).text, "146525");
  EXPECT_EQ(ed.control(ed.OffsetFrame, 1).selected, 1);  // Simplex
  ed.click(ed.OffsetFrame, 1, 0);
  // Only the offset differs from its part of the model, so only the offset is coloured red.
  EXPECT_TRUE(ed.control(ed.OffsetFrame, 1).red);
  EXPECT_FALSE(ed.control(ed.OtherFreqStringSet, 1).red);
  ed.click(ed.OffsetFrame, 1, 1);
  EXPECT_FALSE(ed.control(ed.OffsetFrame, 1).red);
  // "1470" is padded to "001470"; Apply appends the unchanged offset code 2.
  ASSERT_TRUE(enter(ed.OtherFreqStringSet, "1470"));
  EXPECT_TRUE(ed.control(ed.OtherFreqStringSet, 1).red);
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.FreqString[5], "0014702");
}

TEST_F(AlarmsRemoteEditorTest, PrefixZeroShowsAsNoPrefixAndStaysZero) {
  s.RemoteBasePrefix = "0";
  ed.load();
  // The working copy keeps "0" while the box shows the words "No Prefix".
  EXPECT_EQ(ed.control(ed.RemoteBasePrefixSet, 1).text, "No Prefix");
  EXPECT_EQ(ed.working({F::RemoteBasePrefix}), "0");
  // Typing the words back maps to "0", so Apply finds nothing changed and raises no prefix flag.
  EXPECT_TRUE(enter(ed.RemoteBasePrefixSet, "No Prefix"));
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.RemoteBasePrefix, "0");
  EXPECT_FALSE(s.RemoteBasePrefixChanged);
  // The words are matched in any letter case.
  EXPECT_TRUE(enter(ed.RemoteBasePrefixSet, "no prefix"));
  EXPECT_EQ(ed.working({F::RemoteBasePrefix}), "0");
  EXPECT_TRUE(enter(ed.RemoteBasePrefixSet, "*9"));
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.RemoteBasePrefix, "*9");
  EXPECT_EQ(RaisedFlags(s), (Flags{"RemoteBasePrefixChanged", "RemoteSectionChanged"}));
}

// A prefix holding today's terminator is taken after a warning; one holding
// the terminator about to be programmed is refused.
TEST_F(AlarmsRemoteEditorTest, PrefixAndTheTerminators) {
  // "#d" is upper-cased to "#D", which holds today's terminator 'D'. It raises the warning box but
  // is still taken.
  EXPECT_TRUE(enter(ed.RemoteBasePrefixSet, "#d", 1));
  EXPECT_EQ(lastBox(),
            "*** WARNING  WARNING  WARNING ***\r\nThe Remote Base Prefix string contains the character that is presently "
            "defined as your DTMF Terminator ('D')\r\n\r\nChange the Terminator before trying to upload the new Remote "
            "Base Prefix or else change the Remote Base Terminator\r\nFailure to do so will result in loss of your new "
            "Remote Base Prefix");
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Remote Base Prefix");
  EXPECT_EQ(dialogs.messageBoxes().back().style, 48);

  // The new terminator is compared upper-cased, so "c" refuses "#C1".
  s.NewTerminator = "c";
  EXPECT_FALSE(enter(ed.RemoteBasePrefixSet, "#C1", 1));
  EXPECT_EQ(lastBox(),
            "The Remote Base Prefix string may not contain the character that is going to be uploaded to the "
            "controller as your new Terminator Digit ('C')");
  // Holds neither 'D' nor 'C', so it is taken without a box.
  EXPECT_TRUE(enter(ed.RemoteBasePrefixSet, "#61"));
}

TEST_F(AlarmsRemoteEditorTest, YaesuTypeFollowsTheRadioTypeAndIsRequiredForYaesu) {
  // The fixture's radio type "3" leaves the Yaesu type enabled at load.
  EXPECT_TRUE(ed.control(ed.YaesuType, 1).enabled);
  ed.click(ed.RadioType, 1, 0);  // Kenwood Serial
  // Leaving Yaesu disables the Yaesu control and sets its working value to "0".
  EXPECT_FALSE(ed.control(ed.YaesuType, 1).enabled);
  EXPECT_EQ(ed.control(ed.YaesuType, 1).selected, 0);
  EXPECT_EQ(ed.working({F::YaesuType}), "0");
  ed.click(ed.RadioType, 1, 2);  // Yaesu again, still Non-Yaesu
  EXPECT_TRUE(ed.control(ed.YaesuType, 1).enabled);

  dialogs.answerOk();
  // Apply returns 8 and shows only the Yaesu box, with no APPLY FAIL box after it. It writes
  // nothing, raises no flag and leaves the edit state at 0.
  EXPECT_EQ(ed.apply(), 8);
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(lastBox(), "Yaesu Type required with Radio Type: Yaesu");
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Yaesu Type");
  EXPECT_EQ(s.YaesuType, "2");
  EXPECT_EQ(s.AlarmsRemoteEditState, 0);
  EXPECT_TRUE(RaisedFlags(s).empty());

  ed.click(ed.YaesuType, 1, 4);
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.YaesuType, "4");
  // The Yaesu type is covered by the radio-type flag.
  EXPECT_EQ(RaisedFlags(s), (Flags{"RadioTypeChanged", "RemoteSectionChanged"}));
}

TEST_F(AlarmsRemoteEditorTest, AFileWithAnOddYaesuTypeShowsNonYaesuAndStoresIt) {
  s.RadioType = "1";
  s.YaesuType = "2";
  ed.load();
  // Radio type "1" shows index 0 whatever YaesuType holds. The control is not red even though it
  // differs from the model's "2".
  EXPECT_EQ(ed.control(ed.YaesuType, 1).selected, 0);
  EXPECT_FALSE(ed.control(ed.YaesuType, 1).red);
  EXPECT_EQ(ed.apply(), 0);
  // Apply stores the shown "0" and raises the radio-type flag, although nothing was clicked.
  EXPECT_EQ(s.YaesuType, "0");
  EXPECT_TRUE(s.RadioTypeChanged);
}

TEST_F(AlarmsRemoteEditorTest, AlarmsRaiseTheirOwnFlagsUnderTheAlarmArea) {
  // Chooses which alarm the alarm controls show; each click below edits that alarm.
  ed.AlarmNumSet_Click(4);
  ed.click(ed.LogicAlarmEnabled, 1, 1);
  // Macro index 89 stores "90" and index 6 stores "07", as two-digit text.
  ed.click(ed.UseHighMacroSet, 1, 89);
  ed.AlarmNumSet_Click(2);
  ed.click(ed.UseLowMacroSet, 1, 6);
  EXPECT_EQ(s.AlarmsRemoteEditState, 0);
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.Alarm[4], "1");
  EXPECT_EQ(s.AlarmHighMacroNum[4], "90");
  EXPECT_EQ(s.AlarmLowMacroNum[2], "07");
  // Each alarm flag carries its alarm's number, and the area raised is the alarm area, not the
  // remote one.
  EXPECT_EQ(RaisedFlags(s), (Flags{"AlarmChanged(4)", "AlarmHighMacroNumChanged(4)", "AlarmLowMacroNumChanged(2)",
                                   "AlarmsSectionChanged"}));
  EXPECT_FALSE(s.DataSaved);
}

TEST_F(AlarmsRemoteEditorTest, SwitchingMemoryAfterTypingKeepsTheEditState) {
  ed.OtherMemoryNum_Click(2);
  // "99" is above the CTCSS limit of 49 and is never left, so no box is shown yet.
  ed.change(ed.OtherCTCSSSet, 1, "99");
  ed.OtherMemoryNum_Click(7);
  // Switching memory keeps the edit state at the CTCSS box's number, so Apply still checks memory
  // 2's code.
  EXPECT_EQ(s.AlarmsRemoteEditState, AlarmsRemoteEditor::kOtherCTCSSSet);
  // Apply checks memory 2's code, and shows memory 2 for it.
  dialogs.answerOk().answerOk();
  EXPECT_EQ(ed.apply(), 8);
  // Apply brings the memory that failed back into view before showing its box.
  EXPECT_EQ(ed.currentMemory(), 2);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Remote Base CTCSS");
  EXPECT_EQ(dialogs.messageBoxes()[1].title, "APPLY FAIL");
}

TEST_F(AlarmsRemoteEditorTest, CancelChangesAsksInTheAlarmWords) {
  // The Yes is queued before the question is asked, so the cancel goes ahead.
  dialogs.answerMsgBox(DialogAnswer::Yes);
  EXPECT_TRUE(ed.cancelChanges());
  EXPECT_EQ(dialogs.messageBoxes()[0].text,
            "This will cancel all Alarm/RemoteBase changes made since your last Alarm/Remote Base 'Apply' or "
            "Alarm/Remote Base 'Cancel Changes'\r\n\r\nYes to proceed, No to return to editing without cancelling");
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "ALARM/REMOTE BASE CANCEL CHANGES");
}

// Memories 11-40 exist only with the RTC option; without it the model's
// memories 11-40 are left as they are.
TEST(AlarmsRemoteRtcTest, MemoriesElevenToFortyOnlyWithTheRtcOption) {
  for (bool rtc : {false, true}) {
    SCOPED_TRACE(rtc);
    Settings s;
    FillRemote(s, rtc);
    // A frequency without the other parts makes memory 25 half-filled, but only when the editor
    // has 40 memories.
    s.FreqString[25] = "1470002";
    TestDialogs dialogs;
    AlarmsRemoteEditor ed(s, dialogs);
    ed.load();
    EXPECT_EQ(ed.memoryCount(), rtc ? 40 : 10);
    ed.OtherMemoryNum_Click(25);
    // Without RTC the click on 25 is ignored and memory 1 stays shown.
    EXPECT_EQ(ed.currentMemory(), rtc ? 25 : 1);
    ed.OtherMemoryNum_Click(10);
    // Mode index 0 stores "1".
    ed.click(ed.ModeFrame, 1, 0);
    if (rtc) dialogs.answerOk();  // memory 25 is half-filled
    EXPECT_EQ(ed.apply(), 0);
    EXPECT_EQ(s.RadioMode[10], "1");
    // Memory 25 is left as it was, with or without the option.
    EXPECT_EQ(s.FreqString[25], "1470002");
  }
}

// Apply reports the memories left half-filled, naming the last as the
// example; the DAT reader reports the same memories once the file is saved.
TEST_F(AlarmsRemoteEditorTest, HalfFilledMemoriesAreReportedAsTheDatReaderReportsThem) {
  ed.OtherMemoryNum_Click(11);  // a frequency and offset only
  // Memory 11 gets only a frequency and an offset.
  ASSERT_TRUE(enter(ed.OtherFreqStringSet, "147000"));
  ed.click(ed.OffsetFrame, 1, 2);
  ed.OtherMemoryNum_Click(14);  // all but the CTCSS mode
  // "44500" is padded to "044500"; offset index 0 is code 1, and CTCSS "8" becomes "08".
  ASSERT_TRUE(enter(ed.OtherFreqStringSet, "44500"));
  ed.click(ed.OffsetFrame, 1, 0);
  ASSERT_TRUE(enter(ed.OtherCTCSSSet, "8"));
  ed.click(ed.ModeFrame, 1, 3);
  ed.OtherMemoryNum_Click(20);  // everything
  ASSERT_TRUE(enter(ed.OtherFreqStringSet, "146940"));
  ed.click(ed.OffsetFrame, 1, 0);
  ASSERT_TRUE(enter(ed.OtherCTCSSSet, "0"));
  ed.click(ed.PLFrame, 1, 0);
  ed.click(ed.ModeFrame, 1, 3);

  // The list is in memory order. Memory 20 has every part entered, so it is not listed.
  EXPECT_EQ(ed.halfFilledMemories(), (std::vector<int>{11, 14}));
  dialogs.answerOk();
  EXPECT_EQ(ed.apply(), 0);
  // The example is the last listed memory, 14, with its frequency and offset shown apart; the
  // missing CTCSS mode shows as 'NONE'.
  EXPECT_EQ(lastBox(),
            "WARNING\r\n\r\nData for Remote Base Memories is inconsistent.  Some of the parameters for a memory have "
            "been entered and some have not been entered (value of 'NONE').\r\nFor example: \r\nRemote Base Memory = "
            "14\r\n  Freq = '044500'\r\n  Offset = '1'\r\n  CTCSS = '08'\r\n  CTCSS Mode = 'NONE'\r\n  Radio Mode = "
            "'4'\r\n\r\nData for the following Remote Base Memories is inconsistent and data for these individual "
            "memories will not be uploaded to the controller:\r\n11, 14");
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Remote Base Error");
  EXPECT_EQ(s.FreqString[11], "1470003");
  EXPECT_EQ(s.FreqString[14], "0445001");
  EXPECT_EQ(s.FreqString[20], "1469401");

  std::vector<testing::Put> file;
  // Writes memories 11-40 of the saved model as "Remote" section entries and reads them back
  // through the DAT rules, which must warn about exactly memories 11 and 14.
  for (int i = 11; i <= 40; ++i)
    for (F f : {F::FreqString, F::CTCSS, F::CTCSSMode, F::RadioMode})
      file.push_back({"Remote", DatKey(familyInfo(f), i, 1), s.value(f, i)});
  testing::RuleRun reread(file, true);
  std::vector<std::string> warned;
  // The second column of each warning entry names the memory.
  for (const auto& entry : reread.entries) warned.push_back(entry.at(1));
  EXPECT_EQ(warned, (std::vector<std::string>{"Logic Alarms/R Base: Memory Number 11",
                                              "Logic Alarms/R Base: Memory Number 14"}));
}

}  // namespace
}  // namespace qvt
