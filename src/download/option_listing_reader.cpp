// LoadRTCEram, LoadAPEram and convert_Linux.
#include "download/option_listing_reader.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "download/listing_reader.h"
#include "model/quoted_value.h"
#include "model/system_error.h"
#include "platform/app_paths.h"
#include "platform/file_replace.h"
#include "platform/regular_file.h"
#include "tables/vocabulary.h"

namespace qvt {
namespace {

// The leading decimal number of a field (a field without one reads as 0).
int FieldNumber(std::string_view line, std::size_t from, std::size_t length) {
  const std::string_view f = line.size() > from ? line.substr(from, length) : std::string_view();
  std::size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  int n = 0;
  for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) n = n * 10 + (f[i] - '0');
  return n;
}

// A text a record stores as it stands.  A DAT file holds one value a line:
// a NUL, CR or LF in it (a listing with other line ends, or a damaged one)
// fails the decode rather than reach the model.
std::string Field(std::string_view line, std::size_t from, std::size_t length = std::string_view::npos) {
  const std::string_view f = line.size() > from ? line.substr(from, length) : std::string_view();
  const auto bad = f.find_first_of(std::string_view("\0\r\n", 3));
  if (bad != std::string_view::npos)
    throw std::invalid_argument("Invalid character: record \"" + QuotedValue(line, 5) + "\" holds the character " +
                                std::to_string(static_cast<unsigned char>(f[bad])));
  return std::string(f);
}

int RecordNumber(std::string_view line, std::size_t digits, int high) {
  const int n = FieldNumber(line, 2, digits);
  if (n < 1 || n > high)
    throw std::out_of_range("Subscript out of range: record \"" + std::string(line.substr(0, 2 + digits)) +
                            "\" is numbered outside 1-" + std::to_string(high));
  return n;
}

bool Tag(std::string_view line, const char* tag) { return line.substr(0, 2) == tag; }

// What the decoders below take from a line, as one text: "" for a line they
// pass over (or a message without words), nothing for one they fail on.
std::optional<std::string> LineValue(OptionListing listing, std::string_view line) {
  if (!StartsWithRecordTag(listing, line) || Tag(line, "RI")) return std::string();
  const bool rtc = listing == OptionListing::Rtc, slot = Tag(line, "RA") || Tag(line, "RT");
  const int n = FieldNumber(line, 2, slot ? 3 : 2);
  if ((rtc || slot) && (n < 1 || n > (rtc ? 30 : Tag(line, "RA") ? 200 : 100))) return std::nullopt;
  std::string_view value = line.substr(std::min<std::size_t>(line.size(), rtc ? 4 : slot ? 5 : 2));
  if (Tag(line, "T1")) value = value.substr(0, 11);
  if (Tag(line, "T3")) value = line.size() >= 6 ? line.substr(4, line.size() - 6) : std::string_view();
  if (Tag(line, "T2") ? value.empty() : value.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos)
    return Tag(line, "T2") ? std::optional<std::string>(std::string()) : std::nullopt;
  return std::string(line.substr(0, 2)) + std::to_string(n) + ":" + std::string(value);
}

const char* Procedure(bool rtc) { return rtc ? "LoadRTCEram" : "LoadAPEram"; }
const char* FailureText(bool rtc) { return rtc ? "Error in RTC download" : "Error in Autopatch download"; }

// The box that refuses a listing: `name` is the file or the listing.
void ShowRefusal(UserDialogs& dialogs, const std::string& name, bool rtc, const OptionListingReading& r) {
  const std::string line = "line " + std::to_string(r.badLine) + " (\"" + r.badText + "\")";
  const std::string text =
      r.refusal == OptionListingReading::Refusal::WrongKind
          ? name + "\r\nis not " + (rtc ? "an RTC listing" : "an autopatch listing") + ": its " + line +
                " is not one of the listing's records."
          : "The line ends of\r\n" + name + "\r\ncannot be read without guessing a value: the record on " + line +
                " could end at more than one of them.";
  dialogs.MsgBox(text, style::kExclamation, "Download error");
}

void DecodeRtcRecord(const std::string& line, Settings& s);
void DecodeApRecord(const std::string& line, Settings& s);

// Decodes into a copy that replaces the model only when every record was
// read.  A record that fails is named in the box by the file and its line
// there, when the records came from a file.
int DecodeRecords(Settings& s, UserDialogs& dialogs, const std::vector<std::string>& records, bool rtc,
                  const RecordSource& source) {
  std::size_t at = 0;
  try {
    Settings decoded = s;
    for (; at < records.size(); ++at) (rtc ? DecodeRtcRecord : DecodeApRecord)(records[at], decoded);
    s = std::move(decoded);
    return 0;
  } catch (...) {
    std::string text = FailureText(rtc);
    if (!source.name.empty()) {
      text += "\r\nin " + source.name;
      if (at < source.fileLines.size()) text += ", line " + std::to_string(source.fileLines[at]);
    }
    ShowSystemError(dialogs, CurrentRuntimeError(), "LoadEram", Procedure(rtc), "", text);
  }
  return 8;
}

int DecodeText(Settings& s, UserDialogs& dialogs, std::string_view listing, bool rtc, const std::string& name) {
  try {
    const OptionListingReading reading =
        ReadOptionListing(rtc ? OptionListing::Rtc : OptionListing::Autopatch, listing);
    if (reading.refusal != OptionListingReading::Refusal::None) {
      ShowRefusal(dialogs, name, rtc, reading);
      return 8;
    }
    return DecodeRecords(s, dialogs, reading.lines, rtc, RecordSource{name, reading.fileLines});
  } catch (...) {
    ShowSystemError(dialogs, CurrentRuntimeError(), "LoadEram", Procedure(rtc), "", FailureText(rtc));
  }
  return 8;
}

// The decode under the progress window's decoding face.
template <class Decode>
int RunDecoder(UserDialogs& dialogs, DownloadProgress& progress, bool rtc, Decode decode) {
  int result = 8;
  try {
    progress.ShowFace(rtc ? "Decode RTC" : "Decode AP", rtc ? ProgressFace::DecodingRTC : ProgressFace::DecodeAP, 0);
    result = decode();
  } catch (...) {
    ShowSystemError(dialogs, CurrentRuntimeError(), "LoadEram", Procedure(rtc), "", FailureText(rtc));
  }
  try {
    progress.Hide();
  } catch (...) {
  }
  return result;
}

int RunFileDecoder(Settings& s, UserDialogs& dialogs, DownloadProgress& progress, const std::filesystem::path& path,
                   bool rtc) {
  return RunDecoder(dialogs, progress, rtc,
                    [&] { return DecodeText(s, dialogs, ReadRegularFileOrThrow(path), rtc, path.string()); });
}

int RunRecordDecoder(Settings& s, UserDialogs& dialogs, DownloadProgress& progress,
                     const std::vector<std::string>& records, bool rtc, const RecordSource& source) {
  return RunDecoder(dialogs, progress, rtc, [&] { return DecodeRecords(s, dialogs, records, rtc, source); });
}

// An end mark with more records after it ("T3Complete") is passed over.
void DecodeRtcRecord(const std::string& line, Settings& s) {
  if (StartsWithEndMark(OptionListing::Rtc, line)) return;
  if (Tag(line, "T1")) {
    const int m = RecordNumber(line, 2, 30) + 10;
    s.FreqString[m] = Field(line, 4, 7);
    s.CTCSS[m] = Field(line, 11, 2);
    s.CTCSSMode[m] = Field(line, 13, 1);
    s.RadioMode[m] = Field(line, 14, 1);
    s.RemoteSectionChanged = true;
  } else if (Tag(line, "T2")) {
    const int m = RecordNumber(line, 2, 30) + 40;
    std::string text;
    for (std::size_t i = 4; i < line.size(); ++i) {
      text += VocabWordFromCode(std::to_string(static_cast<unsigned char>(line[i])));
      text += ' ';
      s.MessageMacro[m] = text;
    }
  } else if (Tag(line, "T3")) {
    const int m = RecordNumber(line, 2, 30) + 20;
    std::string text;
    for (char digit : Field(line.substr(0, line.size() >= 2 ? line.size() - 2 : 0), 4)) {
      text += digit;
      text += ' ';
    }
    s.DTMFMemory[m] = text;
  }
}

void DecodeApRecord(const std::string& line, Settings& s) {
  if (StartsWithEndMark(OptionListing::Autopatch, line)) return;
  if (Tag(line, "RA")) {
    s.AutoDial[RecordNumber(line, 3, 200)] = Field(line, 5);
  } else if (Tag(line, "RT")) {
    s.TollRestrict[RecordNumber(line, 3, 100)] = Field(line, 5);
  } else if (Tag(line, "RS")) {
    s.AnswerCode = Field(line, 2);
  } else if (Tag(line, "RR")) {
    s.RingNumber = Field(line, 2);
  }
}

}  // namespace

void DecodeRtcRecords(const std::vector<std::string>& records, Settings& s) {
  for (const std::string& line : records) DecodeRtcRecord(line, s);
}

void DecodeApRecords(const std::vector<std::string>& records, Settings& s) {
  for (const std::string& line : records) DecodeApRecord(line, s);
}

int LoadRTCEram(Settings& s, UserDialogs& dialogs, DownloadProgress& progress, const std::filesystem::path& path) {
  return RunFileDecoder(s, dialogs, progress, path, true);
}

int LoadAPEram(Settings& s, UserDialogs& dialogs, DownloadProgress& progress, const std::filesystem::path& path) {
  return RunFileDecoder(s, dialogs, progress, path, false);
}

int LoadRTCRecords(Settings& s, UserDialogs& dialogs, DownloadProgress& progress,
                   const std::vector<std::string>& records, const RecordSource& source) {
  return RunRecordDecoder(s, dialogs, progress, records, true, source);
}

int LoadAPRecords(Settings& s, UserDialogs& dialogs, DownloadProgress& progress,
                  const std::vector<std::string>& records, const RecordSource& source) {
  return RunRecordDecoder(s, dialogs, progress, records, false, source);
}

int LoadRTCEramText(Settings& s, UserDialogs& dialogs, std::string_view listing, const std::string& name) {
  return DecodeText(s, dialogs, listing, true, name);
}

int LoadAPEramText(Settings& s, UserDialogs& dialogs, std::string_view listing, const std::string& name) {
  return DecodeText(s, dialogs, listing, false, name);
}

namespace {

// How Import reads a listing file (ReadOptionListing, whose comment gives
// the writings of a listing).  The readings are not enumerated: the file is
// read once for each kind of line end, one line a line, and where two
// writings with that line end can differ the reading says so (partsAt);
// then the kinds' readings are compared.  Why one reading a kind is enough:
// - A line end in a message (the kind's own, or a CR LF) followed by what
//   begins a line of the listing is read as a line end where the lines from
//   there to the next message decode, as the download cuts it: the writings whose message holds those bytes as words
//   may be read so (the undecidable case), so they do not part.  Where that
//   line holds a CR or LF it is no line of this kind, and the reading fails.
// - Any other line end in a message is its words in every writing one line
//   a line (no line is empty or holds a CR or LF, no line of blanks follows
//   a message); in pieces, where an empty line or a line of blanks follows,
//   the message may end there too, with other words (fork()).  And the
//   kind's own line end as words may be a THIRTEEN TEN that a converter made
//   one, where the kind is not CR LF.
// - The last message's words may end in the end mark's bytes, glued to it
//   or not (messageEnds()).
// So each line end of a message has one reading, or two that part at that
// message; each other line has one.

// The line ends between `from` and `to`, counting every line end (CR LF as
// one), as a text editor shows them.
std::size_t LineEndsBetween(std::string_view text, std::size_t from, std::size_t to) {
  std::size_t n = 0;
  for (std::size_t i = from; i < to; ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++n;
  return n;
}
std::size_t FileLine(std::string_view text, std::size_t at) { return 1 + LineEndsBetween(text, 0, at); }

constexpr std::size_t kNone = std::string_view::npos;
constexpr std::string_view kLineEnds[] = {"\r\n", "\n", "\r", "\r\r\n"};

bool IsLineEndByte(char c) { return c == '\r' || c == '\n'; }
bool HoldsLineEndByte(std::string_view text) { return text.find_first_of("\r\n") != kNone; }
std::string_view UpToLineEndByte(std::string_view text) {
  return text.substr(0, std::min(text.find_first_of("\r\n"), text.size()));
}

using Refusal = OptionListingReading::Refusal;

// Where the last line that begins a record or an end mark begins (after any
// CR or LF): an end mark before it is none.
std::size_t LastOptionLine(OptionListing listing, std::string_view text) {
  std::size_t last = kNone;
  for (std::size_t p = 0; p < text.size(); ++p)
    if ((p == 0 || IsLineEndByte(text[p - 1])) && StartsOptionLine(listing, text.substr(p))) last = p;
  return last;
}

struct KeptLine {
  std::string_view text;
  std::size_t at;  // where it begins in the file
};

// The file read with one kind of line end, one line a line.
class LineEndReading {
 public:
  LineEndReading(OptionListing listing, std::string_view text, std::string_view end, std::size_t lastOptionLine)
      : listing_(listing), text_(text), end_(end), twoEnds_(std::string(end) + std::string(end)),
        lastOptionLine_(lastOptionLine) {}

  // False where no writing with this line end gives the file: failAt and
  // failure say where and why.
  bool read() {
    kept.reserve(16);
    for (std::size_t at = 0; at < text_.size() && failAt == kNone && !ended;) at = line(at);
    return failAt == kNone;
  }

  std::vector<KeptLine> kept;
  bool ended = false;
  std::size_t failAt = kNone;
  Refusal failure = Refusal::None;
  std::size_t partsAt = kNone;  // a message where two writings part

 private:
  // The line that begins at `at`; where the next begins.
  std::size_t line(std::size_t at) {
    const std::size_t cut = std::min(text_.find(end_, at), text_.size());
    const std::string_view l = text_.substr(at, cut - at);
    const std::size_t next = std::min(cut + end_.size(), text_.size());
    if (IsWordRecord(listing_, l)) return message(at);
    // A CR or LF in it: a line end of another kind after a line of the
    // listing, or no line of the listing.
    if (HoldsLineEndByte(l))
      return fail(at, OptionLineKindOf(listing_, UpToLineEndByte(l)) == OptionLineKind::Other ? Refusal::WrongKind
                                                                                            : Refusal::LineEnds);
    switch (OptionLineKindOf(listing_, l)) {
      case OptionLineKind::Empty:
        return next;
      case OptionLineKind::Other:
        return fail(at, Refusal::WrongKind);
      case OptionLineKind::EndMark:
        if (!IsWholeEndMark(listing_, l)) return fail(at, Refusal::WrongKind);
        if (recordsFollow(next)) return keep(l, at), next;
        return endMark(at, next);
      case OptionLineKind::Record: {
        const std::size_t mark = GluedEndMark(listing_, l);
        if (mark == kNone || recordsFollow(next)) return keep(l, at), next;
        if (!IsWholeEndMark(listing_, l.substr(mark)) || !StartsWithRecordTag(listing_, l.substr(0, mark)))
          return fail(at, Refusal::WrongKind);
        keep(l.substr(0, mark), at);
        return endMark(at, next);
      }
      default:  // a reply, a line of blanks
        return keep(l, at), next;
    }
  }

  // A message: it ends at the first line end in it before what begins a line
  // of the listing (empty lines between are its words), or at the line end
  // that ends the file.
  std::size_t message(std::size_t at) {
    for (std::size_t from = at + 2;;) {
      const std::size_t cut = messageCut(from);
      if (cut == kNone) return fail(at, Refusal::LineEnds);  // no line end after it
      const std::size_t after = cut + cutLength(cut);
      std::size_t p = after;
      while (text_.substr(p).starts_with(end_)) p += end_.size();
      const bool empties = p > after, own = after - cut == end_.size() && text_.substr(cut, end_.size()) == end_;
      const std::size_t textEnd = empties ? p - end_.size() : cut;
      const std::string_view next = text_.substr(p, std::min(text_.find(end_, p), text_.size()) - p);
      const bool begins = BeginsListingLine(listing_, UpToLineEndByte(next));
      if (begins && !IsWordRecord(listing_, next) && HoldsLineEndByte(next)) return fail(p, Refusal::LineEnds);
      const bool ends = p == text_.size() ? empties || own : begins && decodesOn(at, p);
      const bool blank = !next.empty() && IsBlankLine(next);
      const std::size_t piece = p - std::min(p, 2 * end_.size());
      if (empties && (ends || blank) && piece >= at + 2 && text_.substr(piece, p - piece) == twoEnds_) fork(at);
      if (!empties && blank && own) fork(at);
      if (ends) return messageEnds(at, textEnd, p);
      // The kind's own line end as words: TEN, THIRTEEN or THIRTEEN THIRTEEN
      // TEN, or a THIRTEEN TEN that a converter made the kind's line end.
      if (own && end_ != "\r\n") parts(at);
      from = empties ? p - end_.size() : after;
    }
  }

  // The lines from `p` up to the next message (that one's number too) decode:
  // they may be a listing's.  An empty line after one of them may be the
  // message's words (a TEN, THIRTEEN...) after that line's bytes: where
  // those would give it another value, two writings part at the message.
  bool decodesOn(std::size_t at, std::size_t p) {
    for (std::string_view before; p < text_.size();) {
      const std::size_t cut = std::min(text_.find(end_, p), text_.size());
      const std::string_view l = text_.substr(p, cut - p);
      if (!LineValue(listing_, IsWordRecord(listing_, l) ? l.substr(0, 4) : l)) return false;
      if (IsWordRecord(listing_, l) || (StartsWithEndMark(listing_, l) && !recordsFollow(cut))) return true;
      if (l.empty() && !before.empty() &&
          LineValue(listing_, before) != LineValue(listing_, std::string(before) + std::string(end_)))
        parts(at);
      before = l;
      p = cut + end_.size();
    }
    return true;
  }

  // The message's text is the file's from `at` to `textEnd`.
  std::size_t messageEnds(std::size_t at, std::size_t textEnd, std::size_t next) {
    const std::string_view m = text_.substr(at, textEnd - at);
    if (!recordsFollow(next) && m.ends_with(kEndMark)) parts(at);
    keep(m, at);
    return next;
  }

  // The next line end from `from` that may end a message: the kind's own,
  // or a CR LF (where the kind's own is a CR, or a CR CR LF whose CR LF it
  // is not).
  std::size_t messageCut(std::size_t from) const {
    if (end_ != "\r\r\n") return text_.find(end_, from);
    const std::size_t crLf = text_.find("\r\n", from);
    return crLf != kNone && crLf > from && text_[crLf - 1] == '\r' ? crLf - 1 : crLf;
  }
  std::size_t cutLength(std::size_t cut) const {
    if (end_ == "\r") return text_.substr(cut, 2) == "\r\n" ? 2 : 1;
    if (end_ == "\r\r\n") return text_.substr(cut, 3) == end_ ? 3 : 2;
    return end_.size();
  }

  // The end mark: nothing after its line end but empty lines, then anything.
  std::size_t endMark(std::size_t at, std::size_t next) {
    std::size_t p = next;
    while (text_.substr(p).starts_with(end_)) p += end_.size();
    if (p < text_.size() && IsLineEndByte(text_[p])) return fail(at, Refusal::LineEnds);
    ended = true;
    return text_.size();
  }

  bool recordsFollow(std::size_t from) const { return lastOptionLine_ != kNone && lastOptionLine_ >= from; }
  void keep(std::string_view l, std::size_t at) { kept.push_back({l, at}); }
  std::size_t fail(std::size_t at, Refusal why) {
    failAt = at;
    failure = why;
    return text_.size();
  }
  void parts(std::size_t at) { partsAt = std::min(partsAt, at); }
  // A message followed by an empty line, or by a line of blanks, which in
  // pieces may end its piece (or its line), and else are its words.
  void fork(std::size_t at) { parts(at); }

  OptionListing listing_;
  std::string_view text_;
  std::string_view end_;
  std::string twoEnds_;  // an empty line after a line
  std::size_t lastOptionLine_;
};

// Where two readings' values first part: the earlier of the two lines.
std::size_t FirstDifference(OptionListing listing, const LineEndReading& a, const LineEndReading& b) {
  const auto values = [listing](const LineEndReading& r) {
    std::vector<std::pair<std::string, std::size_t>> v;
    for (const KeptLine& k : r.kept) {
      const std::optional<std::string> value = LineValue(listing, k.text);
      if (!value || !value->empty()) v.emplace_back(value.value_or("?" + std::string(k.text)), k.at);
    }
    return v;
  };
  const auto va = values(a), vb = values(b);
  for (std::size_t i = 0; i < std::max(va.size(), vb.size()); ++i) {
    if (i < va.size() && i < vb.size() && va[i].first == vb[i].first) continue;
    return std::min(i < va.size() ? va[i].second : kNone, i < vb.size() ? vb[i].second : kNone);
  }
  return kNone;
}

OptionListingReading Refused(std::string_view text, Refusal why, std::size_t at) {
  OptionListingReading r;
  r.refusal = why;
  r.badLine = FileLine(text, at);
  r.badText = QuotedValue(UpToLineEndByte(text.substr(std::min(at, text.size()))), 20);
  return r;
}

OptionListingReading Read(std::string_view text, const LineEndReading& reading) {
  OptionListingReading r;
  std::size_t line = 1, counted = 0;
  for (const KeptLine& k : reading.kept) {
    line += LineEndsBetween(text, counted, k.at);
    counted = k.at;
    r.lines.emplace_back(k.text);
    r.fileLines.push_back(line);
  }
  r.ended = reading.ended;
  return r;
}

// What Import keeps of a listing: the lines read, each ended by CR LF, and
// the end mark when the listing has one (what a download of it writes).
std::string CrLfCopy(const OptionListingReading& reading) {
  std::string out;
  for (const std::string& line : reading.lines) out += line + "\r\n";
  if (reading.ended) out += std::string(kEndMark) + "\r\n";
  return out;
}

}  // namespace

OptionListingReading ReadOptionListing(OptionListing listing, std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  const std::size_t lastOptionLine = LastOptionLine(listing, text);
  std::vector<LineEndReading> read, failed;
  read.reserve(std::size(kLineEnds));
  failed.reserve(std::size(kLineEnds));
  for (const std::string_view end : kLineEnds) {
    LineEndReading r(listing, text, end, lastOptionLine);
    (r.read() ? read : failed).push_back(std::move(r));
  }
  if (read.empty()) {
    // The reading that went furthest; at one line, a line that is none of
    // the listing's before one with a line end of another kind.
    const auto worse = [](const LineEndReading& a, const LineEndReading& b) {
      return a.failAt != b.failAt ? a.failAt < b.failAt
                                  : a.failure == Refusal::LineEnds && b.failure == Refusal::WrongKind;
    };
    const LineEndReading& r = *std::max_element(failed.begin(), failed.end(), worse);
    return Refused(text, r.failure, r.failAt);
  }
  std::size_t parts = kNone;
  for (const LineEndReading& r : read)
    parts = std::min({parts, r.partsAt, &r == &read.front() ? kNone : FirstDifference(listing, read.front(), r)});
  if (parts != kNone) return Refused(text, Refusal::LineEnds, parts);
  // They agree: the one that found the end mark, if any.
  const auto ended = std::find_if(read.begin(), read.end(), [](const LineEndReading& r) { return r.ended; });
  return Read(text, ended != read.end() ? *ended : read.front());
}

std::string convert_Linux(UserDialogs& dialogs, const std::filesystem::path& path, OptionListing listing,
                          ConvertOutcome* outcome, std::vector<std::string>* lines,
                          std::vector<std::size_t>* fileLines) {
  ConvertOutcome failed = ConvertOutcome::Unreadable;
  const auto report = [outcome](ConvertOutcome what) {
    if (outcome) *outcome = what;
  };
  if (lines) lines->clear();
  if (fileLines) fileLines->clear();
  try {
    const std::string text = ReadRegularFileOrThrow(path);
    if (text.empty()) throw std::runtime_error("Input past end of file: " + path.string() + " is empty");
    const OptionListingReading reading = ReadOptionListing(listing, text);
    if (reading.refusal != OptionListingReading::Refusal::None) {
      ShowRefusal(dialogs, path.string(), listing == OptionListing::Rtc, reading);
      report(ConvertOutcome::Refused);
      return {};
    }
    const std::string out = CrLfCopy(reading);
    const std::filesystem::path copy = AppPaths::dataFolder() / (path.filename().string() + ".win");
    // Replaced whole, whatever stands at the name (a pipe, a link), which is
    // neither opened nor followed.
    failed = ConvertOutcome::CopyNotMade;
    ReplaceFileOrThrow(copy, std::span<const std::string>(&out, 1), LinkHandling::ReplaceName);
    if (lines) *lines = reading.lines;
    if (fileLines) *fileLines = reading.fileLines;
    report(ConvertOutcome::Converted);
    return copy.string();
  } catch (...) {
    ShowSystemError(dialogs, CurrentRuntimeError(), "QVTMain", "convert_Linux", "",
                    "Error while converting file " + path.string() + " to CR LF line ends");
  }
  report(failed);
  return {};
}

}  // namespace qvt
