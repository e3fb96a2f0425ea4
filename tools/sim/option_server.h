// The simulated controller's option exchanges: the RTC listing on
// "1SendRTCEram" (each record answered by "r"), the autopatch listing on
// "1SendAPEram" (each answered by "o", ended by "RIComplete") and the
// firmware version on "1GetVersion" (the reply ended by "+").  The lock
// sequence the program sends at the end of each gets no answer.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "sim/vx863_sim.h"

namespace qvt::sim {

// How the controller groups its records: each group goes out in one write
// (or in the pieces below), and then the controller waits for one
// acknowledgement, as a controller that reads one answer per write does.
struct OptionScript {
  enum class Pieces {
    RecordPerWrite,  // each record with its CR LF in a write of its own
    SplitRecords,    // each record in two writes, one right after the other
    JoinPairs,       // two records in one write
    LastWithEnd,     // the last record together with the end mark
    // The records in writes of groups[0], groups[1]... records (used in
    // turn; 0 counts as 1).
    Groups,
    // The whole listing, end mark included, without waiting for anything.
    NoWait,
  };
  Pieces pieces = Pieces::RecordPerWrite;
  std::vector<int> groups;
  // Text sent after each record's CR LF in the same write, used in turn
  // ("" none; "\r\n" an empty line; "  \r\n" a line of blanks).
  std::vector<std::string> after;
  // Text sent ahead of each group in its write, used in turn.
  std::vector<std::string> before;
  // Every n-th record (1: each) that ends a write goes without its CR LF; the
  // controller waits for its acknowledgement all the same (0: none).
  int withoutCrLfEvery = 0;
  // Each write goes out in writes of at most this many bytes (0: whole).
  std::size_t bytesPerWrite = 0;
  // The end mark, CR LF included ("": the listing's usual one).
  std::string endMark;
  // The controller pauses this long in the middle of the record with this
  // number (counting from 0), between the two halves of its text.
  std::map<int, std::chrono::milliseconds> pauseInside;
  // Such a pause goes on past its length until the program has answered the
  // head (taken it for a whole record), at most ackTimeout: a controller
  // that pauses longer than the program waits for silence, however slowly
  // the program is scheduled.
  bool pauseUntilAnswered = false;
  // The last record goes without its CR LF, the end mark glued to it in the
  // same write (and in the write of the records grouped with it) (with a tagged end mark such as "T3Complete": a plain
  // "Complete" after a record's bytes is part of the record).
  bool glueEndMark = false;
  int silentFrom = -1;         // from this record on, nothing more
  int refusals = 0;            // RTC: answer the first requests with "-"
  bool timeoutReply = false;   // RTC: answer the first request with "Timeout"
  // RTC: once the record with this number (from 0) has been acknowledged,
  // answer "-" (or "Timeout") in place of the next one, and send the whole
  // listing again when asked again.
  int refuseAfter = -1;
  bool refuseWithTimeout = false;
  std::chrono::milliseconds ackTimeout{10000};
};

// The lock sequence (Lock & Terminator, without its CR) the program ends
// each exchange with, so that it is not answered.
void IgnoreLockSequence(Vx863Sim& sim, const std::string& lockAndTerminator);

void ServeRtcListing(Vx863Sim& sim, std::vector<std::string> records, OptionScript script = {});
void ServeApListing(Vx863Sim& sim, std::vector<std::string> records, OptionScript script = {});
// Writes the pieces one after another (pause between them) on "1GetVersion";
// no pieces is silence.
void ServeVersion(Vx863Sim& sim, std::vector<std::string> pieces,
                  std::chrono::milliseconds pause = std::chrono::milliseconds(50));

}  // namespace qvt::sim
