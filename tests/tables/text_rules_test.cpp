#include "tables/text_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvt {
namespace {

std::vector<std::string> Pieces(std::string_view text) {
  std::vector<std::string> out;
  for (std::string_view piece : SplitAtBlanks(text)) out.emplace_back(piece);
  return out;
}

// Every blank separates: the empty pieces at the ends and between two blanks
// count, as the word and macro checks rely on them.
TEST(TextRules, SplitAtBlanksGivesEveryPieceBetweenBlanks) {
  using V = std::vector<std::string>;
  const std::pair<std::string_view, V> cases[] = {
      {"", V{}},
      {"a", V{"a"}},
      {"ab cd", V{"ab", "cd"}},
      {" a", V{"", "a"}},
      {"a ", V{"a", ""}},
      {"a  b", V{"a", "", "b"}},
      {" ", V{"", ""}},
      {"A1 B2 C3", V{"A1", "B2", "C3"}},
  };
  for (const auto& [text, pieces] : cases) EXPECT_EQ(Pieces(text), pieces) << '"' << text << '"';
}

}  // namespace
}  // namespace qvt
