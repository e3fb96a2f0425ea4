// List fillers: what they append, with which item data, and that they never
// clear the list first.
#include <gtest/gtest.h>

#include "tables/choice_tables.h"
#include "tables/cw_table.h"
#include "tables/macro_functions.h"
#include "tables/port_allow.h"
#include "tables/vocabulary.h"

namespace qvt {
namespace {

// One filler under test: how many rows it appends and the first and last items it appends.
struct FillerCase {
  const char* name;
  void (*fill)(ListRows&);
  int count;
  ListItem first;
  ListItem last;
  friend void PrintTo(const FillerCase& c, std::ostream* os) { *os << c.name; }
};

class Filler : public ::testing::TestWithParam<FillerCase> {};

// A pre-filled "kept" row proves the filler appends rather than clearing, and a second call must
// append a whole second copy.
TEST_P(Filler, AppendsEveryRowAndTwiceListsTwice) {
  const FillerCase& c = GetParam();
  ListRows list{{"kept", 12345}};
  c.fill(list);
  ASSERT_EQ(list.size(), static_cast<std::size_t>(c.count) + 1);
  EXPECT_EQ(list[0], (ListItem{"kept", 12345}));
  EXPECT_EQ(list[1], c.first);
  EXPECT_EQ(list.back(), c.last);
  c.fill(list);
  ASSERT_EQ(list.size(), static_cast<std::size_t>(2 * c.count) + 1);
  // The second copy starts right after the kept row and the first copy: for RadioType, 8 rows,
  // that is list[9].
  EXPECT_EQ(list[c.count + 1], c.first);
  EXPECT_EQ(list.back(), c.last);
}

// Item data is the row's code as a number, not its position: RadioType ends with data 9 after 8
// rows, and SchedDay starts at Sunday 7 and ends at Everyday 0.
INSTANTIATE_TEST_SUITE_P(
    All, Filler,
    ::testing::Values(FillerCase{"RadioType", FillRadioTypeCombo, 8, {"Kenwood Serial", 1}, {"Kenwood TM-V71/D710", 9}},
                      FillerCase{"YaesuType", FillYaesuTypeCombo, 6, {"Non-Yaesu", 0}, {"FT-897", 5}},
                      FillerCase{"MeterType", FillMeterTypeCombo, 7, {"OFF", 0}, {"Percent", 6}},
                      FillerCase{"MeterAlarmType", FillMeterAlarmTypeCombo, 3, {"Disabled", 0}, {"High", 2}},
                      FillerCase{"AccessMode", FillAccessModeCombo, 3, {"Carrier", 0}, {"Tone Only", 2}},
                      FillerCase{"TailMessage", FillTailMessageCombo, 4, {"NONE", 0}, {"3", 3}},
                      FillerCase{"TOTReset", FillTOTResetCombo, 5, {"After COS", 0}, {"After CT Seg 4", 4}},
                      FillerCase{"SchedDay", FillSchedDayCombo, 10, {"Sunday", 7}, {"Everyday", 0}},
                      FillerCase{"SchedHour", FillSchedHourCombo, 26, {"Disabled", 25}, {"11 PM", 23}},
                      FillerCase{"SchedWeek", FillSchedWeekCombo, 5, {"1st", 1}, {"5th", 5}},
                      FillerCase{"CourtesyTone", FillCourtesyToneCombo, 10, {"1", 1}, {"10", 10}},
                      FillerCase{"MeterNumber", FillMeterNumberCombo, 8, {"1", 1}, {"8", 8}},
                      FillerCase{"MeterAlarmNumber", FillMeterAlarmNumberCombo, 8, {"1", 1}, {"8", 8}},
                      FillerCase{"SetPointNumber", FillSetPointNumberCombo, 20, {"1", 1}, {"20", 20}},
                      FillerCase{"Minutes", FillMinutesCombo, 60, {"00", 0}, {"59", 59}},
                      FillerCase{"Vocab", FillVocabList, 256, {"ZERO", 0}, {"DVR19", 254}},
                      FillerCase{"Cw", FillCwList, 43, {"0", 0}, {"?", 20}},
                      FillerCase{"IdExtras", FillIdExtrasCombo, 12, {"None Selected", 0}, {"Random Rotation", 11}},
                      FillerCase{"Functions", FillFunctionList, 760, {"001 Port 1 Carrier & Tone Access", 1},
                                 {"791 Call Macro 90", 791}},
                      FillerCase{"Ports", FillPortList, 3, {"1", 1}, {"3", 3}},
                      FillerCase{"MacroNumbers", FillMacroNumberList, 90, {"1", 1}, {"90", 90}}),
    [](const auto& info) { return std::string(info.param.name); });

// ListRows indices start at 0, so hours[1] is the second appended row and hours[2] the first real
// hour.
TEST(Fillers, CarryCodesAsNumbersAndTwoDigitMinutes) {
  ListRows hours;
  FillSchedHourCombo(hours);
  EXPECT_EQ(hours[1], (ListItem{"Every Hour", 99}));
  EXPECT_EQ(hours[2], (ListItem{"12 AM", 0}));

  ListRows minutes;
  FillMinutesCombo(minutes);
  EXPECT_EQ(minutes[7], (ListItem{"07", 7}));

  ListRows vocab;
  FillVocabList(vocab);
  // The vocabulary separator carries -1, so the voice tracks after it keep their own codes from
  // 236.
  EXPECT_EQ(vocab[236], (ListItem{" ", -1}));  // the separator
  EXPECT_EQ(vocab[237], (ListItem{"DVR1", 236}));

  ListRows cw;
  FillCwList(cw);
  EXPECT_EQ(cw[37], (ListItem{"WORD_SPACE", 11}));
}

// Function codes start at 1, so data 0 marks exactly the separator rows.
TEST(FillFunctionList, SeparatorsAreBlankItemsCarryingZero) {
  ListRows list;
  FillFunctionList(list);
  int blanks = 0;
  for (const ListItem& item : list)
    if (item.data == 0) {
      ++blanks;
      EXPECT_TRUE(item.text == " " || item.text == "  ") << "\"" << item.text << "\"";
    }
  EXPECT_EQ(blanks, 62);
  // Index 6 is the seventh row, the two-blank separator before code 007.
  EXPECT_EQ(list[6], (ListItem{"  ", 0}));
}

// The kind decides the last row: regenerate lists None with 99, patch lists None with 0, and the
// macro kind and kinds 0 and 4 get only the seven port rows.
TEST(FillPortAllowList, KindDecidesTheNoneRow) {
  ListRows regenerate;
  FillPortAllowList(regenerate, kPortAllowRegenerate);
  const ListRows expected{{"Port 1", 1},      {"Port 2", 2},      {"Port 3", 3},    {"Ports 1 & 2", 12},
                          {"Ports 1 & 3", 13}, {"Ports 2 & 3", 23}, {"All Ports", 123}, {"None", 99}};
  EXPECT_EQ(regenerate, expected);

  ListRows patch;
  FillPortAllowList(patch, kPortAllowPatch);
  ASSERT_EQ(patch.size(), 8u);
  EXPECT_EQ(patch.back(), (ListItem{"None", 0}));

  for (int kind : {kPortAllowMacro, 0, 4}) {
    ListRows macro;
    FillPortAllowList(macro, kind);
    EXPECT_EQ(macro, ListRows(expected.begin(), expected.begin() + 7)) << "kind " << kind;
  }
  // Refilling appends a second set of 8 rows instead of replacing the first.
  FillPortAllowList(patch, kPortAllowPatch);
  EXPECT_EQ(patch.size(), 16u);
}

}  // namespace
}  // namespace qvt
