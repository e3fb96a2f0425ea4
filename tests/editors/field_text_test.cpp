/*
 * Checks that TwoDigits zero-pads numbers shorter than two digits, putting the minus sign before
 * the padding (-7 gives "-07"), while longer numbers and both int limits stay whole.
 */
#include "editors/field_text.h"

#include <gtest/gtest.h>

#include <climits>

namespace qvt {
namespace {

TEST(TwoDigits, PadsToTwoDigitsWithTheSignInFront) {
  const struct {
    int n;
    const char* text;
  } cases[] = {{0, "00"},   {7, "07"},         {90, "90"},           {123, "123"},
               {-7, "-07"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const auto& c : cases) EXPECT_EQ(TwoDigits(c.n), c.text) << c.n;
}

}  // namespace
}  // namespace qvt
