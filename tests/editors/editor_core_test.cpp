// The shared editor machinery on a small declared editor, without a display:
// checks and their messages, what Apply writes and raises, colours, the edit
// state, Cancel Changes, and the checks Apply makes beyond the last box.
#include "editors/editor_core.h"

#include <gtest/gtest.h>

#include "model/settings.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

using testing::TestDialogs;
using Kind = ScriptedDialogs::Kind;

// A per-port box, a scalar box that refuses 0, a table combo, a macro combo
// and a box that shows one meter at a time, chosen by a selector.
class SampleEditor : public EditorCore {
 public:
  SampleEditor(Settings& s, UserDialogs& d)
      : EditorCore(s, d,
                   {"Sample", "This will cancel all Sample changes", "SAMPLE CANCEL CHANGES", &Settings::AnalogEditState,
                    &Settings::AnalogSectionChanged}) {
    for (FamilyId f : {FamilyId::HangTime, FamilyId::FanTime, FamilyId::TOTReset, FamilyId::InActivityMacro,
                       FamilyId::MeterLow, FamilyId::COSClose, FamilyId::FanSelect})
      edits(f);
    hang = textBox(1, "HangTimer", FamilyId::HangTime)
               .perPort()
               .range(0, 255, "Invalid Hang Timer, must be whole number between {low} and {high}",
                      "Port {n}: Hang Timer");
    fan = textBox(2, "FanTimer", FamilyId::FanTime).range(1, 60, "Fan from {low} to {high}", "Fan Timer");
    ListRows resets = {{"After COS", 0}, {"After CT Seg 1", 1}, {"After CT Seg 2", 2}};
    tot = choice("TOTResetSet", FamilyId::TOTReset, resets).perPort();
    macro = macroNumber("InActivityMacroSet", FamilyId::InActivityMacro).perPort();
    cos = options("COSCloseSet", FamilyId::COSClose, {{"COS", 0}, {"Tone", 1}}).perPort();
    fanSelect = check("FanSelect", FamilyId::FanSelect);
    meterLow = textBox(3, "MeterLowSet", FamilyId::MeterLow)
                   .controls(1, [this](int) { return ElementRef{FamilyId::MeterLow, meter, 1}; })
                   .range(0, 32767, "Invalid Meter Low", "Meter {n}: Low");
    ListRows meters;
    for (int m = 1; m <= 8; ++m) meters.push_back({std::to_string(m), m});
    meterSelect = selector("MeterSelect", meters, [this](int, int m) { meter = m; });
  }

  void selectMeter(int m) { click(meterSelect, 1, m - 1); }

  int hang, fan, tot, macro, meterLow, cos, fanSelect, meterSelect;
  int meter = 0;

 protected:
  void reveal(const ElementRef& el) override {
    if (el.family == FamilyId::MeterLow) selectMeter(el.i);
  }
};

class EditorCoreTest : public ::testing::Test {
 protected:
  EditorCoreTest() {
    for (int p = 1; p <= 3; ++p) {
      s.HangTime[p] = "10";
      s.TOTReset[p] = "1";
      s.InActivityMacro[p] = "05";
      s.COSClose[p] = "1";
    }
    s.FanSelect = "1";
    s.FanTime = "30";
    for (int m = 1; m <= 8; ++m) s.MeterLow[m] = std::to_string(100 * m);
    s.DataSaved = true;
    ed.load();
  }

  // Every changed flag and area flag, to show that nothing else moved.
  int raisedFlags() {
    int n = 0;
    for (const FlagInfo& f : flags()) {
      const int rows = f.shape == Shape::Grid ? kPorts : f.size;
      const int cols = f.shape == Shape::Grid ? f.size : 1;
      for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) n += s.flag(f.id, i, j) ? 1 : 0;
    }
    for (bool Settings::*area : {&Settings::TimersSectionChanged, &Settings::AnalogSectionChanged})
      n += (s.*area) ? 1 : 0;
    return n;
  }

  Settings s;
  TestDialogs dialogs;
  SampleEditor ed{s, dialogs};
};

TEST_F(EditorCoreTest, LoadShowsTheModelBlackWithNothingPending) {
  EXPECT_EQ(ed.control(ed.hang, 2).text, "10");
  EXPECT_EQ(ed.control(ed.tot, 1).selected, 1);    // by item data
  EXPECT_EQ(ed.control(ed.macro, 3).selected, 4);  // "05": the fifth entry
  EXPECT_EQ(ed.control(ed.cos, 2).selected, 1);    // the option coded 1
  EXPECT_EQ(ed.control(ed.fanSelect, 1).selected, 1);
  EXPECT_EQ(ed.control(ed.meterLow, 1).text, "100");
  for (int f = 0; f < ed.fieldCount(); ++f)
    for (int i = 1; i <= ed.field(f).count; ++i) EXPECT_FALSE(ed.control(f, i).red) << ed.field(f).name;
  EXPECT_EQ(s.AnalogEditState, -1);
  EXPECT_TRUE(ed.uncheckedElements().empty());
}

TEST_F(EditorCoreTest, OutOfRangeValueIsRefusedWithItsMessageAndApplyChangesNothing) {
  ed.change(ed.hang, 2, "256");
  EXPECT_TRUE(ed.control(ed.hang, 2).red);
  EXPECT_EQ(s.AnalogEditState, 1);

  dialogs.answerOk();
  EXPECT_FALSE(ed.leave(ed.hang, 2));
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].text, "Invalid Hang Timer, must be whole number between 0 and 255");
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Port 2: Hang Timer");
  EXPECT_EQ(dialogs.messageBoxes()[0].style, 48);
  EXPECT_EQ(ed.working({FamilyId::HangTime, 2}), "256");  // kept, red

  dialogs.answerOk().answerOk();
  EXPECT_EQ(ed.apply(), 8);
  const auto boxes = dialogs.messageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].title, "Port 2: Hang Timer");
  EXPECT_EQ(boxes[2].text, "Changes were NOT applied due to errors");
  EXPECT_EQ(boxes[2].title, "APPLY FAIL");
  EXPECT_EQ(boxes[2].style, 48);
  EXPECT_EQ(s.HangTime[2], "10");
  EXPECT_EQ(raisedFlags(), 0);
  EXPECT_TRUE(s.DataSaved);
  EXPECT_EQ(s.AnalogEditState, 1);
  EXPECT_TRUE(ed.control(ed.hang, 2).red);
}

TEST_F(EditorCoreTest, ValidEditRaisesOnlyItsItemFlagAndTheAreaFlag) {
  ed.change(ed.hang, 3, "200");
  EXPECT_TRUE(ed.leave(ed.hang, 3));
  EXPECT_EQ(ed.apply(), 0);

  EXPECT_EQ(s.HangTime[3], "200");
  EXPECT_TRUE(s.HangTimeChanged[3]);
  EXPECT_TRUE(s.AnalogSectionChanged);
  EXPECT_EQ(raisedFlags(), 2);
  EXPECT_FALSE(s.DataSaved);
  EXPECT_EQ(s.AnalogEditState, -1);
  EXPECT_FALSE(ed.control(ed.hang, 3).red);
  EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(EditorCoreTest, ApplyWithNothingChangedTouchesNothing) {
  s.TOTResetChanged[1] = true;  // raised by an earlier Apply, not yet uploaded
  ed.click(ed.tot, 2, 1);       // the same entry again: edit state 0, value unchanged
  EXPECT_EQ(s.AnalogEditState, 0);
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(raisedFlags(), 1);
  EXPECT_TRUE(s.TOTResetChanged[1]);
  EXPECT_TRUE(s.DataSaved);
  EXPECT_EQ(s.AnalogEditState, -1);
}

TEST_F(EditorCoreTest, TypingTheModelValueBackPaintsBlackButKeepsTheEditState) {
  ed.change(ed.hang, 1, "11");
  EXPECT_TRUE(ed.control(ed.hang, 1).red);
  ed.change(ed.hang, 1, "10");
  EXPECT_FALSE(ed.control(ed.hang, 1).red);
  EXPECT_EQ(s.AnalogEditState, 1);
  ed.change(ed.hang, 1, "010");  // a leading zero differs
  EXPECT_TRUE(ed.control(ed.hang, 1).red);
  ed.change(ed.hang, 1, " 10 ");  // stored trimmed
  EXPECT_FALSE(ed.control(ed.hang, 1).red);
}

TEST_F(EditorCoreTest, EmptyBoxBecomesZeroAndIsChecked) {
  ed.change(ed.hang, 1, "");
  EXPECT_TRUE(ed.leave(ed.hang, 1));
  EXPECT_EQ(ed.control(ed.hang, 1).text, "0");
  EXPECT_EQ(ed.working({FamilyId::HangTime, 1}), "0");
  EXPECT_TRUE(ed.control(ed.hang, 1).red);

  // The fan box refuses 0, so its emptied box is refused as "0".
  ed.change(ed.fan, 1, "  ");
  dialogs.answerOk();
  EXPECT_FALSE(ed.leave(ed.fan, 1));
  EXPECT_EQ(ed.control(ed.fan, 1).text, "0");
  EXPECT_EQ(dialogs.messageBoxes().back().text, "Fan from 1 to 60");
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Fan Timer");
}

TEST_F(EditorCoreTest, CancelChangesAnsweredNoKeepsEverythingYesRestoresEverything) {
  ed.change(ed.hang, 1, "99");
  ed.click(ed.macro, 2, 41);
  EXPECT_EQ(ed.working({FamilyId::InActivityMacro, 2}), "42");

  dialogs.answerMsgBox(DialogAnswer::No);
  EXPECT_FALSE(ed.cancelChanges());
  const auto ask = dialogs.messageBoxes().at(0);
  EXPECT_EQ(ask.text,
            "This will cancel all Sample changes\r\n\r\nYes to proceed, No to return to editing without cancelling");
  EXPECT_EQ(ask.title, "SAMPLE CANCEL CHANGES");
  EXPECT_EQ(ask.style, 36);
  EXPECT_EQ(ed.working({FamilyId::HangTime, 1}), "99");
  EXPECT_TRUE(ed.control(ed.macro, 2).red);
  EXPECT_EQ(s.AnalogEditState, 0);

  dialogs.answerMsgBox(DialogAnswer::Yes);
  EXPECT_TRUE(ed.cancelChanges());
  EXPECT_EQ(ed.control(ed.hang, 1).text, "10");
  EXPECT_EQ(ed.working({FamilyId::InActivityMacro, 2}), "05");
  EXPECT_EQ(ed.control(ed.macro, 2).selected, 4);
  EXPECT_FALSE(ed.control(ed.hang, 1).red);
  EXPECT_FALSE(ed.control(ed.macro, 2).red);
  EXPECT_EQ(s.AnalogEditState, -1);
  EXPECT_EQ(s.HangTime[1], "10");
  EXPECT_EQ(raisedFlags(), 0);
}

TEST_F(EditorCoreTest, ClicksStoreTheCodeTextAndSetEditStateZero) {
  ed.click(ed.tot, 1, 2);
  EXPECT_EQ(ed.working({FamilyId::TOTReset, 1}), "2");
  ed.click(ed.macro, 1, 0);
  EXPECT_EQ(ed.working({FamilyId::InActivityMacro, 1}), "01");
  EXPECT_TRUE(ed.control(ed.macro, 1).red);
  EXPECT_EQ(s.AnalogEditState, 0);
  ed.click(ed.cos, 3, 0);
  ed.click(ed.fanSelect, 1, 0);
  EXPECT_EQ(ed.working({FamilyId::COSClose, 3}), "0");
  EXPECT_EQ(ed.working({FamilyId::FanSelect, 1}), "0");
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.TOTReset[1], "2");
  EXPECT_EQ(s.InActivityMacro[1], "01");
  EXPECT_EQ(s.COSClose[3], "0");
  EXPECT_EQ(s.FanSelect, "0");
  EXPECT_TRUE(s.TOTResetChanged[1] && s.InActivityMacroChanged[1] && s.COSCloseChanged[3] && s.FanSelectChanged);
  EXPECT_EQ(raisedFlags(), 5);
}

TEST_F(EditorCoreTest, SwitchingElementIsNoEditAndColoursTheShownElement) {
  EXPECT_EQ(ed.meter, 1);  // the load chose the selector's first entry
  EXPECT_EQ(ed.control(ed.meterSelect, 1).selected, 0);
  ed.change(ed.meterLow, 1, "150");  // meter 1
  EXPECT_TRUE(ed.leave(ed.meterLow, 1));
  ed.click(ed.tot, 1, 0);
  ASSERT_EQ(s.AnalogEditState, 0);

  ed.selectMeter(4);
  EXPECT_EQ(ed.control(ed.meterSelect, 1).selected, 3);
  EXPECT_EQ(ed.control(ed.meterLow, 1).text, "400");
  EXPECT_FALSE(ed.control(ed.meterLow, 1).red);
  EXPECT_EQ(s.AnalogEditState, 0);
  ed.selectMeter(1);
  EXPECT_EQ(ed.control(ed.meterLow, 1).text, "150");
  EXPECT_TRUE(ed.control(ed.meterLow, 1).red);
  EXPECT_EQ(s.AnalogEditState, 0);

  // A box being typed in keeps its number through a switch, so Apply still
  // checks it; Apply and Cancel Changes keep the chosen element.
  ed.change(ed.meterLow, 1, "160");
  ed.selectMeter(6);
  EXPECT_EQ(s.AnalogEditState, 3);
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.MeterLow[1], "160");
  EXPECT_EQ(ed.meter, 6);
  EXPECT_EQ(ed.control(ed.meterSelect, 1).selected, 5);
  EXPECT_EQ(ed.control(ed.meterLow, 1).text, "600");
  dialogs.answerMsgBox(DialogAnswer::Yes);
  EXPECT_TRUE(ed.cancelChanges());
  EXPECT_EQ(ed.meter, 6);
}

// A value with no entry in its list shows no choice and stores nothing, also
// when the control showed a choice before.
TEST_F(EditorCoreTest, ValueWithoutAnEntryShowsNoChoice) {
  s.TOTReset[2] = "7";
  s.InActivityMacro[2] = "00";
  s.COSClose[2] = "9";
  s.FanSelect = "5";
  dialogs.answerMsgBox(DialogAnswer::Yes);
  ed.cancelChanges();  // shows the model again over the earlier choices
  for (int f : {ed.tot, ed.macro, ed.cos}) EXPECT_EQ(ed.control(f, 2).selected, -1) << ed.field(f).name;
  EXPECT_EQ(ed.control(ed.fanSelect, 1).selected, -1);
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.TOTReset[2], "7");
  EXPECT_EQ(s.InActivityMacro[2], "00");
  EXPECT_EQ(s.COSClose[2], "9");
  EXPECT_EQ(s.FanSelect, "5");
  EXPECT_EQ(raisedFlags(), 0);
}

// What a window checks before using its working copy itself.
TEST_F(EditorCoreTest, CheckBoxesChecksTheBoxBeingEditedThenTheGivenOnes) {
  ed.change(ed.meterLow, 1, "40000");  // meter 1, being edited
  ed.selectMeter(2);
  dialogs.answerOk();
  EXPECT_FALSE(ed.checkBoxes({{ed.hang, 1}}));
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Meter 1: Low");
  EXPECT_EQ(ed.meter, 1);

  ed.change(ed.meterLow, 1, "4");
  ed.change(ed.hang, 3, "");  // empty: becomes "0" and passes
  EXPECT_TRUE(ed.checkBoxes({{ed.hang, 3}, {ed.tot, 1}}));
  EXPECT_EQ(ed.control(ed.hang, 3).text, "0");
  ed.change(ed.fan, 1, "0");  // the fan box refuses 0
  ed.click(ed.tot, 1, 2);     // edit state 0: no box being edited
  dialogs.answerOk();
  EXPECT_FALSE(ed.checkBoxes({{ed.hang, 3}, {ed.fan, 1}}));
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Fan Timer");
  EXPECT_EQ(dialogs.messageBoxes().size(), 2u);
}

// Apply checks the element the box was changed in, not the one it shows now.
TEST_F(EditorCoreTest, ApplyChecksTheEditedElementNotTheShownOne) {
  ed.change(ed.meterLow, 1, "99999");  // meter 1, out of range, never left
  ed.selectMeter(3);
  ASSERT_EQ(ed.control(ed.meterLow, 1).text, "300");

  dialogs.answerOk().answerOk();
  EXPECT_EQ(ed.apply(), 8);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Meter 1: Low");
  EXPECT_EQ(dialogs.messageBoxes()[1].title, "APPLY FAIL");
  EXPECT_EQ(ed.meter, 1);  // brought back into view
  EXPECT_EQ(ed.control(ed.meterLow, 1).text, "99999");
  EXPECT_EQ(s.MeterLow[1], "100");
}

// A value put into a box by code, with no leave check, is still checked, even
// when a click made the edit state 0 afterwards.
TEST_F(EditorCoreTest, ApplyChecksValuesSetByCodeWhateverTheEditState) {
  ed.change(ed.hang, 2, "300");
  ed.click(ed.tot, 1, 0);
  ASSERT_EQ(s.AnalogEditState, 0);
  dialogs.answerOk().answerOk();
  EXPECT_EQ(ed.apply(), 8);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Port 2: Hang Timer");
  EXPECT_EQ(s.HangTime[2], "10");
  EXPECT_EQ(s.TOTReset[1], "1");
  EXPECT_EQ(raisedFlags(), 0);

  // Once corrected, Apply copies both.
  ed.change(ed.hang, 2, "30");
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.HangTime[2], "30");
  EXPECT_EQ(s.TOTReset[1], "0");
}

TEST_F(EditorCoreTest, LaterValidEditsDoNotHideAnEarlierRefusedOne) {
  ed.change(ed.hang, 1, "999");
  dialogs.answerOk();
  EXPECT_FALSE(ed.leave(ed.hang, 1));
  ed.change(ed.hang, 3, "5");  // e.g. set by another window
  dialogs.answerOk().answerOk();
  EXPECT_EQ(ed.apply(), 8);
  EXPECT_EQ(dialogs.messageBoxes()[1].title, "Port 1: Hang Timer");
  EXPECT_EQ(s.HangTime[3], "10");
}

// A value that no entry stands for shows no entry, whatever was shown before;
// an option group chooses by the exact code ("NONE" and "01" choose none).
TEST_F(EditorCoreTest, ValuesWithoutAnEntryShowNone) {
  s.TOTReset[2] = "9";
  s.InActivityMacro[3] = "91";
  s.COSClose[1] = "NONE";
  s.COSClose[3] = "01";
  ed.load();
  EXPECT_EQ(ed.control(ed.tot, 2).selected, -1);
  EXPECT_EQ(ed.control(ed.macro, 3).selected, -1);
  EXPECT_EQ(ed.control(ed.cos, 1).selected, -1);
  EXPECT_EQ(ed.control(ed.cos, 3).selected, -1);
  EXPECT_EQ(ed.control(ed.cos, 2).selected, 1);
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.TOTReset[2], "9");
  EXPECT_EQ(raisedFlags(), 0);
}

// A box whose empty value shows as "NONE STORED" is never tidied while it
// shows that text, whatever its tidy-up would make of it (here one blank
// between characters, as a DTMF memory's normalisation does without its own
// guard): entered and left empty, emptied by typing, or checked by Apply.
TEST(EditorCorePlaceholderTest, ThePlaceholderIsNeverTidied) {
  class Memories : public EditorCore {
   public:
    Memories(Settings& s, UserDialogs& d)
        : EditorCore(s, d, {"D", "", "", &Settings::DTMFEditState, &Settings::DTMFSectionChanged}) {
      edits(FamilyId::DTMFMemory);
      box = textBox(1, "DTMFSet", FamilyId::DTMFMemory)
                .itemsInUse()
                .anyText()
                .placeholder("NONE STORED")
                .tidiesOnLeave([this](const std::string& value) {
                  tidied.push_back(value);
                  std::string spaced;
                  for (char c : value)
                    if (c != ' ') spaced += spaced.empty() ? std::string(1, c) : std::string(" ") + c;
                  return spaced;
                });
    }
    int box;
    std::vector<std::string> tidied;
  };
  Settings s;
  s.DTMFMemory.fill("NONE STORED");
  s.DTMFMemory[4] = "1 2";
  s.DataSaved = true;
  TestDialogs dialogs;
  Memories ed(s, dialogs);
  ed.load();

  ed.focus(ed.box, 1);
  ASSERT_EQ(ed.control(ed.box, 1).text, "");
  EXPECT_TRUE(ed.leave(ed.box, 1));
  ed.change(ed.box, 2, "");
  EXPECT_TRUE(ed.leave(ed.box, 2));
  ed.change(ed.box, 4, "");
  EXPECT_EQ(ed.apply(), 0);
  for (int i : {1, 2, 4}) EXPECT_EQ(ed.control(ed.box, i).text, "NONE STORED") << i;
  EXPECT_EQ(s.DTMFMemory[4], "NONE STORED");
  EXPECT_EQ(s.DTMFMemory[1], "NONE STORED");
  EXPECT_TRUE(ed.tidied.empty()) << ed.tidied.front();

  // Anything else is tidied.
  ed.change(ed.box, 3, "12");
  EXPECT_TRUE(ed.leave(ed.box, 3));
  EXPECT_EQ(ed.control(ed.box, 3).text, "1 2");
  EXPECT_EQ(ed.tidied, std::vector<std::string>{"12"});
}

TEST(EditorCoreRtcTest, ItemsInUseFollowTheRtcOption) {
  class Messages : public EditorCore {
   public:
    Messages(Settings& s, UserDialogs& d)
        : EditorCore(s, d, {"M", "", "", &Settings::MessageMacrosEditState, &Settings::MessageMacrosSectionChanged}) {
      edits(FamilyId::MessageMacro);
      box = textBox(1, "MessageMacroSet", FamilyId::MessageMacro).itemsInUse().anyText().whenEmpty(std::nullopt);
    }
    int box;
  };
  for (bool rtc : {false, true}) {
    Settings s;
    s.HasRTC = rtc;
    s.MessageMacro.fill("NONE STORED");
    TestDialogs dialogs;
    Messages ed(s, dialogs);
    ed.load();
    EXPECT_EQ(ed.field(ed.box).count, rtc ? 70 : 40);
    ed.change(ed.box, rtc ? 70 : 40, "HELLO");
    EXPECT_EQ(ed.apply(), 0);
    EXPECT_EQ(s.MessageMacro[rtc ? 70 : 40], "HELLO");
    EXPECT_EQ(s.MessageMacroChanged[41], false);
  }
}

}  // namespace
}  // namespace qvt
