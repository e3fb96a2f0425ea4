// The sixteen DTMF symbols and their digit codes 1-16, the numbers by which
// the audio link, the memory decoder and the manual send name a symbol.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tables/lookup_table.h"

namespace qvt {

// The symbols in code order: the symbol of code n is kDTMFSymbols[n - 1].
// "0" has the code 10, not 0; the letters are upper case only.
inline constexpr std::array<std::string_view, 16> kDTMFSymbols = {"1", "2", "3", "4", "5", "6", "7", "8",
                                                                  "9", "0", "*", "#", "A", "B", "C", "D"};

// The code 1-16 of a symbol given as a one-character text, matched exactly
// (no trimming, no case folding); -1 for anything else, the empty text too.
int DTMFDigitToCode(std::string_view symbol);

// The symbol of a code 1-16; the empty text for any other number.
std::string_view DTMFSymbolOfCode(int code);

// The symbol of a code given as a decimal text without leading zeros ("10"
// gives "0"); the empty text for "0", "17", "010", " 1" and the like.
std::string DTMFCodeToDigit(std::string_view code);

// The table is constant data; the builder only keeps the start-up order.
void InitDTMFDigitTable();

// Appends the sixteen symbols in code order, each with its code as item data.
// Never clears the list first.
void FillDTMFDigitList(ListRows& list);

}  // namespace qvt
