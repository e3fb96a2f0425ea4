// Macro texts: a macro's function codes separated by single blanks, or
// "NONE STORED".  Normalising, checking, sizing, tooltips, inserting a code at
// the caret, and the check of a macro range.  Callers validate in this order:
// FormatMacroFunctions, CheckMacroFunctions, CountMacroFunctions against the
// limit (15 for a long macro, 4 for a short one).
#pragma once

#include <string>
#include <string_view>

#include "tables/caret_text.h"

namespace qvt {

inline constexpr int kLongMacroSlots = 15;
inline constexpr int kShortMacroSlots = 4;

// Single blanks, none around; empty, "NONE" or "NONE STORED" in any case give
// "NONE STORED".  The tokens themselves are left as typed.
std::string FormatMacroFunctions(std::string_view text);

// 0 when the text is "NONE STORED" or every blank-separated piece is a
// function code; 8 otherwise (an empty text or an empty piece included).
int CheckMacroFunctions(std::string_view text);

// The macro's size in function slots: codes 1-254 take 1, 256-509 take 2,
// 511-764 take 3, and 766 up (or a number of 0 or below) take 4; a piece that
// is not a number takes none.  Codes are not looked up.
int CountMacroFunctions(std::string_view text);

// The descriptions of the macro's functions joined by " | ", "***ERROR***"
// for a code that is no function; "" for an empty text, "NONE" or
// "NONE SELECTED".
std::string BuildMacroToolTip(std::string_view text);

// Inserts a code at the caret as InsertAtCaret does; a text that reads "NONE"
// or "NONE STORED" counts as empty.
void AppendFunctionCode(CaretText& box, std::string_view code);

// 0 for four characters "ffll": first and last macro 01-90, first not above
// last; else 8.
int CheckMacroRange(std::string_view range);

}  // namespace qvt
