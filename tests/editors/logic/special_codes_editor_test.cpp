// The Special Codes editor without a window: its boxes' bounds, messages and
// titles, the click controls' codes, the autodial selector, the toll list,
// the macro subset check and what Apply raises.
#include "editors/logic/special_codes_editor.h"

#include <gtest/gtest.h>

#include "model/settings.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

using testing::TestDialogs;

// Fills every value the Special Codes editor loads. AutoDial 1..200 and TollRestrict 1..100 are
// emptied first, so only autodial slots 1 and 2 and toll slots 1 and 3 hold entries. DataSaved
// starts true so a test can see Apply clear it.
void FillSpecialModel(Settings& s) {
  s.DTMFRegenPrefix = "123";
  s.DTMFPort = "12";
  s.DTMFSpeech = "05";
  s.APPrefix = "*9";
  s.AnswerCode = "1234";
  s.RingNumber = "3";
  s.APTimeOut = "180";
  s.EnablePatch = "123";
  s.PatchMute = "1";
  for (int i = 1; i <= 200; ++i) s.AutoDial[i] = "";
  s.AutoDial[1] = "5551234";
  s.AutoDial[2] = "5559876";
  for (int i = 1; i <= 100; ++i) s.TollRestrict[i] = "";
  s.TollRestrict[1] = "900";
  s.TollRestrict[3] = "976";
  s.DTMFTestPrefix = "A1";
  s.PreAccessPrefix = "0";
  s.PreProgramPrefix = "99";
  s.MacroSubset = "0190";
  s.MacroSubsetEnable = "0";
  s.DTMFMuteDigitSelect = "2";
  s.DataSaved = true;
}

// Each test gets an editor already loaded from a filled model. The constructor body runs after all
// members are built, so load() reads the filled values.
class SpecialCodesEditorTest : public ::testing::Test {
 protected:
  SpecialCodesEditorTest() {
    FillSpecialModel(s);
    ed.load();
  }

  // Returns the shown text of each toll entry in list order, in the form "001 | 900": a
  // three-digit slot number, a bar and the entry.
  std::vector<std::string> tollTexts() const {
    std::vector<std::string> out;
    for (const auto& e : ed.tollList()) out.push_back(e.text);
    return out;
  }

  Settings s;
  TestDialogs dialogs;
  // Declared after s and dialogs because members are built in declaration order, so both exist
  // when the editor is built from them.
  SpecialCodesEditor ed{s, dialogs};
};

// Each case builds its own model, dialogs and editor, so no typed value, message or flag carries
// into the next case.
TEST_F(SpecialCodesEditorTest, BoxesCheckTheirBoundsWithTheirMessagesAndTitles) {
  struct Case {
    const char* box;
    std::string typed;
    bool accepted;
    std::string stored;
    std::string message;
    std::string title;
    // The SpecialCodesEditState that typing into this box sets. It runs from 4 for the regenerate
    // prefix up to 11 for the pre program prefix, and it is set even when the text is later
    // refused.
    int state;
  };
  const std::string regen = "User DTMF Regenerate: User DTMF Prefix invalid.  Must be between 1 and 6 DTMF characters";
  const std::string ap = "Autopatch: Prefix invalid.  Must be between 1 and 8 DTMF characters";
  const std::string answer = "Autopatch: Answer Code invalid.  Must be between 1 and 15 DTMF characters";
  const std::string rings = "Autopatch: Number Of Rings To Answer invalid.  Must be between 1 and 8";
  const std::string timeout = "Autopatch: Timeout invalid.  Must be between 1 and 32767";
  const std::string pad = "DTMF Pad Test: Prefix invalid.  Must be between 1 and 5 DTMF characters";
  const std::string pre = "Pre Access Code invalid.  Must be between 1 and 3 DTMF characters";
  const std::string prog = "Pre Program Prefix invalid.  Must be between 1 and 4 DTMF characters";
  // Accepted text is stored upper-cased, so "12ab#*" becomes "12AB#*". Refused text stays as
  // typed, except "none" in the pre access box, which is upper-cased to "NONE" and still refused.
  // An empty pre access box and "NONE" in the pre program box both store "0". The boundary pairs
  // are 8 and 9 characters for the autopatch prefix, 15 and 16 for the answer code, and 32767 and
  // 32768 for the timeout.
  const Case cases[] = {
      {"DTMFRegenPrefixSet", "12ab#*", true, "12AB#*", "", "", 4},
      {"DTMFRegenPrefixSet", "1234567", false, "1234567", regen, "User DTMF Prefix", 4},
      {"DTMFRegenPrefixSet", "", false, "", regen, "User DTMF Prefix", 4},
      {"APPrefixSet", "12345678", true, "12345678", "", "", 5},
      {"APPrefixSet", "123456789", false, "123456789", ap, "Autopatch Prefix", 5},
      {"AnswerCodeSet", std::string(15, '1'), true, std::string(15, '1'), "", "", 6},
      {"AnswerCodeSet", std::string(16, '1'), false, std::string(16, '1'), answer, "Answer Code", 6},
      {"AnswerCodeSet", "", false, "", answer, "Answer Code", 6},
      {"RingNumberSet", "8", true, "8", "", "", 7},
      {"RingNumberSet", "0", false, "0", rings, "Ring Numbers", 7},
      {"RingNumberSet", "9", false, "9", rings, "Ring Numbers", 7},
      {"APTimeOutSet", "32767", true, "32767", "", "", 8},
      {"APTimeOutSet", "32768", false, "32768", timeout, "AP Timeout", 8},
      {"APTimeOutSet", "-5", false, "-5", timeout, "AP Timeout", 8},
      {"APTimeOutSet", "1 0", false, "1 0", timeout, "AP Timeout", 8},
      {"DTMFTestPrefixSet", "12345", true, "12345", "", "", 9},
      {"DTMFTestPrefixSet", "123456", false, "123456", pad, "DTMF Pad Test", 9},
      {"PreProgramSet", "NONE", true, "0", "", "", 11},
      {"PreAccessSet", "", true, "0", "", "", 10},
      {"PreAccessSet", "none", false, "NONE", pre, "Pre Access Code", 10},
      {"PreAccessSet", "1234", false, "1234", pre, "Pre Access Code", 10},
      {"PreProgramSet", "1234", true, "1234", "", "", 11},
      {"PreProgramSet", "12345", false, "12345", prog, "Pre Program Prefix", 11},
  };
  for (const Case& c : cases) {
    Settings m;
    FillSpecialModel(m);
    TestDialogs d;
    SpecialCodesEditor e(m, d);
    e.load();
    const int field = e.findField(c.box);
    ASSERT_GE(field, 0) << c.box;
    // A refused value raises exactly one message box, and its answer must be queued before leave()
    // shows it.
    if (!c.accepted) d.answerOk();
    e.change(field, 1, c.typed);
    EXPECT_EQ(m.SpecialCodesEditState, c.state) << c.box;
    EXPECT_EQ(e.leave(field, 1), c.accepted) << c.box << " " << c.typed;
    // The working value is what Apply would copy. It holds the typed text whether or not leave()
    // accepted it.
    EXPECT_EQ(e.working(e.control(field, 1).element), c.stored) << c.box << " " << c.typed;
    if (c.accepted) {
      EXPECT_TRUE(d.messageBoxes().empty()) << c.box;
      // Applied with the box's own flag, and no area flag.
      const FamilyId family = e.control(field, 1).element.family;
      // Taken before Apply, because the flag is set only when the value really changes. For
      // example, an empty pre access box stores "0", which equals the model's "0", so its flag
      // stays false.
      const bool differs = m.value(family) != c.stored;
      ASSERT_EQ(e.apply(), 0) << c.box;
      EXPECT_EQ(m.value(family), c.stored) << c.box;
      EXPECT_EQ(*m.changedFlagFor(family), differs) << c.box;
      // These boxes raise only their own flag, never the autopatch area flag.
      EXPECT_FALSE(m.AutopatchSectionChanged) << c.box;
    } else {
      ASSERT_EQ(d.messageBoxes().size(), 1u) << c.box;
      EXPECT_EQ(d.messageBoxes()[0].text, c.message);
      EXPECT_EQ(d.messageBoxes()[0].title, c.title);
      // Every refusal here uses the same message style, 48.
      EXPECT_EQ(d.messageBoxes()[0].style, 48);
    }
  }
}

// A row chooses an entry of a list control, and the case gives the code that entry stands for. Row
// 7 of the port list stores "99" (its None entry) and row 4 stores "13". The macro subset is two
// two-digit halves. With "0190", row 9 of Start replaces the first half to give "1090", and row 49
// of End replaces the second half to give "0150".
TEST_F(SpecialCodesEditorTest, ClickControlsStoreTheirCodes) {
  struct Case {
    const char* control;
    int row;
    FamilyId family;
    std::string stored;
  };
  const Case cases[] = {
      {"DTMFPortSet", 7, FamilyId::DTMFPort, "99"},       // None
      {"DTMFPortSet", 4, FamilyId::DTMFPort, "13"},
      {"DTMFSpeechSet", 0, FamilyId::DTMFSpeech, "00"},   // NONE
      {"DTMFSpeechSet", 7, FamilyId::DTMFSpeech, "07"},
      {"EnablePatchSet", 7, FamilyId::EnablePatch, "0"},  // None
      {"PatchMuteSet", 0, FamilyId::PatchMute, "0"},
      {"cboMacroSubsetStart", 9, FamilyId::MacroSubset, "1090"},
      {"cboMacroSubsetEnd", 49, FamilyId::MacroSubset, "0150"},
      {"MacroSubsetEnable", 1, FamilyId::MacroSubsetEnable, "1"},
      {"DTMFMuteSelect", 0, FamilyId::DTMFMuteDigitSelect, "1"},
  };
  for (const Case& c : cases) {
    Settings m;
    FillSpecialModel(m);
    TestDialogs d;
    SpecialCodesEditor e(m, d);
    e.load();
    const int field = e.findField(c.control);
    ASSERT_GE(field, 0) << c.control;
    // A click marks its control red but leaves the edit state at 0, unlike typing, which sets a
    // number of the box's own.
    e.click(field, 1, c.row);
    EXPECT_EQ(e.working({c.family, 1}), c.stored) << c.control;
    EXPECT_TRUE(e.control(field, 1).red) << c.control;
    EXPECT_EQ(m.SpecialCodesEditState, 0);
    ASSERT_EQ(e.apply(), 0) << c.control;
    EXPECT_EQ(m.value(c.family), c.stored);
    // Every case stores a code that differs from the filled model (for example port "99" against
    // "12"), so the changed flag is always expected true.
    EXPECT_TRUE(*m.changedFlagFor(c.family)) << c.control;
    EXPECT_FALSE(m.AutopatchSectionChanged) << c.control;
    // Storing any change clears DataSaved.
    EXPECT_FALSE(m.DataSaved);
  }
}

// The filled pre access "0" is shown as "NONE". Mute digit "2" selects row 1. Speech "05" selects
// row 5 because row 0 is "NONE". Subset "0190" sets Start to row 0 and End to row 89. An Apply
// with no edits returns 0 and leaves DataSaved true.
TEST_F(SpecialCodesEditorTest, LoadShowsEveryValueBlackWithThePrefixNoneAndTheSecondDigit) {
  EXPECT_EQ(ed.control(ed.PreAccessSet, 1).text, "NONE");
  EXPECT_EQ(ed.control(ed.PreProgramSet, 1).text, "99");
  EXPECT_EQ(ed.control(ed.DTMFMuteSelect, 1).selected, 1);  // "2nd Digit"
  EXPECT_EQ(ed.control(ed.DTMFSpeechSet, 1).selected, 5);   // "05" after "NONE"
  EXPECT_EQ(ed.control(ed.DTMFPortSet, 1).selected, 3);     // "12"
  EXPECT_EQ(ed.control(ed.cboMacroSubsetStart, 1).selected, 0);
  EXPECT_EQ(ed.control(ed.cboMacroSubsetEnd, 1).selected, 89);
  for (int f = 0; f < ed.fieldCount(); ++f) EXPECT_FALSE(ed.control(f, 1).red) << ed.field(f).name;
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.DTMFMuteDigitSelect, "2");
  EXPECT_TRUE(s.DataSaved);
}

// Choosing an autodial slot shows its number and is no edit.
TEST_F(SpecialCodesEditorTest, ChoosingAnAutodialSlotIsNoEdit) {
  // Load shows slot 1's number.
  EXPECT_EQ(ed.control(ed.AutoDialNumberSet, 1).text, "5551234");
  // Choosing slot 2 only shows its number, so the edit state stays -1.
  ed.AutoDialSlotSet_Click(2);
  EXPECT_EQ(ed.control(ed.AutoDialNumberSet, 1).text, "5559876");
  EXPECT_EQ(s.SpecialCodesEditState, -1);
  // The typed number is trimmed and upper-cased and belongs to slot 2, the slot now chosen.
  ed.change(ed.AutoDialNumberSet, 1, " 555abc ");
  EXPECT_EQ(ed.working({FamilyId::AutoDial, 2}), "555ABC");
  EXPECT_EQ(s.SpecialCodesEditState, 0);
  // Moving to slot 3 keeps slot 2's pending edit and the edit state of 0.
  ed.AutoDialSlotSet_Click(3);
  EXPECT_EQ(ed.control(ed.AutoDialNumberSet, 1).text, "");
  EXPECT_EQ(s.SpecialCodesEditState, 0);
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.AutoDial[2], "555ABC");
  // Only slot 2 was edited, so only its flag and the autopatch area flag are raised. Slot 3 was
  // merely shown.
  EXPECT_TRUE(s.AutoDialChanged[2] && s.AutopatchSectionChanged);
  EXPECT_FALSE(s.AutoDialChanged[3]);
  // After Apply the selector returns to slot 1.
  EXPECT_EQ(ed.selectedAutoDialSlot(), 1);  // back to the first slot
}

// Starting list: slots 1 and 3. An add takes the lowest free slot, which is 2, after trimming the
// spaces, and appends it at the end of the list rather than in slot order.
TEST_F(SpecialCodesEditorTest, TollListTakesTheLowestFreeSlotAndRefusesTheBar) {
  EXPECT_EQ(tollTexts(), (std::vector<std::string>{"001 | 900", "003 | 976"}));
  EXPECT_TRUE(ed.TollAdd_Click(" 0800 "));
  EXPECT_EQ(tollTexts().back(), "002 | 0800");
  EXPECT_TRUE(ed.tollFrameRed());
  EXPECT_EQ(s.SpecialCodesEditState, 0);

  EXPECT_FALSE(ed.TollAdd_Click("   "));  // nothing to add
  EXPECT_FALSE(ed.TollAdd_Click("12|34"));
  // The two refused adds produce one beep between them, and neither one enters the list.
  EXPECT_EQ(dialogs.callsOf(ScriptedDialogs::Kind::Beep).size(), 1u);
  EXPECT_EQ(ed.tollList().size(), 3u);

  // An argument of 1 removes the 001 entry. An argument of 0 counts as nothing selected and is
  // refused with a message.
  EXPECT_TRUE(ed.TollDelete_Click(1));
  // The freed slot 1 is taken again and listed last, so the list is now out of slot order.
  EXPECT_TRUE(ed.TollAdd_Click("1900"));  // slot 1 again, listed last
  EXPECT_EQ(tollTexts(), (std::vector<std::string>{"003 | 976", "002 | 0800", "001 | 1900"}));
  dialogs.answerOk();
  EXPECT_FALSE(ed.TollDelete_Click(0));
  EXPECT_EQ(dialogs.messageBoxes().back().text, "Nothing was selected for delete");
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Toll Restrict");

  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.TollRestrict[1], "1900");
  EXPECT_EQ(s.TollRestrict[2], "0800");
  EXPECT_TRUE(s.TollRestrictChanged[1] && s.TollRestrictChanged[2] && s.AutopatchSectionChanged);
  EXPECT_FALSE(s.TollRestrictChanged[3]);
  // After Apply the list is shown in slot order and the frame is no longer red.
  EXPECT_EQ(tollTexts(), (std::vector<std::string>{"001 | 1900", "002 | 0800", "003 | 976"}));
  EXPECT_FALSE(ed.tollFrameRed());
}

// Slots 1..99 are filled and loaded again, so only slot 100 is free. The entry "100 | 123" shows
// the three-digit number reaching 100.
TEST_F(SpecialCodesEditorTest, TheHundredthTollSlotIsUsedAndTheNextAddIsRefused) {
  for (int i = 1; i <= 99; ++i) s.TollRestrict[i] = std::to_string(900 + i);
  ed.load();
  EXPECT_TRUE(ed.TollAdd_Click("123"));
  EXPECT_EQ(tollTexts().back(), "100 | 123");
  dialogs.answerOk();
  EXPECT_FALSE(ed.TollAdd_Click("456"));
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Toll Restrict");
  EXPECT_EQ(dialogs.messageBoxes().back().text,
            "You have used all 100 of your Toll Restrictions (Blacklist).  You cannot enter additional restrictions "
            "until you delete one or more existing restrictions\r\n\r\nToll restriction was NOT added");
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.TollRestrict[100], "123");
  EXPECT_TRUE(s.TollRestrictChanged[100]);
}

// Autodial numbers and toll entries go to the controller inside a command:
// the window takes what the DAT reader takes, DTMF symbols, up to 32.
TEST_F(SpecialCodesEditorTest, AutodialNumbersAndTollEntriesAreDtmfSymbols) {
  const std::string longest(32, '5');
  const std::string refused[] = {"555 1212", "555-1212", "555 1212*21999", longest + "5"};
  for (const std::string& bad : refused) {
    SCOPED_TRACE(bad);
    ed.change(ed.AutoDialNumberSet, 1, bad);
    dialogs.answerOk();
    ASSERT_FALSE(ed.leave(ed.AutoDialNumberSet, 1));
    EXPECT_EQ(dialogs.messageBoxes().back().title, "AutoDial Number");
    EXPECT_EQ(dialogs.messageBoxes().back().text,
              "Autodial: Phone Number invalid.  Must be between 1 and 32 DTMF characters, or empty for no number");
    dialogs.answerOk();
    ASSERT_FALSE(ed.TollAdd_Click(bad));
    EXPECT_EQ(dialogs.messageBoxes().back().title, "Toll Restrict");
    EXPECT_EQ(dialogs.messageBoxes().back().text,
              "Toll restriction invalid.  Must be between 1 and 32 DTMF characters\r\n\r\nToll restriction was NOT "
              "added");
  }
  // None of the refused entries reached the toll list.
  EXPECT_EQ(ed.tollList().size(), 2u);
  // Lower case is accepted, 32 characters is the upper bound, and an empty autodial number means
  // no number.
  const std::string taken[] = {"*67#a1", longest, ""};
  for (const std::string& good : taken) {
    ed.change(ed.AutoDialNumberSet, 1, good);
    EXPECT_TRUE(ed.leave(ed.AutoDialNumberSet, 1)) << good;
  }
  // Accepted as slot 2, the lowest free slot.
  EXPECT_TRUE(ed.TollAdd_Click(longest));

  // A number typed in one slot and not checked before another slot was
  // chosen is checked by Apply, in its own slot.
  ed.change(ed.AutoDialNumberSet, 1, "555-1212");
  // The text is typed into slot 1 without leave(), so the choice of slot 3 does not check it.
  ed.AutoDialSlotSet_Click(3);
  dialogs.answerOk().answerOk();
  // Apply checks the pending slot 1 number, which raises the autodial message and then APPLY FAIL
  // (hence two answers). It returns 8, shows slot 1 with the bad text, and leaves the model's slot
  // 1 untouched.
  EXPECT_EQ(ed.apply(), 8);
  EXPECT_EQ(dialogs.messageBoxes().back().title, "APPLY FAIL");
  EXPECT_EQ(ed.selectedAutoDialSlot(), 1);
  EXPECT_EQ(ed.control(ed.AutoDialNumberSet, 1).text, "555-1212");
  EXPECT_EQ(s.AutoDial[1], "5551234");
}

// A model without a macro subset: choosing its end puts a half into an empty
// value, which Apply then refuses as a range.
TEST_F(SpecialCodesEditorTest, TheEndOfAnEmptyMacroSubsetIsRefusedAtApply) {
  // With an empty subset, choosing End (row 9, "10") must not throw. Apply then refuses the half
  // value, returns 8 and leaves the subset empty.
  s.MacroSubset = "";
  ed.load();
  EXPECT_NO_THROW(ed.click(ed.cboMacroSubsetEnd, 1, 9));  // 10
  dialogs.answerOk();
  EXPECT_EQ(ed.apply(), 8);
  ASSERT_FALSE(dialogs.messageBoxes().empty());
  EXPECT_EQ(dialogs.messageBoxes().back().title, "Macro Subset");
  EXPECT_EQ(s.MacroSubset, "");
}

// The regenerate prefix is valid, but a Start of 50 after an End of 10 stops the whole Apply.
// Nothing is copied, so the prefix stays "123", the subset stays "0190" and the state stays 0.
TEST_F(SpecialCodesEditorTest, AReversedMacroSubsetStopsApplyBeforeAnythingIsCopied) {
  ed.change(ed.DTMFRegenPrefixSet, 1, "99");
  ASSERT_TRUE(ed.leave(ed.DTMFRegenPrefixSet, 1));
  ed.click(ed.cboMacroSubsetStart, 1, 49);  // 50
  ed.click(ed.cboMacroSubsetEnd, 1, 9);     // 10
  dialogs.answerOk();
  EXPECT_EQ(ed.apply(), 8);
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Macro Subset");
  EXPECT_EQ(dialogs.messageBoxes()[0].text,
            "Start and End must be valid macro numbers and Start must be less than or equal to End");
  EXPECT_EQ(s.DTMFRegenPrefix, "123");
  EXPECT_EQ(s.MacroSubset, "0190");
  EXPECT_EQ(s.SpecialCodesEditState, 0);
  // An equal Start and End pass, and both the pending prefix and the subset are stored with their
  // flags.
  ed.click(ed.cboMacroSubsetEnd, 1, 49);  // equal: accepted
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.MacroSubset, "5050");
  EXPECT_TRUE(s.DTMFRegenChanged && s.MacroSubsetChanged);
}

}  // namespace
}  // namespace qvt
