// The lines and end marks of the memory listings.
#include "download/listing_grammar.h"

#include <algorithm>

namespace qvt {
namespace {

// Scans every entry of kOptionRecordTags for one of this listing whose tag equals the text
// exactly, so callers must pass exactly two bytes.
bool IsTag(OptionListing listing, std::string_view text) {
  return std::any_of(std::begin(kOptionRecordTags), std::end(kOptionRecordTags),
                     [&](const OptionRecordTag& t) { return t.listing == listing && text == t.tag; });
}

}  // namespace

// Three forms count: bare "Complete"; for the autopatch, its "RICom" head even before the rest has
// come; or any tag of the listing followed by "Complete", as in "T3Complete".
bool StartsWithEndMark(OptionListing listing, std::string_view text) {
  if (text.starts_with(kEndMark)) return true;
  if (listing == OptionListing::Autopatch && text.starts_with(kAutopatchEndMarkHead)) return true;
  return text.size() >= 2 && IsTag(listing, text.substr(0, 2)) && text.substr(2).starts_with(kEndMark);
}

// At most one leading tag is stripped before the comparison, so "T3Complete" gives true while
// "T3T3Complete" gives false.
bool IsWholeEndMark(OptionListing listing, std::string_view text) {
  if (listing == OptionListing::Autopatch && text == kAutopatchEndMarkHead) return true;
  if (text.size() >= 2 && IsTag(listing, text.substr(0, 2))) text.remove_prefix(2);
  return text == kEndMark;
}

// A tag that opens an end mark is not a record, so "T3Complete" gives false here even though "T3"
// is a tag.
bool StartsWithRecordTag(OptionListing listing, std::string_view text) {
  return text.size() >= 2 && IsTag(listing, text.substr(0, 2)) && !StartsWithEndMark(listing, text);
}

bool StartsOptionLine(OptionListing listing, std::string_view text) {
  return StartsWithEndMark(listing, text) || StartsWithRecordTag(listing, text);
}

bool IsWordRecord(OptionListing listing, std::string_view text) {
  // Only the RTC listing has message records; "T2Complete" counts as an end mark, not a message.
  return listing == OptionListing::Rtc && text.starts_with("T2") && !StartsWithEndMark(listing, text);
}

bool IsOptionReply(OptionListing listing, std::string_view line) {
  if (line.starts_with("-")) return true;
  // A leading "-" is a reply in either listing; otherwise RTC takes "Timeout" exactly or
  // "+SendR…", and the autopatch only "+SendA…".
  return listing == OptionListing::Rtc ? line == "Timeout" || line.starts_with("+SendR") : line.starts_with("+SendA");
}

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::size_t GluedEndMark(OptionListing listing, std::string_view line) {
  // The search starts at 1, so a mark at the very start of the line is not counted as glued.
  std::size_t at = line.find(kEndMark, 1);
  // A tag right before "Complete" is the mark's own ("T3308A*xyT3Complete").
  if (at != std::string_view::npos && at > 2 && IsTag(listing, line.substr(at - 2, 2))) at -= 2;
  // "RICom" carries its own tag: the bytes before it are the record's.
  if (listing == OptionListing::Autopatch) at = std::min(at, line.find(kAutopatchEndMarkHead, 1));
  return at;
}

std::size_t MessageEndMark(OptionListing listing, std::string_view text) {
  if (!text.ends_with(kEndMark)) return std::string_view::npos;
  const std::size_t markAt = text.size() - kEndMark.size();
  const bool tagged = markAt >= 2 && IsTag(listing, text.substr(markAt - 2, 2));
  const std::size_t at = tagged ? markAt - 2 : markAt;
  // On a line of its own, after the message's CR LF.
  if (at >= 2 && text.substr(at - 2, 2) == "\r\n") return at - 2;
  // Glued only with its tag: a message may spell "Complete" itself.
  if (tagged && at >= 4) return at;
  return std::string_view::npos;
}

std::size_t MainListingEndMark(std::string_view text, std::string_view* mark) {
  // When neither is found, at stays npos and *mark is left untouched.
  const std::size_t complete = text.find(kEndMark), plus = text.find('+');
  const std::size_t at = std::min(complete, plus);
  if (mark && at != std::string_view::npos) *mark = at == complete ? kEndMark : std::string_view("+");
  return at;
}

}  // namespace qvt

namespace qvt {

AfterMessageLineEnd WhatFollowsMessageLineEnd(OptionListing listing, std::string_view after, bool complete) {
  if (StartsWithRecordTag(listing, after)) {
    // "T3Com" may yet be "T3Complete", the end mark.
    if (!complete && after.size() < 2 + kEndMark.size() && kEndMark.starts_with(after.substr(2)))
      return AfterMessageLineEnd::TooSoon;
    return AfterMessageLineEnd::NewRecord;
  }
  // An empty text or a lone "T" could still grow into a tag, so it waits for more bytes.
  if (!complete && after.size() < 2)
    for (const OptionRecordTag& t : kOptionRecordTags)
      if (t.listing == listing && t.tag.starts_with(after)) return AfterMessageLineEnd::TooSoon;
  return AfterMessageLineEnd::Words;
}

std::size_t LineAfterBareLf(OptionListing listing, std::string_view line) {
  for (std::size_t lf = line.find('\n'); lf != std::string_view::npos; lf = line.find('\n', lf + 1)) {
    // LFs that follow a CR are ordinary line ends and are passed over.
    if (lf > 0 && line[lf - 1] == '\r') continue;
    const std::string_view after = line.substr(lf + 1);
    if (StartsOptionLine(listing, after) || (!after.empty() && IsOptionReply(listing, after))) return lf;
  }
  return std::string_view::npos;
}

OptionLineKind OptionLineKindOf(OptionListing listing, std::string_view line) {
  // The order of these checks matters. Empty comes before Blank, which would also match. The end
  // mark comes before Message, so "T2Complete" ends the listing. Message comes before Record,
  // because "T2" is a tag too.
  if (line.empty()) return OptionLineKind::Empty;
  if (StartsWithEndMark(listing, line)) return OptionLineKind::EndMark;
  if (IsWordRecord(listing, line)) return OptionLineKind::Message;
  if (StartsWithRecordTag(listing, line)) return OptionLineKind::Record;
  if (IsOptionReply(listing, line)) return OptionLineKind::Reply;
  if (IsBlankLine(line)) return OptionLineKind::Blank;
  return OptionLineKind::Other;
}

}  // namespace qvt
