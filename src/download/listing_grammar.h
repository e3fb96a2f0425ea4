// What the memory listings are made of, in one place: the option listings'
// record tags, the lines such a listing holds besides its records (the
// controller's replies, the echo of the request, empty and blank lines), and
// the end marks of every listing.  The download's cutting of what comes off
// the line (option_record_splitter.h, vx863_download.cpp), Import's reading
// of a file (option_listing_reader.h) and the decoders all ask here.
#pragma once

#include <cstddef>
#include <string_view>

namespace qvt {

enum class OptionListing { Rtc, Autopatch };

// The two-letter tags of the records the decoders read, per listing.
struct OptionRecordTag {
  std::string_view tag;
  OptionListing listing;
};
inline constexpr OptionRecordTag kOptionRecordTags[] = {
    {"T1", OptionListing::Rtc},       {"T2", OptionListing::Rtc},       {"T3", OptionListing::Rtc},
    {"RA", OptionListing::Autopatch}, {"RT", OptionListing::Autopatch}, {"RS", OptionListing::Autopatch},
    {"RR", OptionListing::Autopatch}, {"RI", OptionListing::Autopatch}};

// Every listing ends with this text.  An option listing's end mark may carry
// a record tag in front ("T3Complete", "RIComplete"); the autopatch's counts
// from its first five bytes ("RICom"), which may arrive ahead of the rest.
// The main listing also ends at a "+" (the echo "+SendE" of a controller
// that did not take the request).
inline constexpr std::string_view kEndMark = "Complete";
inline constexpr std::string_view kAutopatchEndMarkHead = "RICom";

// The text begins with an end mark of the listing: bare, tagged, or the
// autopatch's "RICom".
bool StartsWithEndMark(OptionListing listing, std::string_view text);
// The text is an end mark and nothing more ("Complete", "T3Complete", the
// autopatch's "RICom").
bool IsWholeEndMark(OptionListing listing, std::string_view text);
// The text begins with a record tag of the listing (the end mark aside).
bool StartsWithRecordTag(OptionListing listing, std::string_view text);
// The text begins a line that only a record or the end mark begins.
bool StartsOptionLine(OptionListing listing, std::string_view text);
// The text is a message macro record ("T2"), the one kind whose bytes are
// word numbers and so may be anything, line ends and end marks included.
bool IsWordRecord(OptionListing listing, std::string_view text);
// A reply that stands in a listing where a record might: a refusal ("-"),
// "Timeout" (RTC), or the echo of the request ("+SendR…", "+SendA…").
bool IsOptionReply(OptionListing listing, std::string_view line);
// An empty line, or one of blanks and tabs alone.
bool IsBlankLine(std::string_view line);
// A line the decoders pass over: a reply or a blank line.
inline bool IsIgnoredLine(OptionListing listing, std::string_view line) {
  return IsOptionReply(listing, line) || IsBlankLine(line);
}

// Where an end mark glued to the end of a record other than a message begins
// in its line ("T3308A*xyComplete", "T3308A*xyT3Complete", "RR7RICom",
// "RT100AIRPORTRIComplete"): npos when the line holds none.  Such records
// hold digits, so the end mark's bytes cannot be their own.
std::size_t GluedEndMark(OptionListing listing, std::string_view line);
// A message's whole text (its final CR LF taken off) that ends in an end
// mark: one tagged and glued to it ("T241\x05T3Complete"), or one on a line
// of its own ("T241\x05\r\nComplete").  Where the message would end if that
// is the listing's end mark (its CR LF before the mark left out): npos when
// it ends in none.  Its bytes may spell the mark all the same, so only what
// follows it can tell (an end mark followed by more records is none).
std::size_t MessageEndMark(OptionListing listing, std::string_view text);

// The main listing's end mark in a text: where it begins, npos when none;
// the mark itself in *mark.
std::size_t MainListingEndMark(std::string_view text, std::string_view* mark = nullptr);

}  // namespace qvt

namespace qvt {

// What follows a CR LF inside a message macro record, in what has come so
// far (complete: nothing more will).  A record of the listing (a tag, not an
// end mark) begins a new line: the message ends at that CR LF.  The bytes of
// a message are word numbers, so its own THIRTEEN TEN followed by words that
// spell a tag reads the same: such bytes are taken as the new line, as a
// listing read line by line takes them.  Anything else is more of the
// message.  TooSoon: too few bytes have come to tell.
enum class AfterMessageLineEnd { NewRecord, Words, TooSoon };
AfterMessageLineEnd WhatFollowsMessageLineEnd(OptionListing listing, std::string_view after, bool complete);

// Where, in a line other than a message, a bare LF (one not after a CR) is
// followed by text that begins a line of the listing (a record, an end mark,
// a reply): npos when there is none.  Such a line may be one line or two
// ("-" LF "T101…", "RIComplete" LF "RS6297"), so it cannot be read.
std::size_t LineAfterBareLf(OptionListing listing, std::string_view line);

// What a whole line of an option listing is, its line end taken off.  A
// message's bytes are word numbers, so only its first line says what it is;
// the lines after it that are Empty or Other may be its words.
enum class OptionLineKind {
  Record,   // a record other than a message ("T1…", "T3…", "RA…", …)
  Message,  // a message macro record ("T2…")
  EndMark,  // "Complete", tagged or not, or the autopatch's "RICom…"
  Reply,    // "-…", "Timeout", an echo of the request
  Blank,    // blanks and tabs alone
  Empty,    // nothing at all
  Other,    // none of these: no line of the listing
};
OptionLineKind OptionLineKindOf(OptionListing listing, std::string_view line);

// The line begins a record, an end mark or a reply: a line that a line end
// inside a message's bytes could begin (blanks may as well be its words).
inline bool BeginsListingLine(OptionListing listing, std::string_view line) {
  const OptionLineKind kind = OptionLineKindOf(listing, line);
  return kind == OptionLineKind::Record || kind == OptionLineKind::Message || kind == OptionLineKind::EndMark ||
         kind == OptionLineKind::Reply;
}

}  // namespace qvt
