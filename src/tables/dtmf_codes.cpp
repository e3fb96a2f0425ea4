// DTMF symbols and digit codes, both ways, and the DTMF digit list.
#include "tables/dtmf_codes.h"

#include <algorithm>

namespace qvt {

static_assert(std::ranges::all_of(kDTMFSymbols, [](std::string_view s) { return s.size() == 1; }),
              "every DTMF symbol is one character");

int DTMFDigitToCode(std::string_view symbol) {
  // Symbols are single characters, compared as such rather than as texts:
  // a DAT file's checks look up every digit of every DTMF string.
  if (symbol.size() != 1) return -1;
  for (std::size_t i = 0; i < kDTMFSymbols.size(); ++i)
    if (kDTMFSymbols[i].front() == symbol.front()) return static_cast<int>(i) + 1;
  return -1;
}

std::string_view DTMFSymbolOfCode(int code) {
  if (code < 1 || code > static_cast<int>(kDTMFSymbols.size())) return {};
  return kDTMFSymbols[static_cast<std::size_t>(code - 1)];
}

std::string DTMFCodeToDigit(std::string_view code) {
  if (code.empty()) return {};
  for (int n = 1; n <= static_cast<int>(kDTMFSymbols.size()); ++n)
    if (code == std::to_string(n)) return std::string(DTMFSymbolOfCode(n));
  return {};
}

void InitDTMFDigitTable() {}

void FillDTMFDigitList(ListRows& list) {
  for (int n = 1; n <= static_cast<int>(kDTMFSymbols.size()); ++n)
    list.push_back({std::string(DTMFSymbolOfCode(n)), n});
}

}  // namespace qvt
