#include "tables/dtmf_codes.h"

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

}  // namespace
}  // namespace qvt
