// Where the records of an option listing end as they come off the serial
// line: the RTC and autopatch downloads feed it what each pass reads, tell
// it when nothing more has come for a while (quiet()), and decode the
// records it hands back as they are (listing_grammar.h has what the records
// are made of).
//
// A controller may send one record and wait for its acknowledgement, or
// several records (and empty or blank lines) in one write and then wait, or
// the whole listing without waiting: the records are the same however it
// groups them.  A record other than a message macro holds digits, so it
// ends at its first CR LF.  A message macro record ("T2") holds one byte a
// word, so its bytes may be anything, CR LF (THIRTEEN TEN), a record tag or
// "Complete" included: it ends at a CR LF followed by a record of the
// listing (a tag), as a listing read line by line would have it, or where
// the controller waits (quiet()).  Its final CR LF is the record's line end.
// The bytes cannot tell a message whose THIRTEEN TEN is followed, in the
// same write, by words that spell a record tag from a message followed by
// that record: such bytes are read as two lines.  Any other bytes after a
// message's CR LF (an empty line, blanks, a reply's "-") are its words, as
// a controller that sends one record a write means them and as the
// download's own listing file holds them.
//
// The end mark ends the listing where a record starts: "Complete", or a
// record tag followed by it ("T3Complete", "RIComplete"; the autopatch's
// "RICom" as well).  It may come glued to the last record: a record other
// than a message cannot hold its bytes, so the text before it is the last
// record.  A message that ends in an end mark may be the last record with
// the mark glued to it, or a message whose words spell the mark: it is
// handed back as a record that may end the listing (Record::beforeEndMark),
// and only what the controller sends after its acknowledgement can tell.
//
// A controller that pauses inside a record makes its head look whole: the
// rest then comes as text that starts no line of the listing, and the
// listing is cut (cut()): nothing of it can be trusted.  A line other than
// a message that holds a bare LF followed by a line of the listing may be
// one line or two: the listing cannot be read (unreadable()).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "download/listing_grammar.h"

namespace qvt {

class OptionRecordSplitter {
 public:
  struct Record {
    std::string text;
    bool keep = true;       // written and acknowledged; false for the replies the listing leaves out
    bool askAgain = false;  // RTC: "-" or "Timeout", the request goes out again
    // A message that ends in an end mark: the last record, this text, when
    // nothing follows its acknowledgement; a whole message when something
    // does.
    std::optional<std::string> beforeEndMark;
    bool operator==(const Record&) const = default;
  };

  explicit OptionRecordSplitter(OptionListing listing) : listing_(listing) {}

  // The next piece read from the port: the records it completed, in order.
  std::vector<Record> feed(std::string_view piece);
  // Nothing more arrived for a while: what is waiting is a whole record.
  std::vector<Record> quiet();

  bool ended() const { return ended_; }
  // Text that starts no line of the listing came right after a record that
  // silence closed: that record was cut in two.  Nothing more is taken.
  bool cut() const { return cut_; }
  // A line other than a message held a bare LF followed by a line of the
  // listing (LineAfterBareLf): unreadable() holds that line.  Nothing more
  // is taken.
  const std::optional<std::string>& unreadable() const { return unreadable_; }
  // Text of a record is waiting for the rest (or for quiet()).
  bool waiting() const { return !ended_ && !cut_ && !unreadable_ && !buffer_.empty(); }
  // Once ended(): what has come of the end mark's line, from the mark on.
  const std::string& endLine() const { return endLine_; }

 private:
  // Takes the whole records waiting (all of it when complete).
  void take(std::vector<Record>& out, bool complete);
  // A whole record's text: into out, unless it cuts the listing.
  void close(std::string_view text, std::vector<Record>& out);
  void end(std::string_view line);
  Record record(std::string_view text) const;

  OptionListing listing_;
  std::string buffer_;
  std::string endLine_;
  bool afterSilence_ = false;  // the last record was closed by silence
  bool ended_ = false;
  bool cut_ = false;
  std::optional<std::string> unreadable_;
  bool stopped() const { return ended_ || cut_ || unreadable_; }
};

}  // namespace qvt
