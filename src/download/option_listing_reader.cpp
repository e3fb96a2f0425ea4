// LoadRTCEram, LoadAPEram and convert_Linux.
#include "download/option_listing_reader.h"

#include <cerrno>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "download/listing_reader.h"
#include "download/option_record_splitter.h"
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

// Decodes into a copy that replaces the model only when every record was read.
int DecodeText(Settings& s, UserDialogs& dialogs, std::string_view listing, bool rtc) {
  try {
    const auto records = OptionRecords(listing);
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

int RunDecoder(Settings& s, UserDialogs& dialogs, DownloadProgress& progress, const std::filesystem::path& path,
               bool rtc) {
  int result = 8;
  try {
    progress.ShowFace(rtc ? "Decode RTC" : "Decode AP", rtc ? ProgressFace::DecodingRTC : ProgressFace::DecodeAP, 0);
    result = DecodeText(s, dialogs, ReadRegularFileOrThrow(path), rtc);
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

int LoadRTCEramText(Settings& s, UserDialogs& dialogs, std::string_view listing) {
  return DecodeText(s, dialogs, listing, true);
}

int LoadAPEramText(Settings& s, UserDialogs& dialogs, std::string_view listing) {
  return DecodeText(s, dialogs, listing, false);
}

namespace {

enum class LineEndStyle { CrLf, Lf, Cr };

// A line end followed by this text may end a line.
bool CutsBefore(std::string_view text, std::size_t next) {
  return next >= text.size() || StartsAnyOptionRecord(text.substr(next));
}

// The file's own line end: the one that most often comes before a record
// (or ends the file).  A message macro ending with THIRTEEN in a file of LF
// line ends has a CR LF before the next record; one or two of them do not
// make it a CR LF file.  A tie goes to CR LF, then LF.
LineEndStyle FileLineEnd(std::string_view text) {
  std::size_t crlf = 0, lf = 0, cr = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && CutsBefore(text, i + 1)) {
      ++(i > 0 && text[i - 1] == '\r' ? crlf : lf);
    } else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n') && CutsBefore(text, i + 1)) {
      ++cr;
    }
  }
  if (crlf >= lf && crlf >= cr) return LineEndStyle::CrLf;
  return lf >= cr ? LineEndStyle::Lf : LineEndStyle::Cr;
}

}  // namespace

std::string ConvertedListing(std::string_view text) {
  // Only a T2 record holds bytes 10 and 13 (the words TEN and THIRTEEN):
  // within one, a line end of the file's own kind ends it only where a
  // record or the end mark follows, or the file ends.  Any other line ends
  // at its first line end (a record of another kind cannot hold one, and an
  // empty line is a line).
  const LineEndStyle style = FileLineEnd(text);
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 2);
  std::size_t at = 0;
  while (at < text.size()) {
    const bool words = text.substr(at, 2) == "T2";
    std::size_t end = text.size(), next = text.size();
    for (std::size_t i = at; i < text.size(); ++i) {
      const char c = text[i];
      if (c != '\r' && c != '\n') continue;
      const bool crlf = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
      if (!words) {
        end = i;
        next = i + (crlf ? 2 : 1);
        break;
      }
      const bool ofStyle = style == LineEndStyle::CrLf ? crlf : style == LineEndStyle::Lf ? c == '\n' : c == '\r';
      const std::size_t after = i + (style == LineEndStyle::CrLf ? 2 : 1);
      if (ofStyle && CutsBefore(text, after)) {
        end = i;
        next = after;
        break;
      }
    }
    out.append(text.substr(at, end - at));
    out += "\r\n";
    at = next;
  }
  return out;
}

std::string convert_Linux(UserDialogs& dialogs, const std::filesystem::path& path) {
  try {
    const std::string text = ReadRegularFileOrThrow(path);
    if (text.empty()) throw std::runtime_error("Input past end of file: " + path.string() + " is empty");
    const std::string out = ConvertedListing(text);
    const std::filesystem::path copy = AppPaths::dataFolder() / (path.filename().string() + ".win");
    // Replaced whole, whatever stands at the name (a pipe, a link), which is
    // neither opened nor followed.
    ReplaceFileOrThrow(copy, std::span<const std::string>(&out, 1), LinkHandling::ReplaceName);
    return copy.string();
  } catch (...) {
    ShowSystemError(dialogs, CurrentRuntimeError(), "QVTMain", "convert_Linux", "",
                    "Error while converting file " + path.string() + " to CR LF line ends");
  }
  return {};
}

}  // namespace qvt
