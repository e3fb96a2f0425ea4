// DTMF symbols and digit codes, both ways, and the DTMF digit list.
#include "tables/dtmf_codes.h"

#include <algorithm>
#include <array>

namespace qvt {

namespace {

static_assert(std::ranges::all_of(kDTMFSymbols, [](std::string_view s) { return s.size() == 1; }),
              "every DTMF symbol is one character");

// The code of each character (0 for none), made from the symbols: a DAT
// file's checks look up every digit of every DTMF string.
constexpr std::array<int, 256> kCodeOfCharacter = [] {
  std::array<int, 256> codes{};
  for (std::size_t i = 0; i < kDTMFSymbols.size(); ++i)
    codes[static_cast<unsigned char>(kDTMFSymbols[i].front())] = static_cast<int>(i) + 1;
  return codes;
}();

}  // namespace

int DTMFDigitToCode(std::string_view symbol) {
  if (symbol.size() != 1) return -1;
  const int code = kCodeOfCharacter[static_cast<unsigned char>(symbol.front())];
  return code == 0 ? -1 : code;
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
