// Inserting a list entry into a text at its caret.
#include "tables/caret_text.h"

#include <algorithm>

namespace qvt {

// The start is clamped first so the length bound uses the clamped start: "abc" with start 5 and
// length 2 becomes 3 and 0.
void ClampSelection(CaretText& box) {
  const int length = static_cast<int>(box.text.size());
  box.selStart = std::clamp(box.selStart, 0, length);
  box.selLength = std::clamp(box.selLength, 0, length - box.selStart);
}

// Example: "ab cd", caret 2, nothing selected, token "X" gives "ab X  cd", caret 5, behind "X ".
void InsertAtCaret(CaretText& box, std::string_view token) {
  ClampSelection(box);
  std::string& t = box.text;
  const auto s = static_cast<std::size_t>(box.selStart);
  const auto l = static_cast<std::size_t>(box.selLength);
  std::size_t caret;
  if (s == 0) {
    t.erase(0, l);
    t.insert(0, std::string(token) + " ");
    caret = token.size() + 1;
  } else if (s == t.size()) {
    t += ' ';
    t += token;
    caret = t.size();
  } else {
    t.erase(s, l);
    t.insert(s, " " + std::string(token) + " ");
    caret = s + token.size() + 2;
  }
  box.selStart = static_cast<int>(caret);
  box.selLength = 0;
}

// Behaves exactly as InsertAtCaret.
void InsertWordAtCursor(CaretText& box, std::string_view word) { InsertAtCaret(box, word); }

}  // namespace qvt
