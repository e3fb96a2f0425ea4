// The DTMF editor without a window: memories (tidying, checks, terminator
// digits), the symbol list's target, duration and delay, the RTC option.
#include "editors/logic/dtmf_editor.h"

#include <gtest/gtest.h>

#include "model/settings.h"
#include "support/test_dialogs.h"
#include "tables/dtmf_strings.h"

namespace qvt {
namespace {

using testing::TestDialogs;

// All 50 memories start as "NONE STORED" except 2 and 30. Memory 30 lies beyond the 20 memories
// used without RTC. The terminator "D" drives the warning test, and no new terminator is pending.
Settings DtmfModel(bool rtc) {
  Settings s;
  s.HasRTC = rtc;
  for (int i = 1; i <= 50; ++i) s.DTMFMemory[i] = "NONE STORED";
  s.DTMFMemory[2] = "1 2 3";
  s.DTMFMemory[30] = "9 9";
  s.DTMFDur = "60";
  s.DTMFDelay = "40";
  s.Terminator = "D";
  s.NewTerminator = "";
  s.DataSaved = true;
  return s;
}

class DtmfEditorTest : public ::testing::Test {
 protected:
  // The rtc flag defaults to true, and the no-RTC fixture below passes false. s is built from
  // DtmfModel before ed is constructed from it.
  explicit DtmfEditorTest(bool rtc = true) : s(DtmfModel(rtc)) {}
  void SetUp() override { ed.load(); }

  Settings s;
  TestDialogs dialogs;
  DTMFEditor ed{s, dialogs};
};

// Typed text is upper-cased and spaced one symbol apart, and empty text becomes "NONE STORED" with
// a count of 0. Eleven symbols, or an "E", are refused. The tidied text still stays in the box,
// and the count includes the eleven but not the E.
TEST_F(DtmfEditorTest, MemoriesAreTidiedCountedAndCheckedWithTheirMessages) {
  struct Case {
    std::string typed;
    std::string stored;
    int counter;
    std::string message;  // "" when accepted
  };
  const std::string invalid = "Invalid DTMF String or DTMF String contains more characters than 10";
  const Case cases[] = {
      {"12ab", "1 2 A B", 4, ""},
      {"  1 2  *#  ", "1 2 * #", 4, ""},
      {"", "NONE STORED", 0, ""},
      {"1234567890", "1 2 3 4 5 6 7 8 9 0", 10, ""},
      {"12345678901", "1 2 3 4 5 6 7 8 9 0 1", 11, invalid},
      {"12E", "1 2 E", 2, invalid},
  };
  // Each case uses a fresh memory from 3 to 8, all starting as "NONE STORED", so the cases do not
  // interfere.
  int memory = 3;
  for (const Case& c : cases) {
    const size_t before = dialogs.messageBoxes().size();
    // An OK is queued only when a refusal box is expected.
    if (!c.message.empty()) dialogs.answerOk();
    ed.focus(ed.DTMFSet, memory);
    ed.change(ed.DTMFSet, memory, c.typed);
    EXPECT_EQ(ed.leave(ed.DTMFSet, memory), c.message.empty()) << c.typed;
    EXPECT_EQ(ed.working({FamilyId::DTMFMemory, memory}), c.stored) << c.typed;
    EXPECT_EQ(ed.control(ed.DTMFSet, memory).text, c.stored) << c.typed;
    EXPECT_EQ(ed.counter(), std::to_string(c.counter)) << c.typed;
    if (!c.message.empty()) {
      ASSERT_EQ(dialogs.messageBoxes().size(), before + 1) << c.typed;
      EXPECT_EQ(dialogs.messageBoxes().back().text, c.message);
      EXPECT_EQ(dialogs.messageBoxes().back().title, "DTMF Memory " + std::to_string(memory));
      EXPECT_EQ(dialogs.messageBoxes().back().style, 48);
    } else {
      EXPECT_EQ(dialogs.messageBoxes().size(), before) << c.typed;
    }
    ++memory;
  }
}

// Focusing a "NONE STORED" memory empties the box, marks it red, sets edit state 1 and makes it
// the current memory. Leaving it empty restores the text and clears the red but keeps the state.
TEST_F(DtmfEditorTest, EnteringNoneStoredEmptiesTheBoxAndLeavingPutsItBackWithTheStateKept) {
  ed.focus(ed.DTMFSet, 7);
  EXPECT_EQ(ed.control(ed.DTMFSet, 7).text, "");
  EXPECT_TRUE(ed.control(ed.DTMFSet, 7).red);
  EXPECT_EQ(s.DTMFEditState, 1);
  EXPECT_EQ(ed.currentMemory(), 7);
  EXPECT_TRUE(ed.leave(ed.DTMFSet, 7));
  EXPECT_EQ(ed.control(ed.DTMFSet, 7).text, "NONE STORED");
  EXPECT_FALSE(ed.control(ed.DTMFSet, 7).red);
  EXPECT_EQ(s.DTMFEditState, 1);
}

// "1d" holds the current terminator "D", so it is accepted after a warning titled "DTMF Strings"
// and stored as "1 D".
TEST_F(DtmfEditorTest, TheCurrentTerminatorWarnsAndTheNewOneRefuses) {
  // The current terminator: accepted after the warning.
  dialogs.answerOk();
  ed.change(ed.DTMFSet, 1, "1d");
  EXPECT_TRUE(ed.leave(ed.DTMFSet, 1));
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "DTMF Strings");
  EXPECT_EQ(dialogs.messageBoxes()[0].text,
            "*** WARNING  WARNING  WARNING ***\r\nThe DTMF string contains the character that is presently defined "
            "as your DTMF Terminator ('D')\r\n\r\nChange the Terminator before trying to upload the new DTMF strings "
            "or else change the DTMF strings");
  EXPECT_EQ(ed.working({FamilyId::DTMFMemory, 1}), "1 D");

  // With no new terminator pending, "#" passes silently; once "#" is the
  // terminator waiting to be programmed, it is refused.
  ed.change(ed.DTMFSet, 4, "5#");
  EXPECT_TRUE(ed.leave(ed.DTMFSet, 4));
  EXPECT_EQ(dialogs.messageBoxes().size(), 1u);
  // Once NewTerminator is "#", the same kind of entry is refused with the memory's own title, and
  // the message names ('#').
  s.NewTerminator = "#";
  ed.change(ed.DTMFSet, 5, "6#");
  dialogs.answerOk();
  EXPECT_FALSE(ed.leave(ed.DTMFSet, 5));
  ASSERT_EQ(dialogs.messageBoxes().size(), 2u);
  EXPECT_EQ(dialogs.messageBoxes()[1].title, "DTMF Memory 5");
  EXPECT_NE(dialogs.messageBoxes()[1].text.find("('#')"), std::string::npos);

  // "NONE STORED" holds a "D" but is no memory to warn about.
  ed.change(ed.DTMFSet, 5, "");
  EXPECT_TRUE(ed.leave(ed.DTMFSet, 5));
  EXPECT_EQ(dialogs.messageBoxes().size(), 2u);
}

// An empty duration or delay becomes "1". Values 0 and 256 are refused, but the typed text stays
// in the box.
TEST_F(DtmfEditorTest, DurationAndDelayBecomeOneWhenEmptyAndTakeOneTo255) {
  struct Case {
    int field;
    std::string typed;
    std::string stored;
    bool accepted;
  };
  const std::string durMessage = "DTMF Paramaters: Duration is invalid.  Must be integer number between 1 and 255";
  const std::string delayMessage = "DTMF Paramaters: Delay is invalid.  Must be integer number between 1 and 255";
  const Case cases[] = {
      {ed.DTMFDurSet, "", "1", true},   {ed.DTMFDurSet, "255", "255", true}, {ed.DTMFDurSet, "0", "0", false},
      {ed.DTMFDurSet, "256", "256", false}, {ed.DTMFDelaySet, "", "1", true}, {ed.DTMFDelaySet, "256", "256", false},
  };
  for (const Case& c : cases) {
    const size_t before = dialogs.messageBoxes().size();
    if (!c.accepted) dialogs.answerOk();
    ed.change(c.field, 1, c.typed);
    EXPECT_EQ(ed.leave(c.field, 1), c.accepted) << c.typed;
    EXPECT_EQ(ed.control(c.field, 1).text, c.stored);
    if (!c.accepted) {
      ASSERT_EQ(dialogs.messageBoxes().size(), before + 1);
      const bool dur = c.field == ed.DTMFDurSet;
      EXPECT_EQ(dialogs.messageBoxes().back().text, dur ? durMessage : delayMessage);
      EXPECT_EQ(dialogs.messageBoxes().back().title, dur ? "DTMF Paramters: Duration" : "DTMF Paramters: Delay");
    }
  }
}

// Edit states are 1 for a memory, 2 for the duration and 3 for the delay. Apply writes the changes
// and flags only memories 2 and 50.
TEST_F(DtmfEditorTest, ApplyRaisesEachMemorysFlagAndTheTimingFlags) {
  ed.change(ed.DTMFSet, 2, "4 5");
  EXPECT_TRUE(ed.leave(ed.DTMFSet, 2));
  ed.change(ed.DTMFSet, 50, "A");
  EXPECT_TRUE(ed.leave(ed.DTMFSet, 50));
  ed.change(ed.DTMFDurSet, 1, "70");
  EXPECT_EQ(s.DTMFEditState, 2);
  ed.change(ed.DTMFDelaySet, 1, "80");
  EXPECT_EQ(s.DTMFEditState, 3);
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.DTMFMemory[2], "4 5");
  EXPECT_EQ(s.DTMFMemory[50], "A");
  EXPECT_EQ(s.DTMFDelay, "80");
  EXPECT_EQ(s.DTMFDur, "70");
  EXPECT_TRUE(s.DTMFMemoryChanged[2] && s.DTMFMemoryChanged[50] && s.DTMFDurChanged && s.DTMFDelayChanged &&
              s.DTMFSectionChanged);
  EXPECT_FALSE(s.DTMFMemoryChanged[1] || s.DTMFMemoryChanged[3]);
  EXPECT_FALSE(s.DataSaved);
  EXPECT_EQ(s.DTMFEditState, -1);
}

// Memory 3 is never left, so Apply checks it itself and refuses it. The model stays "NONE STORED"
// and the edit state stays 1.
TEST_F(DtmfEditorTest, ApplyRefusesAPendingInvalidMemory) {
  ed.change(ed.DTMFSet, 3, "1X");
  dialogs.answerOk().answerOk();
  EXPECT_EQ(ed.apply(), 8);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "DTMF Memory 3");
  EXPECT_EQ(dialogs.messageBoxes()[1].title, "APPLY FAIL");
  EXPECT_EQ(s.DTMFMemory[3], "NONE STORED");
  EXPECT_EQ(s.DTMFEditState, 1);
}

// The symbol list writes into the memory whose box had the focus last, even
// after the focus has left it; it is memory 1 until then.
TEST_F(DtmfEditorTest, TheSymbolListWritesIntoTheCurrentMemory) {
  // Inserting into a box that shows "NONE STORED" treats it as empty, so memory 1 becomes just
  // "*". Once memory 2 has had the focus, inserting "#" at caret 5 of "1 2 3" gives "1 2 3 #",
  // counting 4.
  EXPECT_EQ(ed.currentMemory(), 1);
  // Memory 1 shows "NONE STORED", which counts as empty.
  CaretText box{"NONE STORED", 4, 0};
  ed.insertAtCaret(ed.DTMFSet, ed.currentMemory(), box, "*", InsertDTMFDigit);
  EXPECT_EQ(ed.working({FamilyId::DTMFMemory, 1}), "*");
  ed.focus(ed.DTMFSet, 2);
  EXPECT_TRUE(ed.leave(ed.DTMFSet, 2));
  CaretText after{"1 2 3", 5, 0};
  ed.insertAtCaret(ed.DTMFSet, ed.currentMemory(), after, "#", InsertDTMFDigit);
  EXPECT_EQ(after.text, "1 2 3 #");
  EXPECT_EQ(ed.counter(), "4");
  // Eleven symbols from the list are refused at Apply like typed ones.
  ed.change(ed.DTMFSet, 2, "1 2 3 4 5 6 7 8 9 0");
  CaretText ten{"1 2 3 4 5 6 7 8 9 0", 19, 0};
  ed.insertAtCaret(ed.DTMFSet, 2, ten, "A", InsertDTMFDigit);
  dialogs.answerOk().answerOk();
  EXPECT_EQ(ed.apply(), 8);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "DTMF Memory 2");
}

class DtmfEditorNoRtcTest : public DtmfEditorTest {
 protected:
  DtmfEditorNoRtcTest() : DtmfEditorTest(false) {}
};

// Without RTC only 20 memories exist, so memory 30 keeps "9 9" and its flag stays down.
TEST_F(DtmfEditorNoRtcTest, WithoutTheRtcOptionOnlyTwentyMemoriesAreEditedAndApplied) {
  EXPECT_EQ(ed.memoryCount(), 20);
  EXPECT_EQ(ed.field(ed.DTMFSet).count, 20);
  ed.change(ed.DTMFSet, 20, "7");
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.DTMFMemory[20], "7");
  EXPECT_EQ(s.DTMFMemory[30], "9 9");
  EXPECT_FALSE(s.DTMFMemoryChanged[30]);
}

}  // namespace
}  // namespace qvt
