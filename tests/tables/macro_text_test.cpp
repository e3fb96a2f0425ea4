// Macro texts: normal form, code checks, sizes in function slots, tooltips,
// inserting a code at the caret, and macro ranges.
#include <gtest/gtest.h>

#include <string>

#include "tables/caret_text_print.h"
#include "tables/macro_text.h"

namespace qvt {
namespace {

// Joins n copies of code with single blanks, e.g. Repeat("001", 3) is "001 001 001".
std::string Repeat(const std::string& code, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? " " : "") + code;
  return out;
}

// Formatting collapses and trims blanks and turns empty text or any-case NONE or NONE STORED into
// "NONE STORED", but leaves unknown tokens alone.
TEST(FormatMacroFunctions, NormalisesBlanksAndEmptyMacros) {
  EXPECT_EQ(FormatMacroFunctions("  001   116  "), "001 116");
  for (const char* none : {"", "    ", "NONE", "none", " None ", "NONE STORED", "none Stored"})
    EXPECT_EQ(FormatMacroFunctions(none), "NONE STORED") << "\"" << none << "\"";
  EXPECT_EQ(FormatMacroFunctions("1 2"), "1 2");
  EXPECT_EQ(FormatMacroFunctions("001 abc"), "001 abc");
}

// Each token must be a three-digit existing function code with single blanks between; 255 is a gap
// and fails.
TEST(CheckMacroFunctions, EveryTokenMustBeAFunctionCode) {
  EXPECT_EQ(CheckMacroFunctions("NONE STORED"), 0);
  EXPECT_EQ(CheckMacroFunctions("none stored"), 8);
  EXPECT_EQ(CheckMacroFunctions(""), 8);
  EXPECT_EQ(CheckMacroFunctions("001 116 701"), 0);
  EXPECT_EQ(CheckMacroFunctions("791"), 0);
  for (const char* bad : {"001 1", "01", "001 255", "001  116", " 001", "001 "})
    EXPECT_EQ(CheckMacroFunctions(bad), 8) << "\"" << bad << "\"";
}

// Codes 1 to 255 take one slot, 256 to 510 two, 511 to 765 three, and any other number four;
// non-numeric tokens add nothing, so "254 256" is 1+2=3 and four 701s are 12.
TEST(CountMacroFunctions, WeighsByCodeRange) {
  struct Case {
    std::string text;
    int slots;
  };
  for (const Case& c : {Case{"NONE STORED", 0}, Case{"", 0}, Case{"   ", 0}, Case{"001", 1}, Case{"254 256", 3},
                        Case{"509 511", 5}, Case{"764 766", 7}, Case{"001 ABC", 1}, Case{"000", 4},
                        Case{"255", 1}, Case{"510", 2}, Case{"765", 3}, Case{"-5", 4},
                        Case{"99999999999999999999", 4}, Case{" 001  002 ", 2},
                        Case{Repeat("001", 15), 15}, Case{Repeat("701", 4), 12}})
    EXPECT_EQ(CountMacroFunctions(c.text), c.slots) << "\"" << c.text << "\"";
}

// Each token's description, the table text after its code, is joined with " | ", and unknown
// tokens give "***ERROR***"; table trailing blanks stay, hence three blanks before the bar after
// code 060.
TEST(BuildMacroToolTip, JoinsDescriptions) {
  EXPECT_EQ(BuildMacroToolTip(""), "");
  EXPECT_EQ(BuildMacroToolTip("none"), "");
  EXPECT_EQ(BuildMacroToolTip("None Selected"), "");
  EXPECT_EQ(BuildMacroToolTip("   "), "");
  EXPECT_EQ(BuildMacroToolTip("116"), "Say Time");
  // "NONE STORED" is not special here: it reads as two unknown tokens.
  EXPECT_EQ(BuildMacroToolTip("NONE STORED"), "***ERROR*** | ***ERROR***");
  EXPECT_EQ(BuildMacroToolTip("001 999 116"), "Port 1 Carrier & Tone Access | ***ERROR*** | Say Time");
  EXPECT_EQ(BuildMacroToolTip(" 060  117"), "Port 2 Courtesy Tone 2   | Say Date");
}

struct AppendCase {
  const char* name;
  CaretText before;
  CaretText after;
  friend void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }
};

class AppendCode : public ::testing::TestWithParam<AppendCase> {};

// Each case starts from a text, caret and selection, and checks the box after inserting code 116.
TEST_P(AppendCode, InsertsTheCodeAtTheCaret) {
  CaretText box = GetParam().before;
  AppendFunctionCode(box, "116");
  EXPECT_EQ(box, GetParam().after);
}

// A NONE text is replaced whole; an insert at the end adds " 116", one inside adds " 116 " (caret
// 3 to 8); a selection is removed first, and a caret past the end goes to the end with the
// selection dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendCode,
    ::testing::Values(AppendCase{"NoneStored", {"NONE STORED", 11, 0}, {"116 ", 4, 0}},
                      AppendCase{"NoneStoredAllSelected", {"NONE STORED", 0, 11}, {"116 ", 4, 0}},
                      AppendCase{"None", {" NONE ", 3, 0}, {"116 ", 4, 0}},
                      AppendCase{"AtEnd", {"001 002", 7, 0}, {"001 002 116", 11, 0}},
                      AppendCase{"Inside", {"001 002", 3, 0}, {"001 116  002", 8, 0}},
                      AppendCase{"SelectionAtStart", {"001 002", 0, 4}, {"116 002", 4, 0}},
                      AppendCase{"Empty", {"", 0, 0}, {"116 ", 4, 0}},
                      AppendCase{"StaleCaret", {"001", 50, 9}, {"001 116", 7, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Four digits as two macro numbers 01 to 90, the first no greater than the second; "0090" and
// "0191" fall outside the range.
TEST(CheckMacroRange, TwoMacroNumbersInOrder) {
  for (const char* valid : {"0190", "0101", "9090", "4550"}) EXPECT_EQ(CheckMacroRange(valid), 0) << valid;
  for (const char* invalid : {"9001", "0090", "0191", "019", "01900", "", "01 9", " 190", "0a90", "-190"})
    EXPECT_EQ(CheckMacroRange(invalid), 8) << "\"" << invalid << "\"";
}

}  // namespace
}  // namespace qvt
