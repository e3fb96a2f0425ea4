// Cutting option listings into records.
#include "download/option_record_splitter.h"

namespace qvt {
namespace {

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

bool OptionRecordSplitter::isEndMark(std::string_view text) const {
  return listing_ == OptionListing::Rtc ? text.find("Complete") != std::string_view::npos : StartsWith(text, "RICom");
}

OptionRecordSplitter::Record OptionRecordSplitter::record(std::string_view text) const {
  Record r{std::string(text)};
  if (listing_ == OptionListing::Rtc) {
    r.keep = !text.empty() && !StartsWith(text, "+SendR") && !StartsWith(text, "T3C");
    r.askAgain = StartsWith(text, "-") || text == "Timeout";
  } else {
    r.keep = !text.empty() && !StartsWith(text, "+SendA") && !StartsWith(text, "-");
  }
  return r;
}

std::vector<OptionRecordSplitter::Record> OptionRecordSplitter::feed(std::string_view piece) {
  std::vector<Record> out;
  if (ended_) return out;
  pending_ += piece;
  std::size_t start = 0;
  for (;;) {
    const auto crlf = pending_.find("\r\n", start);
    const std::string_view text = crlf == std::string::npos ? std::string_view(pending_).substr(start)
                                                            : std::string_view(pending_).substr(start, crlf - start);
    if (isEndMark(text)) {
      ended_ = true;
      pending_.clear();
      return out;
    }
    if (crlf == std::string::npos) break;
    out.push_back(record(text));
    start = crlf + 2;
  }
  pending_.erase(0, start);
  return out;
}

std::vector<OptionRecordSplitter::Record> OptionRecordSplitter::quiet() {
  std::vector<Record> out;
  if (!waiting()) return out;
  out.push_back(record(pending_));
  pending_.clear();
  return out;
}

}  // namespace qvt
