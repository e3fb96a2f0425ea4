// The program runs on Linux: none of its texts may send the user to Windows
// tools or settings, name a Windows version, or name a maker of USB-to-serial
// adapters.  Every text the user can see is a string literal in src/ (boxes,
// labels, menus, the error log), so the literals are read from the sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qvt {
namespace {

namespace fs = std::filesystem;

struct Literal {
  std::string text;
  int line;
};

// The string literals of C++ source text; literals separated only by blanks
// and line ends are joined, as the compiler joins them.
std::vector<Literal> StringLiterals(const std::string& src) {
  std::vector<Literal> out;
  std::size_t i = 0, lastEnd = std::string::npos;
  int line = 1;
  auto advance = [&](std::size_t to) {
    line += static_cast<int>(std::count(src.begin() + static_cast<std::ptrdiff_t>(i),
                                        src.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
    i = to;
  };
  while (i < src.size()) {
    const char c = src[i];
    if (src.compare(i, 2, "//") == 0) {
      advance(std::min(src.find('\n', i), src.size()));
    } else if (src.compare(i, 2, "/*") == 0) {
      const std::size_t end = src.find("*/", i + 2);
      advance(end == std::string::npos ? src.size() : end + 2);
    } else if (c == '\'') {
      std::size_t j = i + 1;
      while (j < src.size() && src[j] != '\'') j += src[j] == '\\' ? 2 : 1;
      advance(std::min(j + 1, src.size()));
    } else if (c == '"' || (c == 'R' && i + 1 < src.size() && src[i + 1] == '"')) {
      std::string text;
      std::size_t end;
      if (c == 'R') {
        const std::size_t open = src.find('(', i + 2);
        const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
        end = src.find(close, open);
        text = src.substr(open + 1, end - open - 1);
        end += close.size();
      } else {
        std::size_t j = i + 1;
        while (j < src.size() && src[j] != '"') {
          if (src[j] == '\\') ++j;
          text += src[j++];
        }
        end = j + 1;
      }
      const bool joined = lastEnd != std::string::npos && !out.empty() &&
                          src.find_first_not_of(" \t\r\n", lastEnd) == i;
      if (joined)
        out.back().text += text;
      else
        out.push_back({text, line});
      advance(std::min(end, src.size()));
      lastEnd = i;
    } else {
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
        // A word is read whole: an identifier (uR or u8R before a raw
        // string), or a number with its digit separators (300'000).
        const bool number = std::isdigit(static_cast<unsigned char>(c));
        std::size_t j = i;
        while (j < src.size() && (std::isalnum(static_cast<unsigned char>(src[j])) || src[j] == '_' ||
                                  (number && src[j] == '\'' && j + 1 < src.size() &&
                                   std::isalnum(static_cast<unsigned char>(src[j + 1])))))
          ++j;
        if (j < src.size() && src[j] == '"' && src[j - 1] == 'R') {
          advance(j - 1);
          continue;
        }
        advance(j);
      } else {
        advance(i + 1);
      }
    }
  }
  return out;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

TEST(LinuxWords, TheLiteralReaderFindsJoinedAndRawTextsButNotComments) {
  const auto found = StringLiterals(
      "// \"Notepad\" in a comment\n"
      "f(\"Control \"\n   \"Panel\", 'x', '\"');\n"
      "/* \"Vista\" */ g(R\"x(Win7 \"quoted\")x\", 300'000, \"XP\");\n");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].text, "Control Panel");
  EXPECT_EQ(found[0].line, 2);
  EXPECT_EQ(found[1].text, "Win7 \"quoted\"");
  EXPECT_EQ(found[1].line, 4);
  EXPECT_EQ(found[2].text, "XP");
}

TEST(LinuxWords, NoTextNamesWindowsToolsVersionsOrAdapterMakers) {
  const fs::path src = fs::path(__FILE__).parent_path().parent_path().parent_path() / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  const char* forbidden[] = {"windows", "notepad", "control panel", "2000/xp", "vista", "win7",
                             "prolific", "ftdi", "ch340", "cp210", "silicon labs"};
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h" && ext != ".def" && ext != ".in") continue;
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    for (const Literal& literal : StringLiterals(text.str())) {
      const std::string lower = Lower(literal.text);
      for (const char* word : forbidden)
        EXPECT_EQ(lower.find(word), std::string::npos)
            << entry.path().lexically_relative(src).string() << ":" << literal.line << " \"" << literal.text << "\"";
    }
  }
  EXPECT_GT(files, 100);
}

}  // namespace
}  // namespace qvt
