// The records of an option listing as they come off the serial line, in
// whatever pieces: the receive loops of the RTC and autopatch downloads feed
// it what each pass read and act on the records it hands back.
//
// A record ends at CR LF.  The controller sends the next record only after
// its acknowledgement, so text that has stopped arriving is a whole record
// too (quiet()).  The end mark ends the listing wherever it comes: any text
// holding "Complete" (RTC, "T3Complete" included), or beginning "RICom"
// (autopatch); the records before it count, nothing after it does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvt {

enum class OptionListing { Rtc, Autopatch };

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
  // Text of a record is waiting for the rest (or for quiet()).
  bool waiting() const { return !ended_ && !pending_.empty(); }

 private:
  bool isEndMark(std::string_view text) const;
  Record record(std::string_view text) const;

  OptionListing listing_;
  std::string pending_;
  bool ended_ = false;
};

}  // namespace qvt
