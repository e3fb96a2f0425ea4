// Which lookups compare codes exactly and which compare trimmed upper-case
// words, and what each gives back when nothing matches.
#include <gtest/gtest.h>

#include <string>

#include "tables/choice_tables.h"
#include "tables/cw_table.h"
#include "tables/macro_functions.h"
#include "tables/port_allow.h"
#include "tables/vocabulary.h"

namespace qvt {
namespace {

// One lookup call and the 1-based table row it should return, or -1 when nothing matches.
struct RowCase {
  const char* what;
  int (*lookup)(std::string_view);
  const char* input;
  int row;
  friend void PrintTo(const RowCase& c, std::ostream* os) { *os << c.what << "(\"" << c.input << "\")"; }
};

class RowLookup : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowLookup, FindsTheRowOrMinusOne) {
  const RowCase& c = GetParam();
  EXPECT_EQ(c.lookup(c.input), c.row) << c.what << "(\"" << c.input << "\")";
}

// Codes here are compared as written: RadioType code "7" is row 6 because no row has code 6, and
// "02" or " 1" find nothing.
INSTANTIATE_TEST_SUITE_P(
    ExactCodes, RowLookup,
    ::testing::Values(RowCase{"FindRadioTypeIndex", FindRadioTypeIndex, "6", -1},
                      RowCase{"FindRadioTypeIndex", FindRadioTypeIndex, "7", 6},
                      RowCase{"FindRadioTypeIndex", FindRadioTypeIndex, "9", 8},
                      RowCase{"FindYaesuTypeIndex", FindYaesuTypeIndex, "0", 1},
                      RowCase{"FindYaesuTypeIndex", FindYaesuTypeIndex, "6", -1},
                      RowCase{"FindMeterTypeIndex", FindMeterTypeIndex, "", -1},
                      RowCase{"FindMeterTypeIndex", FindMeterTypeIndex, " 1", -1},
                      RowCase{"FindMeterTypeIndex", FindMeterTypeIndex, "1", 2},
                      RowCase{"FindMeterAlarmTypeIndex", FindMeterAlarmTypeIndex, "2", 3},
                      RowCase{"FindMeterAlarmTypeIndex", FindMeterAlarmTypeIndex, "3", -1},
                      RowCase{"FindTailMessageIndex", FindTailMessageIndex, "0", 1},
                      RowCase{"FindTailMessageIndex", FindTailMessageIndex, "NONE", -1},
                      RowCase{"AccessModeIndexFromCode", AccessModeIndexFromCode, "2", 3},
                      RowCase{"AccessModeIndexFromCode", AccessModeIndexFromCode, "02", -1},
                      RowCase{"IdExtrasIndexFromCode", IdExtrasIndexFromCode, "0", 1},
                      RowCase{"IdExtrasIndexFromCode", IdExtrasIndexFromCode, " 11 ", 12},
                      RowCase{"IdExtrasIndexFromCode", IdExtrasIndexFromCode, "012", -1},
                      RowCase{"IdExtrasIndexFromCode", IdExtrasIndexFromCode, "12", -1},
                      RowCase{"FindMacroFunction", FindMacroFunction, "001", 1},
                      RowCase{"FindMacroFunction", FindMacroFunction, "007", 8},
                      RowCase{"FindMacroFunction", FindMacroFunction, "701", 671},
                      RowCase{"FindMacroFunction", FindMacroFunction, "791", 760},
                      RowCase{"FindMacroFunction", FindMacroFunction, "255", -1},
                      RowCase{"FindMacroFunction", FindMacroFunction, "510", -1},
                      RowCase{"FindMacroFunction", FindMacroFunction, "560", -1},
                      RowCase{"FindMacroFunction", FindMacroFunction, "700", -1},
                      RowCase{"FindMacroFunction", FindMacroFunction, "765", -1},
                      RowCase{"FindMacroFunction", FindMacroFunction, "792", -1},
                      RowCase{"FindMacroFunction", FindMacroFunction, "1", -1},
                      RowCase{"FindMacroFunction", FindMacroFunction, "01", -1},
                      RowCase{"FindMacroFunction", FindMacroFunction, "001 ", -1},
                      // A separator row has an empty code but is no function.
                      RowCase{"FindMacroFunction", FindMacroFunction, "", -1}));

// Words are trimmed and upper-cased before an exact compare against the table spelling, so "
// Fourty " finds row 23 while "FORTY" does not.
INSTANTIATE_TEST_SUITE_P(
    TrimmedUpperCaseWords, RowLookup,
    ::testing::Values(RowCase{"VocabIndexFromWord", VocabIndexFromWord, "zero", 1},
                      RowCase{"VocabIndexFromWord", VocabIndexFromWord, "dvr19", 256},
                      RowCase{"VocabIndexFromWord", VocabIndexFromWord, "  Fourty ", 23},
                      RowCase{"VocabIndexFromWord", VocabIndexFromWord, "", -1},
                      RowCase{"VocabIndexFromWord", VocabIndexFromWord, " ", -1},
                      RowCase{"VocabIndexFromWord", VocabIndexFromWord, "DVR20", -1},
                      RowCase{"VocabIndexFromWord", VocabIndexFromWord, "FORTY", -1},
                      RowCase{"CwIndexFromChar", CwIndexFromChar, "0", 1},
                      RowCase{"CwIndexFromChar", CwIndexFromChar, "a", 11},
                      RowCase{"CwIndexFromChar", CwIndexFromChar, "SK", 37},
                      RowCase{"CwIndexFromChar", CwIndexFromChar, "word_space", 38},
                      RowCase{"CwIndexFromChar", CwIndexFromChar, "", -1},
                      RowCase{"CwIndexFromChar", CwIndexFromChar, ".", -1},
                      RowCase{"CwIndexFromChar", CwIndexFromChar, "WORD SPACE", -1}));

// One conversion from one column to the other, with the expected text or empty when nothing
// matches.
struct TextCase {
  std::string (*convert)(std::string_view);
  const char* input;
  const char* output;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << "\"" << c.input << "\""; }
};

class TextLookup : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextLookup, GivesTheOtherColumnOrEmpty) {
  EXPECT_EQ(GetParam().convert(GetParam().input), GetParam().output) << "input \"" << GetParam().input << "\"";
}

// Word to code gives the three-digit table code; code to word reads up to three digits with blanks
// trimmed, so "0", "00" and "000" all give ZERO but "0000", "-1" and "255" give nothing.
INSTANTIATE_TEST_SUITE_P(
    Vocabulary, TextLookup,
    ::testing::Values(TextCase{VocabCodeFromWord, "one", "001"}, TextCase{VocabCodeFromWord, " ONE ", "001"},
                      TextCase{VocabCodeFromWord, "dvr1", "236"}, TextCase{VocabCodeFromWord, " ", ""},
                      TextCase{VocabCodeFromWord, "DVR20", ""}, TextCase{VocabWordFromCode, "0", "ZERO"},
                      TextCase{VocabWordFromCode, "00", "ZERO"}, TextCase{VocabWordFromCode, "000", "ZERO"},
                      TextCase{VocabWordFromCode, "5", "FIVE"}, TextCase{VocabWordFromCode, " 235 ", "SILENCE(PAUSE)"},
                      TextCase{VocabWordFromCode, "236", "DVR1"}, TextCase{VocabWordFromCode, "254", "DVR19"},
                      TextCase{VocabWordFromCode, "0000", ""}, TextCase{VocabWordFromCode, "-1", ""},
                      TextCase{VocabWordFromCode, "255", ""}, TextCase{VocabWordFromCode, "", ""}));

// CW codes accept "0" and "00" alike but not three digits; "15" and "99" are not table codes, and
// multi-letter names other than the prosigns find nothing.
INSTANTIATE_TEST_SUITE_P(
    Cw, TextLookup,
    ::testing::Values(TextCase{CwCodeFromChar, "a", "21"}, TextCase{CwCodeFromChar, " A", "21"},
                      TextCase{CwCodeFromChar, "sk", "60"}, TextCase{CwCodeFromChar, "CQ", ""},
                      TextCase{CwCharFromCode, "0", "0"}, TextCase{CwCharFromCode, "00", "0"},
                      TextCase{CwCharFromCode, "1", "1"}, TextCase{CwCharFromCode, "5", "5"},
                      TextCase{CwCharFromCode, "11", "WORD_SPACE"}, TextCase{CwCharFromCode, "60", "SK"},
                      TextCase{CwCharFromCode, "15", ""}, TextCase{CwCharFromCode, "000", ""},
                      TextCase{CwCharFromCode, "99", ""}, TextCase{CwCharFromCode, "", ""}));

// Rows 1 to 7 answer every kind; kind 2 alone finds None with code 0 at row 8, kind 3 alone finds
// None with 99 at row 9, and digit order and blanks matter.
TEST(PortAllowIndexFromCode, OffersTheNoneRowsOnlyToTheirKinds) {
  struct Case {
    const char* code;
    int kind1, kind2, kind3, kind7;
  };
  for (const Case& c : {Case{"1", 1, 1, 1, 1}, Case{"123", 7, 7, 7, 7}, Case{"0", -1, 8, -1, -1},
                        Case{"99", -1, -1, 9, -1}, Case{"132", -1, -1, -1, -1}, Case{"012", -1, -1, -1, -1},
                        Case{" 12", -1, -1, -1, -1}, Case{"", -1, -1, -1, -1}}) {
    EXPECT_EQ(PortAllowIndexFromCode(c.code, 1), c.kind1) << c.code;
    EXPECT_EQ(PortAllowIndexFromCode(c.code, 2), c.kind2) << c.code;
    EXPECT_EQ(PortAllowIndexFromCode(c.code, 3), c.kind3) << c.code;
    EXPECT_EQ(PortAllowIndexFromCode(c.code, 7), c.kind7) << c.code;
  }
}

// Every row with a code must be found by that code, separator rows being skipped.
TEST(FindMacroFunction, FindsEveryFunctionRowByItsOwnCode) {
  const LookupTable& t = MacroFunctionList();
  for (int r = 1; r <= t.hi(); ++r) {
    if (t[r].code.empty()) continue;
    EXPECT_EQ(FindMacroFunction(t[r].code), r);
  }
  // Spot checks that the row found carries the description for that very code.
  EXPECT_EQ(t[FindMacroFunction("519")].text, "519 Remote Base Memory 39");
  EXPECT_EQ(t[FindMacroFunction("529")].text, "529 DTMF Memory 29");
}

}  // namespace
}  // namespace qvt
