// DTMF strings, the text form of a DTMF memory: symbols separated by single
// blanks, at most 10, or "NONE STORED".  Counting, checking, normalising, and
// inserting a symbol at the caret.  Callers normalise before they check.
#pragma once

#include <string>
#include <string_view>

#include "tables/caret_text.h"

namespace qvt {

inline constexpr int kMaxDTMFMemoryDigits = 10;

// The number of blank-separated pieces that are one DTMF symbol each.
int CountDTMFDigits(std::string_view text);

// 0 for "NONE STORED" or 1-10 symbols separated by single blanks; 8 for an
// empty text, any other piece (an empty one too) or more than 10 symbols.
int CheckDTMFString(std::string_view text);

// Every character that is not a blank, each followed by one blank, without the
// last blank; "NONE STORED" stays.  Nothing is validated here.
std::string NormalizeDTMFString(std::string_view text);

// Inserts a symbol at the caret, as InsertAtCaret does.
void InsertDTMFDigit(CaretText& box, std::string_view symbol);

}  // namespace qvt
