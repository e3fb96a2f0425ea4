// Cutting received text at CR LF without copying it over and over: the
// lines taken are dropped from the front only now and then.
#include "download/line_cutter.h"

#include <algorithm>

namespace qvt {

void LineCutter::findEnd(std::size_t from) {
  const auto crlf = text_.find("\r\n", from);
  end_ = crlf == std::string::npos ? text_.size() : crlf;
}

void LineCutter::add(std::string_view piece) {
  if (piece.empty()) return;
  if (start_ > 0 && start_ >= text_.size() / 2) {
    text_.erase(0, start_);
    end_ -= start_;
    start_ = 0;
  }
  const bool wasWhole = whole();
  const std::size_t oldSize = text_.size();
  text_ += piece;
  // A CR at the end of what was there may meet its LF at the start of the
  // piece.
  if (!wasWhole) findEnd(std::max(start_, oldSize > 0 ? oldSize - 1 : 0));
}

void LineCutter::drop() {
  start_ = whole() ? end_ + 2 : text_.size();
  findEnd(start_);
}

void LineCutter::clear() {
  text_.clear();
  start_ = end_ = 0;
}

}  // namespace qvt
