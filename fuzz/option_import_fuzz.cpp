// Import of an option listing written in each of its eight shapes: with CR LF,
// LF, CR or CR CR LF line ends, one line a record (as the download writes
// it) or an empty line after each piece.  The listing is built from the
// input: records of its kind, replies and lines of blanks between them,
// messages of any bytes, the end mark on a line of its own or glued to the
// last record, an end mark before more records, a foreign line after a
// record.  Import reads the listing's records exactly, or refuses the file
// naming a line of it; where no message holds a CR or LF, it never refuses
// (but for a foreign line, which it always refuses).  A message whose CR or
// LF is followed by what begins a line of the listing may be read as the
// file's lines say (the message ending there); any other message without a
// CR or LF is read exactly, whatever the others hold.  Whatever it reads,
// its CR LF copy reads back to the same lines, and a file it reads decodes.
// The same holds of each shape with its end mark left off (read to its last
// line with no end mark, or refused naming a line).
//
// The same records, sent one a write, are cut by the download's splitter:
// the file the download writes of them (one record a line, CR LF) reads
// back to the values the download decoded, or where a message's CR or LF
// is followed by what begins a line of the listing, may be refused.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "download/listing_grammar.h"
#include "download/listing_layouts.h"
#include "download/option_listing_reader.h"
#include "download/option_record_splitter.h"
#include "fuzz_support.h"

using namespace qvt;

namespace {

using Lines = std::vector<std::string>;

std::string Digits(FuzzedDataProvider& in, std::size_t count, std::string_view alphabet) {
  std::string d;
  for (std::size_t i = 0; i < count; ++i) d += alphabet[in.ConsumeIntegralInRange<std::size_t>(0, alphabet.size() - 1)];
  return d;
}

std::string Number(FuzzedDataProvider& in, int width, int high) {
  std::string n = std::to_string(in.ConsumeIntegralInRange(1, high));
  return std::string(static_cast<std::size_t>(width) - n.size(), '0') + n;
}

bool IsMessage(std::string_view line) { return line.starts_with("T2"); }

// A line the listing may hold between records: a reply, blanks (never
// right after a message, whose words they would be), an end mark followed
// by more records, or a foreign line after a record.
std::string Between(FuzzedDataProvider& in, bool rtc, const Lines& before) {
  const bool afterMessage = !before.empty() && IsMessage(before.back());
  switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0: return "-";
    case 1: return rtc ? "Timeout" : "-";
    case 2: return rtc ? "+SendRTCEram" : "+SendAPEram";
    case 3: return in.ConsumeBool() ? "Complete" : rtc ? "T3Complete" : "RIComplete";
    case 4: return afterMessage || before.empty() ? "-" : "X";
    default: return afterMessage ? "-" : std::string(in.ConsumeIntegralInRange<std::size_t>(1, 3), ' ');
  }
}

Lines Listing(FuzzedDataProvider& in, bool rtc) {
  Lines lines;
  const int count = in.ConsumeIntegralInRange(1, 8);
  for (int i = 0; i < count; ++i) {
    if (in.ConsumeIntegralInRange(0, 5) == 0) lines.push_back(Between(in, rtc, lines));
    const int kind = in.ConsumeIntegralInRange(0, 4);
    if (rtc) {
      if (kind == 0) lines.push_back("T1" + Number(in, 2, 30) + Digits(in, 11, "0123456789"));
      else if (kind == 1)
        lines.push_back("T3" + Number(in, 2, 30) +
                        Digits(in, in.ConsumeIntegralInRange<std::size_t>(0, 6), "0123456789*#ABCD") +
                        (in.ConsumeBool() ? std::string("\xff\xff") : std::string("xy")));
      else lines.push_back("T2" + Number(in, 2, 30) + in.ConsumeRandomLengthString(16));
    } else {
      const std::string text = Digits(in, in.ConsumeIntegralInRange<std::size_t>(0, 8), "0123456789AHIOPRST*#");
      static const char* const kTags[] = {"RA", "RT", "RS", "RR", "RI"};
      const std::string tag = kTags[kind];
      lines.push_back(tag + (tag == "RA" ? Number(in, 3, 200) : tag == "RT" ? Number(in, 3, 100) : "") + text);
      // A record's text never holds an end mark.
      if (lines.back().find("RICom", 1) != std::string::npos) lines.back() = "RS1";
    }
  }
  return lines;
}

// The message's CR or LF is followed by what begins a line of the listing
// (a tag, an end mark, a reply, blanks): the file may then be read as those
// lines.
bool MayEndEarly(std::string_view line) {
  static const char* const kBegins[] = {"T1", "T2", "T3", "RA", "RT", "RS", "RR", "RI", "Complete", "-",
                                        "Timeout", "+Send", " ", "\t"};
  for (std::size_t i = 4; i < line.size(); ++i) {
    if (line[i] != '\r' && line[i] != '\n') continue;
    const std::string_view rest = line.substr(i + 1);
    for (const char* b : kBegins)
      if (rest.starts_with(b)) return true;
  }
  return false;
}

std::string CrLfCopy(const OptionListingReading& reading) {
  std::string out;
  for (const std::string& line : reading.lines) out += line + "\r\n";
  if (reading.ended) out += "Complete\r\n";
  return out;
}

// The text with every byte outside printable ASCII as \xNN.
std::string Shown(std::string_view text) {
  std::string out;
  for (const unsigned char c : text) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      static const char* const kHex = "0123456789ABCDEF";
      out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    }
  }
  return out;
}

// A CR or LF in a message's words followed by what begins a line of the
// listing (a record, an end mark, a reply): the one message the file the
// download writes may not read back to.
bool SpellsALine(OptionListing listing, std::string_view message) {
  for (std::size_t i = 4; i < message.size(); ++i) {
    if (message[i] != '\r' && message[i] != '\n') continue;
    const std::string_view rest = message.substr(i + 1);
    if (BeginsListingLine(listing, rest.substr(0, std::min(rest.find_first_of("\r\n"), rest.size())))) return true;
  }
  return false;
}

Settings Decoded(OptionListing listing, const Lines& records, bool* ok) {
  Settings s = fuzz::CleanModel();
  try {
    (listing == OptionListing::Rtc ? DecodeRtcRecords : DecodeApRecords)(records, s);
    *ok = true;
  } catch (...) {
    *ok = false;
  }
  return s;
}

// The records sent one a write, then the end mark, through the download's
// splitter (it ends at the first end mark); the file it writes of them
// reads back to what it decoded.
void CheckDownloadsFile(OptionListing listing, Lines sent) {
  // A foreign line the download keeps as it came, and Import refuses.
  if (std::count(sent.begin(), sent.end(), "X") > 0) return;
  OptionRecordSplitter splitter(listing);
  Lines records;
  // A message sent whose THIRTEEN TEN spells a line: the download cuts it
  // there too, and may keep or leave out what follows.
  bool spells = std::any_of(sent.begin(), sent.end(),
                            [&](const std::string& l) { return IsMessage(l) && SpellsALine(listing, l); });
  sent.push_back("Complete");
  for (const std::string& line : sent) {
    std::vector<OptionRecordSplitter::Record> cut = splitter.feed(line + "\r\n");
    for (auto& r : splitter.quiet()) cut.push_back(std::move(r));
    if (splitter.cut() || splitter.unreadable()) return;  // the download fails with its box
    for (const auto& r : cut) {
      if (!r.keep) continue;
      records.push_back(r.text);
      spells = spells || (IsMessage(r.text) && SpellsALine(listing, r.text));
    }
    if (splitter.ended()) break;
  }
  bool ok = false;
  const Settings downloaded = Decoded(listing, records, &ok);
  if (!ok) return;  // the download's decoder fails with its box
  std::string file;
  for (const std::string& r : records) file += r + "\r\n";
  file += "Complete\r\n";
  const OptionListingReading reading = ReadOptionListing(listing, file);
  if (spells) return;
  // A message's THIRTEEN TEN leaves an empty line in the file (at its end,
  // or before another): that line may as well end a piece, the file then one
  // of pieces (the end mark after an empty line, or glued to the last
  // message's THIRTEEN TEN).  Two readings: refused.
  const bool onePiece = std::any_of(records.begin(), records.end(), [](const std::string& r) {
    return IsMessage(r) && (r.ends_with("\r\n") || r.find("\r\n\r\n") != std::string::npos);
  });
  if (reading.refusal != OptionListingReading::Refusal::None) {
    if (onePiece) return;
    fuzz::Fail("the download's own file is refused at line " + std::to_string(reading.badLine) + ": " + Shown(file));
  }
  const Settings imported = Decoded(listing, reading.lines, &ok);
  if (!ok) fuzz::Fail("the download's own file does not decode: " + Shown(file));
  if (const std::string d = fuzz::FirstDifference(downloaded, imported); !d.empty())
    fuzz::Fail("the download's own file reads to other values (" + d + "): " + Shown(file));
}

std::size_t CountLines(std::string_view text) {
  std::size_t n = 1;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const bool rtc = in.ConsumeBool();
  const OptionListing listing = rtc ? OptionListing::Rtc : OptionListing::Autopatch;
  const Lines lines = Listing(in, rtc);
  // The end mark glued to the last line when that is a record.
  const bool glued = in.ConsumeBool() && !lines.empty() && lines.back().size() > 1 && lines.back()[0] != '-' &&
                     lines.back()[0] != ' ' && lines.back() != "Timeout" && !lines.back().starts_with("+Send") &&
                     !lines.back().ends_with("Complete") && lines.back() != "X";
  CheckDownloadsFile(listing, lines);
  const std::string mark = glued ? (rtc ? "T3Complete" : "RIComplete") : "Complete";
  // Without its end mark, a file that no line other than a message shows
  // the line end of is read with CR LF where it holds one, as the download
  // writes it: a message there that ends in THIRTEEN before an LF may be
  // read without it.
  bool early = false, lineEndBytes = false, otherRecord = false, tells = false, endsInCr = false;
  const bool foreign = std::count(lines.begin(), lines.end(), "X") > 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (IsMessage(l)) {
      // A glued end mark's bytes follow the last message's own.
      early = early || MayEndEarly(glued && i + 1 == lines.size() ? l + mark : l);
      lineEndBytes = lineEndBytes || l.find_first_of("\r\n", 4) != std::string::npos;
      endsInCr = endsInCr || l.ends_with('\r');
      continue;
    }
    const OptionLineKind kind = OptionLineKindOf(listing, l);
    tells = tells || kind == OptionLineKind::Record || kind == OptionLineKind::EndMark ||
            (kind == OptionLineKind::Reply && l != "Timeout");
    if (kind == OptionLineKind::Record && !(glued && i + 1 == lines.size())) otherRecord = true;
  }
  // Each layout, and (with no end mark glued) each without its end mark: a
  // file cut short is read as far as it goes, or refused naming a line.
  for (const testing::ListingLayout& layout : testing::kListingLayouts) {
    for (const bool unended : {false, true}) {
      // Words that end in a tagged end mark, last in a file with none, are
      // that end mark glued to its message.
      if (unended && (glued || (IsMessage(lines.back()) && MessageEndMark(listing, lines.back()) != std::string::npos)))
        continue;
      std::string text;
      if (glued) {
        text = testing::ListingBody(Lines(lines.begin(), lines.end() - 1), layout) + lines.back() + mark + layout.lineEnd;
      } else {
        text = testing::ListingBody(lines, layout) + (unended ? "" : mark + layout.lineEnd);
      }
      const OptionListingReading reading = ReadOptionListing(listing, text);
      const std::string where = std::string(" (") + layout.name + (unended ? ", no end mark" : "") + "): " + Shown(text);
      if (reading.refusal != OptionListingReading::Refusal::None) {
        if (reading.badLine < 1 || reading.badLine > CountLines(text))
          fuzz::Fail("a refusal names no line of the file" + where);
        // Without a CR or LF in a message every line end is the file's own.
        if (!unended && !lineEndBytes && (!layout.pieces || otherRecord) && !foreign)
          fuzz::Fail("a listing whose messages hold no line end is refused at line " +
                     std::to_string(reading.badLine) + where);
        continue;
      }
      if (foreign && !early) fuzz::Fail("a foreign line is read without a box" + where);
      // A message without a CR or LF is read exactly, whatever the others hold
      // (but where, in a file of pieces that no other record shows as such, a
      // message's THIRTEEN TEN spells a record or a reply before the end mark:
      // read as those lines, the file is one of a line a record).
      for (const std::string& l : early && layout.pieces && !otherRecord ? Lines() : lines)
        if (IsMessage(l) && l.find_first_of("\r\n") == std::string::npos &&
            std::count(reading.lines.begin(), reading.lines.end(), l) < std::count(lines.begin(), lines.end(), l))
          fuzz::Fail("a message without a line end is read otherwise: " + Shown(l) + where);
      if (!early && !(unended && !tells && endsInCr)) {
        if (reading.lines != lines) fuzz::Fail("Import read other lines than the listing's" + where);
        if (reading.ended == unended) fuzz::Fail("Import missed the end mark, or read one where none is" + where);
      }
      const OptionListingReading again = ReadOptionListing(listing, CrLfCopy(reading));
      if (again.refusal != OptionListingReading::Refusal::None) fuzz::Fail("Import's CR LF copy is refused" + where);
      if (again.lines != reading.lines || again.ended != reading.ended)
        fuzz::Fail("Import's CR LF copy reads to other lines" + where);
      // The listing's records decode; lines a message spelled may not.
      fuzz::QuietDialogs dialogs;
      Settings model = fuzz::CleanModel();
      const int decoded = (rtc ? LoadRTCEramText : LoadAPEramText)(model, dialogs, text, "the listing");
      if (!early && decoded != 0) fuzz::Fail("a listing Import reads does not decode" + where);
    }
  }
  return 0;
}
