// Random option listings whose messages hold any bytes (CR, LF, CR LF,
// digits, letters that spell record tags, "Complete"; but not CR LF and
// then a record tag, which the download reads as two lines), with the
// controller's replies and empty records mixed in, sent by the simulated
// controller on a line paced at 9600 baud.  The download hands the decoder
// exactly the records sent, and writes them a line each.  Import of that
// file, and of the same listing written with LF, CR or CR CR LF line ends or
// a piece a line, gives the records sent, or refuses the file with a box
// naming its line, or (where a message's THIRTEEN TEN is followed by bytes
// that begin a line) gives the records of another listing whose file is the
// very same bytes.  Never anything else.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "download/option_download.h"
#include "download/listing_layouts.h"
#include "download/option_listing_reader.h"
#include "download/paced_link_test.h"
#include "sim/option_server.h"
#include "support/temp_dir.h"

namespace qvt {
namespace {

using Lines = std::vector<std::string>;

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
std::string Three(int n) { return std::string(n < 10 ? "00" : n < 100 ? "0" : "") + std::to_string(n); }

// CR LF and then T1, T2 or T3 (not "T1Complete" and the like).
bool SpellsARecordAfterThirteenTen(const std::string& bytes) {
  for (auto at = bytes.find("\r\nT"); at != std::string::npos; at = bytes.find("\r\nT", at + 1)) {
    const std::string_view after = std::string_view(bytes).substr(at + 3);
    if (!after.empty() && after[0] >= '1' && after[0] <= '3' && !after.substr(1).starts_with("Complete")) return true;
  }
  return false;
}

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  int Number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool Chance(int percent) { return Number(1, 100) <= percent; }
  template <class T>
  const T& Pick(const std::vector<T>& from) {
    return from[static_cast<std::size_t>(Number(0, static_cast<int>(from.size()) - 1))];
  }
  std::string Digits(int n, const std::string& alphabet = "0123456789") {
    std::string d;
    for (int i = 0; i < n; ++i) d += alphabet[static_cast<std::size_t>(Number(0, static_cast<int>(alphabet.size()) - 1))];
    return d;
  }

  // A message's bytes: word numbers, biased to the ones that look like line
  // ends, record tags, replies and end marks.
  std::string MessageBytes() {
    static const std::vector<std::string> kPieces = {
        "\r",   "\n",       "\r\n", "\r\n",       "T1",   "T2",        "T3",      "Complete", "T3Complete",
        "\r\nT3", "\r\nT105", "\r\nComplete", "\r\n-", "\r\nTimeout", "RICom", "-",        " ",
        "\t",   "\x05",     "\x7a", "\xff",       "0",    "12",        "C",       "omplete",  "+SendR"};
    std::string m;
    const int n = Number(0, 6);
    for (int i = 0; i < n; ++i) m += Chance(70) ? Pick(kPieces) : std::string(1, static_cast<char>(Number(0, 255)));
    return m;
  }

  Lines Rtc() {
    Lines records;
    const int n = Number(1, 7);
    for (int i = 0; i < n; ++i) {
      switch (Number(0, 3)) {
        case 0: records.push_back("T1" + Two(Number(1, 30)) + Digits(11)); break;
        case 1: records.push_back("T3" + Two(Number(1, 30)) + Digits(Number(0, 6), "0123456789*#ABCD") +
                                  Pick<std::string>({"xy", "\xff\xff", std::string(2, '\0')})); break;
        default: {
          // Not a THIRTEEN TEN followed by words that spell a record: the
          // download reads those as two lines (its own tests show how).
          std::string bytes;
          do bytes = MessageBytes();
          while (SpellsARecordAfterThirteenTen(bytes));
          records.push_back("T2" + Two(Number(1, 30)) + bytes);
          break;
        }
      }
    }
    return records;
  }

  Lines Autopatch() {
    Lines records;
    const int n = Number(1, 7);
    for (int i = 0; i < n; ++i) {
      std::string text;
      do {
        text = Digits(Number(0, 5)) + (Chance(30) ? Pick<std::string>({"AIRPORT", "HOURS", "A", "RT", "RS", "RR", "RI", "T3"}) : "");
      } while (text.find("RICom") != std::string::npos);
      switch (Number(0, 4)) {
        case 0: records.push_back("RA" + Three(Number(1, 200)) + text); break;
        case 1: records.push_back("RT" + Three(Number(1, 100)) + text); break;
        case 2: records.push_back("RS" + text); break;
        case 3: records.push_back("RR" + text); break;
        default: records.push_back("RI" + text); break;
      }
    }
    return records;
  }

 private:
  std::mt19937 rng_;
};

using Layout = testing::ListingLayout;
constexpr auto& kLayouts = testing::kListingLayouts;
std::string Body(const Lines& lines, const Layout& layout) { return testing::ListingBody(lines, layout); }
std::string Written(const Lines& lines, const Layout& layout) { return testing::ListingWritten(lines, layout); }

// An end mark: "Complete", bare or after a record tag, or "RICom".
bool BeginsWithEndMark(std::string_view text) {
  if (text.starts_with("RICom")) return true;
  for (const char* tag : {"T1", "T2", "T3", "RA", "RT", "RS", "RR", "RI"})
    if (text.starts_with(tag)) text.remove_prefix(2);
  return text.starts_with("Complete");
}

// A message holds a CR or LF followed by bytes that begin a line of the
// listing: a tag, an end mark, a reply, blanks.
bool SpellsALine(const std::string& line) {
  if (!line.starts_with("T2")) return false;
  for (std::size_t i = 4; i < line.size(); ++i) {
    if (line[i] != '\r' && line[i] != '\n') continue;
    const std::string_view rest = std::string_view(line).substr(i + 1);
    for (const char* b : {"T1", "T2", "T3", "Complete", "-", "Timeout", "+Send", " ", "\t"})
      if (rest.starts_with(b)) return true;
  }
  return false;
}

// The text with every run of line ends made one.
std::string WithoutEmptyLines(std::string text, const std::string& end) {
  const std::string twice = end + end;
  for (std::size_t at = text.find(twice); at != std::string::npos; at = text.find(twice, at))
    text.erase(at, end.size());
  return text;
}

class OptionListingProperty : public test::PacedLinkTest {
 protected:
  // The model the decoder makes of these lines (0 when it refused them).
  Settings Decoded(OptionListing listing, const Lines& lines) {
    Settings m;
    if (listing == OptionListing::Rtc) DecodeRtcRecords(lines, m);
    else DecodeApRecords(lines, m);
    return m;
  }
  static bool SameOptions(const Settings& a, const Settings& b) {
    return a.FreqString == b.FreqString && a.CTCSS == b.CTCSS && a.CTCSSMode == b.CTCSSMode &&
           a.RadioMode == b.RadioMode && a.MessageMacro == b.MessageMacro && a.DTMFMemory == b.DTMFMemory &&
           a.AutoDial == b.AutoDial && a.TollRestrict == b.TollRestrict && a.AnswerCode == b.AnswerCode &&
           a.RingNumber == b.RingNumber;
  }

  // Import of the text: the model of the lines sent, a refusal naming a
  // line, or the model of other lines whose file is these very bytes.
  void ExpectImported(OptionListing listing, const std::string& text, const Lines& sent, const Layout& layout) {
    SCOPED_TRACE(layout.name);
    const auto load = listing == OptionListing::Rtc ? LoadRTCEramText : LoadAPEramText;
    const OptionListingReading reading = ReadOptionListing(listing, text);
    Settings imported;
    if (reading.refusal != OptionListingReading::Refusal::None) {
      dialogs.answerOk();
      EXPECT_EQ(load(imported, dialogs, text, "the file"), 8);
      EXPECT_THAT(boxes().back().text, ::testing::HasSubstr("the file"));
      EXPECT_THAT(boxes().back().text, ::testing::HasSubstr("line " + std::to_string(reading.badLine) + " ("));
      EXPECT_GE(reading.badLine, 1u);
      ++refused;
      return;
    }
    // Lines other than those sent: a message whose THIRTEEN TEN (or the
    // line end of an LF file) is followed by bytes that begin a line of the
    // listing, read as the lines of the file.
    const bool twin = reading.lines != sent;
    if (twin) {
      EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), SpellsALine))
          << "no message spells a line: " << ::testing::PrintToString(text);
      // The file is also the file of those lines written one of the ways, up
      // to its end mark (what follows that is not read), the last line
      // perhaps glued to it; or with the empty lines of its pieces left
      // out; or it reads as the download's file of the same listing.
      Lines head = reading.lines;
      const std::string last = head.empty() ? "" : head.back();
      if (!head.empty()) head.pop_back();
      const bool sameBytes = std::any_of(std::begin(kLayouts), std::end(kLayouts), [&](const Layout& other) {
        const std::string body = Body(reading.lines, other), glued = Body(head, other) + last;
        return (text.starts_with(body) && BeginsWithEndMark(std::string_view(text).substr(body.size()))) ||
               (text.starts_with(glued) && BeginsWithEndMark(std::string_view(text).substr(glued.size())));
      });
      const std::string lines = Body(reading.lines, Layout{"", layout.lineEnd, false});
      const bool samePieces = layout.pieces && WithoutEmptyLines(text, layout.lineEnd).starts_with(lines);
      const OptionListingReading download = ReadOptionListing(listing, Written(sent, kLayouts[0]));
      const bool asDownloaded = download.refusal == OptionListingReading::Refusal::None && download.lines == reading.lines;
      EXPECT_TRUE(sameBytes || samePieces || asDownloaded)
          << "a third model: " << ::testing::PrintToString(text) << " read as "
          << ::testing::PrintToString(reading.lines) << " sent " << ::testing::PrintToString(sent);
      ++twins;
    }
    bool decodes = true;
    try {
      Decoded(listing, reading.lines);
    } catch (...) {
      decodes = false;  // a record of those lines is numbered out of range
    }
    EXPECT_TRUE(decodes || twin);
    if (!decodes) dialogs.answerOk();
    ASSERT_EQ(load(imported, dialogs, text, "the file"), decodes ? 0 : 8);
    if (!twin) {
      EXPECT_TRUE(SameOptions(imported, Decoded(listing, sent)));
      ++same;
    } else if (decodes) {
      EXPECT_TRUE(SameOptions(imported, Decoded(listing, reading.lines)));
    }
  }

  int same = 0, refused = 0, twins = 0;
};

// Each run tries the same listings (so that a failure can be run again),
// on whatever the machine's load makes of the timing.
TEST_F(OptionListingProperty, RandomListingsComeBackAsSentOrAreRefused) {
  const auto memFile = dir / "option.mem";
  int downloads = 0;
  // QVT_LISTING_SEEDS tries more listings (a long run by hand).
  const char* more = std::getenv("QVT_LISTING_SEEDS");
  const unsigned seeds = more ? static_cast<unsigned>(std::strtoul(more, nullptr, 10)) : 24;
  const char* first = std::getenv("QVT_LISTING_FIRST");
  for (unsigned seed = first ? static_cast<unsigned>(std::strtoul(first, nullptr, 10)) : 1; seed <= seeds; ++seed) {
    Generator g(seed);
    const bool rtc = seed % 2 == 1;
    const OptionListing listing = rtc ? OptionListing::Rtc : OptionListing::Autopatch;
    const Lines records = rtc ? g.Rtc() : g.Autopatch();
    sim::OptionScript script;
    script.bytesPerWrite = 512;  // a record crosses the line in one write
    Lines sent = records;
    if (g.Chance(25)) script.pieces = sim::OptionScript::Pieces::LastWithEnd;
    if (!rtc && g.Chance(30)) script.glueEndMark = true;
    // The controller refuses after a record and sends the listing again;
    // not after a last record that carries the end mark.
    const int refusable = static_cast<int>(records.size()) - (script.pieces == sim::OptionScript::Pieces::LastWithEnd);
    if (rtc && refusable > 0 && g.Chance(40)) {
      script.refuseAfter = g.Number(0, refusable - 1);
      script.refuseWithTimeout = g.Chance(50);
      sent.assign(records.begin(), records.begin() + script.refuseAfter + 1);
      sent.push_back(script.refuseWithTimeout ? "Timeout" : "-");
      sent.insert(sent.end(), records.begin(), records.end());
    }
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    sim.clearLog();
    (rtc ? sim::ServeRtcListing : sim::ServeApListing)(sim, records, script);
    Lines cut;
    ASSERT_EQ((rtc ? RTCDownload : APDownload)(*ctx, progress, memFile, &cut), 0);
    ++downloads;
    EXPECT_EQ(cut, sent);
    std::string saved;
    for (const auto& l : sent) saved += l + "\r\n";
    saved += "Complete\r\n";
    const std::string file = testing::ReadBytes(memFile);
    EXPECT_EQ(file, saved);
    ExpectImported(listing, file, sent, kLayouts[0]);
    for (const Layout& layout : kLayouts)
      if (&layout != &kLayouts[0]) ExpectImported(listing, Written(sent, layout), sent, layout);
  }
  std::printf("%d downloads as sent; Import: %d as sent, %d refused, %d read as the listing of the same bytes\n",
              downloads, same, refused, twins);
}

}  // namespace
}  // namespace qvt
