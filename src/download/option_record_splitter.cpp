// Cutting option listings into records.
#include "download/option_record_splitter.h"

namespace qvt {
namespace {

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool TagAndEndMark(std::string_view text, std::string_view tag) {
  return StartsWith(text, tag) && StartsWith(text.substr(tag.size()), kOptionEndMark);
}

}  // namespace

bool StartsOptionRecord(OptionListing listing, std::string_view text) {
  if (StartsWith(text, kOptionEndMark)) return true;
  for (const OptionRecordTag& t : kOptionRecordTags)
    if (t.listing == listing && StartsWith(text, t.tag)) return true;
  return false;
}

bool StartsAnyOptionRecord(std::string_view text) {
  return StartsOptionRecord(OptionListing::Rtc, text) || StartsOptionRecord(OptionListing::Autopatch, text);
}

bool OptionRecordSplitter::isEndMark(std::string_view text) const {
  if (StartsWith(text, kOptionEndMark)) return true;
  if (listing_ == OptionListing::Autopatch && StartsWith(text, "RICom")) return true;
  for (const OptionRecordTag& t : kOptionRecordTags)
    if (t.listing == listing_ && TagAndEndMark(text, t.tag)) return true;
  return false;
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

// A record, an end mark, or one of the replies the listing leaves out or
// answers with a new request.
bool OptionRecordSplitter::startsLine(std::string_view text) const {
  if (StartsOptionRecord(listing_, text)) return true;
  const Record r = record(text);
  return !r.keep || r.askAgain;
}

void OptionRecordSplitter::close(std::string_view text, std::vector<Record>& out) {
  if (isEndMark(text)) {
    ended_ = true;
    return;
  }
  // The last record glued to a tagged end mark.
  std::string_view last = text;
  for (const OptionRecordTag& t : kOptionRecordTags) {
    const std::size_t markSize = t.tag.size() + kOptionEndMark.size();
    if (t.listing == listing_ && text.size() > markSize && TagAndEndMark(text.substr(text.size() - markSize), t.tag)) {
      last = text.substr(0, text.size() - markSize);
      ended_ = true;
      break;
    }
  }
  if (afterSilence_ && !startsLine(last)) {
    ended_ = false;
    cut_ = true;
    return;
  }
  out.push_back(record(last));
}

std::vector<OptionRecordSplitter::Record> OptionRecordSplitter::feed(std::string_view piece) {
  std::vector<Record> out;
  if (ended_ || cut_) return out;
  lines_.add(piece);
  while (!ended_ && !cut_) {
    if (isEndMark(lines_.head())) {
      ended_ = true;
      break;
    }
    if (!lines_.whole()) break;
    close(lines_.head(), out);
    afterSilence_ = false;
    lines_.drop();
  }
  if (ended_ || cut_) lines_.clear();
  return out;
}

std::vector<OptionRecordSplitter::Record> OptionRecordSplitter::quiet() {
  std::vector<Record> out;
  if (!waiting()) return out;
  const std::string text(lines_.head());
  lines_.clear();
  close(text, out);
  afterSilence_ = true;
  return out;
}

}  // namespace qvt
