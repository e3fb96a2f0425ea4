// Word-list texts (voice IDs, message macros, CW IDs): compacting, counting,
// checking, and inserting a word at the caret.
#include <gtest/gtest.h>

#include <string>

#include "tables/caret_text.h"
#include "tables/cw_table.h"
#include "tables/word_lists.h"

namespace qvt {
namespace {

// Joins n copies with single blanks, e.g. Repeat("ONE", 3) is "ONE ONE ONE", so the tests can sit
// exactly on a word limit.
std::string Repeat(const std::string& word, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? " " : "") + word;
  return out;
}

// Blanks at either end and repeats between words go; an all-blank text becomes empty.
TEST(CompactSpaces, LeavesSingleBlanksBetweenWords) {
  EXPECT_EQ(CompactSpaces("  ONE   TWO "), "ONE TWO");
  EXPECT_EQ(CompactSpaces("   "), "");
  EXPECT_EQ(CompactSpaces(""), "");
  EXPECT_EQ(CompactSpaces("one"), "one");
}

// Only the capitalised "NONE STORED" counts as no words; "none stored" is two, and the empty
// pieces from doubled or outer blanks are not counted.
TEST(CountWords, CountsNonEmptyPieces) {
  EXPECT_EQ(CountWords("NONE STORED"), 0);
  EXPECT_EQ(CountWords("none stored"), 2);
  EXPECT_EQ(CountWords(""), 0);
  EXPECT_EQ(CountWords("   "), 0);
  EXPECT_EQ(CountWords(" ONE  TWO "), 2);
}

// The result is 8 for an unknown word and 0 otherwise; an empty piece inside the text (doubled or
// leading blank) is unknown, yet an empty or all-blank text gives 0.
TEST(HasUnknownWord, CountsEmptyPiecesAsUnknown) {
  EXPECT_EQ(HasUnknownWord(""), 0);
  EXPECT_EQ(HasUnknownWord("   "), 0);
  EXPECT_EQ(HasUnknownWord("ONE  TWO"), 8);
  EXPECT_EQ(HasUnknownWord(" ONE"), 8);
  EXPECT_EQ(HasUnknownWord("one two"), 0);
  EXPECT_EQ(HasUnknownWord("ONE FORTY"), 8);
}

// 22 words pass and 23 fail; an empty text and the "NONE STORED" placeholder are refused.
TEST(CheckVoiceId, AcceptsOneToTwentyTwoWords) {
  EXPECT_EQ(CheckVoiceId(Repeat("ONE", 22)), 0);
  EXPECT_EQ(CheckVoiceId(Repeat("ONE", 23)), 8);
  EXPECT_EQ(CheckVoiceId(""), 8);
  EXPECT_EQ(CheckVoiceId("NONE STORED"), 8);
  EXPECT_EQ(CheckVoiceId("DVR19 SILENCE(PAUSE)"), 0);
  EXPECT_EQ(CheckVoiceId("   "), 0);  // why callers compact first
}

// The placeholder passes here, but only in capitals; nine words is the limit, and an unknown word
// such as DVR20 fails.
TEST(CheckMessageMacro, AcceptsNoneStoredOrOneToNineWords) {
  EXPECT_EQ(CheckMessageMacro("NONE STORED"), 0);
  EXPECT_EQ(CheckMessageMacro(Repeat("ONE", 9)), 0);
  EXPECT_EQ(CheckMessageMacro(Repeat("ONE", 10)), 8);
  EXPECT_EQ(CheckMessageMacro(""), 8);
  EXPECT_EQ(CheckMessageMacro("ONE DVR20"), 8);
  EXPECT_EQ(CheckMessageMacro("none stored"), 8);
}

// Each token is one character or a listed sign such as "/" or "ar": "CQ" and "w1aw" fail while "C
// Q" passes, 15 tokens is the limit, and a doubled blank fails.
TEST(CheckCwId, AcceptsOneToFifteenTokens) {
  EXPECT_EQ(CheckCwId(Repeat("W", 15)), 0);
  EXPECT_EQ(CheckCwId(Repeat("W", 16)), 8);
  EXPECT_EQ(CheckCwId(""), 8);
  EXPECT_EQ(CheckCwId("W  1"), 8);
  EXPECT_EQ(CheckCwId("NONE STORED"), 8);
  EXPECT_EQ(CheckCwId("CQ"), 8);
  EXPECT_EQ(CheckCwId("C Q"), 0);
  EXPECT_EQ(CheckCwId("w1aw / ar"), 8);
  EXPECT_EQ(CheckCwId("w 1 a w / ar"), 0);
  EXPECT_EQ(HasUnknownCwChar("  "), 0);
}

// One table row: the box before, the word, and the expected box after; PrintTo lets gtest show the
// case by its name.
struct InsertCase {
  const char* name;
  CaretText before;
  const char* word;
  CaretText after;
  friend void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.name; }
};

class InsertWord : public ::testing::TestWithParam<InsertCase> {};

// Every case must end with no selection.
TEST_P(InsertWord, PutsTheWordAtTheCaret) {
  CaretText box = GetParam().before;
  InsertWordAtCursor(box, GetParam().word);
  EXPECT_EQ(box.text, GetParam().after.text);
  EXPECT_EQ(box.selStart, GetParam().after.selStart);
  EXPECT_EQ(box.selLength, 0);
}

// A word at the start gets only a trailing blank and at the end only a leading one; in an empty
// box it becomes "TWO " with caret 4; a selection that runs to the end leaves a trailing blank;
// the caret is clamped to 0..length and the selection to the text's end.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertWord,
    ::testing::Values(InsertCase{"Inside", {"ONE THREE", 3, 0}, "TWO", {"ONE TWO  THREE", 8, 0}},
                      InsertCase{"AtStart", {"ONE THREE", 0, 0}, "TWO", {"TWO ONE THREE", 4, 0}},
                      InsertCase{"AtEnd", {"ONE THREE", 9, 0}, "TWO", {"ONE THREE TWO", 13, 0}},
                      InsertCase{"EmptyBox", {"", 0, 0}, "TWO", {"TWO ", 4, 0}},
                      InsertCase{"ReplacesSelectionAtStart", {"ONE THREE", 0, 3}, "TWO", {"TWO  THREE", 4, 0}},
                      InsertCase{"ReplacesSelectionInside", {"ONE THREE FOUR", 4, 5}, "TWO", {"ONE  TWO  FOUR", 9, 0}},
                      InsertCase{"SelectionToTheEnd", {"ONE THREE", 3, 6}, "TWO", {"ONE TWO ", 8, 0}},
                      InsertCase{"AtEndIgnoresSelection", {"ONE", 3, 2}, "TWO", {"ONE TWO", 7, 0}},
                      // Out-of-range selections come from a stale caret: clamp them.
                      InsertCase{"CaretBeyondEnd", {"ONE", 40, 5}, "TWO", {"ONE TWO", 7, 0}},
                      InsertCase{"NegativeCaret", {"ONE", -3, -1}, "TWO", {"TWO ONE", 4, 0}},
                      InsertCase{"SelectionBeyondEnd", {"ONE THREE", 0, 99}, "TWO", {"TWO ", 4, 0}},
                      InsertCase{"SelectionBeyondEndInside", {"ONE THREE", 4, 99}, "TWO", {"ONE  TWO ", 9, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qvt
