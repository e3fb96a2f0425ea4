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
int DecodeText(Settings& s, UserDialogs& dialogs, std::string_view listing, bool rtc, const std::string& name) {
  try {
    const OptionListingReading reading =
        ReadOptionListing(rtc ? OptionListing::Rtc : OptionListing::Autopatch, listing);
    if (reading.refusal != OptionListingReading::Refusal::None) {
      ShowRefusal(dialogs, name, rtc, reading);
      return 8;
    }
    Settings decoded = s;
    if (rtc) {
      DecodeRtcRecords(reading.lines, decoded);
    } else {
      DecodeApRecords(reading.lines, decoded);
    }
    s = std::move(decoded);
    return 0;
  } catch (...) {
    ShowSystemError(dialogs, CurrentRuntimeError(), "LoadEram", Procedure(rtc), "", FailureText(rtc));
  }
  return 8;
}

int RunDecoder(Settings& s, UserDialogs& dialogs, DownloadProgress& progress, const std::filesystem::path& path,
               bool rtc) {
  int result = 8;
  try {
    progress.ShowFace(rtc ? "Decode RTC" : "Decode AP", rtc ? ProgressFace::DecodingRTC : ProgressFace::DecodeAP, 0);
    result = DecodeText(s, dialogs, ReadRegularFileOrThrow(path), rtc, path.string());
  } catch (...) {
    ShowSystemError(dialogs, CurrentRuntimeError(), "LoadEram", Procedure(rtc), "", FailureText(rtc));
  }
  try {
    progress.Hide();
  } catch (...) {
  }
  return result;
}

}  // namespace

std::vector<std::string> ReadOptionRecords(const std::filesystem::path& path) {
  return OptionRecords(ReadRegularFileOrThrow(path));
}

std::vector<std::string> OptionRecords(std::string_view text) {
  std::vector<std::string> records;
  std::size_t start = 0;
  for (;;) {
    const auto crlf = text.find("\r\n", start);
    if (crlf == std::string::npos) break;
    records.emplace_back(text.substr(start, crlf - start));
    start = crlf + 2;
  }
  if (start < text.size()) records.emplace_back(text.substr(start));
  return records;
}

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
  return RunDecoder(s, dialogs, progress, path, true);
}

int LoadAPEram(Settings& s, UserDialogs& dialogs, DownloadProgress& progress, const std::filesystem::path& path) {
  return RunDecoder(s, dialogs, progress, path, false);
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

// The listing read with one kind of line end.
struct Reading {
  OptionListingReading result;
  std::vector<std::size_t> starts;  // where each line begins
  std::size_t failedAt = 0;         // where the line that refused it begins (with a refusal)
  bool evidence = false;            // a line ends with this kind of line end
};

// How a refusal names the line beginning at `at`.
void NameLine(OptionListingReading& out, std::string_view text, std::size_t at) {
  out.badLine = FileLine(text, at);
  const std::string_view line = text.substr(at);
  out.badText = QuotedValue(line.substr(0, std::min(line.find_first_of("\r\n"), line.size())), 20);
}

Reading ReadAs(OptionListing listing, std::string_view text, LineEndKind style) {
  Reading r;
  OptionListingReading& out = r.result;
  auto refuse = [&](OptionListingReading::Refusal why, std::size_t at) {
    out.refusal = why;
    r.failedAt = at;
    NameLine(out, text, at);
    return r;
  };
  // A line end that this kind leaves inside a line, followed by a record
  // (or, with atFileEnd, left at the very end of the file), is another kind's.
  auto foreignLineEnd = [&](std::string_view line, bool atFileEnd) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (!IsLineEnd(line[i])) continue;
      const std::size_t next = i + (line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n' ? 2 : 1);
      if ((next < line.size() && StartsOptionRecord(listing, line.substr(next))) ||
          (atFileEnd && next == line.size()))
        return true;
    }
    return false;
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::string_view rest = text.substr(at);
    const OptionLineEnd end = *FindOptionLineEnd(listing, rest, style, true);
    const std::string_view line = rest.substr(0, end.end);
    if (end.found && end.kind == style) r.evidence = true;
    if (const std::size_t mark = OptionEndMark(listing, line, true); mark != std::string_view::npos) {
      if (mark > 0) {
        const std::string_view record = line.substr(0, mark);
        if (!StartsOptionRecord(listing, record)) return refuse(OptionListingReading::Refusal::WrongKind, at);
        // A record glued to the end mark holds no other kind's line end:
        // only a message's bytes can be CR or LF.
        if (foreignLineEnd(record, false) ||
            (!IsWordRecord(listing, record) && record.find_first_of("\r\n") != std::string_view::npos))
          return refuse(OptionListingReading::Refusal::LineEnds, at);
        out.lines.emplace_back(record);
        r.starts.push_back(at);
      }
      out.ended = true;
      break;
    }
    if (!StartsOptionRecord(listing, line) && !IsOptionReply(listing, line))
      return refuse(OptionListingReading::Refusal::WrongKind, at);
    if (foreignLineEnd(line, !end.found)) return refuse(OptionListingReading::Refusal::LineEnds, at);
    // The lines other than messages end with the file's own line end (a CR
    // before an LF is THIRTEEN only in a message).
    if (!IsWordRecord(listing, line) && end.found && end.kind != style)
      return refuse(OptionListingReading::Refusal::LineEnds, at);
    out.lines.emplace_back(line);
    r.starts.push_back(at);
    at += end.next;
  }
  return r;
}

}  // namespace

OptionListingReading ReadOptionListing(OptionListing listing, std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  // The file's line end is the kind that ends its lines: every reading that
  // holds is tried, and one without a line end of its own kind only when no
  // reading has one.  Readings that hold and differ would be a guess.
  std::vector<Reading> readings;
  for (LineEndKind style : {LineEndKind::CrLf, LineEndKind::Lf, LineEndKind::Cr})
    readings.push_back(ReadAs(listing, text, style));
  std::vector<const Reading*> held;
  for (bool needEvidence : {true, false}) {
    for (const Reading& r : readings)
      if (r.result.refusal == OptionListingReading::Refusal::None && (r.evidence || !needEvidence)) held.push_back(&r);
    if (!held.empty()) break;
  }
  if (held.empty()) {
    // The reading that went furthest says why.
    const Reading* furthest = &readings[0];
    for (const Reading& r : readings)
      if (r.failedAt > furthest->failedAt) furthest = &r;
    return furthest->result;
  }
  const OptionListingReading& first = held.front()->result;
  for (const Reading* other : held) {
    const OptionListingReading& r = other->result;
    if (r.lines == first.lines && r.ended == first.ended) continue;
    // Name the first line they read apart.
    std::size_t i = 0;
    while (i < r.lines.size() && i < first.lines.size() && r.lines[i] == first.lines[i]) ++i;
    std::size_t at = text.size();
    if (i < first.lines.size()) at = held.front()->starts[i];
    if (i < r.lines.size()) at = std::min(at, other->starts[i]);
    OptionListingReading refused;
    refused.refusal = OptionListingReading::Refusal::LineEnds;
    NameLine(refused, text, at);
    return refused;
  }
  return first;
}

std::string convert_Linux(UserDialogs& dialogs, const std::filesystem::path& path, OptionListing listing,
                          ConvertOutcome* outcome) {
  ConvertOutcome failed = ConvertOutcome::Unreadable;
  const auto report = [outcome](ConvertOutcome what) {
    if (outcome) *outcome = what;
  };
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
    if (reading.ended) out += std::string(kOptionEndMark) + "\r\n";
    const std::filesystem::path copy = AppPaths::dataFolder() / (path.filename().string() + ".win");
    // Replaced whole, whatever stands at the name (a pipe, a link), which is
    // neither opened nor followed.
    failed = ConvertOutcome::CopyNotMade;
    ReplaceFileOrThrow(copy, std::span<const std::string>(&out, 1), LinkHandling::ReplaceName);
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
