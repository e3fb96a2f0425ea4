// Cutting option listings into records.
#include "download/option_record_splitter.h"

namespace qvt {
namespace {

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool TagAndEndMark(std::string_view text, std::string_view tag) {
  return StartsWith(text, tag) && StartsWith(text.substr(tag.size()), kOptionEndMark);
}

bool IsTag(OptionListing listing, std::string_view text) {
  for (const OptionRecordTag& t : kOptionRecordTags)
    if (t.listing == listing && text == t.tag) return true;
  return false;
}

// The line begins with the end mark, bare or tagged ("RICom" for the
// autopatch).
bool StartsWithEndMark(OptionListing listing, std::string_view text) {
  if (StartsWith(text, kOptionEndMark)) return true;
  if (listing == OptionListing::Autopatch && StartsWith(text, "RICom")) return true;
  for (const OptionRecordTag& t : kOptionRecordTags)
    if (t.listing == listing && TagAndEndMark(text, t.tag)) return true;
  return false;
}

// What follows a line end inside a message macro record.
enum class Follows { Record, Text, Unknown };

Follows WhatFollows(OptionListing listing, std::string_view after, bool complete) {
  if (after.empty()) return complete ? Follows::Record : Follows::Unknown;  // the end of the listing
  if (StartsOptionRecord(listing, after)) return Follows::Record;
  if (!complete) {
    // Too little has come to tell: the first bytes of a tag or of the end mark.
    if (after.size() < kOptionEndMark.size() && StartsWith(kOptionEndMark, after)) return Follows::Unknown;
    for (const OptionRecordTag& t : kOptionRecordTags)
      if (t.listing == listing && after.size() < t.tag.size() && StartsWith(t.tag, after)) return Follows::Unknown;
  }
  return Follows::Text;
}

}  // namespace

bool StartsOptionRecord(OptionListing listing, std::string_view text) {
  if (StartsWith(text, kOptionEndMark)) return true;
  for (const OptionRecordTag& t : kOptionRecordTags)
    if (t.listing == listing && StartsWith(text, t.tag)) return true;
  return false;
}

bool IsWordRecord(OptionListing listing, std::string_view line) {
  return listing == OptionListing::Rtc && StartsWith(line, "T2") && !StartsWithEndMark(listing, line);
}

std::optional<OptionLineEnd> FindOptionLineEnd(OptionListing listing, std::string_view text, LineEndKind style,
                                               bool complete) {
  const bool words = IsWordRecord(listing, text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    // A CR last of all may be the first half of a CR LF.
    if (c == '\r' && i + 1 == text.size() && !complete) return std::nullopt;
    const bool crlf = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    OptionLineEnd at{i, i + 1, true, LineEndKind::CrLf};
    switch (style) {
      case LineEndKind::CrLf:
        if (!crlf) continue;
        at.next = i + 2;
        break;
      case LineEndKind::Lf:
        // A CR before the LF is a byte of the line (THIRTEEN in a message).
        if (c != '\n') continue;
        if (i == 0 || text[i - 1] != '\r') at.kind = LineEndKind::Lf;
        break;
      case LineEndKind::Cr:
        if (c != '\r') continue;
        if (!crlf) at.kind = LineEndKind::Cr;
        break;
    }
    // Any other record ends at its first line end.
    if (!words) return at;
    switch (WhatFollows(listing, text.substr(at.next), complete)) {
      case Follows::Record: return at;
      case Follows::Unknown: return std::nullopt;
      case Follows::Text: break;
    }
  }
  if (!complete) return std::nullopt;
  return OptionLineEnd{text.size(), text.size(), false, LineEndKind::CrLf};
}

std::size_t OptionEndMark(OptionListing listing, std::string_view line, bool whole) {
  if (StartsWithEndMark(listing, line)) return 0;
  if (IsWordRecord(listing, line)) {
    // Only a tagged end mark, once the record is whole: its bytes may spell
    // "Complete" themselves.
    if (!whole) return std::string_view::npos;
    for (const OptionRecordTag& t : kOptionRecordTags) {
      const std::size_t markSize = t.tag.size() + kOptionEndMark.size();
      if (t.listing == listing && line.size() > markSize && TagAndEndMark(line.substr(line.size() - markSize), t.tag))
        return line.size() - markSize;
    }
    return std::string_view::npos;
  }
  std::size_t at = line.find(kOptionEndMark, 1);
  if (listing == OptionListing::Autopatch) at = std::min(at, line.find("RICom", 1));
  if (at == std::string_view::npos) return at;
  // A tag right before the end mark is its own ("T3308A*xyT3Complete").
  if (at > 2 && IsTag(listing, line.substr(at - 2, 2))) return at - 2;
  return at;
}

bool IsOptionReply(OptionListing listing, std::string_view line) {
  return line.empty() || StartsWith(line, "-") ||
         (listing == OptionListing::Rtc ? line == "Timeout" || StartsWith(line, "+SendR") : StartsWith(line, "+SendA"));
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

void OptionRecordSplitter::close(std::string_view text, std::vector<Record>& out) {
  // After a record that silence closed, a record, an end mark or one of the
  // replies the listing leaves out or answers with a new request.
  if (afterSilence_ && !StartsOptionRecord(listing_, text) && !IsOptionReply(listing_, text)) {
    cut_ = true;
    return;
  }
  afterSilence_ = false;
  out.push_back(record(text));
}

void OptionRecordSplitter::take(std::vector<Record>& out, bool complete) {
  std::size_t at = 0;
  while (!ended_ && !cut_ && at < buffer_.size()) {
    const std::string_view rest = std::string_view(buffer_).substr(at);
    const auto end = FindOptionLineEnd(listing_, rest, LineEndKind::CrLf, complete);
    const std::string_view line = end ? rest.substr(0, end->end) : rest;
    if (const std::size_t mark = OptionEndMark(listing_, line, end.has_value()); mark != std::string_view::npos) {
      if (mark > 0) close(line.substr(0, mark), out);
      ended_ = !cut_;
      break;
    }
    if (!end) break;
    close(line, out);
    at += end->next;
  }
  if (ended_ || cut_) buffer_.clear();
  else buffer_.erase(0, at);
}

std::vector<OptionRecordSplitter::Record> OptionRecordSplitter::feed(std::string_view piece) {
  std::vector<Record> out;
  if (ended_ || cut_) return out;
  buffer_ += piece;
  take(out, false);
  return out;
}

std::vector<OptionRecordSplitter::Record> OptionRecordSplitter::quiet() {
  std::vector<Record> out;
  if (!waiting()) return out;
  take(out, true);
  buffer_.clear();
  afterSilence_ = true;
  return out;
}

bool OptionRecordSplitter::wholeIfQuiet() const {
  if (!waiting()) return false;
  const auto end = FindOptionLineEnd(listing_, buffer_, LineEndKind::CrLf, true);
  return end && end->found;
}

}  // namespace qvt
