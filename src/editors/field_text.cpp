/*
 * Builds the editor windows' short texts: a number padded to two digits with its sign kept, and
 * message templates with their {n}, {j}, {low} and {high} keys filled in.
 */
#include "editors/field_text.h"

namespace qvt {

std::string TwoDigits(int n) {
  // Widened first: the lowest int has no positive int.
  const long long wide = n;
  std::string s = std::to_string(wide < 0 ? -wide : wide);
  // Pads only the magnitude, so 7 gives "07" and -5 gives "-05".
  if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
  return n < 0 ? "-" + s : s;
}

std::string FillTemplate(std::string_view text, int n, int j, long low, long high) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size();) {
    auto take = [&](std::string_view key, const std::string& value) {
      if (text.substr(i, key.size()) != key) return false;
      out += value;
      i += key.size();
      return true;
    };
    // A brace that starts none of the four keys is copied as a plain character.
    if (text[i] == '{' && (take("{n}", std::to_string(n)) || take("{j}", std::to_string(j)) ||
                           take("{low}", std::to_string(low)) || take("{high}", std::to_string(high))))
      continue;
    out += text[i++];
  }
  return out;
}

}  // namespace qvt
