// The Macros editor without a window: macro and code boxes (tidying, checks,
// messages and titles), the function list and its target, tooltips, the
// restriction and receiver-macro selectors, and what Apply raises.
#include "editors/logic/macros_editor.h"

#include <gtest/gtest.h>

#include "editors/logic/empty_macros.h"
#include "model/dat_rules.h"
#include "model/settings.h"
#include "support/test_dialogs.h"
#include "tables/caret_text.h"
#include "tables/macro_text.h"

namespace qvt {
namespace {

using testing::TestDialogs;

// Joins n copies of code with single spaces: Repeat("001", 3) is "001 001 001"; n of 0 gives "".
std::string Repeat(const std::string& code, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? " " : "") + code;
  return out;
}

// A model where each box and selector has something to find: macro 2, short macro 5, port
// restrictions 1 and 2, and every receiver port's macros.
void FillMacrosModel(Settings& s) {
  qvt::testing::EmptyMacros(s);
  s.Macro[2] = "001 116";
  s.ShortMacro[5] = "256 300";
  s.PortToAllow[1] = "12";
  // The restriction selector has no row for "99", so it shows no selection (selected -1) when
  // macro 2 is browsed.
  s.PortToAllow[2] = "99";  // no entry of the list stands for it
  for (int p = 1; p <= 3; ++p) {
    s.RcvMacroActive[p] = "0" + std::to_string(p);
    s.RcvMacroInactive[p] = "1" + std::to_string(p);
  }
  // Raised so Apply tests can show it drops when something is applied.
  s.DataSaved = true;
}

class MacrosEditorTest : public ::testing::Test {
 protected:
  MacrosEditorTest() {
    FillMacrosModel(s);
    ed.load();
  }

  // Types into a box and leaves it; the boxes shown meanwhile.
  bool typeAndLeave(int field, int index, const std::string& text) {
    ed.focus(field, index);
    ed.change(field, index, text);
    return ed.leave(field, index);
  }

  Settings s;
  TestDialogs dialogs;
  MacrosEditor ed{s, dialogs};
};

TEST_F(MacrosEditorTest, MacroBoxesAreTidiedCheckedAndRefusedWithTheirMessages) {
  struct Case {
    bool isShort;
    int index;
    std::string typed;
    std::string stored;   // after leaving
    std::string message;  // "" when accepted
    std::string title;
  };
  const std::string tooMany15 = "Macro contains more than 15 functions";
  const std::string tooMany4 = "Macro contains more than 4 functions";
  const std::string invalid = "Macro contains invalid macro functions";
  const Case cases[] = {
      {false, 1, "  001   116  ", "001 116", "", ""},
      {false, 1, "none", "NONE STORED", "", ""},
      {false, 1, "", "NONE STORED", "", ""},
      {false, 3, Repeat("001", 15), Repeat("001", 15), "", ""},
      {false, 3, Repeat("254", 16), Repeat("254", 16), tooMany15, "Macro 3"},
      {false, 4, Repeat("256", 8), Repeat("256", 8), tooMany15, "Macro 4"},
      {false, 40, Repeat("256", 7) + " 001", Repeat("256", 7) + " 001", "", ""},
      {true, 1, "256 300", "256 300", "", ""},
      {true, 2, "511 001", "511 001", "", ""},
      {true, 3, "511 001 002", "511 001 002", tooMany4, "Macro 43"},
      {true, 50, "766", "766", "", ""},
      {true, 50, "766 001", "766 001", tooMany4, "Macro 90"},
      {false, 5, "001 999", "001 999", invalid, "Macro 5"},
      {false, 5, "1", "1", invalid, "Macro 5"},
      {true, 7, "001 abc", "001 ABC", invalid, "Macro 47"},
  };
  // Each case gets a fresh model, dialogs and editor so a refused text from one case cannot stay
  // red or pending in the next.
  for (const Case& c : cases) {
    TestDialogs d;
    Settings m;
    FillMacrosModel(m);
    MacrosEditor e(m, d);
    e.load();
    // Short macro j is titled "Macro 40+j" in its message: short 3 is "Macro 43", short 50 is
    // "Macro 90".
    const int field = c.isShort ? e.ShortMacroSet : e.MacroSet;
    const FamilyId family = c.isShort ? FamilyId::ShortMacro : FamilyId::Macro;
    // An OK is queued only when a refusal box is expected, so an unexpected box has no answer
    // waiting.
    if (!c.message.empty()) d.answerOk();
    e.focus(field, c.index);
    e.change(field, c.index, c.typed);
    // Slot counts follow the expected values: "256 300" fills 4 slots, eight "256" exceed 15, and
    // seven "256" plus "001" make exactly 15 and are accepted.
    EXPECT_EQ(e.leave(field, c.index), c.message.empty()) << c.typed;
    // Even a refused text is kept tidied in the working copy (lower-case "abc" is stored as
    // "ABC"), not reverted.
    EXPECT_EQ(e.working({family, c.index}), c.stored) << c.typed;
    EXPECT_EQ(e.control(field, c.index).text, c.stored) << c.typed;
    // The counter shows the stored text's function count, for accepted and refused texts alike.
    EXPECT_EQ(e.counter(), std::to_string(CountMacroFunctions(c.stored))) << c.typed;
    if (c.message.empty()) {
      EXPECT_TRUE(d.messageBoxes().empty()) << c.typed;
      continue;
    }
    ASSERT_EQ(d.messageBoxes().size(), 1u) << c.typed;
    EXPECT_EQ(d.messageBoxes()[0].text, c.message);
    EXPECT_EQ(d.messageBoxes()[0].title, c.title);
    EXPECT_EQ(d.messageBoxes()[0].style, 48);
    // A refused box stays red.
    EXPECT_TRUE(e.control(field, c.index).red);
  }
}

// Each case types into the same fixture editor, so the message count is compared against a running
// total, not zero.
TEST_F(MacrosEditorTest, CodeBoxesTakeTheDefaultWhenEmptyAndOnlyOneToEightDtmfCharacters) {
  struct Case {
    bool isShort;
    int index;
    std::string typed;
    std::string stored;
    std::string message;
    std::string title;
  };
  // An empty or blank code takes the default: long macro 7 gets "25807", short macro 3 (macro 43)
  // gets "258043".
  const Case cases[] = {
      {false, 7, "", "25807", "", ""},
      {true, 3, "  ", "258043", "", ""},
      {false, 7, " 12ab*# ", "12AB*#", "", ""},
      {false, 7, "12345678", "12345678", "", ""},
      {false, 7, "123456789", "123456789", "Macro Code must be 1 to 8 DTMF characters", "Macro Code 7"},
      {true, 15, "12E", "12E", "Macro Code must be 1 to 8 characters DTMF characters", "Macro Code 55"},
  };
  for (const Case& c : cases) {
    const int field = c.isShort ? ed.ShortMacroCodeSet : ed.MacroCodeSet;
    const FamilyId family = c.isShort ? FamilyId::ShortMacroCode : FamilyId::MacroCode;
    // Messages accumulate across cases, so each case's count is compared against the count before
    // it.
    const size_t before = dialogs.messageBoxes().size();
    if (!c.message.empty()) dialogs.answerOk();
    EXPECT_EQ(typeAndLeave(field, c.index, c.typed), c.message.empty()) << c.typed;
    EXPECT_EQ(ed.working({family, c.index}), c.stored) << c.typed;
    EXPECT_EQ(ed.control(field, c.index).text, c.stored) << c.typed;
    if (c.message.empty()) {
      EXPECT_EQ(dialogs.messageBoxes().size(), before) << c.typed;
    } else {
      ASSERT_EQ(dialogs.messageBoxes().size(), before + 1) << c.typed;
      EXPECT_EQ(dialogs.messageBoxes().back().text, c.message);
      EXPECT_EQ(dialogs.messageBoxes().back().title, c.title);
    }
  }
  EXPECT_EQ(s.MacrosEditState, 4);  // the short code box changed last
}

TEST_F(MacrosEditorTest, EnteringAnEmptyMacroEmptiesTheBoxAndLeavingItPutsNoneStoredBack) {
  // Focus on a macro holding "NONE STORED" empties the box for typing and marks it red, which
  // counts as an edit.
  ed.focus(ed.MacroSet, 9);
  EXPECT_EQ(ed.control(ed.MacroSet, 9).text, "");
  EXPECT_TRUE(ed.control(ed.MacroSet, 9).red);
  EXPECT_EQ(s.MacrosEditState, 1);
  EXPECT_TRUE(ed.leave(ed.MacroSet, 9));
  EXPECT_EQ(ed.control(ed.MacroSet, 9).text, "NONE STORED");
  EXPECT_FALSE(ed.control(ed.MacroSet, 9).red);
  EXPECT_EQ(s.MacrosEditState, 1);  // still asks for Apply or Cancel Changes
  // Leaving with no text puts back "NONE STORED", equal to the model, so Apply succeeds without
  // raising macro 9's flag or clearing DataSaved.
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_FALSE(s.MacroChanged[9]);
  EXPECT_TRUE(s.DataSaved);
}

// The function list writes into the macro box used last: long macro 1 before
// any box had the focus; a code box's macro after the focus was in it.
TEST_F(MacrosEditorTest, FunctionListInsertsAtTheCaretOfTheMacroUsedLast) {
  // The window hands over the box's text with its caret.
  const auto insert = [&](int itemData, int caret) {
    // The target box is the last macro box used; with focus on a code box it is that code box's
    // macro.
    const auto [field, index] = ed.functionTarget();
    // A CaretText built from the box's current text with the caret where the window reports it.
    CaretText box{ed.control(field, index).text, caret, 0};
    // FunctionCode turns a list row's item data into the code inserted; AppendFunctionCode is
    // passed as the insertion rule.
    ed.insertAtCaret(field, index, box, MacrosEditor::FunctionCode(itemData), AppendFunctionCode);
    return box;
  };
  EXPECT_EQ(ed.functionTarget(), std::make_pair(ed.MacroSet, 1));
  // Caret 4 in "NONE STORED": the placeholder counts as empty, so the code starts the text and the
  // caret lands after "116 ".
  CaretText after = insert(116, 4);
  EXPECT_EQ(after.text, "116 ");  // "NONE STORED" counts as empty
  EXPECT_EQ(after.selStart, 4);
  EXPECT_EQ(ed.working({FamilyId::Macro, 1}), "116");
  EXPECT_EQ(s.MacrosEditState, 1);

  ed.focus(ed.ShortMacroCodeSet, 15);
  EXPECT_EQ(ed.functionTarget(), std::make_pair(ed.ShortMacroSet, 15));
  ed.focus(ed.MacroSet, 2);  // "001 116"
  // Caret 3 in "001 116": "007 " goes in after the first code, giving "001 007  116" with the
  // caret at 8, just past the inserted space.
  after = insert(7, 3);
  EXPECT_EQ(after.text, "001 007  116");
  EXPECT_EQ(after.selStart, 8);
  EXPECT_EQ(ed.counter(), "3");
  EXPECT_TRUE(ed.leave(ed.MacroSet, 2));
  // Leaving the box tidies the double space into a single one.
  EXPECT_EQ(ed.working({FamilyId::Macro, 2}), "001 007 116");
  EXPECT_EQ(MacrosEditor::FunctionCode(0), "");  // a separator row inserts nothing
}

// What the list inserts is checked at Apply as typed text is.
TEST_F(MacrosEditorTest, AMacroTheListFillsPastItsLimitIsRefusedAtApply) {
  ed.focus(ed.ShortMacroSet, 5);  // "256 300": 4 slots, the short limit
  // Focus on short macro 5 makes it the function list's target.
  const auto [field, index] = ed.functionTarget();
  CaretText end{"256 300", 7, 0};
  // Appending "001" brings it to 5 slots (2 + 2 + 1), past the limit, yet insertion itself shows
  // no box.
  ed.insertAtCaret(field, index, end, "001", AppendFunctionCode);
  EXPECT_EQ(ed.working({FamilyId::ShortMacro, 5}), "256 300 001");
  EXPECT_EQ(ed.counter(), "5");

  dialogs.answerOk().answerOk();
  // Apply refuses: the limit box, then the apply-failure box, and the model keeps "256 300" with
  // its flag down.
  EXPECT_EQ(ed.apply(), 8);
  ASSERT_EQ(dialogs.messageBoxes().size(), 2u);
  EXPECT_EQ(dialogs.messageBoxes()[0].text, "Macro contains more than 4 functions");
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Macro 45");
  EXPECT_EQ(dialogs.messageBoxes()[1].text, "Changes were NOT applied due to errors");
  EXPECT_EQ(dialogs.messageBoxes()[1].title, "APPLY FAIL");
  EXPECT_EQ(s.ShortMacro[5], "256 300");
  EXPECT_FALSE(s.ShortMacroChanged[5]);
  // 3 is the state the last edit of short macro 5 left, not reset by the failed Apply.
  EXPECT_EQ(s.MacrosEditState, 3);

  // A long macro filled to sixteen slots by the list, then a click elsewhere:
  // still refused.
  Settings m;
  FillMacrosModel(m);
  // Fifteen "001" fill the long macro to its limit of 15.
  m.Macro[1] = Repeat("001", 15);
  TestDialogs d;
  MacrosEditor e(m, d);
  e.load();
  CaretText full{m.Macro[1], static_cast<int>(m.Macro[1].size()), 0};
  e.insertAtCaret(e.MacroSet, 1, full, "002", AppendFunctionCode);
  // Clicking the restriction selector moves focus away without a leave of the macro box, so only
  // Apply can catch the overfull macro.
  e.click(e.PortToAllow, 1, 0);
  d.answerOk().answerOk();
  EXPECT_EQ(e.apply(), 8);
  EXPECT_EQ(d.messageBoxes()[0].text, "Macro contains more than 15 functions");
  EXPECT_EQ(d.messageBoxes()[0].title, "Macro 1");
  // Nothing is applied when any box is refused, including the restriction click made alongside.
  EXPECT_EQ(m.PortToAllow[1], "12");
}

TEST_F(MacrosEditorTest, ToolTipsNameEachFunction) {
  // The placeholder and an empty text both give an empty tooltip.
  EXPECT_EQ(MacrosEditor::MacroToolTip("NONE STORED"), "");
  EXPECT_EQ(MacrosEditor::MacroToolTip(""), "");
  // One name per code, joined by " | "; an unknown code such as 999 shows as "***ERROR***" without
  // stopping the rest.
  EXPECT_EQ(MacrosEditor::MacroToolTip("001 999 116"), "Port 1 Carrier & Tone Access | ***ERROR*** | Say Time");
}

TEST_F(MacrosEditorTest, RestrictionAndReceiverMacrosShowOneElementAndBrowsingIsNoEdit) {
  // Each selector shows one element: the restriction of the browsed macro and the receiver macros
  // of the browsed port.
  EXPECT_EQ(ed.control(ed.PortToAllow, 1).selected, 3);  // "12": Ports 1 & 2
  EXPECT_EQ(ed.control(ed.RcvMacroActiveSet, 1).selected, 0);  // "01"
  // Receiver macro rows are zero-based: "01" is row 0 and "11" is row 10.
  EXPECT_EQ(ed.control(ed.RcvMacroInactiveSet, 1).selected, 10);  // "11"

  // A pending edit of macro 6 leaves the state at 1 across the browse that follows.
  ed.change(ed.MacroSet, 6, "001");
  ed.MacroNum_Click(2);  // "99": no entry, so nothing chosen
  EXPECT_EQ(ed.control(ed.PortToAllow, 1).selected, -1);
  EXPECT_EQ(s.MacrosEditState, 1);
  ed.MacroNum_Click(3);
  // Macro 3 holds "123" from EmptyMacros, which is row 6.
  EXPECT_EQ(ed.control(ed.PortToAllow, 1).selected, 6);  // "123"
  ed.click(ed.PortToAllow, 1, 1);                       // Port 2
  // Row 1 stores "2" for macro 3, the browsed macro, and the selector turns red.
  EXPECT_EQ(ed.working({FamilyId::PortToAllow, 3}), "2");
  EXPECT_TRUE(ed.control(ed.PortToAllow, 1).red);
  // A selector click sets state 0, replacing the 1 from the macro box edit.
  EXPECT_EQ(s.MacrosEditState, 0);

  ed.RcvMacroPortSet_Click(2);
  // Port 2 holds "02", row 1.
  EXPECT_EQ(ed.control(ed.RcvMacroActiveSet, 1).selected, 1);  // "02"
  ed.click(ed.RcvMacroActiveSet, 1, 4);
  EXPECT_EQ(ed.working({FamilyId::RcvMacroActive, 2}), "05");
  ed.RcvMacroPortSet_Click(1);
  // Browsing back to port 1, whose values are unedited, shows it black; port 2's edit stays in the
  // working copy.
  EXPECT_FALSE(ed.control(ed.RcvMacroActiveSet, 1).red);
  EXPECT_EQ(s.MacrosEditState, 0);
}

// Each control's value goes to its model element with its own changed flag
// and its area's flag.
TEST_F(MacrosEditorTest, ApplyRaisesEachValuesFlagAndItsAreaFlag) {
  // Each case names one edit and the element, value and area flag Apply must raise for it.
  struct Case {
    std::function<void(MacrosEditor&)> edit;
    FamilyId family;
    int index;
    std::string value;
    // Pointer to the area flag the case expects raised, so one loop checks either area.
    bool Settings::*area;
  };
  const Case cases[] = {
      {[](MacrosEditor& e) { e.change(e.MacroSet, 12, "701"); }, FamilyId::Macro, 12, "701",
       &Settings::MacrosSectionChanged},
      {[](MacrosEditor& e) { e.change(e.MacroCodeSet, 40, "9"); }, FamilyId::MacroCode, 40, "9",
       &Settings::MacrosSectionChanged},
      {[](MacrosEditor& e) { e.change(e.ShortMacroSet, 50, "001"); }, FamilyId::ShortMacro, 50, "001",
       &Settings::MacrosSectionChanged},
      {[](MacrosEditor& e) { e.change(e.ShortMacroCodeSet, 1, "#1"); }, FamilyId::ShortMacroCode, 1, "#1",
       &Settings::MacrosSectionChanged},
      {[](MacrosEditor& e) {
         // Restriction of macro 90, chosen by row 5, is stored as "23".
         e.MacroNum_Click(90);
         e.click(e.PortToAllow, 1, 5);
       },
       FamilyId::PortToAllow, 90, "23", &Settings::PortToAllowSectionChanged},
      {[](MacrosEditor& e) {
         e.RcvMacroPortSet_Click(3);
         // Row 89 is macro "90", matching the zero-based rows seen above.
         e.click(e.RcvMacroActiveSet, 1, 89);
       },
       FamilyId::RcvMacroActive, 3, "90", &Settings::MacrosSectionChanged},
      {[](MacrosEditor& e) {
         e.RcvMacroPortSet_Click(2);
         e.click(e.RcvMacroInactiveSet, 1, 4);
       },
       FamilyId::RcvMacroInactive, 2, "05", &Settings::MacrosSectionChanged},
  };
  // A fresh model and editor per case, so only that case's flags can be up afterwards.
  for (const Case& c : cases) {
    Settings m;
    FillMacrosModel(m);
    TestDialogs d;
    MacrosEditor e(m, d);
    e.load();
    c.edit(e);
    ASSERT_EQ(e.apply(), 0);
    EXPECT_EQ(m.value(c.family, c.index), c.value);
    EXPECT_TRUE(*m.changedFlagFor(c.family, c.index));
    EXPECT_TRUE(m.*(c.area));
    EXPECT_FALSE(m.DataSaved);
    // Nothing else: the other area flag and a neighbour's flag stay down.
    const bool otherArea = c.area == &Settings::PortToAllowSectionChanged ? m.MacrosSectionChanged
                                                                          : m.PortToAllowSectionChanged;
    EXPECT_FALSE(otherArea);
    // A neighbouring index (2 for index 1, else 1) must keep its flag down, proving Apply flags
    // only the edited element.
    EXPECT_FALSE(*m.changedFlagFor(c.family, c.index == 1 ? 2 : 1));
    EXPECT_EQ(m.MacrosEditState, -1);
    if (c.family == FamilyId::PortToAllow) {
      EXPECT_EQ(e.selectedMacro(), 90);  // survives Apply
    }
  }
}

TEST_F(MacrosEditorTest, CancelChangesAsksWithTheMacroTexts) {
  ed.change(ed.MacroSet, 1, "001");
  dialogs.answerMsgBox(DialogAnswer::Yes);
  // Yes to the question returns true and reverts every box to the model, so macro 1 shows "NONE
  // STORED" again and no edit is pending.
  EXPECT_TRUE(ed.cancelChanges());
  EXPECT_EQ(dialogs.messageBoxes()[0].text,
            "This will cancel all Macro changes made since your last Macro 'Apply' or Macro 'Cancel'\r\n\r\n"
            "Yes to proceed, No to return to editing without cancelling");
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "MACRO CANCEL CHANGES");
  EXPECT_EQ(ed.control(ed.MacroSet, 1).text, "NONE STORED");
  EXPECT_EQ(s.MacrosEditState, -1);
}

}  // namespace
}  // namespace qvt
