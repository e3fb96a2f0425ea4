// Text that arrives from the serial port in pieces, cut into lines at CR LF:
// the main listing's receive loop and the option listings' record splitter
// both take their lines from it.  Only CR LF ends a line here: a lone CR or
// LF is a byte of the line (an option record may hold one as a word number).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qvt {

class LineCutter {
 public:
  // Appends the next piece read from the port.
  void add(std::string_view piece);
  // The line that comes next: the whole line without its CR LF when whole(),
  // else what has come of it so far.  Valid until the next add() or drop().
  std::string_view head() const { return std::string_view(text_).substr(start_, end_ - start_); }
  bool whole() const { return end_ < text_.size(); }
  // Removes the head and its CR LF (or all that is waiting, when the head is
  // not whole).
  void drop();
  // Nothing is waiting.
  bool empty() const { return start_ == text_.size(); }
  void clear();

 private:
  void findEnd(std::size_t from);

  std::string text_;
  std::size_t start_ = 0;  // where the head begins
  std::size_t end_ = 0;    // the CR of the head's CR LF, or text_.size()
};

}  // namespace qvt
