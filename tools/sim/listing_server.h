// The simulated controller's memory listings: on "1SendEram" it sends its
// main listing one piece at a time, each piece answered by the program's
// "OK" before the next goes out, and ends with "Complete".  A script shapes
// the pieces: lines cut in two, two lines in one write, the last line sent
// together with the end mark, a few bytes a write, pauses, a line lost or
// sent twice, and silence from some line on.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "sim/vx863_sim.h"

namespace qvt::sim {

struct ListingScript {
  enum class Pieces {
    LinePerWrite,      // each line with its CR LF in a write of its own
    SplitLines,        // each line in two writes (its first half, then the rest)
    JoinPairs,         // two lines in one write
    LastWithComplete,  // one line a write, the last one together with the end mark
  };
  Pieces pieces = Pieces::LinePerWrite;
  // Before the line with this number (counting from 0) the controller waits.
  std::map<int, std::chrono::milliseconds> pauseBefore;
  // From this line on the controller says nothing more (-1: never silent).
  int silentFrom = -1;
  std::string endMark = "Complete\r\n";
  // Each piece goes out in writes of at most this many bytes (0: whole).
  std::size_t bytesPerWrite = 0;
  // The line with this number (counting from 0) is lost on the way, or sent
  // twice (-1: none).
  int dropLine = -1;
  int repeatLine = -1;
  // How long the controller waits for each "OK" before it gives up.
  std::chrono::milliseconds ackTimeout{10000};
};

// Serves these lines (without their line ends) on "1SendEram"; "OK" outside
// a download gets no answer.
void ServeMainListing(Vx863Sim& sim, std::vector<std::string> lines, ListingScript script = {});

// A listing of n lines "AAAA,0" (hexadecimal address, byte 0).
std::vector<std::string> BlankListing(int n = 4096);

}  // namespace qvt::sim
