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

// The line of the file that begins at `at`, counting every line end (CR LF
// as one), as a text editor shows it.
std::size_t FileLine(std::string_view text, std::size_t at) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < at; ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  return line;
}

bool HoldsLineEndByte(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

constexpr std::string_view kLineEnds[] = {"\r\n", "\n", "\r", "\r\r\n"};

// The run of CR and LF bytes is one kind of line end, once or more.
std::string_view RunKind(std::string_view run) {
  for (const std::string_view end : kLineEnds) {
    if (run.size() % end.size() != 0) continue;
    bool all = true;
    for (std::size_t i = 0; all && i < run.size(); i += end.size()) all = run.substr(i, end.size()) == end;
    if (all) return end;
  }
  return {};
}

// A line after a message that is its words after THIRTEEN TEN: one that
// begins no line of the listing (blanks included, as the download keeps them).
bool GoesOnMessage(OptionLineKind kind) {
  return kind == OptionLineKind::Empty || kind == OptionLineKind::Blank || kind == OptionLineKind::Other;
}

// The file's kind of line end, and how far the lines that told it settle
// the messages read.
struct ToldLineEnd {
  std::string_view end;
  // Told by a line that no message's words may have spelled, only by lines
  // that one's may have, or by none.
  enum class By { Line, Spelled, Nothing } by = By::Line;
  // Where the message begins whose words may have spelled a line that told
  // one line end, when another line tells another.
  std::size_t twoReadings = std::string_view::npos;
};

// A line other than a message holds no CR or LF, so the bytes that end the
// first such line are a line end (and the empty lines after it): the first
// text between runs of CR and LF bytes that begins an end mark, a record
// other than a message or a reply tells the kind by the run after it, and
// so does a message with the end mark glued to it that ends the file.
// Blanks and "Timeout" tell nothing.  A message's words after its THIRTEEN
// TEN may spell such a line: one right after a message's text, or after
// lines of its words, tells only the run after the message's own line, and
// when it tells first, every line that tells after it must tell the same.
// A file without one is read with CR LF where it holds one, as the download
// writes it, else with LF where it holds one, else with CR.
ToldLineEnd TellLineEnd(OptionListing listing, std::string_view text) {
  ToldLineEnd told;
  std::size_t at = 0, messageAt = 0, spelledBy = 0;
  std::string_view messageEnd;  // the run after a message's text, right before
  for (bool afterMessage = false; at < text.size(); ) {
    const std::size_t run = text.find_first_of("\r\n", at);
    if (run == std::string_view::npos) break;
    const std::size_t past = std::min(text.find_first_not_of("\r\n", run), text.size());
    const std::string_view line = text.substr(at, run - at);
    const OptionLineKind kind = OptionLineKindOf(listing, line);
    // A message that ends in the end mark glued to it ends the listing's
    // line, where it ends the file: its words may spell the mark, followed
    // by THIRTEEN (a CR) before an LF line end, and more of the listing.
    const bool markGlued = kind == OptionLineKind::Message && past == text.size() &&
                           MessageEndMark(listing, line) != std::string_view::npos;
    // "Timeout" may be a message's words before a CR of their own.
    const bool reply = kind == OptionLineKind::Reply && line != "Timeout";
    const std::string_view end = RunKind(text.substr(run, past - run));
    const bool record = (kind == OptionLineKind::Record || reply) && (!afterMessage || end == messageEnd);
    if (!end.empty() && (record || kind == OptionLineKind::EndMark || markGlued)) {
      if (told.end.empty() && !afterMessage) return ToldLineEnd{end};
      if (told.end.empty()) told = {end, ToldLineEnd::By::Spelled}, spelledBy = messageAt;
      if (end != told.end) {
        told.twoReadings = spelledBy;
        return told;
      }
    }
    const bool goesOn = afterMessage && GoesOnMessage(kind);
    if (!goesOn) messageEnd = end;
    if (kind == OptionLineKind::Message) messageAt = at;
    afterMessage = kind == OptionLineKind::Message || goesOn;
    at = past;
  }
  if (told.end.empty())
    told = {text.find("\r\n") != std::string_view::npos ? "\r\n"
            : text.find('\n') != std::string_view::npos  ? "\n"
                                                          : "\r",
            ToldLineEnd::By::Nothing};
  return told;
}

// A line of the file: where it begins, its text, the line end after it ("" at
// the end of the file), what it is, and whether it belongs to a message (the
// message's own line, or an Empty or Other line after it).
struct FileText {
  std::size_t at;
  std::string_view text;
  std::string_view end;
  OptionLineKind kind;
  bool inMessage;
};

// The file cut at every line end of its kind.  In a message a CR LF is a
// line end too, as in the download's file (the words THIRTEEN TEN that it may
// also be are its line end's words when the line after it is the message's
// too): so in a file of CR line ends an LF after the CR that ends a message's
// line belongs to that line end, and in one of CR CR LF line ends a CR LF in a
// message's line ends it.
std::vector<FileText> CutLines(OptionListing listing, std::string_view text, std::string_view end) {
  std::vector<FileText> lines;
  bool inMessage = false;
  const auto cut = [&](std::size_t at, std::string_view line, std::string_view lineEnd, OptionLineKind kind) {
    inMessage = kind == OptionLineKind::Message || (inMessage && GoesOnMessage(kind));
    lines.push_back(FileText{at, line, lineEnd, kind, inMessage});
    return at + line.size() + lineEnd.size();
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t found = std::min(text.find(end, at), text.size());
    const std::string_view line = text.substr(at, found - at);
    std::string_view lineEnd = text.substr(found, end.size());
    if (end == "\r\r\n") {
      // A message's line up to a CR LF in it.
      const std::size_t crlf = std::min(text.find("\r\n", at), found);
      const std::string_view upTo = text.substr(at, crlf - at);
      const OptionLineKind kind = OptionLineKindOf(listing, upTo);
      if (crlf < found && (kind == OptionLineKind::Message || inMessage)) {
        at = cut(at, upTo, text.substr(crlf, 2), kind);
        continue;
      }
    }
    // In a file of LF line ends a CR before the LF may be another kind's line
    // end: the line is what it is without it.
    std::string_view bare = line;
    if (end == "\n" && bare.ends_with('\r')) bare.remove_suffix(1);
    OptionLineKind kind = OptionLineKindOf(listing, bare);
    if (kind == OptionLineKind::Empty && !line.empty()) kind = OptionLineKind::Other;
    // In a file of CR line ends an LF after the CR that ends a message's line
    // makes it a CR LF.
    const bool message = kind == OptionLineKind::Message || (inMessage && GoesOnMessage(kind));
    if (message && end == "\r" && found + 1 < text.size() && text[found + 1] == '\n') lineEnd = text.substr(found, 2);
    at = cut(at, line, lineEnd, kind);
  }
  return lines;
}

// A message holds a CR or LF alone (another kind's line end) right before
// what begins a line of the listing, up to the next such byte: it may be its
// words or a line end.
bool LoneLineEndBeforeLine(OptionListing listing, std::string_view piece) {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    if (piece[i] != '\r' && piece[i] != '\n') continue;
    if (piece[i] == '\r' && i + 1 < piece.size() && piece[i + 1] == '\n') continue;
    const std::string_view after = piece.substr(i + 1);
    if (BeginsListingLine(listing, after.substr(0, std::min(after.find(piece[i]), after.size())))) return true;
  }
  return false;
}

// The reading refused at a line of the file, shown by its start.
void Refuse(OptionListingReading& r, OptionListingReading::Refusal why, std::size_t line, std::string_view text) {
  r.refusal = why;
  r.badLine = line;
  r.badText = QuotedValue(text.substr(0, std::min(text.find_first_of("\r\n"), text.size())), 20);
  r.lines.clear();
  r.fileLines.clear();
  r.ended = false;
}

// One pass over the lines of the file, once its line end and its shape are
// told.
class ListingWalk {
 public:
  ListingWalk(OptionListing listing, std::string_view text)
      : listing_(listing), text_(text), told_(TellLineEnd(listing, text)),
        lines_(CutLines(listing, text, told_.end)) {}

  OptionListingReading read() {
    if (told_.twoReadings != std::string_view::npos) {
      refuse(Refusal::LineEnds, told_.twoReadings);
      return std::move(r_);
    }
    if (!tellShape()) return std::move(r_);
    std::size_t i = 0;
    while (i < lines_.size() && !r_.ended && r_.refusal == Refusal::None) i = line(i);
    if (r_.refusal == Refusal::None) settle();
    return std::move(r_);
  }

 private:
  using Refusal = OptionListingReading::Refusal;

  // The pieces' shape: each piece the controller sent was written with a
  // line end after it, so that an empty line ends every piece (a piece may
  // hold more than one record), the end mark's included.  Told once from the
  // whole file, by a record other than a message followed by an empty line,
  // which no file of one line a record holds (records after a message before
  // an empty line may be the message's bytes, and count for nothing).  Where
  // only messages are followed by empty lines in a file that may be of that
  // shape (each record other than a message followed by an empty line, a
  // record or the end mark), each may as well be its message's THIRTEEN TEN
  // as a piece's end: the file has two readings.
  bool tellShape() {
    std::size_t endMark = lines_.size();
    for (std::size_t i = 0; i < lines_.size() && endMark == lines_.size(); ++i)
      if (lines_[i].kind == OptionLineKind::EndMark && !recordsFollow(i + 1)) endMark = i;
    bool followed = true, otherFollowed = false;
    // Lines after a message up to an empty line may be the message's bytes.
    bool afterMessage = false;
    std::size_t messageFollowed = lines_.size();
    for (std::size_t i = 0; i < endMark; ++i) {
      const OptionLineKind kind = lines_[i].kind;
      const bool spelled = afterMessage;
      if (kind == OptionLineKind::Empty) afterMessage = false;
      if (kind == OptionLineKind::Message) afterMessage = true;
      if (kind != OptionLineKind::Record && kind != OptionLineKind::Message) continue;
      std::size_t next = i + 1;
      if (kind == OptionLineKind::Message)
        while (next < lines_.size() && lines_[next].inMessage && lines_[next].kind != OptionLineKind::Empty &&
               lines_[next].kind != OptionLineKind::Message)
          ++next;
      if (next == lines_.size()) continue;
      const OptionLineKind after = lines_[next].kind;
      if (after == OptionLineKind::Empty) {
        if (kind == OptionLineKind::Record && !spelled) otherFollowed = true;
        else messageFollowed = std::min(messageFollowed, i);
      } else if (kind == OptionLineKind::Record && !spelled && after != OptionLineKind::Record &&
                 after != OptionLineKind::Message && after != OptionLineKind::EndMark) {
        followed = false;
      }
    }
    // The end mark next to an empty line, or after a message's line, to
    // whose THIRTEEN TEN it may be glued; or none.
    const auto empty = [&](std::size_t k) { return k < lines_.size() && lines_[k].kind == OptionLineKind::Empty; };
    const bool candidate = (endMark == lines_.size() || empty(endMark - 1) || empty(endMark + 1) ||
                            (endMark > 0 && lines_[endMark - 1].inMessage)) &&
                           followed;
    pieces_ = otherFollowed;
    if (candidate && !otherFollowed && messageFollowed < lines_.size()) {
      refuse(Refusal::LineEnds, lines_[messageFollowed].at);
      return false;
    }
    return true;
  }

  // Where no line told the line end, a message that ends in a CR (THIRTEEN,
  // or a CR of a CR CR LF line end), or a CR CR LF anywhere (a line end, or
  // THIRTEEN and a CR LF), could be read two ways; where only lines a
  // message may have spelled told it, such a message could as well end at a
  // line end of that CR and the one told, where the file ends in one.
  void settle() {
    if (told_.by == ToldLineEnd::By::Line) return;
    const bool untold = told_.by == ToldLineEnd::By::Nothing;
    const bool crCrLf = untold && text_.find("\r\r\n") != std::string_view::npos;
    const bool crLast = untold || text_.ends_with("\r" + std::string(told_.end));
    for (std::size_t i = 0; i < r_.lines.size(); ++i) {
      if (crCrLf || (crLast && r_.lines[i].ends_with('\r')))
        return Refuse(r_, Refusal::LineEnds, r_.fileLines[i], r_.lines[i]);
    }
  }

  void refuse(Refusal why, std::size_t at) { Refuse(r_, why, FileLine(text_, at), text_.substr(at)); }
  void keep(std::string_view text, std::size_t at) {
    r_.lines.emplace_back(text);
    r_.fileLines.push_back(FileLine(text_, at));
  }
  // A record or an end mark follows, anywhere after (a line end of another
  // kind before it too): an end mark before it is none, and every record
  // after it is read (or the file refused at it).
  bool recordsFollow(std::size_t i) const {
    return std::any_of(lines_.begin() + static_cast<std::ptrdiff_t>(i), lines_.end(), [this](const FileText& l) {
      return l.kind == OptionLineKind::Record || l.kind == OptionLineKind::Message ||
             l.kind == OptionLineKind::EndMark || LoneLineEndBeforeLine(listing_, l.text);
    });
  }

  std::size_t line(std::size_t i) {
    const FileText& l = lines_[i];
    switch (l.kind) {
      case OptionLineKind::Empty:
        return i + 1;
      case OptionLineKind::Message:
        return message(i);
      case OptionLineKind::Other:
        // A line end of another kind, or no line of the listing.
        refuse(l.text.front() == '\r' || l.text.front() == '\n' ? Refusal::LineEnds : Refusal::WrongKind, l.at);
        return lines_.size();
      default:
        break;
    }
    // Any other line holds no CR or LF: a line end of another kind.
    if (HoldsLineEndByte(l.text)) {
      refuse(Refusal::LineEnds, l.at);
      return lines_.size();
    }
    // An end mark, on its own line or glued to a record, is followed by
    // nothing but its line end.  Followed by more records it is none: a line
    // passed over, or part of the record it is glued to.
    const std::size_t mark = l.kind == OptionLineKind::EndMark ? 0
                             : l.kind == OptionLineKind::Record ? GluedEndMark(listing_, l.text)
                                                                : std::string_view::npos;
    if (mark != std::string_view::npos && (!IsWholeEndMark(listing_, l.text.substr(mark)) ||
                                           (mark > 0 && !StartsWithRecordTag(listing_, l.text.substr(0, mark))))) {
      refuse(Refusal::WrongKind, l.at);
      return lines_.size();
    }
    if (mark == std::string_view::npos || recordsFollow(i + 1)) {
      keep(l.text, l.at);
      return i + 1;
    }
    if (mark > 0) keep(l.text.substr(0, mark), l.at);
    r_.ended = true;
    return i + 1;
  }

  // A message: its line, and the Other and Empty lines after it, each after
  // the words of the line end before it.  In the pieces' shape the first
  // empty line ends it; a line of the message after that one is the one that
  // could be the message's own words or a piece of its own.
  std::size_t message(std::size_t i) {
    const FileText& first = lines_[i];
    std::string text(first.text);
    std::string_view end = first.end;
    std::size_t next = i + 1;
    bool lone = LoneLineEndBeforeLine(listing_, first.text);
    for (; next < lines_.size() && lines_[next].inMessage && lines_[next].kind != OptionLineKind::Message; ++next) {
      const FileText& l = lines_[next];
      if (pieces_ && l.kind == OptionLineKind::Empty) {
        if (next + 1 < lines_.size() && lines_[next + 1].inMessage && lines_[next + 1].kind != OptionLineKind::Message) {
          refuse(Refusal::LineEnds, first.at);
          return lines_.size();
        }
        end = l.end;
        ++next;
        break;
      }
      text += end;
      text += l.text;
      end = l.end;
      lone = lone || LoneLineEndBeforeLine(listing_, l.text);
    }
    // A CR or LF alone before a line of the listing, or last in a file that
    // ends without a line end: each could be a line end.  (Before the file's
    // own line end it is a word: a message that ends in THIRTEEN, in a file
    // of LF line ends.)
    if (lone || (end.empty() && !text.empty() && (text.back() == '\r' || text.back() == '\n'))) {
      refuse(Refusal::LineEnds, first.at);
      return lines_.size();
    }
    // The end mark glued to the listing's last message, with its tag.
    if (const std::size_t mark = MessageEndMark(listing_, text); mark != std::string_view::npos && !recordsFollow(next)) {
      const std::string_view kept = std::string_view(text).substr(0, mark);
      // What is left after its last CR or LF may now be a line of the
      // listing ("Timeout", blanks): after a CR LF it is that line, as in the
      // download's file; after a CR or LF alone it could be either.
      const std::size_t last = kept.find_last_of("\r\n");
      const std::string_view rest = last == std::string_view::npos ? std::string_view() : kept.substr(last + 1);
      const OptionLineKind restKind = OptionLineKindOf(listing_, rest);
      if (restKind != OptionLineKind::Empty && restKind != OptionLineKind::Other) {
        if (kept[last] != '\n' || last == 0 || kept[last - 1] != '\r') {
          refuse(Refusal::LineEnds, first.at);
          return lines_.size();
        }
        keep(kept.substr(0, last - 1), first.at);
        keep(rest, first.at);
      } else {
        keep(kept, first.at);
      }
      r_.ended = true;
      return next;
    }
    keep(text, first.at);
    return next;
  }

  OptionListing listing_;
  std::string_view text_;
  ToldLineEnd told_;
  std::vector<FileText> lines_;
  bool pieces_ = false;
  OptionListingReading r_;
};

// What Import keeps of a listing: the lines read, each ended by CR LF, and
// the end mark when the listing has one (what a download of it writes).
std::string CrLfCopy(const OptionListingReading& reading) {
  std::string out;
  for (const std::string& line : reading.lines) out += line + "\r\n";
  if (reading.ended) out += std::string(kEndMark) + "\r\n";
  return out;
}

// The lines of the file that the CR LF copy of a line read spans.
std::size_t CopyLinesOf(std::string_view line) { return FileLine(line, line.size()); }

// The file's reading leans on its line end and its shape, each told from
// the whole file; a message whose bytes spell line ends and records can
// make those tell otherwise than the lines read then say of themselves.
// The lines read, written as the download writes them, must read back to
// themselves: where they do not, the file has two readings, and it is
// refused at the first line read that the two take apart.
void RefuseUnlessSettled(OptionListing listing, std::string_view text, OptionListingReading& r) {
  if (r.refusal != OptionListingReading::Refusal::None) return;
  const std::string copy = CrLfCopy(r);
  const OptionListingReading again = ListingWalk(listing, copy).read();
  if (again.refusal == OptionListingReading::Refusal::None && again.lines == r.lines && again.ended == r.ended)
    return;
  std::size_t k = 0;
  if (again.refusal != OptionListingReading::Refusal::None) {
    // The line read whose copy holds the copy's refused line.
    for (std::size_t spanned = 0; k < r.lines.size(); ++k) {
      spanned += CopyLinesOf(r.lines[k]);
      if (spanned >= again.badLine) break;
    }
  } else {
    while (k < r.lines.size() && k < again.lines.size() && r.lines[k] == again.lines[k]) ++k;
  }
  k = std::min(k, r.lines.empty() ? 0 : r.lines.size() - 1);
  if (r.lines.empty()) return Refuse(r, OptionListingReading::Refusal::LineEnds, FileLine(text, text.size()), "");
  Refuse(r, OptionListingReading::Refusal::LineEnds, r.fileLines[k], std::string(r.lines[k]));
}

}  // namespace

OptionListingReading ReadOptionListing(OptionListing listing, std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  OptionListingReading reading = ListingWalk(listing, text).read();
  RefuseUnlessSettled(listing, text, reading);
  return reading;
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
