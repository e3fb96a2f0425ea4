#include "download/option_download.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "download/listing_reader.h"
#include "download/option_listing_reader.h"
#include "download/paced_link_test.h"
#include "download/recording_progress.h"
#include "link/serial_link.h"
#include "platform/app_paths.h"
#include "sim/option_server.h"
#include "support/listing_generator.h"
#include "support/temp_dir.h"
#include "tables/vocabulary.h"

namespace qvt {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using sim::OptionScript;
using Pieces = OptionScript::Pieces;

class OptionDownload : public test::DownloadLinkTest {
 protected:
  // The listing file as the download wrote it.
  std::string Saved() { return testing::ReadBytes(memFile); }
  // The lock sequence was the last thing the program sent.
  void ExpectLockedAtTheEnd() {
    ASSERT_TRUE(sim.waitForLines(1, std::chrono::seconds(5)));
    for (int i = 0; i < 100 && sim.lines().back() != "4#D"; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(sim.lines().back(), "4#D");
    EXPECT_FALSE(SerialPortOpen(*ctx));
  }

  std::filesystem::path memFile = dir / "option.mem";
  std::vector<std::string> records;  // what the download cut, for the decoder
};

// The lines, each ended by CR LF.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}
// The listing file a download writes: a line a record, then "Complete".
std::string Listing(const std::vector<std::string>& records) { return Lines(records) + "Complete\r\n"; }

// However the controller's writes and the port's reads cut the records,
// each arrives whole: written a line each, handed to the decoder, and
// acknowledged.
TEST_F(OptionDownload, RtcRecordsArriveWholeHoweverThePiecesAreCut) {
  Settings model;
  testing::FillOptionModel(model);
  const auto sent = testing::RtcRecords(model);
  const struct {
    Pieces pieces;
    std::vector<std::size_t> reads;
  } cases[] = {{Pieces::RecordPerWrite, {}}, {Pieces::SplitRecords, {}}, {Pieces::JoinPairs, {}},
               {Pieces::LastWithEnd, {}},    {Pieces::RecordPerWrite, {3, 1, 7}}, {Pieces::JoinPairs, {5, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.pieces) << ", reads of " << c.reads.size() << " sizes");
    sim.clearLog();
    progress.calls.clear();
    port.pieces = c.reads;
    OptionScript script;
    script.pieces = c.pieces;
    sim::ServeRtcListing(sim, sent, script);
    ASSERT_EQ(RTCDownload(*ctx, progress, memFile, &records), 0);
    EXPECT_EQ(records, sent);
    EXPECT_EQ(Saved(), Listing(sent));
    EXPECT_GE(Count("r"), 45);
    EXPECT_THAT(progress.calls, ElementsAre("show Downloading From RTC / lblDownloading / 50", "hide"));
    ExpectLockedAtTheEnd();
  }
  EXPECT_TRUE(boxes().empty());
}

// A controller may send one record a write, several, any number, or the
// whole listing without waiting, with lines of blanks or empty lines among
// them, and the port may hand the bytes over in any pieces: the records are
// the ones sent, and each write that held a record to keep has exactly one
// acknowledgement (none for a line inside it, a blank line or a second
// record).  The chunk that holds the end mark has none: the controller is
// done.
TEST_F(OptionDownload, TheRecordsAreTheSameHoweverTheControllerGroupsThem) {
  using Strings = std::vector<std::string>;
  const Strings rtc = {"T101146601100141", "T201\x01", "T202\x02", "T203CAUT2\r\n-", "T301123xy",
                       "T204\r\n\r\n", "T205T3Completex", "T302456xy"};
  const Strings ap = {"RA0015551234", "RT001911", "RS6297", "RR3", "RT002", "RA200", "RI"};
  const struct {
    const char* name;
    bool rtc;
    OptionScript script;
    std::vector<std::size_t> reads;
    Strings received;  // empty: the records sent
    long acks;
  } cases[] = {
      {"RTC, one record a write", true, {}, {}, {}, 8},
      {"RTC, two records a write", true, {.pieces = Pieces::JoinPairs}, {}, {}, 4},
      {"RTC, two records a write, read a few bytes at a time", true, {.pieces = Pieces::JoinPairs}, {3, 1, 7}, {}, 4},
      {"RTC, writes of 3, 1 and 4 records", true, {.pieces = Pieces::Groups, .groups = {3, 1, 4}}, {}, {}, 3},
      {"RTC, the whole listing without waiting", true, {.pieces = Pieces::NoWait}, {}, {}, 0},
      {"RTC, the whole listing without waiting, read a few bytes at a time", true, {.pieces = Pieces::NoWait},
       {2, 5}, {}, 0},
      // Blanks after a message's write are acknowledged but not kept: in
      // the file they would be the message's words.
      {"RTC, a line of blanks ahead of each write", true, {.before = {"  \r\n"}}, {},
       {"  ", rtc[0], "  ", rtc[1], rtc[2], rtc[3], rtc[4], "  ", rtc[5], rtc[6], rtc[7]}, 8},
      {"RTC, a line of blanks ahead of each write of three", true,
       {.pieces = Pieces::Groups, .groups = {3}, .before = {"  \r\n"}}, {},
       {"  ", rtc[0], rtc[1], rtc[2], rtc[3], rtc[4], rtc[5], rtc[6], rtc[7]}, 3},
      {"autopatch, two records a write", false, {.pieces = Pieces::JoinPairs}, {}, {}, 4},
      {"autopatch, an empty line after each record, three a write", false,
       {.pieces = Pieces::Groups, .groups = {3}, .after = {"\r\n"}}, {}, {}, 3},
      {"autopatch, the whole listing without waiting", false, {.pieces = Pieces::NoWait}, {4}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.clearLog();
    port.pieces = c.reads;
    const Strings& sent = c.rtc ? rtc : ap;
    const Strings& expected = c.received.empty() ? sent : c.received;
    (c.rtc ? sim::ServeRtcListing : sim::ServeApListing)(sim, sent, c.script);
    ASSERT_EQ((c.rtc ? RTCDownload : APDownload)(*ctx, progress, memFile, &records), 0);
    EXPECT_EQ(records, expected);
    EXPECT_EQ(Saved(), Listing(expected));
    EXPECT_EQ(Count(c.rtc ? "r" : "o"), c.acks);
    ExpectLockedAtTheEnd();
    if (c.rtc) {
      Settings decoded;
      ASSERT_EQ(LoadRTCRecords(decoded, dialogs, progress, records), 0);
      EXPECT_EQ(decoded.MessageMacro[41], VocabWordFromCode("1") + " ");
      EXPECT_EQ(decoded.MessageMacro[42], VocabWordFromCode("2") + " ");
      EXPECT_EQ(decoded.DTMFMemory[22], "4 5 6 ");
    }
  }
  EXPECT_TRUE(boxes().empty());
}

// A message whose THIRTEEN TEN is followed, in the same write, by words that
// spell a record cannot be told from that message followed by the record:
// it is read as two lines, however the controller groups its records.
TEST_F(OptionDownload, ThirteenTenAndWordsThatSpellARecordAreTwoLines) {
  const std::vector<std::string> sent = {"T241\x05\r\nT305ab", "T101146601100141"};
  const std::vector<std::string> read = {"T241\x05", "T305ab", "T101146601100141"};
  for (Pieces p : {Pieces::RecordPerWrite, Pieces::JoinPairs, Pieces::NoWait}) {
    SCOPED_TRACE(static_cast<int>(p));
    OptionScript script;
    script.pieces = p;
    sim::ServeRtcListing(sim, sent, script);
    ASSERT_EQ(RTCDownload(*ctx, progress, memFile, &records), 0);
    EXPECT_EQ(records, read);
    EXPECT_EQ(Saved(), Listing(read));
  }
}

// A message that ends like the end mark glued to it is the last record only
// when nothing at all follows its acknowledgement: a reply after it shows
// the mark was its own, and silence after the reply is a time-out, not a
// listing whose message lost its last words.
TEST_F(OptionDownload, AReplyAfterAMessageThatEndsLikeTheEndMarkSettlesIt) {
  const struct {
    std::string reply;
    std::vector<std::string> saved;
    long requests;
  } cases[] = {
      {"Timeout", {"T101146601100141", "T241AT3Complete", "Timeout"}, 2},  // written, asked again
      {"+SendRTCEram", {"T101146601100141", "T241AT3Complete"}, 1},        // left out
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    sim.clearLog();
    auto served = std::make_shared<bool>(false);
    const std::string reply = c.reply;
    sim.onCommand("1SendRTCEram", [served, reply](sim::Session& session, const std::string&) {
      if (std::exchange(*served, true)) return;  // asked again: silence
      session.send("T101146601100141\r\n");
      if (!session.readLine(std::chrono::seconds(5))) return;
      session.send("T241AT3Complete\r\n");
      if (session.readLine(std::chrono::seconds(5))) session.send(reply + "\r\n");
    });
    sim.onCommand("r", [](sim::Session&, const std::string&) {});
    dialogs.answerOk();
    EXPECT_EQ(RTCDownload(*ctx, progress, memFile, &records), 8);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().title, "Serial Timeout");
    EXPECT_EQ(Saved(), Lines(c.saved));
    EXPECT_EQ(Count("1SendRTCEram"), c.requests);
  }
}

// An end mark's line or a reply's line that holds a bare LF and then a line
// of the listing may be one line or two, and an end mark followed on its
// line by anything but its line end may not end the listing: the download
// fails with its box rather than lose a record, whether the line comes in
// one write or in two.
TEST_F(OptionDownload, ALineThatCannotBeReadFailsTheDownload) {
  const std::string bareLf = "a line of it held a line feed followed by more of the listing, so where its records "
                             "end cannot be told",
                    endMark = "its end mark was followed by more of its line, so whether the listing ended there "
                              "cannot be told";
  const struct {
    const char* name;
    const char* request;
    const char* ack;
    std::string first;
    std::vector<std::string> writes;
    int (*download)(LinkContext&, DownloadProgress&, const std::filesystem::path&, std::vector<std::string>*);
    const char* who;
    const std::string& why;
  } cases[] = {
      {"the autopatch end mark and a bare LF", "1SendAPEram", "o", "RA0015551234\r\n", {"RIComplete\nRS6297\r\n"},
       APDownload, "DO1", bareLf},
      {"a tagged end mark and a bare LF", "1SendRTCEram", "r", "T2011\r\n", {"T3Complete\nT101146601100141\r\n"},
       RTCDownload, "RTC", bareLf},
      {"a reply and a bare LF", "1SendRTCEram", "r", "T2011\r\n", {"-\nT101146601100141\r\n"}, RTCDownload, "RTC",
       bareLf},
      {"a record and a bare LF", "1SendAPEram", "o", "RA0015551234\r\n", {"RS6297\nRR3\r\n"}, APDownload, "DO1",
       bareLf},
      {"a tagged end mark and a byte, one write", "1SendRTCEram", "r", "T101146520210314\r\n",
       {"T3221234xyT3CompleteZ\r\n"}, RTCDownload, "RTC", endMark},
      {"a tagged end mark and a byte, two writes", "1SendRTCEram", "r", "T101146520210314\r\n",
       {"T3221234xyT3Complete", "Z\r\n"}, RTCDownload, "RTC", endMark},
      {"the autopatch end mark and a byte, one write", "1SendAPEram", "o", "RS6297\r\n",
       {"RA0015551234RICompleteX\r\n"}, APDownload, "DO1", endMark},
      {"the autopatch end mark and a byte, two writes", "1SendAPEram", "o", "RS6297\r\n",
       {"RA0015551234RICom", "pleteX\r\n"}, APDownload, "DO1", endMark},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string first = c.first;
    const std::vector<std::string> writes = c.writes;
    sim.onCommand(c.request, [first, writes](sim::Session& session, const std::string&) {
      session.send(first);
      if (!session.readLine(std::chrono::seconds(5))) return;
      for (const auto& w : writes) {
        session.send(w);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    sim.onCommand(c.ack, [](sim::Session&, const std::string&) {});
    dialogs.answerOk();
    EXPECT_EQ(c.download(*ctx, progress, memFile, &records), 8);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().title, "Download Error");
    EXPECT_EQ(boxes().back().text, std::string("Data from the ") + c.who + " did not successfully download: " + c.why +
                                       ". Please try again. Press OK to continue.");
    ExpectLockedAtTheEnd();
  }
}

// The autopatch end mark in two pieces ("RICom", a pause, "plete" CR LF),
// after a record closed by silence or in the write of a record: the rest of
// its line is heard out, so that none of it reaches the next exchange.
TEST_F(OptionDownload, TheEndMarkAfterARecordIsHeardOut) {
  OptionScript closedBySilence, inItsWrite;
  closedBySilence.withoutCrLfEvery = 1;
  inItsWrite.pieces = Pieces::LastWithEnd;
  const struct {
    const char* name;
    const OptionScript& script;
    std::string held, whole;
  } cases[] = {{"after a record closed by silence", closedBySilence, "RS6297RICom", "RS6297RIComplete\r\n"},
               {"in the write of a record", inItsWrite, "RS6297\r\nRICom", "RS6297\r\nRIComplete\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::ServeApListing(sim, {"RS6297"}, c.script);
    port.holds = {{c.held.size(), std::chrono::milliseconds(1000)}};
    const std::size_t before = port.handed;
    ASSERT_EQ(APDownload(*ctx, progress, memFile, &records), 0);
    EXPECT_THAT(records, ElementsAre("RS6297"));
    EXPECT_EQ(port.handed - before, c.whole.size());
    sim::ServeVersion(sim, {"550+"});
    EXPECT_EQ(VersionDownload(*ctx), 0);
    EXPECT_EQ(s.FirmwareVersion, "550");
  }
  EXPECT_TRUE(boxes().empty());
}

// A chunk is acknowledged once, when it is over, however its lines arrive:
// a refusal whose empty line comes 30 ms after it is over only then, and
// the request goes out again after its "r"; a record whose empty line comes
// 30 ms after it still has the acknowledgement it owes.
TEST_F(OptionDownload, AChunkIsAnsweredOnceItIsOverHoweverItsLinesArrive) {
  int requests = 0;
  sim.onCommand("1SendRTCEram", [&requests](sim::Session& session, const std::string&) {
    if (++requests == 1) return session.send("-\r\n\r\n");
    session.send("T101146520210314\r\n\r\n");
    if (session.readLine(std::chrono::seconds(5))) session.send("Complete\r\n");
  });
  sim.onCommand("r", [](sim::Session&, const std::string&) {});
  // Each empty line held back until the program has waited 30 ms for it.
  const std::size_t refusal = std::string("-\r\n").size(), record = std::string("T101146520210314\r\n").size();
  port.holds = {{refusal, std::chrono::milliseconds(30)}, {refusal + 2 + record, std::chrono::milliseconds(30)}};
  sim.clearLog();
  ASSERT_EQ(RTCDownload(*ctx, progress, memFile, &records), 0);
  EXPECT_THAT(records, ElementsAre("-", "T101146520210314"));
  auto lines = sim.lines();
  std::erase(lines, "");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              ElementsAre("1SendRTCEram", "r", "1SendRTCEram", "r"));
  EXPECT_TRUE(boxes().empty());
}

// The controller's chunks for the RTC listing may begin "T3C": the end mark
// is any text holding "Complete", alone or after the last records.
TEST_F(OptionDownload, TheRtcEndMarkMayComeInsideAChunk) {
  const std::vector<std::string> sent = {"T2011", "T2022", "T301123xy"};
  for (Pieces p : {Pieces::RecordPerWrite, Pieces::LastWithEnd}) {
    SCOPED_TRACE(static_cast<int>(p));
    OptionScript script;
    script.pieces = p;
    script.endMark = "T3Complete\r\n";
    sim::ServeRtcListing(sim, sent, script);
    ASSERT_EQ(RTCDownload(*ctx, progress, memFile, &records), 0);
    EXPECT_EQ(records, sent);
    EXPECT_EQ(Saved(), Listing(sent));
  }
  EXPECT_TRUE(boxes().empty());
}

// The controller sends the next record only after the acknowledgement, so a
// record that arrives without CR LF and then stops is whole; it is
// acknowledged once it is taken, however its pieces came.
TEST_F(OptionDownload, RecordsWithoutCrLfAreTakenWhenTheyStopArriving) {
  const std::vector<std::string> rtc = {"T2011", "T2022", "T301123xy", "T2044"};
  const std::vector<std::string> ap = {"RA0015551234", "RT001911", "RS6297", "RR3"};
  for (Pieces p : {Pieces::RecordPerWrite, Pieces::SplitRecords}) {
    SCOPED_TRACE(static_cast<int>(p));
    sim.clearLog();
    OptionScript script;
    script.pieces = p;
    script.withoutCrLfEvery = 2;
    sim::ServeRtcListing(sim, rtc, script);
    ASSERT_EQ(RTCDownload(*ctx, progress, memFile, &records), 0);
    EXPECT_EQ(records, rtc);
    EXPECT_EQ(Saved(), Listing(rtc));
    EXPECT_EQ(Count("r"), 4);
    sim::ServeApListing(sim, ap, script);
    ASSERT_EQ(APDownload(*ctx, progress, memFile, &records), 0);
    EXPECT_EQ(records, ap);
    EXPECT_EQ(Saved(), Listing(ap));
    EXPECT_EQ(Count("o"), 4);
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(OptionDownload, RtcRefusalIsWrittenAcknowledgedAndAskedAgain) {
  OptionScript script;
  script.refusals = 1;
  script.timeoutReply = true;
  sim::ServeRtcListing(sim, {"T101146601100141"}, script);
  ASSERT_EQ(RTCDownload(*ctx, progress, memFile, &records), 0);
  EXPECT_EQ(Saved(), Listing({"Timeout", "-", "T101146601100141"}));
  EXPECT_THAT(records, ElementsAre("Timeout", "-", "T101146601100141"));
  EXPECT_EQ(Count("1SendRTCEram"), 3);
  ExpectLockedAtTheEnd();
}

// The port hands each read over in pieces of a few bytes, with no pause
// between them: every record is whole all the same.
TEST_F(OptionDownload, FullAutopatchListing) {
  Settings model;
  testing::FillOptionModel(model);
  const auto sent = testing::ApRecords(model);
  ASSERT_GT(sent.size(), 255u);
  const struct {
    Pieces pieces;
    std::vector<std::size_t> reads;
  } cases[] = {{Pieces::RecordPerWrite, {}}, {Pieces::SplitRecords, {}}, {Pieces::JoinPairs, {}},
               {Pieces::LastWithEnd, {}},    {Pieces::RecordPerWrite, {4, 1, 9}}, {Pieces::JoinPairs, {7, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.pieces) << ", reads of " << c.reads.size() << " sizes");
    progress.calls.clear();
    port.pieces = c.reads;
    OptionScript script;
    script.pieces = c.pieces;
    sim::ServeApListing(sim, sent, script);
    ASSERT_EQ(APDownload(*ctx, progress, memFile, &records), 0);
    EXPECT_EQ(records, sent);
    EXPECT_EQ(Saved(), Listing(sent));
    EXPECT_EQ(progress.lastValue, 10);
    EXPECT_THAT(progress.calls, ElementsAre("show Downloading From Autopatch / lblDownloading / 10", "hide", "unload"));
    ExpectLockedAtTheEnd();
  }
}

TEST_F(OptionDownload, AutopatchRefusalIsNeitherWrittenNorAcknowledged) {
  sim.onCommand("1SendAPEram", [](sim::Session& session, const std::string&) {
    session.send("-\r\n");
    session.pause(std::chrono::milliseconds(100));
    session.send("RS6297\r\n");
    if (session.readLine(std::chrono::seconds(5))) session.send("RIComplete\r\n");
  });
  sim.onCommand("o", [](sim::Session&, const std::string&) {});
  ASSERT_EQ(APDownload(*ctx, progress, memFile, &records), 0);
  EXPECT_EQ(Saved(), Listing({"RS6297"}));
  EXPECT_THAT(records, ElementsAre("RS6297"));
  EXPECT_EQ(Count("o"), 1);
}

TEST_F(OptionDownload, SilenceAndCancel) {
  OptionScript silent;
  silent.silentFrom = 3;
  sim::ServeRtcListing(sim, {"T2011", "T2022", "T2033", "T2044"}, silent);
  dialogs.answerOk();
  EXPECT_EQ(RTCDownload(*ctx, progress, memFile), 8);
  EXPECT_EQ(Saved(), Lines({"T2011", "T2022", "T2033"}));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Serial Timeout");
  EXPECT_EQ(boxes()[0].text, "Data from the RTC did not successfully download. Please try again. Press OK to continue."
                             "\r\n\r\nSerial port: COM2 (" + sim.devicePath() + ")");
  ExpectLockedAtTheEnd();

  OptionScript none;
  none.silentFrom = 0;
  sim::ServeApListing(sim, {}, none);
  dialogs.answerOk();
  EXPECT_EQ(APDownload(*ctx, progress, memFile), 8);
  EXPECT_EQ(boxes().back().text, "Data from the DO1 did not successfully download. Please try again. Press OK to continue."
                                 "\r\n\r\nSerial port: COM2 (" + sim.devicePath() + ")");

  onPump = [&] { s.DownloadCancel = true; };
  sim::ServeRtcListing(sim, {"T2011"});
  dialogs.answerOk();
  EXPECT_EQ(RTCDownload(*ctx, progress, memFile), 8);
  EXPECT_EQ(boxes().back().text, "Download Canceled. Click OK to return to QVT");
  EXPECT_FALSE(s.DownloadCancel);
}

// The controller sends a record without CR LF and then nothing more: once it
// has stopped arriving it is a whole record, written and acknowledged once,
// and the silence after it ends the exchange after five seconds.
TEST_F(OptionDownload, ARecordThatStopsArrivingIsTakenOnceAndTheSilenceTimesOut) {
  const struct {
    const char* request;
    const char* piece;
    const char* ack;
    int (*download)(LinkContext&, DownloadProgress&, const std::filesystem::path&, std::vector<std::string>*);
  } cases[] = {{"1SendRTCEram", "T2011", "r", RTCDownload}, {"1SendAPEram", "RA0015551", "o", APDownload}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    sim.clearLog();
    const std::string piece = c.piece;
    sim.onCommand(c.request, [piece](sim::Session& session, const std::string&) { session.send(piece); });
    sim.onCommand(c.ack, [](sim::Session&, const std::string&) {});
    dialogs.answerOk();
    EXPECT_EQ(c.download(*ctx, progress, memFile, nullptr), 8);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().title, "Serial Timeout");
    ExpectLockedAtTheEnd();
    EXPECT_EQ(Count(c.ack), 1);
    EXPECT_EQ(Saved(), Lines({c.piece}));
  }
}

// A controller that pauses inside a record (longer than the silence that
// makes a record whole, and the RTC's pause per pass) makes its head look
// like a whole record; the rest comes as text that starts no record.  The
// option download fails with its own box, so that none of it is decoded
// ("7672677089" must not become "767").
TEST_F(OptionDownload, APauseInsideARecordFailsTheDownloadWithItsOwnBox) {
  using namespace std::chrono_literals;
  // A pause that cuts lasts until the program has taken the head for a whole
  // record (its acknowledgement), as on a line where it lasts longer than the
  // program waits for silence: a busy machine, which may keep the program
  // from looking for a while, cannot let it pass unseen.
  // The paused record comes last, so that the simulated controller is done
  // (the end mark, then the lock sequence as its acknowledgement) when the
  // next case starts.
  const struct {
    const char* name;
    bool rtc;
    std::vector<std::string> records;
    std::chrono::milliseconds pause;
  } cases[] = {
      {"autodial", false, {"RS6297", "RA0017672677089"}, 1000ms},
      {"answer code", false, {"RR3", "RS9DA28B#2370"}, 1000ms},
      {"message macro", true, {"T101146601100141", std::string("T241\x10\x20\x30\x40\x50\x60\x70\x80")}, 1500ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.clearLog();
    OptionScript script;
    script.pauseInside[static_cast<int>(c.records.size()) - 1] = c.pause;
    script.pauseUntilAnswered = true;
    (c.rtc ? sim::ServeRtcListing : sim::ServeApListing)(sim, c.records, script);
    dialogs.answerOk();
    EXPECT_EQ((c.rtc ? RTCDownload : APDownload)(*ctx, progress, memFile, &records), 8);
    ExpectLockedAtTheEnd();
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().title, "Download Error");
    EXPECT_EQ(boxes().back().style, style::kExclamation);
    EXPECT_EQ(boxes().back().text, std::string("Data from the ") + (c.rtc ? "RTC" : "DO1") +
                                       " did not successfully download: a record arrived cut in two (the controller "
                                       "paused in the middle of it). Please try again. Press OK to continue.");
  }
}

// A pause shorter than the silence that makes a record whole joins the
// pieces, wherever it falls, right after a THIRTEEN TEN in a message too.
// The pause is the program's own waiting on the port, so that a slow
// thread cannot stretch it.
TEST_F(OptionDownload, AShortPauseInsideARecordJoinsItsPieces) {
  const std::string message = std::string("T241\x05\r\n\x07");  // FIVE THIRTEEN TEN SEVEN
  const struct {
    const char* name;
    bool rtc;
    std::vector<std::string> records;
    std::size_t pauseAfter;  // bytes of the last record before the pause
  } cases[] = {
      {"autopatch", false, {"RR3", "RA0017672677089"}, 8},
      {"RTC", true, {"T101146601100141", "T301123xy"}, 5},
      {"message, after THIRTEEN TEN", true, {"T101146601100141", message}, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t before = 0;
    for (std::size_t i = 0; i + 1 < c.records.size(); ++i) before += c.records[i].size() + 2;
    port.holds = {{before + c.pauseAfter, std::chrono::milliseconds(60)}};
    (c.rtc ? sim::ServeRtcListing : sim::ServeApListing)(sim, c.records, {});
    ASSERT_EQ((c.rtc ? RTCDownload : APDownload)(*ctx, progress, memFile, &records), 0);
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(Saved(), Listing(c.records));
  }
  EXPECT_TRUE(boxes().empty());
}

// The last record may come without its CR LF, glued to the end mark
// ("T3308A*" and two bytes, then "T3Complete"; an autopatch record, then
// "RIComplete", whatever letters the record ends in): it is the last
// record, and the listing ends.  However the bytes are cut into writes.
TEST_F(OptionDownload, TheLastRecordGluedToTheEndMarkIsKept) {
  const std::vector<std::string> rtc = {"T2011", "T3308A*xy"};
  for (const std::size_t bytesPerWrite : {std::size_t{0}, std::size_t{3}}) {
    SCOPED_TRACE(bytesPerWrite);
    OptionScript script;
    script.glueEndMark = true;
    script.bytesPerWrite = bytesPerWrite;
    script.endMark = "T3Complete\r\n";
    sim::ServeRtcListing(sim, rtc, script);
    ASSERT_EQ(RTCDownload(*ctx, progress, memFile, &records), 0);
    EXPECT_EQ(records, rtc);
    EXPECT_EQ(Saved(), Listing(rtc));
    Settings decoded;
    ASSERT_EQ(LoadRTCRecords(decoded, dialogs, progress, records), 0);
    EXPECT_EQ(decoded.DTMFMemory[50], "8 A * ");

    // The letters before "RICom" are the record's, whatever tag they spell.
    for (const std::vector<std::string>& ap : std::vector<std::vector<std::string>>{
             {"RA0015551234", "RR3"}, {"RS6297", "RT100AIRPORT"}, {"RS6297", "RA005HOURS"}, {"RS6297", "RRA"}}) {
      SCOPED_TRACE(ap.back());
      script.endMark = "";  // "RIComplete"
      sim::ServeApListing(sim, ap, script);
      ASSERT_EQ(APDownload(*ctx, progress, memFile, &records), 0);
      EXPECT_EQ(records, ap);
      EXPECT_EQ(Saved(), Listing(ap));
    }
  }
  EXPECT_TRUE(boxes().empty());
}

// A message macro whose word codes spell "Complete" is a record, not the
// end mark: every record after it is downloaded too.
TEST_F(OptionDownload, AT2RecordWhoseBytesSpellCompleteIsARecord) {
  Settings model;
  testing::FillOptionModel(model);
  auto sent = testing::RtcRecords(model);
  ASSERT_EQ(sent[30].substr(0, 4), "T201");
  sent[30] = "T201Complete";
  std::string words;  // the vocabulary words of C, o, m, p, l, e, t, e
  for (unsigned char c : std::string("Complete")) words += VocabWordFromCode(std::to_string(c)) + " ";
  for (Pieces p : {Pieces::RecordPerWrite, Pieces::SplitRecords}) {
    SCOPED_TRACE(static_cast<int>(p));
    OptionScript script;
    script.pieces = p;
    sim::ServeRtcListing(sim, sent, script);
    ASSERT_EQ(RTCDownload(*ctx, progress, memFile, &records), 0);
    EXPECT_EQ(records, sent);
    EXPECT_EQ(Saved(), Listing(sent));
    Settings decoded;
    ASSERT_EQ(LoadRTCRecords(decoded, dialogs, progress, records), 0);
    EXPECT_EQ(decoded.MessageMacro[41], words);
    EXPECT_EQ(decoded.DTMFMemory[50], "1 2 3 ");  // the last record
  }
  EXPECT_TRUE(boxes().empty());
}

// Message macros holding the words TEN and THIRTEEN carry the bytes 10 and
// 13 inside their records: at their start, in the middle, and at their end
// right before the line end.  The listing Download writes, imported, gives
// the download's model; saved again with LF or CR line ends it is refused
// at the first message that holds a TEN (a THIRTEEN), which may as well be
// a THIRTEEN TEN that the conversion made a line end.
TEST_F(OptionDownload, DownloadAndImportOfTheSameListingGiveTheSameModel) {
  Settings model;
  testing::FillOptionModel(model);
  model.MessageMacro[41] = "ONE TEN TWO";
  model.MessageMacro[42] = "THIRTEEN FIVE";
  model.MessageMacro[43] = "HELLO THIRTEEN";
  model.MessageMacro[44] = "WELCOME TEN";
  model.MessageMacro[45] = "TEN THIRTEEN";
  model.MessageMacro[70] = "THIRTEEN";
  const auto sent = testing::RtcRecords(model);
  sim::ServeRtcListing(sim, sent);
  ASSERT_EQ(RTCDownload(*ctx, progress, memFile, &records), 0);
  EXPECT_EQ(records, sent);
  Settings downloaded;
  ASSERT_EQ(LoadRTCRecords(downloaded, dialogs, progress, records), 0);
  EXPECT_EQ(downloaded.MessageMacro[41], "ONE TEN TWO ");
  EXPECT_EQ(downloaded.MessageMacro[43], "HELLO THIRTEEN ");
  EXPECT_EQ(downloaded.MessageMacro[44], "WELCOME TEN ");
  EXPECT_EQ(downloaded.MessageMacro[70], "THIRTEEN ");
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(end.size() == 2 ? "CR LF" : end == "\n" ? "LF" : "CR");
    std::string text;
    for (const auto& l : records) text += l + end;
    testing::WriteBytes(dir / "saved.mem", text + "Complete" + end);
    if (end != "\r\n") {
      const auto message = std::find_if(records.begin(), records.end(), [&](const std::string& r) {
        return r.starts_with("T2") && r.find(end) != std::string::npos;
      });
      ASSERT_NE(message, records.end());
      dialogs.answerOk();
      EXPECT_EQ(convert_Linux(dialogs, dir / "saved.mem", OptionListing::Rtc), "");
      // Its line, counting every line end before it (a TEN's LF, a
      // THIRTEEN's CR) as a text editor does.
      const std::size_t at = text.find(*message);
      std::size_t lineEnds = 0;
      for (std::size_t i = 0; i < at; ++i) lineEnds += text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n');
      EXPECT_THAT(dialogs.messageBoxes().back().text,
                  ::testing::HasSubstr("line " + std::to_string(lineEnds + 1) + " (\"" + message->substr(0, 4)));
      continue;
    }
    const std::string copy = convert_Linux(dialogs, dir / "saved.mem", OptionListing::Rtc);
    ASSERT_FALSE(copy.empty());
    Settings imported;
    ASSERT_EQ(LoadRTCEram(imported, dialogs, progress, copy), 0);
    EXPECT_TRUE(imported.MessageMacro == downloaded.MessageMacro);
    EXPECT_TRUE(imported.DTMFMemory == downloaded.DTMFMemory);
    EXPECT_TRUE(imported.FreqString == downloaded.FreqString);
    EXPECT_TRUE(imported.RadioMode == downloaded.RadioMode);
  }
}

TEST_F(OptionDownload, VersionIsGatheredUntilItsPlus) {
  const struct {
    std::vector<std::string> pieces;
    int result;
    std::string version;
  } cases[] = {
      {{"52", "8+"}, 0, "528"},
      {{"\r\n5\r", "2\n8", "\r\n+\r\n"}, 0, "528"},
      {{"550+"}, 0, "550"},
      {{}, 8, ""},
      {{"528"}, 8, ""},
      // Only the reply's own text, and only a number, is a version.
      {{"ver 5.50 build 7+"}, 8, ""},
      {{"ERR 12\r\n", "550+"}, 8, ""},
      {{"+"}, 8, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    s.FirmwareVersion = "old";
    sim::ServeVersion(sim, c.pieces, std::chrono::milliseconds(20));
    EXPECT_EQ(VersionDownload(*ctx), c.result);
    EXPECT_EQ(s.FirmwareVersion, c.version);
    ExpectLockedAtTheEnd();
  }
  EXPECT_TRUE(boxes().empty());
}

// ---- The option decoders and the conversion of imported listings ----

class OptionDecode : public ::testing::Test {
 protected:
  OptionDecode() { AppPaths::setProgramFolder(dir / "prog"); }
  std::filesystem::path Write(const std::string& name, const std::vector<std::string>& records,
                              const std::string& end = "\r\n") {
    std::string text;
    for (const auto& r : records) text += r + end;
    testing::WriteBytes(dir / name, text);
    return dir / name;
  }
  testing::TempDir dir;
  Settings s;
  testing::TestDialogs dialogs;
  testing::RecordingProgress progress;
};

TEST_F(OptionDecode, RtcRecords) {
  const auto path = Write("rtc.mem", {"T1051465202103" "14", "T202" "\x41\x42\x43", "T301" "123xy", "T302",
                                      "Complete", "-", "Timeout", "T203"});
  s.MessageMacro[43] = "kept";
  ASSERT_EQ(LoadRTCEram(s, dialogs, progress, path), 0);
  EXPECT_EQ(s.FreqString[15], "1465202");
  EXPECT_EQ(s.CTCSS[15], "10");
  EXPECT_EQ(s.CTCSSMode[15], "3");
  EXPECT_EQ(s.RadioMode[15], "1");
  EXPECT_TRUE(s.RemoteSectionChanged);
  EXPECT_EQ(s.MessageMacro[42], "APRIL ASSOCIATION AT ");  // words 65, 66 and 67
  EXPECT_EQ(s.DTMFMemory[21], "1 2 3 ");
  EXPECT_EQ(s.DTMFMemory[22], "");
  EXPECT_EQ(s.MessageMacro[43], "kept");
  EXPECT_THAT(progress.calls, ElementsAre("show Decode RTC / lblDecodingRTC / 0", "hide"));
}

TEST_F(OptionDecode, RecordNumbersOutsideTheirRangeFailAndLeaveTheModel) {
  for (const char* bad : {"T100146520210314", "T131146520210314", "T200", "T3xx12zz"}) {
    SCOPED_TRACE(bad);
    Settings before;
    before.FreqString[10] = "main";
    Settings model = before;
    dialogs.answerOk();
    EXPECT_EQ(LoadRTCEram(model, dialogs, progress, Write("bad.mem", {"T101146520210314", bad})), 8);
    EXPECT_TRUE(model.FreqString == before.FreqString);
    EXPECT_THAT(dialogs.messageBoxes().back().text, ::testing::HasSubstr("Location = LoadEram: LoadRTCEram\r\n"));
    EXPECT_THAT(dialogs.messageBoxes().back().text, ::testing::HasSubstr("Error in RTC download"));
  }
  for (const char* bad : {"RA000555", "RA201555", "RT101x"}) {
    SCOPED_TRACE(bad);
    dialogs.answerOk();
    Settings model;
    EXPECT_EQ(LoadAPEram(model, dialogs, progress, Write("bad.mem", {"RA0015551234", bad})), 8);
    EXPECT_EQ(model.AutoDial[1], "");
  }
}

TEST_F(OptionDecode, FullAutopatchListingAndTheLastAnswerCode) {
  Settings model;
  testing::FillOptionModel(model);
  auto records = testing::ApRecords(model);
  records.push_back("RS1234");
  records.push_back("RIgnored");
  records.push_back("Complete");
  ASSERT_EQ(LoadAPEram(s, dialogs, progress, Write("ap.mem", records)), 0);
  EXPECT_TRUE(s.AutoDial == model.AutoDial);
  EXPECT_TRUE(s.TollRestrict == model.TollRestrict);
  EXPECT_EQ(s.AnswerCode, "1234");
  EXPECT_EQ(s.RingNumber, "3");
  EXPECT_THAT(progress.calls, ElementsAre("show Decode AP / lblDecodeAP / 0", "hide"));
}

TEST_F(OptionDecode, ConversionTakesEveryLineEndAndWritesInTheProgramFolder) {
  const std::vector<std::string> lines = {"RA0015551234", "RS6297", "RR3"};
  std::string expected;
  for (const auto& l : lines) expected += l + "\r\n";
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(end.size());
    const auto path = Write("ap linux.mem", lines, end);
    const std::string copy = convert_Linux(dialogs, path, OptionListing::Autopatch);
    EXPECT_EQ(copy, (AppPaths::dataFolder() / "ap linux.mem.win").string());
    EXPECT_EQ(testing::ReadBytes(copy), expected);
    EXPECT_EQ(testing::ReadBytes(path).find("\r\n") == std::string::npos, end != "\r\n") << "the user's file is left alone";
  }
  // A file with CR LF line ends (as its first record shows) is cut only
  // there: a lone CR or LF in it is a byte of a message (a word 13 or 10); a
  // last record gets its CR LF.
  testing::WriteBytes(dir / "rtc.mem", std::string("T101146\r\nT201\x01\x0a\x02\r\nT202\x0d\x05\r\nT301123xy"));
  EXPECT_EQ(testing::ReadBytes(convert_Linux(dialogs, dir / "rtc.mem", OptionListing::Rtc)),
            std::string("T101146\r\nT201\x01\x0a\x02\r\nT202\x0d\x05\r\nT301123xy\r\n"));
  EXPECT_TRUE(dialogs.calls().empty());
  for (const std::string name : {"missing.mem", "empty.mem"}) {
    if (name == "empty.mem") testing::WriteBytes(dir / name, "");
    dialogs.answerOk();
    EXPECT_EQ(convert_Linux(dialogs, dir / name, OptionListing::Rtc), "");
    EXPECT_THAT(dialogs.messageBoxes().back().text,
                ::testing::HasSubstr("Error while converting file " + (dir / name).string() + " to CR LF line ends"));
  }
}

TEST_F(OptionDecode, ImportedListingsGiveTheSameModelWithAnyLineEnd) {
  Settings model;
  testing::FillListingModel(model);
  testing::FillOptionModel(model);
  const auto mainLines = SplitListingLines(testing::MainListingText(testing::MainListingBytes(model)));
  std::vector<Settings> results;
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(end.size());
    Settings m;
    ASSERT_EQ(LoadEram(m, dialogs, progress, Write("main.mem", mainLines, end)), 0);
    const auto rtc = Write("rtc.mem", testing::RtcRecords(model), end);
    const auto ap = Write("ap.mem", testing::ApRecords(model), end);
    ASSERT_EQ(LoadRTCEram(m, dialogs, progress, convert_Linux(dialogs, rtc, OptionListing::Rtc)), 0);
    ASSERT_EQ(LoadAPEram(m, dialogs, progress, convert_Linux(dialogs, ap, OptionListing::Autopatch)), 0);
    results.push_back(m);
  }
  EXPECT_TRUE(results[0].AutoDial == model.AutoDial);
  EXPECT_EQ(results[0].FreqString[40], model.FreqString[40]);
  for (const Settings& r : results) {
    EXPECT_TRUE(r.HangTime == results[0].HangTime);
    EXPECT_TRUE(r.FreqString == results[0].FreqString);
    EXPECT_TRUE(r.MessageMacro == results[0].MessageMacro);
    EXPECT_TRUE(r.DTMFMemory == results[0].DTMFMemory);
    EXPECT_TRUE(r.TollRestrict == results[0].TollRestrict);
    EXPECT_TRUE(r.Macro == results[0].Macro);
  }
}

}  // namespace
}  // namespace qvt
