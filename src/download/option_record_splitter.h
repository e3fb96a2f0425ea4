// The records of an option listing as they come off the serial line, in
// whatever pieces: the receive loops of the RTC and autopatch downloads feed
// it what each pass read and act on the records it hands back.
//
// A record ends at CR LF.  The controller sends the next record only after
// its acknowledgement, so text that has stopped arriving is a whole record
// too (quiet()).  But a controller that pauses inside a record makes its
// head look whole: the rest then comes as text that starts no line of the
// listing, and the listing is cut (cut()): nothing of it can be trusted.
//
// The end mark ends the listing where a record starts: "Complete", or a
// record tag followed by it ("T3Complete", "RIComplete"; the autopatch's
// "RICom" as well).  A record may come glued to the end mark without its
// CR LF ("T3308A*xyT3Complete"): the text before the tagged end mark is the
// last record.  A record whose bytes spell "Complete" after its number
// ("T201Complete") is a record.  The records before the end count, nothing
// after it does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "download/line_cutter.h"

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
// The same for either listing (an imported file does not say which it is).
bool StartsAnyOptionRecord(std::string_view text);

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
  // Nothing more arrived for a while: text waiting without its CR LF is a
  // whole record.
  std::vector<Record> quiet();

  bool ended() const { return ended_; }
  // Text that starts no line of the listing came right after a record that
  // silence closed: that record was cut in two.  Nothing more is taken.
  bool cut() const { return cut_; }
  // Text of a record is waiting for the rest (or for quiet()).
  bool waiting() const { return !ended_ && !cut_ && !lines_.empty(); }

 private:
  bool isEndMark(std::string_view text) const;
  bool startsLine(std::string_view text) const;
  // A whole record's text (closed by CR LF, or by silence): into out, unless
  // it ends or cuts the listing.
  void close(std::string_view text, std::vector<Record>& out);
  Record record(std::string_view text) const;

  OptionListing listing_;
  LineCutter lines_;
  bool afterSilence_ = false;  // the last record was closed by silence
  bool ended_ = false;
  bool cut_ = false;
};

}  // namespace qvt
