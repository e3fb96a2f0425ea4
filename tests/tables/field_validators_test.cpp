// Boundaries of the remote base, trip value, speech timer and scheduler
// validators.
#include <gtest/gtest.h>

#include "tables/field_validators.h"

namespace qvt {
namespace {

// Twenty-six digits, far past the int range, to see how each validator treats overflow.
constexpr const char* kLongDigits = "99999999999999999999999999";

// The second argument is the memory number; digits of any length pass, but "NONE" only from memory
// 11 up and only in upper case.
TEST(CheckRemoteFreq, DigitsOrNoneInTheOptionalMemories) {
  EXPECT_EQ(CheckRemoteFreq("1465202", 1), 0);
  EXPECT_EQ(CheckRemoteFreq("1465202", 40), 0);
  EXPECT_EQ(CheckRemoteFreq("0", 1), 0);
  EXPECT_EQ(CheckRemoteFreq(kLongDigits, 1), 0);  // no length limit here
  EXPECT_EQ(CheckRemoteFreq("NONE", 11), 0);
  EXPECT_EQ(CheckRemoteFreq("NONE", 10), 8);
  EXPECT_EQ(CheckRemoteFreq("none", 11), 8);
  EXPECT_EQ(CheckRemoteFreq("146.520", 1), 8);
  EXPECT_EQ(CheckRemoteFreq(" 146", 1), 8);
  EXPECT_EQ(CheckRemoteFreq("", 11), 8);
}

// CTCSS takes 0 to 49 with a leading zero allowed and rejects overflow, CTCSS mode stops at 2,
// radio mode takes 1 to 5; "NONE" follows the same memory-11 rule.
TEST(CheckRemoteNumbers, RangesAndNone) {
  EXPECT_EQ(CheckRemoteCTCSS("49", 1), 0);
  EXPECT_EQ(CheckRemoteCTCSS("05", 1), 0);
  EXPECT_EQ(CheckRemoteCTCSS("50", 1), 8);
  EXPECT_EQ(CheckRemoteCTCSS("-1", 1), 8);
  EXPECT_EQ(CheckRemoteCTCSS(kLongDigits, 1), 8);
  EXPECT_EQ(CheckRemoteCTCSS("NONE", 40), 0);
  EXPECT_EQ(CheckRemoteCTCSS("NONE", 1), 8);
  EXPECT_EQ(CheckRemoteCTCSS("", 40), 8);
  EXPECT_EQ(CheckRemoteCTCSSMode("2", 1), 0);
  EXPECT_EQ(CheckRemoteCTCSSMode("3", 1), 8);
  EXPECT_EQ(CheckRemoteCTCSSMode("NONE", 11), 0);
  EXPECT_EQ(CheckRemoteRadioMode("1", 1), 0);
  EXPECT_EQ(CheckRemoteRadioMode("5", 1), 0);
  EXPECT_EQ(CheckRemoteRadioMode("0", 1), 8);
  EXPECT_EQ(CheckRemoteRadioMode("6", 1), 8);
}

// Either case of A may lead; leading zeros are fine, but a lone "A", blanks, signs or a second
// letter fail.
TEST(CheckTripValue, OptionalLeadingAThenZeroTo35000) {
  for (const char* valid : {"35000", "A35000", "a250", "A0", "0", "00035000"}) EXPECT_EQ(CheckTripValue(valid), 0) << valid;
  for (const char* invalid : {"35001", "A", "A-1", "-5", "B5", "", "AA5", "A 5", kLongDigits})
    EXPECT_EQ(CheckTripValue(invalid), 8) << invalid;
}

// The limit depends on the ID timer passed second: 600 when it is "10", 15300 when it is "0".
TEST(CheckIDSpeakTimer, BoundedByThePendingIdTimer) {
  EXPECT_EQ(CheckIDSpeakTimer("600", "10"), 0);
  EXPECT_EQ(CheckIDSpeakTimer("601", "10"), 8);
  EXPECT_EQ(CheckIDSpeakTimer("15300", "0"), 0);
  EXPECT_EQ(CheckIDSpeakTimer("15301", "0"), 8);
  // An ID timer that is empty or not a number rejects even a speak timer of 0.
  EXPECT_EQ(CheckIDSpeakTimer("0", ""), 8);
  EXPECT_EQ(CheckIDSpeakTimer("0", "abc"), 8);
  EXPECT_EQ(CheckIDSpeakTimer("", "10"), 8);
  // An overflowing ID timer still lets 15300 through.
  EXPECT_EQ(CheckIDSpeakTimer("15300", kLongDigits), 0);
  EXPECT_EQ(CheckIDSpeakTimer(kLongDigits, "10"), 8);
}

// Hours are exactly two digits: 00 to 23 plus the special codes 25 and 99; days are one digit 0 to
// 9, weeks 1 to 5.
TEST(CheckSchedCodes, ExactTableCodes) {
  for (const char* valid : {"00", "25", "99", "23"}) EXPECT_EQ(CheckSchedHourCode(valid), 0) << valid;
  for (const char* invalid : {"0", "24", "0A", "", " 00"}) EXPECT_EQ(CheckSchedHourCode(invalid), 8) << invalid;
  EXPECT_EQ(CheckSchedDayCode("0"), 0);
  EXPECT_EQ(CheckSchedDayCode("9"), 0);
  EXPECT_EQ(CheckSchedDayCode("10"), 8);
  EXPECT_EQ(CheckSchedWeekCode("1"), 0);
  EXPECT_EQ(CheckSchedWeekCode("0"), 8);
  EXPECT_EQ(CheckSchedWeekCode("6"), 8);
}

}  // namespace
}  // namespace qvt
