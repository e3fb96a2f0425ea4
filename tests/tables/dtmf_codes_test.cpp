/*
 * Checks how DTMF symbols map to keypad codes and how DTMF strings are counted, validated,
 * normalised and edited at a caret. Codes 1 to 9 are the digits, 10 is "0", 11 is "*", 12 is "#",
 * and 13 to 16 are A to D. Both lookups match exactly: lower case, blanks, several characters or
 * out-of-range codes give -1 or an empty string. A valid string is either "NONE STORED" or one to
 * ten single-character symbols separated by single blanks, and the checker reports 0 for valid and
 * 8 for invalid.
 */
#include "tables/dtmf_codes.h"
#include "tables/dtmf_strings.h"
#include "tables/caret_text_print.h"

#include <gtest/gtest.h>

namespace qvt {
namespace {

TEST(DTMFCodes, SymbolToCode) {
  const std::pair<const char*, int> cases[] = {
      {"1", 1}, {"9", 9}, {"0", 10}, {"*", 11}, {"#", 12}, {"A", 13}, {"D", 16},
      {"d", -1}, {"", -1}, {"10", -1}, {" 1", -1}, {"E", -1},
  };
  for (const auto& [symbol, code] : cases) EXPECT_EQ(DTMFDigitToCode(symbol), code) << symbol;
}

TEST(DTMFCodes, CodeTextToSymbol) {
  const std::pair<const char*, const char*> cases[] = {
      {"1", "1"}, {"10", "0"}, {"11", "*"}, {"12", "#"}, {"13", "A"}, {"16", "D"},
      {"0", ""},  {"17", ""},  {"010", ""}, {" 1", ""}, {"", ""},    {"-1", ""},
  };
  for (const auto& [code, symbol] : cases) EXPECT_EQ(DTMFCodeToDigit(code), symbol) << code;
}

// Filling twice checks that the filler appends 16 rows per call instead of clearing: 32 rows, with
// row 16 starting the second copy.
TEST(DTMFCodes, ListHasTheSymbolsInCodeOrderAndAppends) {
  ListRows list;
  FillDTMFDigitList(list);
  FillDTMFDigitList(list);
  ASSERT_EQ(list.size(), 32u);
  EXPECT_EQ(list[0], (ListItem{"1", 1}));
  EXPECT_EQ(list[9], (ListItem{"0", 10}));
  EXPECT_EQ(list[15], (ListItem{"D", 16}));
  EXPECT_EQ(list[16], (ListItem{"1", 1}));
  // Every code 1 to 16 must survive the trip code to symbol to code.
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(DTMFDigitToCode(DTMFSymbolOfCode(n)), n);
}

// Only pieces that are one valid symbol count: "123" is a single three-character piece, a double
// blank leaves an empty piece, and in "1 x d #" only "1" and "#" count.
TEST(DTMFStrings, CountCountsSingleSymbolPieces) {
  EXPECT_EQ(CountDTMFDigits("1 2 3"), 3);
  EXPECT_EQ(CountDTMFDigits("123"), 0);
  EXPECT_EQ(CountDTMFDigits("1  2"), 2);
  EXPECT_EQ(CountDTMFDigits("NONE STORED"), 0);
  EXPECT_EQ(CountDTMFDigits(""), 0);
  EXPECT_EQ(CountDTMFDigits("1 x d #"), 2);
}

// Eleven symbols, doubled, leading or trailing blanks, lower case and empty text all fail; "NONE
// STORED" passes only in upper case.
TEST(DTMFStrings, CheckWantsOneToTenSymbolsWithSingleBlanks) {
  for (const char* valid : {"1 2 3 4 5 6 7 8 9 0", "NONE STORED", "*", "A B C D # *"})
    EXPECT_EQ(CheckDTMFString(valid), 0) << valid;
  for (const char* invalid : {"1 2 3 4 5 6 7 8 9 0 1", "1  2", "12", "a", " 1", "1 ", "", "none stored"})
    EXPECT_EQ(CheckDTMFString(invalid), 8) << "\"" << invalid << "\"";
}

// Normalising drops all blanks and puts one blank between characters without validating them,
// leaves upper-case "NONE STORED" alone, and treats a multi-byte UTF-8 character as one character.
TEST(DTMFStrings, NormalizeSpacesOutEveryCharacter) {
  EXPECT_EQ(NormalizeDTMFString("12*#"), "1 2 * #");
  EXPECT_EQ(NormalizeDTMFString("  1  2 "), "1 2");
  EXPECT_EQ(NormalizeDTMFString("12x"), "1 2 x");
  EXPECT_EQ(CheckDTMFString(NormalizeDTMFString("12x")), 8);
  EXPECT_EQ(NormalizeDTMFString("NONE STORED"), "NONE STORED");
  EXPECT_EQ(NormalizeDTMFString("none stored"), "n o n e s t o r e d");
  EXPECT_EQ(NormalizeDTMFString("   "), "");
  EXPECT_EQ(NormalizeDTMFString("1\xC3\xA9" "2"), "1 \xC3\xA9 2");  // one character, not two bytes
}

// The symbol goes in with a blank on each side and the caret lands after the trailing blank: "1 3"
// at caret 1 becomes "1 2  3" at caret 4; an empty box gets no leading blank.
TEST(DTMFStrings, InsertPutsTheSymbolAtTheCaret) {
  CaretText box{"1 3", 1, 0};
  InsertDTMFDigit(box, "2");
  EXPECT_EQ(box, (CaretText{"1 2  3", 4, 0}));
  InsertDTMFDigit(box, "#");
  EXPECT_EQ(box, (CaretText{"1 2  #  3", 7, 0}));
  box = {"", 0, 0};
  InsertDTMFDigit(box, "A");
  EXPECT_EQ(box, (CaretText{"A ", 2, 0}));
}

}  // namespace
}  // namespace qvt
