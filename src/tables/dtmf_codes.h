// The sixteen DTMF symbols and their digit codes 1-16, the numbers by which
// the audio link, the memory decoder and the manual send name a symbol.
#pragma once

#include <array>
#include <string_view>

namespace qvt {

// The symbols in code order: the symbol of code n is kDTMFSymbols[n - 1].
// "0" has the code 10, not 0; the letters are upper case only.
inline constexpr std::array<std::string_view, 16> kDTMFSymbols = {"1", "2", "3", "4", "5", "6", "7", "8",
                                                                  "9", "0", "*", "#", "A", "B", "C", "D"};

// The code 1-16 of a symbol given as a one-character text, matched exactly
// (no trimming, no case folding); -1 for anything else, the empty text too.
int DTMFDigitToCode(std::string_view symbol);

}  // namespace qvt
