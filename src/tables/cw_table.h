// The CW characters the controller can send with their two-digit codes, the
// validator of a CW ID, and the ID extras choices of a voice ID.
#pragma once

#include <string>
#include <string_view>

#include "tables/lookup_table.h"

namespace qvt {

// 43 rows: digits, letters (codes after the telephone keypad), the prosigns
// "SK" and "AR", "WORD_SPACE" and four punctuation marks.
const LookupTable& CwTable();
void BuildCwTable();
void FillCwList(ListRows& list);

// Tokens are compared trimmed and upper-cased.
int CwIndexFromChar(std::string_view token);         // row or -1
std::string CwCodeFromChar(std::string_view token);  // "21" or ""
// Takes codes with or without a leading zero ("5", "05"); "" if none.
std::string CwCharFromCode(std::string_view code);

// 8 when a blank-separated piece (an empty one included) is not a CW token.
int HasUnknownCwChar(std::string_view text);
// 0 for a non-empty text of at most 15 CW tokens, else 8.
int CheckCwId(std::string_view text);

// 12 rows, codes "0"-"11": what a voice ID adds before or after itself.
const LookupTable& IdExtrasTable();
void BuildIdExtrasTable();
void FillIdExtrasCombo(ListRows& combo);
// The code is trimmed and upper-cased; leading zeros are not removed.
int IdExtrasIndexFromCode(std::string_view code);

}  // namespace qvt
