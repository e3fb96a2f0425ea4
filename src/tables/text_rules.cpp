// Text rules shared by the lookup tables and the word-list procedures.
#include "tables/text_rules.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace qvt {

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // An empty or all-blank text gives an empty view.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  // The result is a view into the caller's text and must not outlive it.
  return text.substr(first, last - first + 1);
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string NormalisedToken(std::string_view text) { return UpperAscii(TrimBlanks(text)); }

BlankPieces::iterator& BlankPieces::iterator::operator++() {
  if (atEnd_) return *this;
  // The piece just given ended the text, so this step moves to the end.
  if (last_) {
    atEnd_ = true;
    return *this;
  }
  const auto blank = rest_.find(' ');
  // With no blank left, the rest is the last piece: "A " gives "A" and then the empty piece ""
  // before the end.
  if (blank == std::string_view::npos) {
    piece_ = rest_;
    last_ = true;
  } else {
    piece_ = rest_.substr(0, blank);
    rest_.remove_prefix(blank + 1);
  }
  return *this;
}

int LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // A sign must be followed at once by digits: "- 5" reads as 0.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // This saturates at INT_MAX, so a long negative number gives -INT_MAX.
    if (value > INT_MAX) {
      value = INT_MAX;
      break;
    }
  }
  return static_cast<int>(negative ? -value : value);
}

std::optional<double> NumericValue(std::string_view text) {
  const std::string t(TrimBlanks(text));
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  std::size_t digits = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    std::size_t expDigits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++expDigits;
    // An exponent marker with no digits, as in "1e", rejects the text.
    if (expDigits == 0) return std::nullopt;
  }
  // Anything left over rejects the text, such as an inner blank ("1 2") or a letter ("12a").
  if (i != t.size()) return std::nullopt;
  const double v = std::strtod(t.c_str(), nullptr);
  // An out-of-range text such as "1e999" reads as infinity and is rejected.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

bool AllDigits(std::string_view text) {
  // The empty text is not all digits.
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace qvt
