// Where the records of an option listing end: one reading for the records
// as they come off the serial line (OptionRecordSplitter, fed what each pass
// of the RTC and autopatch downloads read), for the listing the download
// saves, and for a listing imported from disk (ReadOptionListing in
// option_listing_reader.h).
//
// A record ends at its line end (CR LF off the serial line).  A message
// macro record ("T2") holds the bytes 10 and 13 as the words TEN and
// THIRTEEN, so THIRTEEN TEN is a CR LF: its text ends at a line end only
// where the start of a record of the listing, its end mark, or the end of
// the listing follows.  A line end followed by anything else belongs to the
// record.  Any other record ends at its first line end.
//
// The end mark ends the listing where a record starts: "Complete", or a
// record tag followed by it ("T3Complete", "RIComplete"; the autopatch's
// "RICom" as well).  A record may come glued to the end mark without its
// line end: the text before it is the last record.  A message macro record
// may itself spell "Complete", so only a tagged end mark ends one
// ("T241\x01T3Complete"); any other record cannot hold the end mark's bytes,
// so the bare end mark ends it as well ("T3308A*xyComplete", "RR7RICom").
// The records before the end count, nothing after it does.
//
// Off the serial line a record ends at CR LF; the controller sends the next
// record only after its acknowledgement, so text that has stopped arriving
// is a whole record too (quiet()), and so is a message macro record whose
// CR LF nothing has followed.  But a controller that pauses inside a record
// makes its head look whole: the rest then comes as text that starts no
// line of the listing, and the listing is cut (cut()): nothing of it can be
// trusted.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
inline constexpr std::string_view kOptionEndMark = "Complete";

// The text begins with a record tag of the listing, or with the end mark.
bool StartsOptionRecord(OptionListing listing, std::string_view text);
// The line is a message macro record, the one kind that may hold line ends.
bool IsWordRecord(OptionListing listing, std::string_view line);

// The kinds of line end a listing file may have: the download writes CR LF.
enum class LineEndKind { CrLf, Lf, Cr };

struct OptionLineEnd {
  std::size_t end = 0;   // where the line's text ends
  std::size_t next = 0;  // where the next line begins
  bool found = false;    // false: the line runs to the end of the text
  LineEndKind kind = LineEndKind::CrLf;  // the bytes found there (CR LF, or CR or LF alone)
};
// Where the line that begins `text` ends when the listing's line end is
// `style`.  With more to come (complete false), nothing while what follows
// a line end cannot tell yet whether a record starts there.
std::optional<OptionLineEnd> FindOptionLineEnd(OptionListing listing, std::string_view text, LineEndKind style,
                                               bool complete);

// The end mark in a line (or in what has come of it, whole false): npos
// when it holds none, else the size of the last record glued to it (0: the
// line is the end mark).
std::size_t OptionEndMark(OptionListing listing, std::string_view line, bool whole);

// A line the listing may hold that is not a record: a refusal or time-out
// reply, the echo of the request, or an empty line.
bool IsOptionReply(OptionListing listing, std::string_view line);

class OptionRecordSplitter {
 public:
  struct Record {
    std::string text;
    bool keep = true;       // written and acknowledged; false for the replies the listing leaves out
    bool askAgain = false;  // RTC: "-" or "Timeout", the request goes out again
    bool operator==(const Record&) const = default;
  };

  explicit OptionRecordSplitter(OptionListing listing) : listing_(listing) {}

  // The next piece read from the port: the records it completed, in order.
  std::vector<Record> feed(std::string_view piece);
  // Nothing more arrived for a while: text waiting without its CR LF, or a
  // message macro record whose CR LF nothing followed, is a whole record.
  std::vector<Record> quiet();

  bool ended() const { return ended_; }
  // Text that starts no line of the listing came right after a record that
  // silence closed: that record was cut in two.  Nothing more is taken.
  bool cut() const { return cut_; }
  // Text of a record is waiting for the rest (or for quiet()).
  bool waiting() const { return !ended_ && !cut_ && !buffer_.empty(); }
  // What is waiting is a whole record unless more of it follows at once
  // (a message macro record up to a CR LF).
  bool wholeIfQuiet() const;

 private:
  // Takes the whole lines waiting (all of them when complete).
  void take(std::vector<Record>& out, bool complete);
  // A whole record's text: into out, unless it cuts the listing.
  void close(std::string_view text, std::vector<Record>& out);
  Record record(std::string_view text) const;

  OptionListing listing_;
  std::string buffer_;
  bool afterSilence_ = false;  // the last record was closed by silence
  bool ended_ = false;
  bool cut_ = false;
};

}  // namespace qvt
