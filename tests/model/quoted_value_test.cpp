#include "model/quoted_value.h"

#include <gtest/gtest.h>

namespace qvt {
namespace {

TEST(QuotedValue, ShortValuesStayWholeLongOnesAreCutWithAnEllipsis) {
  const std::string ellipsis = "\xE2\x80\xA6";
  const struct {
    std::string value;
    std::size_t most;
    std::string quoted;
  } cases[] = {
      {"", 40, ""},
      {"550", 40, "550"},
      {std::string(40, '9'), 40, std::string(40, '9')},
      {std::string(41, '9'), 40, std::string(40, '9') + ellipsis},
      {std::string(1'000'000, '9'), 40, std::string(40, '9') + ellipsis},
      {"T1011466", 5, "T1011" + ellipsis},
      // A character of several bytes is never split: "é" is two, "€" three.
      {"abcd\xC3\xA9xyz", 5, "abcd" + ellipsis},
      {"abc\xE2\x82\xAC" "xyz", 5, "abc" + ellipsis},
      {"abc\xE2\x82\xAC" "xyz", 6, "abc\xE2\x82\xAC" + ellipsis},
      // Bytes that are no UTF-8 are cut where they stand.
      {"ab\x80\x80\x80\x80\x80z", 5, "ab\x80\x80\x80" + ellipsis},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedValue(c.value, c.most), c.quoted) << c.value.substr(0, 20);
}

}  // namespace
}  // namespace qvt
