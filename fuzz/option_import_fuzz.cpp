// Import of an option listing written one of the ways it can have been
// written (support/option_listing_writings.h): the listing and the way are
// built from the input (option_import_input.h), so that a seed can be any
// chosen file.  The lines are made lines of the listing: records of its
// kind numbered within their range, whose bytes hold no CR or LF (a
// message's any bytes), replies, blanks, end marks before more lines, and a
// foreign line where no message or end mark could take it in; never an
// empty line.  Pieces may
// hold several lines; every cut, line end, conversion of a message's CR LF
// and place of the end mark is open to the input.
//
// Import reads the file to the listing's values (or, where a message's line
// end is followed by what begins a line of the listing, to those of the
// listing whose message ends there: the same bytes), or refuses it naming a
// line of it, and refuses it as well with a blank or a tab after its last
// line end.  A file of one line a line with its end mark whose lines hold
// no CR or LF is read; one with a foreign line is refused.  Whatever it
// reads decodes, and its CR LF copy reads back to the same lines (or is
// refused, where those lines with CR LF line ends are also a writing of
// another listing).
//
// The same lines sent to the download in the input's pieces (or one a
// write) are cut by the download's splitter: the file the download writes
// of them reads back to the values it decoded, or, where a message of it
// holds a CR or LF (which may open another reading), is refused.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "download/listing_grammar.h"
#include "download/option_listing_reader.h"
#include "fuzz_support.h"
#include "option_import_input.h"
#include "support/option_download_records.h"
#include "support/option_listing_writings.h"

using namespace qvt;
using testing::Shown;

namespace {

using Lines = std::vector<std::string>;

bool Foreign(OptionListing listing, std::string_view line) {
  return !StartsOptionLine(listing, line) && !IsIgnoredLine(listing, line);
}

// The number field at [from, from + width) within 1-high; else set to 1.
void FixNumber(std::string& line, std::size_t from, std::size_t width, int high) {
  std::size_t i = from;
  while (i < line.size() && i < from + width && line[i] == ' ') ++i;
  int n = 0;
  for (; i < line.size() && i < from + width && line[i] >= '0' && line[i] <= '9'; ++i) n = n * 10 + (line[i] - '0');
  if (n >= 1 && n <= high) return;
  line.resize(std::max(line.size(), from + width), '0');
  line.replace(from, width, std::string(width - 1, '0') + "1");
}

// A line of the listing made of the input's bytes.
std::string ListingLine(OptionListing listing, std::string line) {
  if (IsWordRecord(listing, line)) {
    FixNumber(line, 2, 2, 30);
    return line;
  }
  std::erase_if(line, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
  // An end mark before more lines, with nothing after it on its line.
  if (StartsWithEndMark(listing, line)) {
    const std::size_t complete = line.find(kEndMark);
    line.resize(complete == std::string::npos ? kAutopatchEndMarkHead.size() : complete + kEndMark.size());
    return line;
  }
  if (!StartsWithRecordTag(listing, line)) return line;
  // A record holds no end mark's bytes.
  std::replace(line.begin() + 2, line.end(), 'C', '0');
  if (line.starts_with("T1") || line.starts_with("T3")) FixNumber(line, 2, 2, 30);
  if (line.starts_with("RA")) FixNumber(line, 2, 3, 200);
  if (line.starts_with("RT")) FixNumber(line, 2, 3, 100);
  return line;
}

std::size_t FileLines(std::string_view text) {
  std::size_t n = 1;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++n;
  return n;
}

std::string CrLfCopy(const OptionListingReading& reading) {
  std::string out;
  for (const std::string& line : reading.lines) out += line + "\r\n";
  if (reading.ended) out += "Complete\r\n";
  return out;
}

void CheckImport(OptionListing listing, const Lines& lines, const testing::WritingShape& shape,
                 const std::string& text, bool foreign) {
  const std::string where = " (" + testing::Describe(shape) + "): " + Shown(text);
  const OptionListingReading reading = ReadOptionListing(listing, text);
  if (reading.refusal != OptionListingReading::Refusal::None) {
    if (reading.badLine < 1 || reading.badLine > FileLines(text)) fuzz::Fail("a refusal names no line of the file" + where);
    const bool lineEndBytes = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find_first_of("\r\n") != std::string::npos;
    });
    if (!foreign && !lineEndBytes && !shape.pieces() && shape.mark == testing::EndMarkPlace::OwnLine)
      fuzz::Fail("a file of one line a line, its lines without CR or LF, is refused at line " +
                 std::to_string(reading.badLine) + where);
    // The bytes after the last line end decide nothing of the lines.
    for (const char* after : {" ", "\t"})
      if (ReadOptionListing(listing, text + after).refusal == OptionListingReading::Refusal::None)
        fuzz::Fail("a refused file is read with \"" + Shown(after) + "\" after its last line end" + where);
    return;
  }
  if (foreign) fuzz::Fail("a foreign line is read without a box" + where);
  const auto values = testing::ListingValues(listing, reading.lines);
  if (!values) {
    std::string read;
    for (const std::string& l : reading.lines) read += "\"" + Shown(l) + "\" ";
    fuzz::Fail("Import read lines that do not decode, " + read + where);
  }
  if (!testing::ValuesReadableAs(listing, lines, shape.lineEnd, testing::GluedEndMark(listing, shape)).contains(*values))
    fuzz::Fail("Import read other values than the listing's: " + *values + " for " +
               testing::ListingValues(listing, lines).value_or("?") + where);
  // The copy is a writing of the lines read; with CR LF line ends it may be
  // one of another listing too (a message ending in THIRTEEN TEN): read back
  // to the same lines, or refused.
  const OptionListingReading again = ReadOptionListing(listing, CrLfCopy(reading));
  if (again.refusal == OptionListingReading::Refusal::None && (again.lines != reading.lines || again.ended != reading.ended))
    fuzz::Fail("Import's CR LF copy reads to other lines" + where);
  fuzz::QuietDialogs dialogs;
  Settings model = fuzz::CleanModel();
  if ((listing == OptionListing::Rtc ? LoadRTCEramText : LoadAPEramText)(model, dialogs, text, "the listing") != 0)
    fuzz::Fail("a listing Import reads does not decode" + where);
}

// The download's own file of the lines sent in these writes.
void CheckDownloadsFile(OptionListing listing, const Lines& lines, const std::vector<bool>& writes) {
  const std::optional<Lines> records = testing::DownloadedRecords(listing, lines, writes);
  if (!records) return;  // the download fails with its box
  const std::set<std::string> readable = testing::ValuesReadableAs(listing, *records, "\r\n");
  if (readable.empty()) return;  // the download's decoder fails with its box
  const std::string file = testing::DownloadedFile(*records);
  const OptionListingReading reading = ReadOptionListing(listing, file);
  if (reading.refusal != OptionListingReading::Refusal::None) {
    // A CR or LF in a message may open another reading of the file (another
    // line end, pieces): which do, the exhaustive test tells.
    const bool lineEndBytes = std::any_of(records->begin(), records->end(), [](const std::string& r) {
      return r.find_first_of("\r\n") != std::string::npos;
    });
    if (!lineEndBytes)
      fuzz::Fail("the download's own file is refused at line " + std::to_string(reading.badLine) + ": " + Shown(file));
    return;
  }
  const auto values = testing::ListingValues(listing, reading.lines);
  if (!values || !readable.contains(*values))
    fuzz::Fail("the download's own file reads to other values (" + values.value_or("no values") + "): " + Shown(file));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ImportInput in = fuzz::DecodeImportInput(data, size);
  const OptionListing listing = in.listing;
  Lines lines;
  std::vector<std::uint8_t> flags;
  std::vector<bool> newPiece;
  for (std::size_t i = 0; i < in.lines.size(); ++i) {
    // No line of the listing is empty: the controller ends each with CR LF.
    std::string line = ListingLine(listing, in.lines[i]);
    // A byte-order mark that begins the file is no byte of its first line.
    if (lines.empty() && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    if (line.empty()) continue;
    lines.push_back(std::move(line));
    flags.push_back(in.lineFlags[i]);
    if (in.shape.pieces()) newPiece.push_back(in.shape.newPiece[i]);
  }
  // A foreign line stays only where no message or end mark may take it in.
  const bool takenIn = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
    return IsWordRecord(listing, l) || StartsWithEndMark(listing, l);
  });
  bool foreign = false;
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (!Foreign(listing, lines[i])) continue;
    if (takenIn) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      flags.erase(flags.begin() + static_cast<std::ptrdiff_t>(i));
      if (!newPiece.empty()) newPiece.erase(newPiece.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      foreign = true;
    }
  }
  if (lines.empty()) return 0;
  testing::WritingShape shape = in.shape;
  shape.newPiece = newPiece;
  shape.converted = fuzz::ConvertedCrLfs(listing, lines, flags);
  if (!testing::ListingValues(listing, lines)) return 0;  // a listing the decoder refuses
  if (const auto text = testing::WriteListing(listing, lines, shape)) CheckImport(listing, lines, shape, *text, foreign);
  if (!foreign) CheckDownloadsFile(listing, lines, shape.pieces() ? shape.newPiece : std::vector<bool>(lines.size(), true));
  return 0;
}
