// Counting, checking and normalising DTMF strings.
#include "tables/dtmf_strings.h"

#include "tables/dtmf_codes.h"
#include "tables/text_rules.h"
#include "tables/word_lists.h"

namespace qvt {

int CountDTMFDigits(std::string_view text) {
  if (text == kNoneStored || text.empty()) return 0;
  int count = 0;
  for (std::string_view piece : SplitAtBlanks(text))
    if (DTMFDigitToCode(piece) >= 0) ++count;
  return count;
}

int CheckDTMFString(std::string_view text) {
  if (text == kNoneStored) return 0;
  if (text.empty()) return 8;
  for (std::string_view piece : SplitAtBlanks(text))
    if (DTMFDigitToCode(piece) < 0) return 8;
  return CountDTMFDigits(text) > kMaxDTMFMemoryDigits ? 8 : 0;
}

std::string NormalizeDTMFString(std::string_view text) {
  if (text == kNoneStored) return std::string(kNoneStored);
  std::string out;
  for (char c : text) {
    if (c == ' ') continue;
    // A character typed outside ASCII stays whole rather than being cut
    // into bytes with blanks between them.
    const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    if (continuation && !out.empty()) out.pop_back();
    out += c;
    out += ' ';
  }
  if (!out.empty()) out.pop_back();
  return out;
}

void InsertDTMFDigit(CaretText& box, std::string_view symbol) { InsertAtCaret(box, symbol); }

}  // namespace qvt
