// Voice and CW texts to controller codes.
#include "link/id_encoders.h"

#include "tables/cw_table.h"
#include "tables/text_rules.h"
#include "tables/vocabulary.h"

namespace qvt {
namespace {

// Splits the text at blanks, trims each piece and skips the empty ones that runs of blanks leave.
// For every other piece it appends whatever codeOf returns.
template <class Lookup>
std::string Encode(std::string_view text, Lookup codeOf) {
  std::string codes;
  for (std::string_view piece : SplitAtBlanks(text)) {
    piece = TrimBlanks(piece);
    if (!piece.empty()) codes += codeOf(piece);
  }
  return codes;
}

}  // namespace

std::string EncodeVoiceMessage(std::string_view text) { return Encode(text, VocabCodeFromWord); }

std::string EncodeCwMessage(std::string_view text) { return Encode(text, CwCodeFromChar); }

}  // namespace qvt
