// Where the records of an option listing end: the download off a line paced
// at 9600 baud, and Import of the same listing saved with CR LF, LF or CR
// line ends, give one model; a listing of the wrong kind, or one whose line
// ends cannot be read without guessing, is refused with a box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <thread>

#include "download/option_download.h"
#include "download/listing_layouts.h"
#include "download/option_listing_reader.h"
#include "download/recording_progress.h"
#include "download/paced_link_test.h"
#include "platform/app_paths.h"
#include "sim/option_server.h"
#include "support/listing_generator.h"
#include "support/temp_dir.h"
#include "tables/vocabulary.h"

namespace qvt {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// Word numbers of the vocabulary words these listings speak.
const std::map<std::string, int> kWordNumbers = {
    {"ONE", 1},       {"TWO", 2},         {"THREE", 3},       {"TEN", 10},      {"THIRTEEN", 13},
    {"ALERT", 59},    {"EVENING", 112},   {"GOOD", 122},      {"HELLO", 124},   {"MORNING", 157},
    {"REPEATER", 190}, {"WEATHER", 228}, {"APRIL", 65},   {"ASSOCIATION", 66}, {"C", 32},        {"NINE", 9}};

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A message macro record: "T2", the macro's number less 40, one byte a word.
std::string MessageRecord(int macro, const std::string& message) {
  std::string r = "T2" + Two(macro - 40);
  std::size_t at = 0;
  while (at < message.size()) {
    const std::size_t blank = std::min(message.find(' ', at), message.size());
    r += static_cast<char>(kWordNumbers.at(message.substr(at, blank - at)));
    at = blank + 1;
  }
  return r;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const auto& l : lines) text += l + end;
  return text;
}

const char* EndName(const std::string& end) { return end == "\r\n" ? "CR LF" : end == "\n" ? "LF" : "CR"; }

class PacedOptionListing : public test::PacedLinkTest {
 protected:
  // The imported file's copy decoded into a fresh model.
  // The imported file's lines decoded into a fresh model, as Import does.
  Settings Imported(const std::string& text, OptionListing listing) {
    testing::WriteBytes(dir / "saved.mem", text);
    std::vector<std::string> lines;
    const std::string copy = convert_Linux(dialogs, dir / "saved.mem", listing, nullptr, &lines);
    EXPECT_FALSE(copy.empty());
    Settings m;
    EXPECT_EQ((listing == OptionListing::Rtc ? LoadRTCRecords : LoadAPRecords)(m, dialogs, progress, lines, {}), 0);
    return m;
  }
  // The file is refused with the box that names its line ends, and no copy
  // is made.
  void ImportRefused(const std::string& text, OptionListing listing) {
    testing::WriteBytes(dir / "saved.mem", text);
    dialogs.answerOk();
    ConvertOutcome outcome = ConvertOutcome::Converted;
    EXPECT_EQ(convert_Linux(dialogs, dir / "saved.mem", listing, &outcome), "");
    EXPECT_EQ(outcome, ConvertOutcome::Refused);
    EXPECT_THAT(dialogs.messageBoxes().back().text, HasSubstr("cannot be read without guessing a value"));
    ++refusals;
  }
  std::size_t refusals = 0;
};

// THIRTEEN TEN is the bytes 13 and 10, a CR LF: inside a message macro it
// belongs to the message, wherever it stands.  The download keeps the
// record whole, writes it as it came and acknowledges it once.  Import of
// the listing it wrote, with a line end, gives the same model, equal to the
// message sent; or refuses the file where the same bytes are a writing of
// another listing: where the message's last THIRTEEN TEN (a TEN in a file
// of LF line ends, a THIRTEEN in one of CR) leaves an empty line, which may
// end a piece the controller sent, or blanks after it, which may be a line
// of blanks in the message's piece, or in a file of LF line ends, where its
// LF may be a THIRTEEN TEN that a converter made one.  So do messages that
// end in THIRTEEN or in TEN.
TEST_F(PacedOptionListing, ThirteenTenStaysInItsMessageOnDownloadAndImport) {
  const struct {
    const char* name;
    int macro;
    std::string message;
    std::set<std::string> importedWith;  // the line ends whose file Import reads; the others it refuses
  } rows[] = {
      {"first word", 45, "THIRTEEN TEN GOOD MORNING", {"CR LF", "CR"}},
      {"middle word", 45, "GOOD THIRTEEN TEN MORNING", {"CR LF", "CR"}},
      {"last word", 45, "GOOD THIRTEEN TEN", {"CR"}},
      {"the first message record", 41, "HELLO THIRTEEN TEN REPEATER", {"CR LF", "CR"}},
      {"the last message record", 70, "WEATHER ALERT THIRTEEN TEN", {"CR"}},
      {"twice in one message", 45, "ONE THIRTEEN TEN TWO THIRTEEN TEN THREE", {"CR LF", "CR"}},
      {"a time", 45, "THIRTEEN TEN", {"CR"}},
      {"THIRTEEN TEN THIRTEEN TEN", 45, "THIRTEEN TEN THIRTEEN TEN", {"CR"}},
      {"ends in THIRTEEN", 45, "GOOD THIRTEEN", {"CR LF", "LF"}},
      {"ends in TEN", 45, "GOOD TEN", {"CR LF", "CR"}},
      // Blanks and tabs after THIRTEEN TEN are words, as the download keeps
      // them, or a line of blanks in the message's piece.
      {"THIRTEEN TEN and blanks", 50, "APRIL ASSOCIATION THIRTEEN TEN C C", {"CR"}},
      {"THIRTEEN TEN and tabs", 45, "THIRTEEN TEN NINE NINE NINE", {"CR"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> records = {"T101146520210314"};
    if (row.macro != 41) records.push_back(MessageRecord(41, "GOOD MORNING"));
    records.push_back(MessageRecord(row.macro, row.message));
    if (row.macro != 70) records.push_back(MessageRecord(70, "GOOD EVENING"));
    records.push_back("T301123\xff\xff");
    sim.clearLog();
    // Each record crosses the line at 9600 baud and arrives whole, so that a
    // busy machine cannot stall the simulated controller inside one.
    sim::OptionScript script;
    script.bytesPerWrite = 64;
    sim::ServeRtcListing(sim, records, script);
    const auto memFile = dir / "rtcdownload.mem";
    std::vector<std::string> received;
    ASSERT_EQ(RTCDownload(*ctx, progress, memFile, &received), 0);
    EXPECT_EQ(received, records);
    EXPECT_EQ(testing::ReadBytes(memFile), Joined(records, "\r\n") + "Complete\r\n");
    EXPECT_EQ(Count("r"), static_cast<long>(records.size()));
    Settings downloaded;
    ASSERT_EQ(LoadRTCRecords(downloaded, dialogs, progress, received), 0);
    EXPECT_EQ(downloaded.MessageMacro[row.macro], row.message + " ");
    EXPECT_EQ(downloaded.MessageMacro[41], row.macro == 41 ? row.message + " " : "GOOD MORNING ");
    EXPECT_EQ(downloaded.DTMFMemory[21], "1 2 3 ");
    for (const std::string end : {"\r\n", "\n", "\r"}) {
      SCOPED_TRACE(EndName(end));
      if (!row.importedWith.contains(EndName(end))) {
        ImportRefused(Joined(records, end) + "Complete" + end, OptionListing::Rtc);
        continue;
      }
      const Settings imported = Imported(Joined(records, end) + "Complete" + end, OptionListing::Rtc);
      EXPECT_TRUE(imported.MessageMacro == downloaded.MessageMacro) << imported.MessageMacro[row.macro];
      EXPECT_TRUE(imported.DTMFMemory == downloaded.DTMFMemory);
      EXPECT_TRUE(imported.FreqString == downloaded.FreqString);
    }
  }
  EXPECT_EQ(boxes().size(), refusals);
}

// The end marks the download accepts: tagged, bare, and glued to the last
// record wherever that record cannot hold the end mark's bytes.  Import of
// the same text, with any line end, gives the download's model; where the
// last record is a message, whose words may end in the end mark's bytes, it
// refuses the file.
TEST_F(PacedOptionListing, ImportReadsTheEndMarksTheDownloadAccepts) {
  const struct {
    const char* name;
    bool rtc;
    std::vector<std::string> records;
    std::string endMark;  // as the controller sends it, its CR LF included
    bool glued;
    // Import refuses the file: a message's words may end in the end mark.
    bool importRefused = false;
  } rows[] = {
      {"tagged end mark", true, {"T101146520210314", "T301123\xff\xff"}, "T3Complete\r\n", false},
      {"glued to a tagged end mark", true, {"T2011", "T3308A*xy"}, "T3Complete\r\n", true},
      {"glued to a bare end mark", true, {"T2011", "T3308A*xy"}, "Complete\r\n", true},
      {"a message glued to a tagged end mark", true, {"T3308A*xy", MessageRecord(45, "THIRTEEN TEN GOOD")},
       "T3Complete\r\n", true, true},
      {"autopatch glued to its end mark", false, {"RA0015551234", "RR7"}, "RIComplete\r\n", true},
      {"autopatch glued to a bare end mark", false, {"RA0015551234", "RR7"}, "Complete\r\n", true},
      {"autopatch glued to RICom", false, {"RS6297", "RR7"}, "RICom", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    sim::OptionScript script;
    script.endMark = row.endMark;
    script.glueEndMark = row.glued;
    script.bytesPerWrite = 64;  // each record crosses the line whole
    (row.rtc ? sim::ServeRtcListing : sim::ServeApListing)(sim, row.records, script);
    const auto memFile = dir / "option.mem";
    std::size_t listingBytes = row.endMark.size() + 2 * row.records.size() - (row.glued ? 2 : 0);
    for (const auto& r : row.records) listingBytes += r.size();
    const std::size_t sentBefore = sim.bytesSent();
    std::vector<std::string> received;
    ASSERT_EQ((row.rtc ? RTCDownload : APDownload)(*ctx, progress, memFile, &received), 0);
    EXPECT_EQ(received, row.records);
    // The end mark ended the listing before all of it came ("RICom" of
    // "RIComplete"): its rest is on the line before the next request.
    for (int i = 0; i < 1000 && sim.bytesSent() < sentBefore + listingBytes; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(testing::ReadBytes(memFile), Joined(row.records, "\r\n") + "Complete\r\n");
    Settings downloaded;
    ASSERT_EQ(row.rtc ? LoadRTCRecords(downloaded, dialogs, progress, received)
                      : LoadAPRecords(downloaded, dialogs, progress, received),
              0);
    if (row.rtc) {
      const bool memory30 = std::count(row.records.begin(), row.records.end(), "T3308A*xy") > 0;
      EXPECT_EQ(downloaded.DTMFMemory[memory30 ? 50 : 21], memory30 ? "8 A * " : "1 2 3 ");
    } else {
      EXPECT_EQ(downloaded.RingNumber, "7");
    }
    std::string mark = row.endMark;
    if (mark.size() >= 2 && mark.substr(mark.size() - 2) == "\r\n") mark.resize(mark.size() - 2);
    for (const std::string end : {"\r\n", "\n", "\r"}) {
      SCOPED_TRACE(EndName(end));
      std::string text = Joined(row.records, end);
      if (row.glued) text.resize(text.size() - end.size());
      text += mark + end;
      if (row.importRefused) {
        ImportRefused(text, row.rtc ? OptionListing::Rtc : OptionListing::Autopatch);
        continue;
      }
      const Settings imported = Imported(text, row.rtc ? OptionListing::Rtc : OptionListing::Autopatch);
      EXPECT_TRUE(imported.DTMFMemory == downloaded.DTMFMemory);
      EXPECT_TRUE(imported.MessageMacro == downloaded.MessageMacro);
      EXPECT_EQ(imported.RingNumber, downloaded.RingNumber);
      EXPECT_EQ(imported.AnswerCode, downloaded.AnswerCode);
      EXPECT_TRUE(imported.AutoDial == downloaded.AutoDial);
    }
  }
  EXPECT_EQ(boxes().size(), refusals);
}

// What a message's bytes spell moves where the download ends it only at a
// THIRTEEN TEN followed by words that spell a record: the bytes of a
// message followed by that record, which a controller may send in one
// write, and the download reads them so.  Anything else a message spells
// stays in it: the controller waits for the acknowledgement after the
// record, and a message ends there.  The records handed to the decoder, and
// the file, are what was sent, replies and all.  Import of that file reads
// the same lines, except where a message's THIRTEEN TEN is followed by
// bytes that begin a line of the listing: such a file is byte for byte the
// file of a listing with one more line, and Import reads it as that
// (importAs).
TEST_F(PacedOptionListing, WhatAMessageSpellsEndsItOnDownloadOnlyWhereARecordFollowsItsThirteenTen) {
  const std::string t1 = "T101146520210314", t3 = "T301123\xff\xff", t3b = "T302456\xff\xff";
  using L = std::vector<std::string>;
  using Script = sim::OptionScript;
  const Script plain;
  Script refuse = plain, timeout = plain, lastWithEnd = plain, glued = plain;
  refuse.refuseAfter = timeout.refuseAfter = 1;
  timeout.refuseWithTimeout = true;
  lastWithEnd.pieces = Script::Pieces::LastWithEnd;
  glued.endMark = "T3Complete\r\n";
  glued.glueEndMark = true;
  const struct {
    const char* name;
    L records;
    const Script& script;
    L received;  // empty: the records
    L importAs;  // empty: what was received
  } rows[] = {
      {"a refusal right after an empty message", {t1, "T217", t3}, refuse, {t1, "T217", "-", t1, "T217", t3}, {}},
      {"Timeout right after a message", {t1, "T217P", t3}, timeout, {t1, "T217P", "Timeout", t1, "T217P", t3}, {}},
      {"THIRTEEN TEN and bytes that spell a DTMF memory", {t1, "T241\x05\r\nT305ab", t3}, plain,
       {t1, "T241\x05", "T305ab", t3}, {}},
      {"THIRTEEN TEN and bytes that spell a remote base memory", {"T241\x05\r\nT10514652021031", t3}, plain,
       {"T241\x05", "T10514652021031", t3}, {}},
      {"THIRTEEN TEN and a reply", {t1, "T241\x05\r\n-", t3}, plain, {}, {t1, "T241\x05", "-", t3}},
      {"THIRTEEN TEN and the end mark, records after", {t1, "T241\x05\r\nComplete", t3, t3b}, plain, {},
       {t1, "T241\x05", "Complete", t3, t3b}},
      {"T3Complete in the middle of a message", {t1, "T241CAUT3Complete\x07", t3}, plain, {}, {}},
      {"T1Complete at the end of a message, records after", {t1, "T241\x05T1Complete", t3}, plain, {}, {}},
      {"the last message with the end mark in its write", {t1, "T241\x05"}, lastWithEnd, {}, {}},
      {"the last message glued to a tagged end mark", {t1, "T241\x05"}, glued, {}, {}},
      {"the last message spells an end mark, then the end mark", {t1, "T241\x05\r\nComplete"}, plain, {},
       {t1, "T241\x05", "Complete"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const L& received = row.received.empty() ? row.records : row.received;
    sim::OptionScript script = row.script;
    script.bytesPerWrite = 64;  // each record crosses the line whole
    sim::ServeRtcListing(sim, row.records, script);
    const auto memFile = dir / "rtcdownload.mem";
    L cut;
    ASSERT_EQ(RTCDownload(*ctx, progress, memFile, &cut), 0);
    EXPECT_EQ(cut, received);
    EXPECT_EQ(testing::ReadBytes(memFile), Joined(received, "\r\n") + "Complete\r\n");
    const OptionListingReading reading = ReadOptionListing(OptionListing::Rtc, testing::ReadBytes(memFile));
    ASSERT_EQ(reading.refusal, OptionListingReading::Refusal::None);
    EXPECT_EQ(reading.lines, row.importAs.empty() ? received : row.importAs);
  }
  EXPECT_TRUE(boxes().empty());
}

class OptionListingImport : public ::testing::Test {
 protected:
  OptionListingImport() { AppPaths::setProgramFolder(dir / "prog"); }
  testing::TempDir dir;
  testing::TestDialogs dialogs;
  testing::RecordingProgress progress;
};

// A listing whose lines are not records of its kind (the other option's
// listing, the main listing), or whose line ends could be read to different
// values, is refused with a box naming the file and the line, and the model
// keeps nothing of it.
TEST_F(OptionListingImport, AListingOfTheWrongKindOrWithUnreadableLineEndsIsRefused) {
  const std::string rtc = "T101146520210314\r\n" + MessageRecord(55, "GOOD") + "\r\n" + MessageRecord(56, "HELLO") +
                          "\r\nT301123\xff\xff\r\nComplete\r\n";
  std::string main;
  for (int i = 0; i < 40; ++i) main += std::to_string(i) + "," + std::to_string(i * 7 % 256) + "\r\n";
  const struct {
    const char* name;
    OptionListing listing;
    std::string text;
    std::string box;
  } rows[] = {
      {"autopatch listing as the RTC one", OptionListing::Rtc, "RA0015551234\nRS6297\nRIComplete\n",
       "is not an RTC listing: its line 1 (\"RA0015551234\")"},
      {"RTC listing as the autopatch one", OptionListing::Autopatch, rtc,
       "is not an autopatch listing: its line 1 (\"T101146520210314\")"},
      {"main listing as the RTC one", OptionListing::Rtc, main, "is not an RTC listing: its line 1 (\"0,0\")"},
      {"a line that is no record", OptionListing::Autopatch, "RA0015551234\r\nRS6297\r\n7,12\r\nRIComplete\r\n",
       "its line 3 (\"7,12\")"},
      // Read with CR LF ends, the whole LF file is one line glued to the end
      // mark: the first record may not swallow the others.
      {"a stray line, the last record glued to the end mark", OptionListing::Autopatch,
       "RA0015551234\nRS6297\n7,12\nRR7RIComplete\n", "its line 3 (\"7,12\")"},
      // A record glued to the end mark is a record of the listing.
      {"a damaged record glued to the end mark", OptionListing::Rtc, "T101146520210314\nxyzT3Complete\n",
       "is not an RTC listing: its line 2 (\"xyzT3Complete\")"},
      {"an RTC listing with a record glued to its end mark, as the autopatch one", OptionListing::Autopatch,
       "T101146520210314\nxyzT3Complete\n", "is not an autopatch listing: its line 1 (\"T101146520210314\")"},
      // An end mark followed by more than its line end, and records after an
      // end mark and a foreign line.
      {"a byte after a glued end mark", OptionListing::Rtc, "T101146520210314\r\nT3221234xyT3CompleteZ\r\n",
       "is not an RTC listing: its line 2 (\"T3221234xyT3Complete\xE2\x80\xA6\")"},
      {"a byte after an autopatch end mark", OptionListing::Autopatch, "RA0015551234RICompleteX\r\n",
       "its line 1 (\"RA0015551234RICompl"},
      {"records after an end mark and a foreign line", OptionListing::Autopatch,
       "RA0015551234\r\nComplete\r\nX\r\nRA0025551234\r\nComplete\r\n", "its line 3 (\"X\")"},
      // A file whose lines end in CR LF but its last: an LF is no byte of a
      // record other than a message, and a message's last line needs a line
      // end after it.
      {"the last line alone ends in LF", OptionListing::Autopatch, "RA0015551234\r\nRS6297\n",
       "the record on line 2 (\"RS6297\")"},
      {"the last message alone ends in LF", OptionListing::Rtc, "T101146520210314\r\n" + MessageRecord(41, "GOOD") + "\n",
       "the record on line 2 (\"T201z\")"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto path = dir / "chosen.mem";
    testing::WriteBytes(path, row.text);
    dialogs.answerOk();
    ConvertOutcome outcome = ConvertOutcome::Converted;
    EXPECT_EQ(convert_Linux(dialogs, path, row.listing, &outcome), "");
    EXPECT_EQ(outcome, ConvertOutcome::Refused);
    ASSERT_FALSE(dialogs.messageBoxes().empty());
    EXPECT_EQ(dialogs.messageBoxes().back().title, "Download error");
    EXPECT_THAT(dialogs.messageBoxes().back().text, HasSubstr(path.string()));
    EXPECT_THAT(dialogs.messageBoxes().back().text, HasSubstr(row.box));

    // The download's decoders refuse it the same way, leaving the model.
    Settings model;
    testing::FillOptionModel(model);
    Settings decoded = model;
    dialogs.answerOk();
    EXPECT_EQ((row.listing == OptionListing::Rtc ? LoadRTCEram : LoadAPEram)(decoded, dialogs, progress, path), 8);
    EXPECT_THAT(dialogs.messageBoxes().back().text, HasSubstr(row.box));
    EXPECT_TRUE(decoded.MessageMacro == model.MessageMacro);
    EXPECT_TRUE(decoded.FreqString == model.FreqString);
    EXPECT_TRUE(decoded.AutoDial == model.AutoDial);
    EXPECT_EQ(decoded.AnswerCode, model.AnswerCode);
  }
}

// Each way of writing a listing imports to the records it was written from,
// or is refused at a message where another writing of the same bytes holds
// other words: the controller's replies after a message, messages that end
// in THIRTEEN, TEN and THIRTEEN TEN, and messages that hold them.  In
// pieces, the empty line after a message may end its piece, or be its
// THIRTEEN TEN (TEN, THIRTEEN...) in one piece with the next line; so may
// the one that a message ending in the file's line end leaves one line a
// line; and in a file of LF, CR or CR CR LF line ends a message's line end
// may be its words or a THIRTEEN TEN that a converter made one.
TEST_F(OptionListingImport, EveryWayOfWritingAListingReadsToItsRecords) {
  const std::string t1 = "T101146520210314", t3 = "T301123\xff\xff";
  const std::set<std::string> lines = {"CR LF", "LF", "CR", "CR CR LF"};
  const struct {
    const char* name;
    OptionListing listing;
    std::vector<std::string> lines;
    std::set<std::string> readIn;  // the layouts read; the others refused at the line of a message
  } rows[] = {
      // The controller refused after a message, and sent the listing again:
      // the message, sent again empty, keeps what came first.
      {"a refusal after a message", OptionListing::Rtc,
       {t1, MessageRecord(57, "HELLO"), "-", t1, MessageRecord(57, "HELLO").substr(0, 4), t3}, lines},
      {"Timeout after a message", OptionListing::Rtc, {t1, MessageRecord(41, "GOOD"), "Timeout", t1, t3}, lines},
      {"messages that end in THIRTEEN and TEN", OptionListing::Rtc,
       {t1, MessageRecord(41, "GOOD THIRTEEN"), MessageRecord(42, "GOOD TEN"), t3}, {"CR LF", "CR CR LF"}},
      {"a message that ends in THIRTEEN TEN", OptionListing::Rtc, {t1, MessageRecord(43, "GOOD THIRTEEN TEN"), t3},
       {"CR", "CR CR LF"}},
      {"THIRTEEN TEN inside a message", OptionListing::Rtc, {t1, MessageRecord(44, "ONE THIRTEEN TEN TWO"), t3},
       {"CR LF", "CR", "CR CR LF"}},
      {"autopatch", OptionListing::Autopatch, {"RA0015551234", "RT001911", "RS6297", "RR3"},
       {"CR LF", "LF", "CR", "CR CR LF", "pieces, CR LF", "pieces, LF", "pieces, CR", "pieces, CR CR LF"}},
  };
  for (const auto& row : rows) {
    for (const testing::ListingLayout& layout : testing::kListingLayouts) {
      SCOPED_TRACE(std::string(row.name) + ", " + layout.name);
      const OptionListingReading reading = ReadOptionListing(row.listing, testing::ListingWritten(row.lines, layout));
      if (!row.readIn.contains(layout.name)) {
        EXPECT_EQ(reading.refusal, OptionListingReading::Refusal::LineEnds);
        EXPECT_GE(reading.badLine, 2u);
        continue;
      }
      ASSERT_EQ(reading.refusal, OptionListingReading::Refusal::None) << reading.badLine << " " << reading.badText;
      EXPECT_EQ(reading.lines, row.lines);
      EXPECT_TRUE(reading.ended);
    }
  }
}

// Lines that are neither records nor the end mark's: replies, echoes, empty
// lines and lines of blanks are passed over; an end mark followed by more
// records is none, and a message whose bytes spell one is a message.
TEST_F(OptionListingImport, LinesTheDecodersPassOverAndEndMarksThatAreNone) {
  const std::string t3 = "T301123\xff\xff";
  const struct {
    const char* name;
    OptionListing listing;
    std::string text;
    std::vector<std::string> lines;
    bool ended;
  } rows[] = {
      {"blanks and a tab", OptionListing::Autopatch, "RA0015551234\r\n   \r\n\t\r\nRS6297\r\nRIComplete\r\n",
       {"RA0015551234", "   ", "\t", "RS6297"}, true},
      {"an empty line", OptionListing::Autopatch, "RA0015551234\n\nRS6297\nRIComplete\n", {"RA0015551234", "RS6297"},
       true},
      {"echoes", OptionListing::Rtc, "+SendRTCEram\r\nT101146520210314\r\nComplete\r\n", {"+SendRTCEram", "T101146520210314"},
       true},
      {"an end mark followed by records", OptionListing::Autopatch,
       "RA0015551234\r\nRIComplete\r\n-\r\nRS6297\r\nRIComplete\r\n", {"RA0015551234", "RIComplete", "-", "RS6297"},
       true},
      {"a bare end mark followed by records", OptionListing::Rtc, "T101146520210314\nComplete\n" + t3 + "\nComplete\n",
       {"T101146520210314", "Complete", t3}, true},
      {"an end mark followed by an end mark", OptionListing::Rtc, "T101146520210314\nComplete\nComplete\n",
       {"T101146520210314", "Complete"}, true},
      {"a message that spells T3Complete in its middle", OptionListing::Rtc,
       "T241AT3CompleteB\r\n" + t3 + "\r\nComplete\r\n", {"T241AT3CompleteB", t3}, true},
      {"a message that ends in T3Complete, records after it", OptionListing::Rtc,
       "T241AT3Complete\r\n" + t3 + "\r\nComplete\r\n", {"T241AT3Complete", t3}, true},
      {"an autopatch record glued to the end mark, records after it", OptionListing::Autopatch,
       "RT100AIRPORTRIComplete\r\nRS6297\r\n", {"RT100AIRPORTRIComplete", "RS6297"}, false},
      {"letters that spell a tag before RICom", OptionListing::Autopatch, "RS6297\nRT100AIRPORTRIComplete\n",
       {"RS6297", "RT100AIRPORT"}, true},
      {"RR before RICom", OptionListing::Autopatch, "RS6297\nRRARIComplete\n", {"RS6297", "RRA"}, true},
      {"nothing after the end mark is read", OptionListing::Autopatch, "RS6297\r\nRIComplete\r\n7,12\r\n", {"RS6297"},
       true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const OptionListingReading reading = ReadOptionListing(row.listing, row.text);
    ASSERT_EQ(reading.refusal, OptionListingReading::Refusal::None) << reading.badLine << " " << reading.badText;
    EXPECT_EQ(reading.lines, row.lines);
    EXPECT_EQ(reading.ended, row.ended);
  }
}

// Messages that end in THIRTEEN put a CR before the LF of a file with LF
// line ends: as many CR LF as lone LF end its lines here, and the file is
// still read as LF, each message keeping its THIRTEEN and the end mark
// ending the listing.  The same records with CR LF line ends read as CR LF.
TEST_F(OptionListingImport, MessagesEndingInThirteenInAnLfListing) {
  const std::vector<std::string> records = {MessageRecord(41, "GOOD THIRTEEN"), MessageRecord(42, "HELLO"),
                                            MessageRecord(43, "GOOD THIRTEEN")};
  for (const std::string end : {"\n", "\r\n"}) {
    SCOPED_TRACE(EndName(end));
    const auto path = dir / "rtc.mem";
    testing::WriteBytes(path, Joined(records, end) + "Complete" + end);
    Settings s;
    ASSERT_EQ(LoadRTCEram(s, dialogs, progress, convert_Linux(dialogs, path, OptionListing::Rtc)), 0);
    EXPECT_EQ(s.MessageMacro[41], "GOOD THIRTEEN ");
    EXPECT_EQ(s.MessageMacro[42], "HELLO ");
    EXPECT_EQ(s.MessageMacro[43], "GOOD THIRTEEN ");
  }
}

// Files that were read to values they do not hold, each now read by the one
// rule or refused with the line: empty lines where a record is followed by
// one and a message is not; a piece holding two records; a CR file whose
// message holds CR LF; a record glued to the end mark; line ends of another
// kind after an end mark, a reply or inside a message; a file of messages
// alone, each followed by an empty line.  What is read, the CR LF copy reads
// back to (or is refused).
TEST_F(OptionListingImport, EachLineIsReadByOneRuleOrTheFileIsRefusedAtIt) {
  using Refusal = OptionListingReading::Refusal;
  const std::string t1 = "T101146520210314", t3 = "T301123xy";
  const auto written = [](std::vector<std::string> lines, const std::string& end) {
    std::string text;
    for (const auto& l : lines) text += l + end;
    return text;
  };
  struct Row {
    std::string name;
    OptionListing listing;
    std::string text;
    std::vector<std::string> lines;  // when read
    Refusal refusal = Refusal::None;
    std::size_t badLine = 0;
  };
  std::vector<Row> rows;
  for (const std::string end : {"\r\n", "\n", "\r", "\r\r\n"}) {
    const std::string kind = end == "\r\n" ? "CR LF" : end == "\n" ? "LF" : end == "\r" ? "CR" : "CR CR LF";
    rows.push_back({"an empty line after a record, messages without, " + kind, OptionListing::Rtc,
                    written({"T101146", "", "T201a", "T212b", "T3041234xy", "Complete", ""}, end),
                    {"T101146", "T201a", "T212b", "T3041234xy"}});
    // A piece holding two records, the second a message: the empty line
    // after it ends the piece, or is its THIRTEEN TEN (or TEN, THIRTEEN...)
    // in a piece with the next record.
    rows.push_back({"a piece holding two records, " + kind, OptionListing::Rtc,
                    written({t1, "", "T201a", "T202b", "", t3, "", "Complete"}, end), {}, Refusal::LineEnds,
                    end == "\r\r\n" ? 7u : 4u});
    // The second no message, and one whose value a TEN or THIRTEEN after it
    // would not change (message 41's words could not end there).
    rows.push_back({"a piece holding two records, the second no message, " + kind, OptionListing::Rtc,
                    written({t1, "", "T201a", "T102146520210314", "", "Complete"}, end),
                    {t1, "T201a", "T102146520210314"}});
    rows.push_back({"a DTMF memory glued to the end mark, " + kind, OptionListing::Rtc,
                    written({"T3021234xyT3Complete"}, end), {"T3021234xy"}});
    // Only messages are followed by empty lines: THIRTEEN TEN, or the end of
    // a piece.
    rows.push_back({"messages alone, each followed by an empty line, " + kind, OptionListing::Rtc,
                    written({"T201a", "", "T202b", ""}, end), {}, Refusal::LineEnds, 1});
  }
  const std::vector<Row> more = {
      // A CR LF in a message ends it where a record follows, as in the
      // download's file; elsewhere it is THIRTEEN TEN.
      {"a CR file whose message holds CR LF, then a tag", OptionListing::Rtc,
       written({t1, "T241\x05\r\nT305ab", t3, "Complete"}, "\r"), {t1, "T241\x05", "T305ab", t3}},
      {"a CR file whose message holds CR LF, then words", OptionListing::Rtc,
       written({t1, "T241\x05\r\nxyz", t3, "Complete"}, "\r"), {t1, "T241\x05\r\nxyz", t3}},
      // TIME IS THIRTEEN TEN P M, where P is "-": read as the lines say.
      {"THIRTEEN TEN, then a reply's byte", OptionListing::Rtc, written({t1, "T241\x05\r\n-M", t3, "Complete"}, "\r\n"),
       {t1, "T241\x05", "-M", t3}},
      // A CR before an LF file's line end is a byte of its line: a message's
      // word, any other line's refusal.
      {"an LF file's message ending in CR", OptionListing::Rtc, written({t1, "T241\x05\r", t3, "Complete"}, "\n"),
       {t1, "T241\x05\r", t3}},
      {"an LF file's DTMF memory ending in CR", OptionListing::Rtc, written({t1, "T301123\xff\xff\r", "Complete"}, "\n"),
       {}, Refusal::LineEnds, 2},
      {"THIRTEEN TEN, then an empty line, then the end mark, in an LF file", OptionListing::Rtc,
       "T201\r\n\nComplete\n", {}, Refusal::LineEnds, 1},
      {"a bare LF in the end mark's line", OptionListing::Autopatch, "RA0015551234\r\nRIComplete\nRS6297\r\n", {},
       Refusal::LineEnds, 2},
      {"a bare LF in a reply's line", OptionListing::Rtc, written({t1, "-\nT102146520210314", "Complete"}, "\r\n"), {},
       Refusal::LineEnds, 2},
      // A file has one kind of line end: an LF alone in a CR LF file's
      // message is its word TEN.
      {"a bare LF after a message", OptionListing::Rtc,
       "T101146520210314\r\nT215z\nT216|\r\nT301123\xff\xff\r\nComplete\r\n", {t1, "T215z\nT216|", "T301123\xff\xff"}},
      {"a bare CR after a message", OptionListing::Rtc,
       "T101146520210314\r\nT215z\rT216|\r\nT301123\xff\xff\r\nComplete\r\n", {t1, "T215z\rT216|", "T301123\xff\xff"}},
      {"a refusal after a bare LF in a message", OptionListing::Rtc,
       written({t1, "T241\x05\n-", t3, "Complete"}, "\r\n"), {t1, "T241\x05\n-", t3}},
      {"Timeout after a bare LF in a message", OptionListing::Rtc,
       written({t1, "T241\x05\nTimeout", t3, "Complete"}, "\r\n"), {t1, "T241\x05\nTimeout", t3}},
      // Pieces: what a message's THIRTEEN TEN spells (a record, a reply) is
      // read as lines; the next message, followed by its piece's empty line,
      // may as well end in THIRTEEN TEN with the DTMF memory in its piece.
      {"pieces, a message spelling a record and a reply, the end mark glued", OptionListing::Rtc,
       written({t1, "", "T241\x05", "T1051465202", "-x", "", "T212a", "", t3 + "T3Complete"}, "\r\n"), {},
       Refusal::LineEnds, 7},
      // The last message's words may end in an end mark glued to it, or hold
      // it ("T202" THIRTEEN TEN "TimeoutT3Complete", no end mark).
      {"a glued end mark after THIRTEEN TEN and Timeout", OptionListing::Rtc,
       written({t1, "T202", "TimeoutT3Complete"}, "\r\n"), {}, Refusal::LineEnds, 2},
      {"a glued end mark after a bare LF and Timeout", OptionListing::Rtc,
       written({t1, "T202\nTimeoutT3Complete"}, "\r\n"), {}, Refusal::LineEnds, 2},
      {"a tagged end mark alone", OptionListing::Rtc, written({t1, "T2Complete"}, "\r\n"), {t1}},
      // The last message's words may end in the end mark glued to it, or
      // spell it with no end mark after them.
      {"a message glued to the end mark", OptionListing::Rtc, written({t3, "T241AT3Complete"}, "\r\n"), {},
       Refusal::LineEnds, 2},
      {"a tagged end mark before records", OptionListing::Rtc, written({t1, "T2Complete", t3, "Complete"}, "\r\n"),
       {t1, "T2Complete", t3}},
      {"no record glued to the end mark, no final line end", OptionListing::Rtc, t1 + "\nxyzT3Complete", {},
       Refusal::WrongKind, 2},
      // A message whose words end in a tagged end mark and THIRTEEN, in an
      // LF file: where more of the listing follows, that is no end mark.
      {"an LF file's message spelling a glued end mark and THIRTEEN", OptionListing::Rtc,
       written({"T201T3Complete\r", "-", t1, "Complete"}, "\n"), {"T201T3Complete\r", "-", t1}},
      // A message's words spell a record ended by a bare LF: read as an LF
      // file, its messages' THIRTEEN TEN may be a converted one, and the CR
      // LF file has a message followed by an empty line (pieces, or its
      // THIRTEEN TEN): refused where the two first part.
      {"a message spelling a record with a bare LF, in pieces", OptionListing::Rtc,
       "T201a\r\nT302T\nT203b\r\n\r\nT205d\r\n\r\n\r\nT206fT3Complete\r\n", {}, Refusal::LineEnds, 3},
      // The last message's words may end in the end mark, or hold it.
      {"a message spelling a record with a bare LF, the glued message after it", OptionListing::Rtc,
       "T203\xC2\x01\r\nT1\xB2\xB0\x14\nT2\xB2\xB0\x14\xF9\r\nT223T\x03p,*\xB3GComplete\xB2T3Complete\r\n", {},
       Refusal::LineEnds, 1},
      {"a message spelling a record with a bare LF after a line of its words, a message after it",
       OptionListing::Rtc,
       "T203\xC2\x01\r\n\xC2\x01\r\nT1\xB2\xB0\x14\nT2\r\nT218\xB2\xF9T1/S\xB3\xD4" "0\xD9\xD9\xD9T1\xB2\xB0T3Complete\r\n",
       {}, Refusal::LineEnds, 1},
      // A record right after a message tells the line end that the message's
      // line has too.
      {"CR CR LF, the only record after a message, glued to the end mark", OptionListing::Rtc,
       "T202\xC6<\x91\r\r\nT3293\xFF\xFFT3Complete\r\r\n", {"T202\xC6<\x91", "T3293\xFF\xFF"}},
      // Records a message may spell: an LF file of messages ending in
      // THIRTEEN, or a CR LF file whose first message holds them; refused at
      // the first line where the two part, unless only one reading is left
      // (an LF file's end mark cannot end in CR).
      {"an LF told by a record a message may spell, CR LF by the glued end mark", OptionListing::Rtc,
       "T203a\nT101146\nT2bT1\r\nT216RT3Complete\r\n", {}, Refusal::LineEnds, 1},
      {"an LF told by a record a message may spell, CR LF by the end mark", OptionListing::Rtc,
       "T203a\nT101146\nT102146\nT2bT1\r\nT216R\r\nComplete\r\n", {"T203a\nT101146\nT102146\nT2bT1", "T216R"}},
      {"an LF told by a record a message may spell, no end mark", OptionListing::Rtc,
       "T203a\nT101146\nT2bT1\r\nT216R\r\n", {}, Refusal::LineEnds, 1},
      {"an LF told by an end mark a message may spell, a message ending in THIRTEEN before it", OptionListing::Rtc,
       "T211a\r\nT230d\nComplete\nx\r\n", {}, Refusal::LineEnds, 1},
      // ("T2bT1" is numbered 0: no listing's line, so the lines before it
      // may be message 43's words.)
      {"an LF told by a record a message may spell and by the end mark", OptionListing::Rtc,
       "T203a\nT101146\nT2bT1\r\nT216R\r\nComplete\n", {}, Refusal::LineEnds, 1},
      {"an LF told by records a message may spell and by the end mark", OptionListing::Rtc,
       "T203a\nT101146\nT204T1\r\nT216R\r\nComplete\n", {"T203a", "T101146", "T204T1\r", "T216R\r"}},
      {"the download's file, a message first, a later one ending in THIRTEEN", OptionListing::Rtc,
       "T201a\r\nT101146\r\nT202b\r\r\nComplete\r\n", {"T201a", "T101146", "T202b\r"}},
      // Blanks after a message's THIRTEEN TEN are its words, as the download
      // writes them, or a line of blanks in the message's piece.
      {"THIRTEEN TEN and blanks, as the download writes it", OptionListing::Rtc, "T210AB\r\n  \r\nComplete\r\n", {},
       Refusal::LineEnds, 1},
      {"THIRTEEN TEN and tabs, as the download writes it", OptionListing::Rtc,
       "T205\r\n\t\t\t\r\n" + t1 + "\r\nComplete\r\n", {}, Refusal::LineEnds, 1},
      // An end mark is followed by nothing but its line end.
      {"a DTMF memory glued to an end mark and a byte", OptionListing::Rtc,
       t1 + "\r\nT3221234xyT3CompleteZ\r\n", {}, Refusal::WrongKind, 2},
      {"an autodial glued to an end mark and a byte", OptionListing::Autopatch, "RA0015551234RICompleteX\r\n", {},
       Refusal::WrongKind, 1},
      {"an end mark and a byte", OptionListing::Rtc, t1 + "\nCompleteZ\n", {}, Refusal::WrongKind, 2},
      // Records after an end mark and a foreign line: the end mark is none,
      // and the foreign line no line of the listing.
      {"an end mark, a foreign line, records", OptionListing::Rtc,
       "T101146\r\nComplete\r\nX\r\nT102146\r\nComplete\r\n", {}, Refusal::WrongKind, 3},
      {"an autopatch end mark, a foreign line, records", OptionListing::Autopatch,
       "RA0015551234\r\nRIComplete\r\nX\r\nRA0025551234\r\nRIComplete\r\n", {}, Refusal::WrongKind, 3},
      {"an end mark, then records behind another kind's line end", OptionListing::Rtc,
       "T101146\rComplete\r\nT102146\r\nComplete\r\n", {}, Refusal::LineEnds, 2},
      // Pieces, the last message and the end mark in one piece: the first
      // message may end in THIRTEEN TEN (TEN) in one piece with the record.
      {"pieces, the last message with the end mark", OptionListing::Rtc,
       "T216a\r\n\r\nT101146\r\n\r\nT225b\r\nT3Complete\r\n\r\n", {}, Refusal::LineEnds, 1},
      {"pieces with LF, the last message with the end mark", OptionListing::Rtc,
       "T216a\n\nT101146\n\nT225b\nT3Complete\n\n", {}, Refusal::LineEnds, 1},
      {"messages alone, the last with the end mark and an empty line", OptionListing::Rtc,
       "T216a\r\n\r\nT225b\r\nT3Complete\r\n\r\n", {}, Refusal::LineEnds, 1},
      {"messages alone, the end mark after the last", OptionListing::Rtc, "T216a\n\nT225b\nT3Complete\n", {},
       Refusal::LineEnds, 1},
      {"a message, a record and the end mark, then an empty line", OptionListing::Rtc,
       "T216a\r\n\r\nT101146\r\nComplete\r\n\r\n", {}, Refusal::LineEnds, 1},
      // "Timeout" after a message's THIRTEEN TEN begins a line, and that
      // line holds a CR: no line of a CR LF file (nor of any other).
      {"Timeout and THIRTEEN in a message, as the download writes it", OptionListing::Rtc,
       "T201\r\nTimeout\rX\r\n" + t1 + "\r\nComplete\r\n", {}, Refusal::WrongKind, 3},
      // A line's kind is told without a CR before an LF file's line end: a
      // reply there holds another kind's line end, not a message's words.
      {"an LF file's reply ending in CR after a message", OptionListing::Rtc,
       t1 + "\nT201\nTimeout\r\nComplete\n", {}, Refusal::LineEnds, 3},
      // In a CR file only a message's line may end in CR LF.
      {"a CR file's record ended by CR LF", OptionListing::Rtc, t1 + "\rT301123xy\r\nComplete\r", {},
       Refusal::LineEnds, 2},
      // In a CR CR LF file a message's CR LF ends its line, on its later
      // lines too: THIRTEEN TEN and a tag, as the download cut it.
      {"a CR CR LF file, a tag after a message's second THIRTEEN TEN", OptionListing::Rtc,
       "T201\r\nA\r\n" + t1 + "\r\r\nComplete\r\r\n", {"T201\r\nA", t1}},
      // The record a message's THIRTEEN TEN spells, followed by an empty
      // line: in pieces, the message's words may run on to that THIRTEEN TEN.
      {"a record a message spells, then an empty line", OptionListing::Rtc,
       "T201\r\nT101146\r\n\r\nT202\r\n\r\nComplete\r\n", {}, Refusal::LineEnds, 1},
      // A lone LF on a message's later line before a record: TEN, in a CR LF
      // file.
      {"a lone LF before a record on a message's later line", OptionListing::Rtc,
       "T201\r\nA\n" + t1 + "\r\nComplete\r\n", {"T201\r\nA\n" + t1}},
      // The files: each read today with a message changed and no box.
      // Pieces, one holding a record and then a blank line, a reply or the
      // echo: message 56 ends its piece, or holds THIRTEEN TEN (TEN).
      {"pieces, a record and a blank", OptionListing::Rtc, "T216a\r\n\r\nT101146\r\n \r\n\r\nComplete\r\n\r\n", {},
       Refusal::LineEnds, 1},
      {"pieces with LF, a record and a blank", OptionListing::Rtc, "T216a\n\nT101146\n \n\nComplete\n\n", {},
       Refusal::LineEnds, 1},
      {"pieces, a record and a refusal", OptionListing::Rtc, "T216a\r\n\r\nT101146\r\n-\r\n\r\nComplete\r\n\r\n",
       {}, Refusal::LineEnds, 1},
      {"pieces, a record and Timeout", OptionListing::Rtc,
       "T216a\r\n\r\nT101146\r\nTimeout\r\n\r\nComplete\r\n\r\n", {}, Refusal::LineEnds, 1},
      {"pieces, a record and the echo", OptionListing::Rtc,
       "T216a\r\n\r\nT101146\r\n+SendRTCEram\r\n\r\nComplete\r\n\r\n", {}, Refusal::LineEnds, 1},
      // The only lines that tell the shape are ones another message may
      // spell: pieces (message 50 holding THIRTEEN TEN and the line after
      // it, its end mark glued), or one line a line with message 56 ending
      // in THIRTEEN TEN.
      {"a record another message may spell", OptionListing::Rtc, "T216a\r\n\r\nT210\r\nT101146\r\nT3Complete\r\n", {},
       Refusal::LineEnds, 1},
      {"a record another message may spell, LF", OptionListing::Rtc, "T216a\n\nT210\nT101146\nT3Complete\n", {},
       Refusal::LineEnds, 1},
      {"a refusal another message may spell", OptionListing::Rtc, "T216a\r\n\r\nT210\r\n-\r\nT3Complete\r\n", {},
       Refusal::LineEnds, 1},
      {"a DTMF memory another message may spell", OptionListing::Rtc,
       "T216a\r\n\r\nT210\r\nT3221234xy\r\nT3Complete\r\n", {}, Refusal::LineEnds, 1},
      // CR CR LF files: a CR CR LF one cut short, or a CR LF one whose
      // messages end in THIRTEEN.
      {"CR CR LF cut short", OptionListing::Rtc, "T216a\r\r\nT210\r-\rComplete\r\n\r\r\n", {}, Refusal::LineEnds, 1},
      {"CR CR LF, the end mark a message's words or glued to it", OptionListing::Rtc,
       "T216a\r\r\nT210\r\r\nT101146\r-\rT3Complete\r\r\n", {}, Refusal::LineEnds, 7},
      // The refused file of the row above with a blank after its last line
      // end: still refused (its last message has no line end after it).
      {"an LF told by a record a message may spell, no end mark, a blank after", OptionListing::Rtc,
       "T203a\nT101146\nT2bT1\r\nT216R\r\n ", {}, Refusal::LineEnds, 4},
  };
  rows.insert(rows.end(), more.begin(), more.end());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const OptionListingReading reading = ReadOptionListing(row.listing, row.text);
    EXPECT_EQ(reading.refusal, row.refusal) << reading.badLine << " " << reading.badText;
    if (row.refusal != Refusal::None) {
      EXPECT_EQ(reading.badLine, row.badLine);
      continue;
    }
    EXPECT_EQ(reading.lines, row.lines);
    std::string copy;
    for (const auto& l : reading.lines) copy += l + "\r\n";
    if (reading.ended) copy += "Complete\r\n";
    // The copy reads back to the same lines, or (a CR LF writing of
    // another listing too) is refused.
    const OptionListingReading again = ReadOptionListing(row.listing, copy);
    if (again.refusal != Refusal::None) continue;
    EXPECT_EQ(again.lines, reading.lines);
    EXPECT_EQ(again.ended, reading.ended);
  }
}

// Import decodes the records it read: every value the listing holds, and a
// record that fails names the file and its line in the box, the model then
// as it was.
TEST_F(OptionListingImport, ADecodeFailureNamesTheFileAndLine) {
  const auto path = dir / "rtc.mem";
  testing::WriteBytes(path, "T101146\n\nT201a\nT212b\nT3041234xy\nComplete\n\n");
  std::vector<std::string> lines;
  RecordSource source{path.string(), {}};
  ASSERT_FALSE(convert_Linux(dialogs, path, OptionListing::Rtc, nullptr, &lines, &source.fileLines).empty());
  EXPECT_EQ(source.fileLines, (std::vector<std::size_t>{1, 3, 4, 5}));
  Settings s;
  ASSERT_EQ(LoadRTCRecords(s, dialogs, progress, lines, source), 0);
  EXPECT_EQ(s.MessageMacro[41], VocabWordFromCode("97") + " ");
  EXPECT_EQ(s.MessageMacro[52], VocabWordFromCode("98") + " ");
  EXPECT_EQ(s.DTMFMemory[24], "1 2 3 4 ");

  // (After a message, a record that does not decode would be the message's
  // words.)
  testing::WriteBytes(path, "T101146520210314\n\nT231b\nT201a\nComplete\n");
  Settings kept;
  kept.MessageMacro[41] = "kept";
  for (const bool viaCopy : {false, true}) {
    SCOPED_TRACE(viaCopy ? "Import" : "the decoder on the file");
    Settings decoded = kept;
    dialogs.answerOk();
    if (viaCopy) {
      ASSERT_FALSE(convert_Linux(dialogs, path, OptionListing::Rtc, nullptr, &lines, &source.fileLines).empty());
      EXPECT_EQ(LoadRTCRecords(decoded, dialogs, progress, lines, source), 8);
    } else {
      EXPECT_EQ(LoadRTCEram(decoded, dialogs, progress, path), 8);
    }
    EXPECT_THAT(dialogs.messageBoxes().back().text, HasSubstr("in " + path.string() + ", line 3"));
    EXPECT_THAT(dialogs.messageBoxes().back().text, HasSubstr("T231"));
    EXPECT_EQ(decoded.MessageMacro[41], "kept");
  }
}

// A tagged end mark with records after it is none: the decoders pass it
// over, as they pass over "Complete", and decode the records after it.
TEST_F(OptionListingImport, AnEndMarkBeforeMoreRecordsIsPassedOverByTheDecoders) {
  for (const std::string mark : {"T3Complete", "T2Complete", "T1Complete"}) {
    SCOPED_TRACE(mark);
    Settings s;
    ASSERT_EQ(LoadRTCEramText(s, dialogs, "T101146520210314\r\n" + mark + "\r\nT301123xy\r\nComplete\r\n"), 0);
    EXPECT_EQ(s.FreqString[11], "1465202");
    EXPECT_EQ(s.DTMFMemory[21], "1 2 3 ");
  }
  Settings s;
  ASSERT_EQ(LoadAPEramText(s, dialogs, "RS6297\r\nRAComplete\r\nRR3\r\nRIComplete\r\n"), 0);
  EXPECT_EQ(s.AnswerCode, "6297");
  EXPECT_EQ(s.RingNumber, "3");
}

// A UTF-8 byte-order mark before the first record is skipped.
TEST_F(OptionListingImport, AByteOrderMarkIsSkipped) {
  const auto path = dir / "bom.mem";
  testing::WriteBytes(path, "\xEF\xBB\xBFT101146520210314\nT301123\xff\xff\nComplete\n");
  const std::string copy = convert_Linux(dialogs, path, OptionListing::Rtc);
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(testing::ReadBytes(copy), "T101146520210314\r\nT301123\xff\xff\r\nComplete\r\n");
  Settings s;
  ASSERT_EQ(LoadRTCEram(s, dialogs, progress, path), 0);
  EXPECT_EQ(s.FreqString[11], "1465202");
  EXPECT_EQ(s.DTMFMemory[21], "1 2 3 ");
}

}  // namespace
}  // namespace qvt
