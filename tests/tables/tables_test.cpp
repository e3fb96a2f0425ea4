// Each table's size and a few rows that show it was transcribed right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/choice_tables.h"
#include "tables/cw_table.h"
#include "tables/macro_functions.h"
#include "tables/port_allow.h"
#include "tables/vocabulary.h"

namespace qvt {
namespace {

// A row to check by its 1-based number, with its exact text and code strings.
struct FixedRow {
  int row;
  std::string text;
  std::string code;
};

struct TableCase {
  const char* name;
  const LookupTable& (*table)();
  int size;
  std::vector<FixedRow> rows;
  friend void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }
};

class TableShape : public ::testing::TestWithParam<TableCase> {};

// hi() is the last 1-based row, so it equals the table's row count.
TEST_P(TableShape, HasItsSizeAndRows) {
  const TableCase& c = GetParam();
  const LookupTable& t = c.table();
  ASSERT_EQ(t.hi(), c.size);
  for (const FixedRow& r : c.rows) {
    EXPECT_EQ(t[r.row].text, r.text) << "row " << r.row;
    EXPECT_EQ(t[r.row].code, r.code) << "row " << r.row;
  }
}

// Texts are compared byte for byte, including doubled and trailing blanks; codes are strings and
// need not follow the row number, as RadioType row 6 carries code "7".
INSTANTIATE_TEST_SUITE_P(
    All, TableShape,
    ::testing::Values(
        TableCase{"RadioType", RadioTypeTable, 8,
                  {{1, "Kenwood Serial", "1"}, {5, "Pelmard", "5"}, {6, "Kenwood G707", "7"},
                   {8, "Kenwood TM-V71/D710", "9"}}},
        TableCase{"YaesuType", YaesuTypeTable, 6, {{1, "Non-Yaesu", "0"}, {6, "FT-897", "5"}}},
        TableCase{"MeterType", MeterTypeTable, 7, {{1, "OFF", "0"}, {7, "Percent", "6"}}},
        TableCase{"MeterAlarmType", MeterAlarmTypeTable, 3, {{1, "Disabled", "0"}, {3, "High", "2"}}},
        TableCase{"AccessMode", AccessModeTable, 3, {{2, "Tone & Carrier", "1"}, {3, "Tone Only", "2"}}},
        TableCase{"TailMessage", TailMessageTable, 4, {{1, "NONE", "0"}, {4, "3", "3"}}},
        TableCase{"TOTReset", TOTResetTable, 5, {{1, "After COS", "0"}, {5, "After CT Seg 4", "4"}}},
        TableCase{"SchedDay", SchedDayTable, 10,
                  {{1, "Sunday", "7"}, {7, "Saturday", "6"}, {8, "Weekdays", "8"}, {10, "Everyday", "0"}}},
        TableCase{"SchedWeek", SchedWeekTable, 5, {{1, "1st", "1"}, {5, "5th", "5"}}},
        TableCase{"SchedHour", SchedHourTable, 26,
                  {{1, "Disabled", "25"}, {2, "Every Hour", "99"}, {3, "12 AM", "00"}, {4, "1 AM", "01"},
                   {14, "11 AM", "11"}, {15, "12 PM", "12"}, {26, "11 PM", "23"}}},
        TableCase{"Vocabulary", VocabularyTable, 256,
                  {{1, "ZERO", "000"}, {23, "FOURTY", "022"}, {74, "A.M.", "073"}, {151, "MILES_PER_HOUR", "150"},
                   {206, "THE(LONG)", "205"}, {235, "-S(MAKES_PLURAL)", "234"}, {236, "SILENCE(PAUSE)", "235"},
                   {237, " ", "-1"}, {238, "DVR1", "236"}, {256, "DVR19", "254"}}},
        TableCase{"Cw", CwTable, 43,
                  {{1, "0", "00"}, {11, "A", "21"}, {26, "P", "70"}, {36, "Z", "90"}, {37, "SK", "60"},
                   {38, "WORD_SPACE", "11"}, {41, "AR", "13"}, {43, "?", "20"}}},
        TableCase{"IdExtras", IdExtrasTable, 12,
                  {{1, "None Selected", "0"}, {10, "Time & Good M/A/E Before ID", "9"},
                   {11, "Time  & Good M/A/E After ID", "10"}, {12, "Random Rotation", "11"}}},
        TableCase{"MacroFunction", MacroFunctionTable, 760,
                  {{1, "001 Port 1 Carrier & Tone Access", "001"},
                   {2, "002 Port 2 Carrier & Tone  Access", "002"},
                   {7, "  ", ""},
                   {8, "007 Port 1 DTMF Covertone ON", "007"},
                   {66, "058 Port 1Courtesy Tone 10", "058"},
                   {69, "060 Port 2 Courtesy Tone 2  ", "060"},
                   {78, " ", ""},
                   {103, "090 Read ADC Channel 4  ", "090"},
                   {138, "122 Unlink Port1 from Port 2", "122"},
                   {622, "580 Read ADC Channel 3 HighValue", "580"},
                   {671, "701 Call Macro 1", "701"},
                   {760, "791 Call Macro 90", "791"}}},
        TableCase{"PortAllow", PortAllowTable, 9,
                  {{4, "Ports 1 & 2", "12"}, {7, "All Ports", "123"}, {8, "None", "0"}, {9, "None", "99"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows 238 to 256 are DVR1 to DVR19 with codes 236 to 254; every row up to 236 has code row-1,
// read numerically so leading zeros do not matter.
TEST(VocabularyTable, VoiceTracksAreDvr1ToDvr19AfterTheSeparator) {
  const LookupTable& t = VocabularyTable();
  for (int n = 1; n <= 19; ++n) {
    EXPECT_EQ(t[237 + n].text, "DVR" + std::to_string(n));
    EXPECT_EQ(t[237 + n].code, std::to_string(235 + n));
  }
  for (int r = 1; r <= 236; ++r) EXPECT_EQ(std::stoi(std::string(t[r].code)), r - 1) << "row " << r;
}

// A separator has an empty code, one or two blanks as text, is neither first nor last, and never
// follows another separator; every other row has a three-digit code that its text starts with.
TEST(MacroFunctionTable, CodesAscendWithExactlyTheKnownGaps) {
  const LookupTable& t = MacroFunctionTable();
  std::vector<int> codes;
  int separators = 0;
  int twoBlankSeparators = 0;
  for (int r = 1; r <= t.hi(); ++r) {
    if (t[r].code.empty()) {
      ++separators;
      if (t[r].text == "  ") ++twoBlankSeparators;
      else EXPECT_EQ(t[r].text, " ") << "row " << r;
      ASSERT_GT(r, 1);
      ASSERT_LT(r, t.hi());
      EXPECT_FALSE(t[r - 1].code.empty()) << "two separators in a row at " << r;
      continue;
    }
    ASSERT_EQ(t[r].code.size(), 3u);
    EXPECT_EQ(t[r].text.substr(0, 4), std::string(t[r].code) + " ") << "row " << r;
    codes.push_back(std::stoi(std::string(t[r].code)));
  }
  EXPECT_EQ(separators, 62);
  EXPECT_EQ(twoBlankSeparators, 11);
  // 791 codes less 93 gaps (3 single codes, 7, 8 and 74 in the ranges, and 700) leave 698, which
  // with 62 separators fill the 760 rows.
  ASSERT_EQ(codes.size(), 698u);

  auto missing = [](int c) {
    return c == 255 || c == 510 || c == 765 || (c >= 554 && c <= 560) || (c >= 562 && c <= 569) ||
           (c >= 586 && c <= 659) || c == 700;
  };
  std::vector<int> expected;
  for (int c = 1; c <= 791; ++c)
    if (!missing(c)) expected.push_back(c);
  // Comparing against the full list also checks that codes ascend with no repeats.
  EXPECT_EQ(codes, expected);
}

}  // namespace
}  // namespace qvt
