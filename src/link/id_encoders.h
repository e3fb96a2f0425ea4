// Voice and CW texts as the controller takes them: the concatenated word
// codes of the speech vocabulary, or the two-digit codes of the CW table.
#pragma once

#include <string>
#include <string_view>

namespace qvt {

// "ZERO ONE" gives "000001"; runs of blanks are harmless and a word that is
// not in the vocabulary is left out.
std::string EncodeVoiceMessage(std::string_view text);

// Every blank-separated CW token as its two-digit code; unknown tokens are
// left out.
std::string EncodeCwMessage(std::string_view text);

}  // namespace qvt
