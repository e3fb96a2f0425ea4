// LoadRTCEram, LoadAPEram and convert_Linux.
#include "download/option_listing_reader.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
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

// Decodes into a copy that replaces the model only when every record was read.
int DecodeRecords(Settings& s, UserDialogs& dialogs, const std::vector<std::string>& records, bool rtc) {
  try {
    Settings decoded = s;
    if (rtc) {
      DecodeRtcRecords(records, decoded);
    } else {
      DecodeApRecords(records, decoded);
    }
    s = std::move(decoded);
    return 0;
  } catch (...) {
    ShowSystemError(dialogs, CurrentRuntimeError(), "LoadEram", Procedure(rtc), "", FailureText(rtc));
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
    return DecodeRecords(s, dialogs, reading.lines, rtc);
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
                     const std::vector<std::string>& records, bool rtc) {
  return RunDecoder(dialogs, progress, rtc, [&] { return DecodeRecords(s, dialogs, records, rtc); });
}

}  // namespace

void DecodeRtcRecords(const std::vector<std::string>& records, Settings& s) {
  for (const std::string& line : records) {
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
}

void DecodeApRecords(const std::vector<std::string>& records, Settings& s) {
  for (const std::string& line : records) {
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
}

int LoadRTCEram(Settings& s, UserDialogs& dialogs, DownloadProgress& progress, const std::filesystem::path& path) {
  return RunFileDecoder(s, dialogs, progress, path, true);
}

int LoadAPEram(Settings& s, UserDialogs& dialogs, DownloadProgress& progress, const std::filesystem::path& path) {
  return RunFileDecoder(s, dialogs, progress, path, false);
}

int LoadRTCRecords(Settings& s, UserDialogs& dialogs, DownloadProgress& progress,
                   const std::vector<std::string>& records) {
  return RunRecordDecoder(s, dialogs, progress, records, true);
}

int LoadAPRecords(Settings& s, UserDialogs& dialogs, DownloadProgress& progress,
                  const std::vector<std::string>& records) {
  return RunRecordDecoder(s, dialogs, progress, records, false);
}

int LoadRTCEramText(Settings& s, UserDialogs& dialogs, std::string_view listing, const std::string& name) {
  return DecodeText(s, dialogs, listing, true, name);
}

int LoadAPEramText(Settings& s, UserDialogs& dialogs, std::string_view listing, const std::string& name) {
  return DecodeText(s, dialogs, listing, false, name);
}

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The line of the file that begins at `at`, counting every line end (CR LF
// as one), as a text editor shows it.
std::size_t FileLine(std::string_view text, std::size_t at) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < at; ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  return line;
}

// How a refusal names the line beginning at `at`.
void NameLine(OptionListingReading& out, std::string_view text, std::size_t at) {
  out.badLine = FileLine(text, at);
  const std::string_view line = text.substr(at);
  out.badText = QuotedValue(line.substr(0, std::min(line.find_first_of("\r\n"), line.size())), 20);
}

// One way the file may have been written: the line end that ends all its
// lines, and whether each piece the controller sent was written with a line
// end of its own after it (so that an empty line follows each record).
struct Layout {
  std::string_view lineEnd;
  bool pieces;
};

// The file read one way.
struct Reading {
  OptionListingReading result;
  std::vector<std::string_view> records;  // the records alone, for comparing readings
  std::vector<std::size_t> starts;        // where each of them begins
  std::size_t failedAt = 0;               // where the line that refused it begins (with a refusal)
  bool lineEndSeen = false;               // a line ends with this layout's line end, not another kind's
  bool piecesSeen = false;                // a record or reply is followed by an empty line that no message can own
};

class LayoutReader {
 public:
  LayoutReader(OptionListing listing, std::string_view text, Layout layout)
      : listing_(listing), text_(text), end_(layout.lineEnd), pieces_(layout.pieces) {}

  Reading read() {
    std::size_t at = 0;
    while (at < text_.size()) {
      const std::size_t next = IsWordRecord(listing_, text_.substr(at)) ? message(at) : line(at);
      if (r_.result.refusal != OptionListingReading::Refusal::None || r_.result.ended) break;
      at = next;
    }
    return std::move(r_);
  }

 private:
  using Refusal = OptionListingReading::Refusal;

  // Where the line end at or after `from` is; npos when none.
  std::size_t lineEndFrom(std::size_t from) const { return text_.find(end_, from); }
  // The text of the line that begins at `at`, up to its line end.
  std::string_view lineAt(std::size_t at) const {
    return text_.substr(at, std::min(lineEndFrom(at), text_.size()) - at);
  }
  // The line end found at `at` is this layout's own kind, not part of a
  // longer one (a CR before an LF, an LF after a CR).
  bool ownLineEnd(std::size_t at) const {
    const bool crBefore = at > 0 && text_[at - 1] == '\r';
    const std::size_t after = at + end_.size();
    const bool lfAfter = after < text_.size() && text_[after] == '\n';
    if (end_ == "\n") return !crBefore;
    if (end_ == "\r") return !lfAfter;
    return true;
  }
  // A line of the listing begins at `at`: a record, an end mark or a reply.
  bool beginsLine(std::size_t at) const {
    const std::string_view rest = text_.substr(at);
    return StartsOptionLine(listing_, rest) || IsOptionReply(listing_, lineAt(at));
  }
  // Past replies and blank lines, more records or another end mark follow
  // the line that ends at `at` (its line end included): an end mark before
  // them is none.
  bool recordsFollow(std::size_t at) const {
    while (at < text_.size()) {
      const std::string_view l = lineAt(at);
      if (StartsOptionLine(listing_, l)) return true;
      if (!IsIgnoredLine(listing_, l)) return false;
      at += l.size() + end_.size();
    }
    return false;
  }
  // Past the line end of the line that begins at `at`; with pieces, past the
  // empty line after it too (nothing when the file ends first).
  std::size_t pastLine(std::size_t at, std::string_view l, bool piece) {
    std::size_t next = at + l.size();
    if (next >= text_.size()) return text_.size();
    if (ownLineEnd(next)) r_.lineEndSeen = true;
    next += end_.size();
    if (!pieces_ || !piece || next >= text_.size()) return next;
    if (text_.substr(next, end_.size()) != end_) return refuse(Refusal::LineEnds, at);
    return next + end_.size();
  }

  std::size_t refuse(Refusal why, std::size_t at) {
    r_.result.refusal = why;
    r_.failedAt = at;
    NameLine(r_.result, text_, at);
    return text_.size();
  }
  void keep(std::string_view l, std::size_t at, bool record) {
    r_.result.lines.emplace_back(l);
    if (!record) return;
    r_.records.push_back(l);
    r_.starts.push_back(at);
  }
  // A record other than a message holds digits: no line end's bytes (those
  // of another kind of file), but for a DTMF memory's last two bytes, which
  // are no part of its value.
  bool holdsLineEnds(std::string_view record) const {
    const std::size_t tail = record.substr(0, 2) == "T3" && record.size() >= 2 ? record.size() - 2 : record.size();
    return record.substr(0, tail).find_first_of("\r\n") != std::string_view::npos;
  }
  // A CR or LF inside a message that another kind of file would end a line
  // with: it may not be followed by a line of the listing, nor stand last in
  // the file.
  bool foreignLineEnd(std::string_view message, bool atFileEnd) const {
    for (std::size_t i = 0; i < message.size(); ++i) {
      // This layout's own line end inside a message is its words (with
      // pieces, one that no empty line follows), and so is a CR before it.
      if (message.substr(i, end_.size()) == end_) {
        i += end_.size() - 1;
        continue;
      }
      if (message[i] == '\r' && message.substr(i + 1, end_.size()) == end_) continue;
      if (!IsLineEnd(message[i])) continue;
      const std::size_t next = i + (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n' ? 2 : 1);
      if (next == message.size()) {
        if (atFileEnd) return true;
        continue;
      }
      const std::string_view after = message.substr(next);
      if (StartsOptionLine(listing_, after) ||
          IsOptionReply(listing_, after.substr(0, std::min(after.find_first_of("\r\n"), after.size()))))
        return true;
    }
    return false;
  }

  // A message macro record beginning at `at`: its line end is the first one
  // after which a line of the listing begins, or the file ends (with pieces,
  // its own line end and an empty line, and then such a line or the end).
  std::size_t message(std::size_t at) {
    std::size_t stop = text_.size(), next = text_.size();
    for (std::size_t e = lineEndFrom(at); e != std::string_view::npos; e = lineEndFrom(e + 1)) {
      std::size_t after = e + end_.size();
      if (pieces_) {
        if (text_.substr(after, end_.size()) != end_) continue;
        after += end_.size();
      }
      if (after >= text_.size() || beginsLine(after)) {
        stop = e;
        next = std::min(after, text_.size());
        if (ownLineEnd(e)) r_.lineEndSeen = true;
        break;
      }
    }
    const std::string_view l = text_.substr(at, stop - at);
    // With pieces, each is followed by its line end and an empty line.
    if (pieces_ && stop == text_.size()) return refuse(Refusal::LineEnds, at);
    if (foreignLineEnd(l, stop == text_.size())) return refuse(Refusal::LineEnds, at);
    // The end mark glued to the listing's last message, with its tag.
    if (const std::size_t mark = MessageEndMark(listing_, l); mark != std::string_view::npos && !recordsFollow(next)) {
      keep(l.substr(0, mark), at, true);
      r_.result.ended = true;
      return text_.size();
    }
    keep(l, at, true);
    return next;
  }

  // Any other line beginning at `at`: it ends at the first line end.
  std::size_t line(std::size_t at) {
    const std::string_view l = lineAt(at);
    const std::size_t past = at + l.size() + (at + l.size() < text_.size() ? end_.size() : 0);
    if (StartsWithEndMark(listing_, l)) {
      // Its line holds no other kind of line end.
      if (l.find_first_of("\r\n") != std::string_view::npos) return refuse(Refusal::LineEnds, at);
      // An end mark followed by more records is none: a line passed over.
      if (!recordsFollow(past)) {
        r_.result.ended = true;
        return text_.size();
      }
      keep(l, at, false);
      return pastLine(at, l, true);
    }
    // An end mark glued to a record ends its line.
    if (const std::size_t glued = GluedEndMark(listing_, l);
        glued != std::string_view::npos && IsWholeEndMark(listing_, l.substr(glued)) && !recordsFollow(past)) {
      const std::string_view record = l.substr(0, glued);
      if (!StartsWithRecordTag(listing_, record)) return refuse(Refusal::WrongKind, at);
      if (holdsLineEnds(record)) return refuse(Refusal::LineEnds, at);
      keep(record, at, true);
      r_.result.ended = true;
      return text_.size();
    }
    if (StartsWithRecordTag(listing_, l)) {
      if (holdsLineEnds(l)) return refuse(Refusal::LineEnds, at);
      keep(l, at, true);
    } else if (IsOptionReply(listing_, l)) {
      if (l.find_first_of("\r\n") != std::string_view::npos) return refuse(Refusal::LineEnds, at);
      keep(l, at, false);
    } else if (IsBlankLine(l)) {
      // Each piece's own line end is the empty line after it: no piece is
      // an empty line of its own.
      if (pieces_) return refuse(Refusal::LineEnds, at);
      keep(l, at, false);
      return pastLine(at, l, false);
    } else {
      return refuse(Refusal::WrongKind, at);
    }
    const std::size_t next = pastLine(at, l, true);
    if (pieces_ && r_.result.refusal == Refusal::None && next > past) r_.piecesSeen = true;
    return next;
  }

  OptionListing listing_;
  std::string_view text_;
  std::string_view end_;
  bool pieces_;
  Reading r_;
};

}  // namespace

OptionListingReading ReadOptionListing(OptionListing listing, std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<Reading> readings;
  for (const std::string_view lineEnd : {"\r\n", "\n", "\r", "\r\r\n"})
    for (const bool pieces : {false, true}) readings.push_back(LayoutReader(listing, text, {lineEnd, pieces}).read());
  // The file's line end is the kind that ends its lines: a reading without a
  // line end of its own kind counts only when no reading has one.  A file of
  // pieces, each followed by an empty line, is told by a record or reply
  // followed by one; where only messages are, both ways count.  Readings
  // that count and differ would be a guess.
  std::vector<const Reading*> held;
  for (bool needLineEnd : {true, false}) {
    for (const Reading& r : readings)
      if (r.result.refusal == OptionListingReading::Refusal::None && (r.lineEndSeen || !needLineEnd))
        held.push_back(&r);
    if (!held.empty()) break;
  }
  if (held.empty()) {
    // The reading that went furthest says why.
    const Reading* furthest = &readings[0];
    for (const Reading& r : readings)
      if (r.failedAt > furthest->failedAt) furthest = &r;
    return furthest->result;
  }
  if (std::any_of(held.begin(), held.end(), [](const Reading* r) { return r->piecesSeen; }))
    std::erase_if(held, [](const Reading* r) { return !r->piecesSeen; });
  const Reading& first = *held.front();
  for (const Reading* other : held) {
    if (other->records == first.records) continue;
    // Name the first record they read apart.
    std::size_t i = 0;
    while (i < other->records.size() && i < first.records.size() && other->records[i] == first.records[i]) ++i;
    std::size_t at = text.size();
    if (i < first.records.size()) at = first.starts[i];
    if (i < other->records.size()) at = std::min(at, other->starts[i]);
    OptionListingReading refused;
    refused.refusal = OptionListingReading::Refusal::LineEnds;
    NameLine(refused, text, at);
    return refused;
  }
  return first.result;
}

std::string convert_Linux(UserDialogs& dialogs, const std::filesystem::path& path, OptionListing listing,
                          ConvertOutcome* outcome, std::vector<std::string>* lines) {
  ConvertOutcome failed = ConvertOutcome::Unreadable;
  const auto report = [outcome](ConvertOutcome what) {
    if (outcome) *outcome = what;
  };
  if (lines) lines->clear();
  try {
    const std::string text = ReadRegularFileOrThrow(path);
    if (text.empty()) throw std::runtime_error("Input past end of file: " + path.string() + " is empty");
    const OptionListingReading reading = ReadOptionListing(listing, text);
    if (reading.refusal != OptionListingReading::Refusal::None) {
      ShowRefusal(dialogs, path.string(), listing == OptionListing::Rtc, reading);
      report(ConvertOutcome::Refused);
      return {};
    }
    std::string out;
    out.reserve(text.size() + text.size() / 8 + 12);
    for (const std::string& line : reading.lines) out += line + "\r\n";
    if (reading.ended) out += std::string(kEndMark) + "\r\n";
    const std::filesystem::path copy = AppPaths::dataFolder() / (path.filename().string() + ".win");
    // Replaced whole, whatever stands at the name (a pipe, a link), which is
    // neither opened nor followed.
    failed = ConvertOutcome::CopyNotMade;
    ReplaceFileOrThrow(copy, std::span<const std::string>(&out, 1), LinkHandling::ReplaceName);
    if (lines) *lines = reading.lines;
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
