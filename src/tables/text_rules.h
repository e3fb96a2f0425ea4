// The small text rules that every table lookup and word-list procedure shares:
// trimming blanks, upper case, splitting at blanks, and the two ways a text is
// read as a number (its leading number, and the general "is it numeric" test).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <cstddef>

namespace qvt {

// Without leading and trailing blanks (the character " " only; tabs stay).
std::string_view TrimBlanks(std::string_view text);

// ASCII upper case; other bytes are left alone.
std::string UpperAscii(std::string_view text);

// Trimmed and upper-cased: the form in which words and CW tokens are compared.
std::string NormalisedToken(std::string_view text);

// The pieces between blanks, every blank a separator: two neighbouring blanks
// give an empty piece, and so do a leading or trailing blank.  An empty text
// has no pieces at all.  The pieces are found one by one as a loop walks
// them, with nothing stored: the checks of a DAT file split thousands of
// values.
class BlankPieces {
 public:
  class iterator {
   public:
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    iterator() = default;  // the end
    explicit iterator(std::string_view text) : rest_(text), atEnd_(text.empty()) { ++*this; }
    std::string_view operator*() const { return piece_; }
    iterator& operator++();
    iterator operator++(int) {
      iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const iterator& other) const {
      return atEnd_ == other.atEnd_ && (atEnd_ || piece_.data() == other.piece_.data());
    }

   private:
    std::string_view rest_;   // the text after the piece
    std::string_view piece_;
    bool atEnd_ = true;
    bool last_ = false;       // the piece ends the text
  };
  explicit BlankPieces(std::string_view text) : text_(text) {}
  iterator begin() const { return iterator(text_); }
  iterator end() const { return iterator(); }

 private:
  std::string_view text_;
};
inline BlankPieces SplitAtBlanks(std::string_view text) { return BlankPieces(text); }

// The leading decimal number of a text (after leading blanks, with an optional
// sign), 0 when the text starts with no number: "00" 0, "25" 25, "-1" -1,
// "abc" 0.  Saturates instead of overflowing on long digit strings.
int LeadingNumber(std::string_view text);

// The value of a text that reads wholly as a number (blanks around it, a sign,
// digits with an optional decimal point, an optional exponent), or nothing.
std::optional<double> NumericValue(std::string_view text);

// True when every character is a digit 0-9 and there is at least one.
bool AllDigits(std::string_view text);

}  // namespace qvt
