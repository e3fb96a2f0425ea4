/*
 * Checks the field validators, each of which returns 0 for an accepted value and 8 for a rejected
 * one. The range checks accept only unsigned ASCII decimal digits whose value lies within the
 * bounds, which are inclusive. Leading zeros are allowed, but empty strings, spaces, signs,
 * decimal points, exponents and non-ASCII digits are all rejected. CheckZeroOne, CheckDTMFCode and
 * GetFileNameFromPath get tests of their own.
 */
#include "model/validators.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace qvt {
namespace {

// The bounds are long so that one table can drive both checks; every bound in it also fits an int.
struct RangeCase {
  std::string value;
  long lo;
  long hi;
  int expected;
};

TEST(Validators, RangeChecks) {
  const RangeCase cases[] = {
      {"", 0, 255, 8},
      {"0", 0, 255, 0},
      {"255", 0, 255, 0},
      {"256", 0, 255, 8},
      {"12.0", 0, 255, 8},
      {"00012", 0, 255, 0},
      {"007", 7, 7, 0},
      {" 1", 0, 255, 8},
      {"1 ", 0, 255, 8},
      {"-1", -5, 255, 8},  // no sign, even when the range allows it
      {"+1", 0, 255, 8},
      {"1e2", 0, 255, 8},
      {"200", 200, 3500, 0},
      {"199", 200, 3500, 8},
      {"32767", 0, 32767, 0},
      {"32768", 0, 32767, 8},
      {std::string(30, '9'), 0, 32767, 8},  // would overflow any integer
      {std::string(40, '0') + "5", 0, 9, 0},  // many leading zeros are still 5
      {"12\xB3", 0, 255, 8},  // a byte above 127 (superscript three in Latin-1)
      {"\xEF\xBC\x91", 0, 255, 8},  // a full-width digit one in UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckIntRange(c.value, static_cast<int>(c.lo), static_cast<int>(c.hi)), c.expected) << c.value;
    EXPECT_EQ(CheckLongRange(c.value, c.lo, c.hi), c.expected) << c.value;
  }
  EXPECT_EQ(CheckLongRange("35000", 0, 35000), 0);
  EXPECT_EQ(CheckLongRange("35001", 0, 35000), 8);
  // LONG_MAX itself is accepted, while larger digit strings, even those past 64 bits, are rejected
  // rather than wrapped.
  EXPECT_EQ(CheckLongRange(std::to_string(LONG_MAX), 0, LONG_MAX), 0);
  EXPECT_EQ(CheckLongRange("9223372036854775808", 0, LONG_MAX), 8);
  EXPECT_EQ(CheckLongRange("18446744073709551616", 0, LONG_MAX), 8);
}

TEST(Validators, ZeroOne) {
  EXPECT_EQ(CheckZeroOne("0"), 0);
  EXPECT_EQ(CheckZeroOne("1"), 0);
  // Unlike in the range checks, a leading zero is rejected here: "01" fails.
  for (const char* bad : {"", " 1", "1 ", "01", "2", "10", "\xB9"}) EXPECT_EQ(CheckZeroOne(bad), 8) << bad;
}

TEST(Validators, DTMFCode) {
  // Only digits, '*', '#' and uppercase A to D are allowed, with a length between the two bounds.
  // A minimum of 0 still rejects an empty code.
  EXPECT_EQ(CheckDTMFCode("12#A", 1, 8), 0);
  EXPECT_EQ(CheckDTMFCode("0123456789*#ABCD", 1, 16), 0);
  EXPECT_EQ(CheckDTMFCode("12#a", 1, 8), 8);
  EXPECT_EQ(CheckDTMFCode("123456789", 1, 8), 8);
  EXPECT_EQ(CheckDTMFCode("12345678", 1, 8), 0);
  EXPECT_EQ(CheckDTMFCode("", 0, 8), 8);
  EXPECT_EQ(CheckDTMFCode("12", 3, 8), 8);
  EXPECT_EQ(CheckDTMFCode("1 2", 1, 8), 8);
  EXPECT_EQ(CheckDTMFCode("1E", 1, 8), 8);
  EXPECT_EQ(CheckDTMFCode("1\xC1", 1, 8), 8);
}

TEST(Validators, FileNameFromPath) {
  EXPECT_EQ(GetFileNameFromPath("/a/b/x.dat"), "x.dat");
  EXPECT_EQ(GetFileNameFromPath("x.dat"), "x.dat");
  EXPECT_EQ(GetFileNameFromPath("/a/b/"), "");
  EXPECT_EQ(GetFileNameFromPath(""), "");
  // Only '/' separates folders, so a backslash stays part of the name.
  EXPECT_EQ(GetFileNameFromPath("/home/u/my\\site.dat"), "my\\site.dat");
}

}  // namespace
}  // namespace qvt
