// Shortening a quoted value.
#include "model/quoted_value.h"

namespace qvt {

std::string QuotedValue(std::string_view value, std::size_t most) {
  if (value.size() <= most) return std::string(value);
  std::size_t cut = most;
  // Back to the start of a character the cut would split (at most three
  // continuation bytes; other bytes are cut where they stand).
  for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80; ++back) --cut;
  if ((static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) cut = most;
  std::string out(value.substr(0, cut));
  out += "\xE2\x80\xA6";  // "…"
  return out;
}

}  // namespace qvt
