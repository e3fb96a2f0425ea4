// Word-list texts: words separated by blanks, as voice IDs, message macros and
// CW IDs are held.  Compacting, counting, and the validators of voice IDs and
// message macros.  Callers compact a text before they validate it: the
// validators refuse stray blanks.
#pragma once

#include <string>
#include <string_view>

namespace qvt {

inline constexpr std::string_view kNoneStored = "NONE STORED";

// Single blanks between the words, none around them.
std::string CompactSpaces(std::string_view text);

// The number of words; 0 for "NONE STORED".
int CountWords(std::string_view text);

// 8 when a blank-separated piece of the text (an empty piece made by a
// doubled, leading or trailing blank included) is not a vocabulary word.
// 0 for an empty or all-blank text.
int HasUnknownWord(std::string_view text);

// Validators: 0 valid, 8 invalid.
int CheckVoiceId(std::string_view text);       // 1-22 vocabulary words
int CheckMessageMacro(std::string_view text);  // "NONE STORED" or 1-9 words, no DVR20

}  // namespace qvt
