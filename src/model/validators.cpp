// Value checks and the file-name cut.
#include "model/validators.h"

#include <cstdint>
#include <limits>

#include "tables/dtmf_codes.h"

namespace qvt {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the digits without overflowing: a number beyond every bound a caller
// can pass only needs to be known as "too big".
int checkDigitsInRange(std::string_view value, long long lo, long long hi) {
  // An empty value is invalid even when the range would hold 0.
  if (value.empty()) return 8;
  constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
  unsigned long long n = 0;
  bool tooBig = false;
  for (char c : value) {
    if (!isDigit(c)) return 8;
    const auto d = static_cast<unsigned long long>(c - '0');
    // Stops accumulating before n * 10 + d could pass the largest long long. For example, n =
    // 922337203685477580 and d = 8 exceed (kMax - 8) / 10, so the value is marked too big. The
    // loop still reads the remaining characters, so a later non-digit also gives 8.
    if (tooBig || n > (kMax - d) / 10)
      tooBig = true;
    else
      n = n * 10 + d;
  }
  if (tooBig) return 8;
  const auto v = static_cast<long long>(n);
  return (v >= lo && v <= hi) ? 0 : 8;
}

}  // namespace

int CheckIntRange(std::string_view value, int lo, int hi) { return checkDigitsInRange(value, lo, hi); }

int CheckLongRange(std::string_view value, long lo, long hi) { return checkDigitsInRange(value, lo, hi); }

int CheckZeroOne(std::string_view value) { return (value == "0" || value == "1") ? 0 : 8; }

int CheckDTMFCode(std::string_view value, int minLen, int maxLen) {
  const auto len = static_cast<long long>(value.size());
  // The len < 1 test rejects an empty value even when minLen is 0 or negative.
  if (len < 1 || len < minLen || len > maxLen) return 8;
  for (std::size_t i = 0; i < value.size(); ++i)
    if (DTMFDigitToCode(value.substr(i, 1)) < 0) return 8;
  return 0;
}

int CheckDialNumber(std::string_view value) {
  return value.empty() ? 0 : CheckDTMFCode(value, 1, kLongestDialNumber);
}

std::string GetFileNameFromPath(std::string_view path) {
  const auto slash = path.rfind('/');
  // A path ending in "/" gives substr(size), which is "".
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace qvt
