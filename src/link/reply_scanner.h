// Finds the controller's answers in what arrives from it, in whatever pieces
// it arrives: a "+" (taken) or "-" (refused) at the start of a reply, that is
// as the first byte, after a CR or LF, or right after another answer (a
// repeated answer).  Anything else is not an answer.
#pragma once

#include <string>
#include <string_view>

namespace qvt {

class ReplyScanner {
 public:
  // Appends the answers in the next piece to answers, in order.
  void scan(std::string_view piece, std::string& answers) {
    for (char c : piece) {
      if (atReplyStart_ && (c == '+' || c == '-')) {
        answers += c;
        continue;
      }
      atReplyStart_ = c == '\r' || c == '\n';
    }
  }

 private:
  bool atReplyStart_ = true;
};

}  // namespace qvt
