// Sends a memory listing the way the controller does: a piece, then wait for
// the program's "OK", then the next piece.
#include "sim/listing_server.h"

#include <cstdio>
#include <memory>

namespace qvt::sim {

namespace {

// The writes of the whole listing, in order, with the line each starts on.
struct Piece {
  // The bytes of one write.
  std::string text;
  // The line the piece starts, -1 for the second half of a split line and the line count for a
  // lone end mark; pauseBefore and silentFrom match against it, so a split line's tail never
  // pauses or falls silent by itself.
  int firstLine;
};

// Lines come by value because a repeat or drop edits this copy; repeat wins when both are set,
// e.g. repeatLine 1 on {A,B,C} gives {A,B,B,C}, and later line numbers shift.
std::vector<Piece> Pieces(std::vector<std::string> lines, const ListingScript& script) {
  std::vector<Piece> out;
  if (script.repeatLine >= 0 && script.repeatLine < static_cast<int>(lines.size()))
    lines.insert(lines.begin() + script.repeatLine, lines[static_cast<std::size_t>(script.repeatLine)]);
  else if (script.dropLine >= 0 && script.dropLine < static_cast<int>(lines.size()))
    lines.erase(lines.begin() + script.dropLine);
  const int n = static_cast<int>(lines.size());
  for (int i = 0; i < n; ++i) {
    const std::string line = lines[static_cast<std::size_t>(i)] + "\r\n";
    switch (script.pieces) {
      case ListingScript::Pieces::LinePerWrite: out.push_back({line, i}); break;
      case ListingScript::Pieces::SplitLines: {
        // An 8-byte "0000,0\r\n" goes out as two writes of 4 bytes.
        const std::size_t half = line.size() / 2;
        out.push_back({line.substr(0, half), i});
        out.push_back({line.substr(half), -1});
        break;
      }
      // With an odd count the last line goes alone.
      case ListingScript::Pieces::JoinPairs:
        if (i + 1 < n) {
          out.push_back({line + lines[static_cast<std::size_t>(i + 1)] + "\r\n", i});
          ++i;
        } else {
          out.push_back({line, i});
        }
        break;
      case ListingScript::Pieces::LastWithComplete:
        out.push_back({i == n - 1 ? line + script.endMark : line, i});
        break;
    }
  }
  // The end mark is a piece of its own unless LastWithComplete already joined it to the last line;
  // an empty listing still sends it, numbered 0.
  if (script.pieces != ListingScript::Pieces::LastWithComplete || lines.empty()) out.push_back({script.endMark, n});
  return out;
}

}  // namespace

// Line i is its address in four hex digits, e.g. i = 26 gives "001A,0".
std::vector<std::string> BlankListing(int n) {
  std::vector<std::string> lines;
  char text[16];
  for (int i = 0; i < n; ++i) {
    std::snprintf(text, sizeof text, "%04X,0", i);
    lines.emplace_back(text);
  }
  return lines;
}

void ServeMainListing(Vx863Sim& sim, std::vector<std::string> lines, ListingScript script) {
  // Built once and shared by the handler, so every "1SendEram" replays the same pieces.
  auto pieces = std::make_shared<const std::vector<Piece>>(Pieces(lines, script));
  sim.onCommand("OK", [](Session&, const std::string&) {});
  sim.onCommand("1SendEram", [pieces, script](Session& session, const std::string&) {
    for (const Piece& piece : *pieces) {
      // Returning ends the exchange; the end mark is numbered after the last line, so any
      // silentFrom up to the line count withholds it too.
      if (script.silentFrom >= 0 && piece.firstLine >= script.silentFrom) return;
      if (auto it = script.pauseBefore.find(piece.firstLine); it != script.pauseBefore.end())
        session.pause(it->second);
      // Every piece, the end mark included, then waits for an "OK"; a missed acknowledgement ends
      // the download without more data.
      session.send(piece.text, script.bytesPerWrite);
      // The next piece waits for the program's acknowledgement.
      if (!session.readLine(script.ackTimeout)) return;
    }
  });
}

}  // namespace qvt::sim
