// Compacting, counting and checking word-list texts.
#include "tables/word_lists.h"

#include "tables/text_rules.h"
#include "tables/vocabulary.h"

namespace qvt {

std::string CompactSpaces(std::string_view text) {
  std::string out;
  // Trimming first and skipping empty pieces drops leading, trailing and doubled blanks: "  ONE
  // TWO " becomes "ONE TWO".
  for (std::string_view piece : SplitAtBlanks(TrimBlanks(text))) {
    if (piece.empty()) continue;
    if (!out.empty()) out += ' ';
    out += piece;
  }
  return out;
}

int CountWords(std::string_view text) {
  // Only the exact text counts as none; " NONE STORED" would count as two words.
  if (text == kNoneStored) return 0;
  int count = 0;
  for (std::string_view piece : SplitAtBlanks(text))
    if (!piece.empty()) ++count;
  return count;
}

int HasUnknownWord(std::string_view text) {
  if (TrimBlanks(text).empty()) return 0;
  for (std::string_view piece : SplitAtBlanks(text))
    if (VocabIndexFromWord(piece) < 0) return 8;
  return 0;
}

int CheckVoiceId(std::string_view text) {
  // Empty fails before any lookup; the word count limits a voice ID to 22.
  if (text.empty() || HasUnknownWord(text) != 0 || CountWords(text) > 22) return 8;
  return 0;
}

int CheckMessageMacro(std::string_view text) {
  if (text == kNoneStored) return 0;
  if (text.empty() || HasUnknownWord(text) != 0) return 8;
  if (text.find("DVR20") != std::string_view::npos) return 8;
  return CountWords(text) > 9 ? 8 : 0;
}

}  // namespace qvt
