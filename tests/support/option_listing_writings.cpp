// Every way an option listing can have been written to a file.
#include "support/option_listing_writings.h"

#include <algorithm>
#include <map>
#include <span>
#include <unordered_set>

namespace qvt::testing {
namespace {

// The line ends a writer may use: CR LF, LF, CR, and CR with the CR doubled.
constexpr std::string_view kLineEnds[] = {"\r\n", "\n", "\r", "\r\r\n"};
constexpr std::string_view kRtcTags[] = {"T1", "T2", "T3"};
constexpr std::string_view kApTags[] = {"RA", "RT", "RS", "RR", "RI"};

// Only the first two characters are compared, so "T1" matches "T101146" and "T1Complete" alike.
bool HasTag(OptionListing listing, std::string_view line) {
  const auto tags = listing == OptionListing::Rtc ? std::span<const std::string_view>(kRtcTags)
                                                  : std::span<const std::string_view>(kApTags);
  return std::any_of(tags.begin(), tags.end(), [&](std::string_view t) { return line.starts_with(t); });
}

// "Complete", alone or after a tag; the autopatch's also from "RICom" on.
bool IsEndMarkLine(OptionListing listing, std::string_view line) {
  if (line.starts_with("Complete")) return true;
  if (listing == OptionListing::Autopatch && line.starts_with("RICom")) return true;
  // A tagged end mark, e.g. "T3Complete" or "RIComplete", counts in either listing.
  return HasTag(listing, line) && line.substr(2).starts_with("Complete");
}

// A record is a tagged line that is no end mark, e.g. "T101146" but not "T1Complete".
bool IsRecord(OptionListing listing, std::string_view line) {
  return HasTag(listing, line) && !IsEndMarkLine(listing, line);
}

bool IsMessage(OptionListing listing, std::string_view line) {
  // Messages, the RTC "T2" records, are the only lines whose text may hold CR LF.
  return listing == OptionListing::Rtc && line.starts_with("T2") && IsRecord(listing, line);
}

// An empty line also counts as blank, since find_first_not_of finds nothing in it.
bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// A line the download does not write: the echo of the request, and for the
// autopatch a refusal.
bool NotWritten(OptionListing listing, std::string_view line) {
  return listing == OptionListing::Rtc ? line.starts_with("+SendR")
                                       : line.starts_with("+SendA") || line.starts_with("-");
}

// What begins a line of the listing where it follows a line end.
bool BeginsLine(OptionListing listing, std::string_view rest) {
  // Only the text up to the first CR or LF is tested, e.g. "-\r\nT1" gives "-". A refusal "-"
  // begins a line in both listings, while "Timeout" does so only in the RTC one.
  const std::string_view line = rest.substr(0, std::min(rest.find_first_of("\r\n"), rest.size()));
  if (HasTag(listing, line) || line.starts_with("Complete") || line.starts_with("-")) return true;
  return listing == OptionListing::Rtc ? line == "Timeout" || line.starts_with("+SendR")
                                       : line.starts_with("+SendA");
}

std::string_view EndMark(OptionListing listing, bool tagged) {
  if (!tagged) return "Complete";
  return listing == OptionListing::Rtc ? "T3Complete" : "RIComplete";
}

// The decimal number at the front of a field (blanks before it skipped); 0
// where there is none.
int Number(std::string_view line, std::size_t from, std::size_t length) {
  // Example: in "T2 5abc", from 2 with length 2, the field " 5" gives 5. A field that starts with
  // no digit gives 0, which every caller rejects as out of range.
  std::string_view f = line.size() > from ? line.substr(from, length) : std::string_view();
  while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
  int n = 0;
  for (std::size_t i = 0; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) n = n * 10 + (f[i] - '0');
  return n;
}

// Empty where the line ends before from, so short records read as empty fields.
std::string_view Part(std::string_view line, std::size_t from, std::size_t length = std::string_view::npos) {
  return line.size() > from ? line.substr(from, length) : std::string_view();
}

// The explicit length 3 is needed so that the NUL is among the rejected characters.
bool Clean(std::string_view field) { return field.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; }

// Zero-pads to two digits, e.g. 5 becomes "05", so element names sort by number in the map.
std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

// Gives nothing for shapes that cannot be written: no lines, piece flags of the wrong count, a
// piece-only mark without pieces, a piece beginning with a line the download drops, a glued mark
// with no record to glue to, or empty text.
std::optional<std::string> WriteListing(OptionListing listing, const std::vector<std::string>& lines,
                                        const WritingShape& shape) {
  const std::string& end = shape.lineEnd;
  const bool pieces = shape.pieces();
  if (lines.empty() || (pieces && shape.newPiece.size() != lines.size())) return std::nullopt;
  if (!pieces && (shape.mark == EndMarkPlace::OwnPiece || shape.mark == EndMarkPlace::InLastPiece)) return std::nullopt;
  // Counts message CR LFs across the whole listing in order, so shape.converted[k] chooses for the
  // k-th one. Indexes past its end stay CR LF.
  std::size_t conversion = 0;
  // A line as written: each CR LF in a message as it is or as the line end.
  const auto body = [&](const std::string& line) {
    if (!IsMessage(listing, line)) return line;
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // Example: with lineEnd "\n" and converted {true}, "T216a\r\nb" is written as "T216a\nb".
      // The ++i steps over the LF already handled.
      if (line.compare(i, 2, "\r\n") == 0) {
        const bool asLineEnd = conversion < shape.converted.size() && shape.converted[conversion];
        ++conversion;
        out += asLineEnd ? end : "\r\n";
        ++i;
      } else {
        out += line[i];
      }
    }
    return out;
  };
  // One line a line: the lines in one piece, closed by no empty line.
  std::vector<std::string> groups{""};
  std::string lastWritten;
  bool afterMessage = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string written = body(line);
    if (pieces) {
      // The first line always begins a piece. In pieces, echoes, refusals and blanks stay, because
      // a piece is raw output, but a piece cannot start with one of those lines.
      const bool starts = i == 0 || shape.newPiece[i];
      if (starts && i > 0) groups.emplace_back();
      if (starts && NotWritten(listing, line)) return std::nullopt;
    } else if (NotWritten(listing, line) || (afterMessage && IsBlank(line))) {
      continue;
    }
    groups.back() += written + end;
    lastWritten = line;
    // Tracks the source line, so only a blank that directly follows a written message is dropped.
    afterMessage = IsMessage(listing, line);
  }
  const std::string mark(EndMark(listing, shape.taggedMark));
  switch (shape.mark) {
    case EndMarkPlace::None:
    case EndMarkPlace::OwnLine:
      break;
    case EndMarkPlace::OwnPiece:
      groups.push_back(mark + end);
      break;
    case EndMarkPlace::InLastPiece:
      groups.back() += mark + end;
      break;
    case EndMarkPlace::Glued:
      // Glued needs the listing's last line to have been written and to be a record.
      if (lastWritten != lines.back() || !IsRecord(listing, lastWritten)) return std::nullopt;
      // The record's line end is removed so the mark follows it directly, e.g. "T3221234xy"
      // followed by "T3Complete".
      groups.back().resize(groups.back().size() - end.size());
      groups.back() += mark + end;
      break;
  }
  std::string text;
  for (std::size_t p = 0; p < groups.size(); ++p)
    text += groups[p] + (shape.pieces() && (p + 1 < groups.size() || shape.emptyLineAfterLastPiece) ? end : "");
  // The own-line mark follows everything, including an empty line after the last piece.
  if (shape.mark == EndMarkPlace::OwnLine) text += mark + end;
  // Drops whatever comes last: the mark's end, the empty line after the last piece, or the last
  // line's end.
  if (shape.cutShort) text.resize(text.size() - end.size());
  if (text.empty()) return std::nullopt;
  return text;
}

std::string Describe(const WritingShape& shape) {
  const std::string_view end = shape.lineEnd;
  std::string out = end == "\r\n" ? "CR LF" : end == "\n" ? "LF" : end == "\r" ? "CR" : "CR CR LF";
  if (shape.pieces()) {
    out += ", pieces of lines 1";
    for (std::size_t i = 1; i < shape.newPiece.size(); ++i) out += (shape.newPiece[i] ? " | " : " ") + std::to_string(i + 1);
  } else {
    out += ", one line a line";
  }
  const std::string mark = shape.taggedMark ? "the tagged end mark" : "\"Complete\"";
  switch (shape.mark) {
    case EndMarkPlace::None: out += ", no end mark"; break;
    case EndMarkPlace::OwnLine: out += ", " + mark + " on a line of its own"; break;
    case EndMarkPlace::OwnPiece: out += ", " + mark + " as a piece of its own"; break;
    case EndMarkPlace::InLastPiece: out += ", " + mark + " in the last piece"; break;
    case EndMarkPlace::Glued: out += ", " + mark + " glued to the last record"; break;
  }
  for (std::size_t i = 0; i < shape.converted.size(); ++i)
    if (shape.converted[i]) out += ", message CR LF " + std::to_string(i + 1) + " as the line end";
  if (shape.pieces() && !shape.emptyLineAfterLastPiece) out += ", no empty line after the last piece";
  if (shape.cutShort) out += ", the last line end left off";
  return out;
}

// Tries every line end, piece cut, mark place, tagging, message conversion, cutting short and
// closing, and calls each once for each distinct text. The first shape that yields a text is the
// one reported.
void ForEachWriting(OptionListing listing, const std::vector<std::string>& lines,
                    const std::function<void(const ListingWriting&)>& each, const WritingChoices& choices) {
  if (lines.empty()) return;
  // The number of CR LFs inside messages, which WriteListing's conversion flags index.
  std::size_t crLfs = 0;
  for (const std::string& line : lines) {
    if (!IsMessage(listing, line)) continue;
    for (std::size_t at = line.find("\r\n"); at != std::string::npos; at = line.find("\r\n", at + 2)) ++crLfs;
  }
  // The empty cut stands for one line a line. Pieces add every one of the 2^(n-1) splits, so 3
  // lines give 4 cuts and the count doubles with each line.
  std::vector<std::vector<bool>> cuts = {{}};
  if (choices.pieces) {
    for (std::size_t m = 0; m < (std::size_t{1} << (lines.size() - 1)); ++m) {
      std::vector<bool> cut(lines.size(), true);
      for (std::size_t i = 1; i < lines.size(); ++i) cut[i] = (m >> (i - 1)) & 1;
      cuts.push_back(cut);
    }
  }
  const EndMarkPlace places[] = {EndMarkPlace::None, EndMarkPlace::OwnLine, EndMarkPlace::OwnPiece,
                                 EndMarkPlace::InLastPiece, EndMarkPlace::Glued};
  std::unordered_set<std::string> seen;
  for (const std::string_view end : kLineEnds) {
    std::vector<std::vector<bool>> conversions = {{}};
    // With a CR LF line end, converting changes no byte, so only the unconverted choice is tried.
    // Past conversionsEachWay CR LFs, only "none" and "all" are tried.
    if (end != "\r\n" && crLfs > 0) {
      if (crLfs <= choices.conversionsEachWay) {
        // The mask starts at 1 because the empty vector, meaning none converted, is already
        // listed.
        for (std::size_t m = 1; m < (std::size_t{1} << crLfs); ++m) {
          std::vector<bool> c(crLfs);
          for (std::size_t i = 0; i < crLfs; ++i) c[i] = (m >> i) & 1;
          conversions.push_back(c);
        }
      } else {
        conversions.push_back(std::vector<bool>(crLfs, true));
      }
    }
    for (const auto& cut : cuts) {
      for (const EndMarkPlace place : places) {
        for (const bool tagged : {false, true}) {
          // A tagged mark only has a point where some mark is written and tagged marks are chosen.
          if (tagged && (place == EndMarkPlace::None || !choices.taggedMarks)) continue;
          for (const auto& converted : conversions) {
            for (const bool cutShort : {false, true}) {
              for (const bool closed : {true, false}) {
                // Leaving off the empty line after the last piece only applies where there are
                // pieces.
                if ((cutShort && !choices.cutShort) || (!closed && cut.empty())) continue;
                WritingShape shape{std::string(end), cut, place, tagged, converted, cutShort, closed};
                std::optional<std::string> text = WriteListing(listing, lines, shape);
                // Different shapes often give the same bytes, and only the first of them is
                // reported.
                if (!text || !seen.insert(*text).second) continue;
                each(ListingWriting{std::move(*text), std::move(shape)});
              }
            }
          }
        }
      }
    }
  }
}

// Maps each record to an element name and its value, sorted by name, as "name=value; " with values
// shown escaped. A later record for the same element replaces the earlier one. Gives nothing when
// a number is out of range or a field holds CR, LF or NUL.
std::optional<std::string> ListingValues(OptionListing listing, const std::vector<std::string>& lines) {
  std::map<std::string, std::string> values;
  for (const std::string& line : lines) {
    if (!IsRecord(listing, line)) continue;
    const std::string_view l = line;
    const std::string_view tag = l.substr(0, 2);
    if (tag == "T1") {
      // Example: "T101146" gives n=1, so "remote base 11", and fields "146", "", "", "", because
      // the line ends before offset 11.
      const int n = Number(l, 2, 2), m = n + 10;
      const std::string_view f[] = {Part(l, 4, 7), Part(l, 11, 2), Part(l, 13, 1), Part(l, 14, 1)};
      if (n < 1 || n > 30 || !std::all_of(std::begin(f), std::end(f), Clean)) return std::nullopt;
      values["remote base " + Two(m)] =
          std::string(f[0]) + "|" + std::string(f[1]) + "|" + std::string(f[2]) + "|" + std::string(f[3]);
    } else if (tag == "T2") {
      const int n = Number(l, 2, 2), m = n + 40;
      if (n < 1 || n > 30) return std::nullopt;
      // A message body is kept unchecked, since it may hold CR LF. "T216a" gives "message 56" =
      // "a", and a message with no text past its number sets nothing.
      if (l.size() > 4) values["message " + Two(m)] = std::string(l.substr(4));
    } else if (tag == "T3") {
      const int n = Number(l, 2, 2), m = n + 20;
      // The four-character head and the last two characters are dropped: "T3221234xy" gives n=22,
      // so "DTMF memory 42" = "1234".
      const std::string_view digits = l.size() >= 6 ? l.substr(4, l.size() - 6) : std::string_view();
      if (n < 1 || n > 30 || !Clean(digits)) return std::nullopt;
      values["DTMF memory " + Two(m)] = std::string(digits);
    } else if (tag == "RA" || tag == "RT") {
      const int n = Number(l, 2, 3);
      // Three-digit numbers, up to 200 autodial entries or 100 toll restrictions, with the value
      // being the rest of the line.
      if (n < 1 || n > (tag == "RA" ? 200 : 100) || !Clean(Part(l, 5))) return std::nullopt;
      values[std::string(tag == "RA" ? "autodial " : "toll restriction ") + std::to_string(n)] = std::string(Part(l, 5));
    } else if (tag == "RS" || tag == "RR") {
      if (!Clean(Part(l, 2))) return std::nullopt;
      values[tag == "RS" ? "answer code" : "ring count"] = std::string(Part(l, 2));
    }
  }
  std::string out;
  for (const auto& [element, value] : values) out += element + "=" + Shown(value) + "; ";
  return out;
}

std::string_view GluedEndMark(OptionListing listing, const WritingShape& shape) {
  return shape.mark == EndMarkPlace::Glued ? EndMark(listing, shape.taggedMark) : std::string_view();
}

std::set<std::string> ValuesReadableAs(OptionListing listing, const std::vector<std::string>& lines,
                                       std::string_view lineEnd, std::string_view gluedMark) {
  // The places where a message may end early: (line, byte, length).  The
  // end mark glued to the last line counts as its bytes, and is taken off
  // again where no place before it is taken.
  std::vector<std::string> marked = lines;
  // Appending the glued mark lets a split inside it, or just before it, be found like any other.
  if (!marked.empty()) marked.back() += gluedMark;
  struct Place {
    std::size_t line, at, length;
  };
  std::vector<Place> places;
  for (std::size_t i = 0; i < marked.size(); ++i) {
    const std::string_view l = marked[i];
    if (!IsMessage(listing, l)) continue;
    // The search starts past the two-character tag. Trying both "\r\n" and the line end finds each
    // once, because the check below drops a repeat when the two are equal.
    for (std::size_t at = 2; at < l.size(); ++at) {
      for (const std::string_view end : {std::string_view("\r\n"), lineEnd}) {
        // A place counts only where the text after it could begin a listing line.
        if (l.compare(at, end.size(), end) != 0 || !BeginsLine(listing, l.substr(at + end.size()))) continue;
        if (std::none_of(places.begin(), places.end(),
                         [&](const Place& p) { return p.line == i && p.at == at && p.length == end.size(); }))
          places.push_back(Place{i, at, end.size()});
      }
    }
  }
  std::set<std::string> readable;
  // Every choice of places that do not overlap.
  std::vector<bool> taken(places.size());
  // Each place is either taken or not, branching down to at most 2^places leaves. Each leaf splits
  // the lines and records what they read as.
  const std::function<void(std::size_t)> choose = [&](std::size_t k) {
    if (k == places.size()) {
      std::vector<std::string> split;
      for (std::size_t i = 0; i < marked.size(); ++i) {
        std::size_t from = 0;
        for (std::size_t p = 0; p < places.size(); ++p) {
          if (!taken[p] || places[p].line != i) continue;
          // Places are stored in increasing byte order within a line, and taken ones never
          // overlap, so cutting from left to right is sound.
          split.push_back(marked[i].substr(from, places[p].at - from));
          from = places[p].at + places[p].length;
        }
        split.push_back(marked[i].substr(from));
      }
      // The glued end mark on a line of its own is the end mark, and so is
      // "Complete" glued to a tag there ("T1Complete", a tagged end mark);
      // else it is no word of the message.
      if (!gluedMark.empty() && !split.empty()) {
        const std::string& last = split.back();
        const bool tagged = gluedMark == "Complete" && last.size() == 2 + gluedMark.size() && HasTag(listing, last) &&
                            last.ends_with(gluedMark);
        // Example: a last part "T3221234xyT3Complete" loses the mark and reads as the record
        // "T3221234xy". A last part that is just the mark, or a tag followed by "Complete", is
        // kept as an end mark.
        if (last != gluedMark && !tagged) split.back().resize(last.size() - gluedMark.size());
      }
      // Splits that do not read add nothing, and the set merges identical readings.
      if (const auto v = ListingValues(listing, split)) readable.insert(*v);
      return;
    }
    taken[k] = false;
    choose(k + 1);
    const Place& p = places[k];
    // Checked only against earlier places already taken on the same line, by whether their byte
    // ranges meet.
    const bool overlaps = std::any_of(places.begin(), places.begin() + static_cast<std::ptrdiff_t>(k), [&](const Place& q) {
      const std::size_t at = static_cast<std::size_t>(&q - places.data());
      return taken[at] && q.line == p.line && q.at + q.length > p.at && p.at + p.length > q.at;
    });
    if (!overlaps) {
      taken[k] = true;
      choose(k + 1);
      taken[k] = false;
    }
  };
  choose(0);
  return readable;
}

// Fixed files, each with a name, its text and the listings (as lines) that could each have been
// written as that text. They are built once, on the first call.
const std::vector<FileOfListings>& FilesOfSeveralListings() {
  const std::string t1 = "T101146", t3 = "T3221234xy";
  static const std::vector<FileOfListings> files = {
    // Pieces, one holding a record and then a blank line, a reply or the
    // echo: the message has no THIRTEEN TEN.
    {"pieces, a record and a blank", "T216a\r\n\r\nT101146\r\n \r\n\r\nComplete\r\n\r\n", {{"T216a", t1, " "}}},
    {"pieces with LF, a record and a blank", "T216a\n\nT101146\n \n\nComplete\n\n", {{"T216a", t1, " "}}},
    {"pieces, a record and a refusal", "T216a\r\n\r\nT101146\r\n-\r\n\r\nComplete\r\n\r\n", {{"T216a", t1, "-"}}},
    {"pieces, a record and Timeout", "T216a\r\n\r\nT101146\r\nTimeout\r\n\r\nComplete\r\n\r\n",
     {{"T216a", t1, "Timeout"}}},
    {"pieces, a record and the echo", "T216a\r\n\r\nT101146\r\n+SendRTCEram\r\n\r\nComplete\r\n\r\n",
     {{"T216a", t1, "+SendRTCEram"}}},
    // Only lines another message may spell tell the shape: pieces, or one
    // line a line with a message ending in THIRTEEN TEN.
    {"a record another message may spell", "T216a\r\n\r\nT210\r\nT101146\r\nT3Complete\r\n",
     {{"T216a", "T210", t1}, {"T216a\r\n", "T210", t1}}},
    {"a record another message may spell, LF", "T216a\n\nT210\nT101146\nT3Complete\n",
     {{"T216a", "T210", t1}, {"T216a\r\n", "T210", t1}}},
    {"a refusal another message may spell", "T216a\r\n\r\nT210\r\n-\r\nT3Complete\r\n",
     {{"T216a", "T210", "-"}, {"T216a\r\n", "T210", "-"}}},
    {"a DTMF memory another message may spell", "T216a\r\n\r\nT210\r\n" + t3 + "\r\nT3Complete\r\n",
     {{"T216a", "T210", t3}, {"T216a\r\n", "T210", t3}}},
    // CR CR LF, or CR LF with messages ending in THIRTEEN.
    {"CR CR LF cut short", "T216a\r\r\nT210\r-\rComplete\r\n\r\r\n",
     {{"T216a", "T210\r-\rComplete\r\n"}, {"T216a\r", "T210\r-\rComplete\r\n\r"}}},
    {"CR CR LF, the end mark a message's words or glued to it",
     "T216a\r\r\nT210\r\r\nT101146\r-\rT3Complete\r\r\n",
     {{"T216a", "T210\r\r\nT101146\r-\r"}, {"T216a", "T210\r\r\nT101146\r-\rT3Complete"}}},
    // A blank after the last line end: the file cut short before the
    // line end of a message's THIRTEEN TEN and blank, or not.
    {"LF, messages ending in THIRTEEN, a blank last", "T203a\nT101146\nT2bT1\r\nT216R\r\n ",
     {{"T203a", t1, "T2bT1\r", "T216R\r\n "}, {"T203a\nT101146\nT2bT1", "T216R\r\n "}}},
    {"LF, messages ending in THIRTEEN", "T203a\nT101146\nT2bT1\r\nT216R\r\n",
     {{"T203a", t1, "T2bT1\r", "T216R\r"}, {"T203a\nT101146\nT2bT1", "T216R"}}},
    // The same with a message numbered within its range.
    {"LF, messages ending in THIRTEEN, a blank last, numbered", "T203a\nT101146\nT204T1\r\nT216R\r\n ",
     {{"T203a", t1, "T204T1\r", "T216R\r\n "}, {"T203a\nT101146\nT204T1", "T216R\r\n "}}},
    {"LF, messages ending in THIRTEEN, numbered", "T203a\nT101146\nT204T1\r\nT216R\r\n",
     {{"T203a", t1, "T204T1\r", "T216R\r"}, {"T203a\nT101146\nT204T1", "T216R"}}},
  };
  return files;
}

// CR and LF appear as \r and \n, and printable ASCII appears as itself except the backslash. Every
// other byte becomes \x and two uppercase hex digits, e.g. a backslash becomes "\x5C", so the
// output never reads two ways.
std::string Shown(std::string_view text) {
  std::string out;
  for (const unsigned char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static const char* const kHex = "0123456789ABCDEF";
      out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    }
  }
  return out;
}

}  // namespace qvt::testing
