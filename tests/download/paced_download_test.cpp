// The download's exchanges on a line as slow as a real one: 9600 baud both
// ways, what the controller sends arriving a byte or a few bytes at a time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "download/download_line.h"
#include "download/option_download.h"
#include "download/option_listing_reader.h"
#include "download/recording_progress.h"
#include "download/vx863_download.h"
#include "download/paced_link_test.h"
#include "link/link_test_fixture.h"
#include "link/serial_link.h"
#include "platform/app_paths.h"
#include "sim/listing_server.h"
#include "sim/option_server.h"
#include "support/stalled_serial_port.h"
#include "support/temp_dir.h"

namespace qvt {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

class PacedDownload : public test::PacedLinkTest {};

// Acknowledging every piece as it comes (a byte or two a read) would send
// three bytes back for each one received: they would pile up on the line and
// reach the controller seconds after its listing, with the next request
// behind them.  Here no "OK" is written before the one ahead of it has
// crossed the line, whatever pace the controller's bytes come at (one "OK"
// a byte when they come slowly, one for several when they come fast), and
// the request after the listing is answered at once.
TEST_F(PacedDownload, AcknowledgementsNeverQueueSoTheNextRequestsAreAnsweredAtOnce) {
  const auto listing = sim::BlankListing(300);
  sim::ServeMainListing(sim, listing);
  sim::ServeRtcListing(sim, {"T2011", "T2022", "T301123xy"});
  sim::ServeApListing(sim, {"RA0015551234", "RS6297"});
  sim::ServeVersion(sim, {"550+"});

  ASSERT_EQ(VX863Download(*ctx, progress, dir / "download.mem"), 0);
  EXPECT_LT(sim.backlog(), 20ms) << "acknowledgements still crossing the line";
  const auto request = std::find_if(writes.begin(), writes.end(),
                                    [](const test::StampedWrite& w) { return w.text == "1SendEram\r"; });
  ASSERT_NE(request, writes.end());
  // The port is 9600 baud on the program's side too: what was written
  // before has left it only after its bytes' time.
  std::size_t acks = 0, queued = 0;
  std::chrono::steady_clock::time_point lastAck{};
  for (auto w = request + 1; w != writes.end(); ++w) {
    ASSERT_EQ(w->text, "OK\r");
    if (acks > 0 && w->wall - lastAck < 3 * sim.byteTime()) ++queued;
    lastAck = w->wall;
    ++acks;
  }
  EXPECT_EQ(queued, 0u) << "acknowledgements written while the one before was still on the line";
  // At least one a line (the controller waits for it).
  EXPECT_GE(acks, 300u);

  std::vector<std::string> records;
  EXPECT_EQ(RTCDownload(*ctx, progress, dir / "rtc.mem", &records), 0);
  EXPECT_THAT(records, ElementsAre("T2011", "T2022", "T301123xy"));
  EXPECT_EQ(APDownload(*ctx, progress, dir / "ap.mem", &records), 0);
  EXPECT_THAT(records, ElementsAre("RA0015551234", "RS6297"));
  EXPECT_EQ(VersionDownload(*ctx), 0);
  EXPECT_EQ(s.FirmwareVersion, "550");
  EXPECT_TRUE(boxes().empty());
}

// The autopatch listing's end mark arrives a few bytes at a time, "RICom"
// and then "plete" CR LF: the version exchange that follows at once must
// take none of it for the version.
TEST_F(PacedDownload, TheVersionIsWhatTheControllerSentAfterTheRequest) {
  sim::OptionScript ap;
  ap.bytesPerWrite = 5;
  sim::ServeApListing(sim, {"RS6297"}, ap);
  sim::ServeVersion(sim, {"550+"});
  ASSERT_EQ(APDownload(*ctx, progress, dir / "ap.mem"), 0);
  EXPECT_EQ(VersionDownload(*ctx), 0);
  EXPECT_EQ(s.FirmwareVersion, "550");
}

// The autopatch's end mark may come as "RICom" with "plete" CR LF a while
// later: the rest is waited for, up to 5 s spent waiting on the port, so
// that the next exchange gets none of it.  The pause is the program's own
// waiting, so that a slow thread cannot stretch it.
TEST_F(PacedDownload, TheRestOfAnEndMarkIsWaitedForUpToItsBound) {
  const std::string head = "RS6297\r\nRICom";
  for (const auto& [pause, heardOut] : {std::pair{2000ms, true}, std::pair{7000ms, false}}) {
    SCOPED_TRACE(pause.count());
    sim.clearLog();
    sim::ServeApListing(sim, {"RS6297"});
    port.holds = {{head.size(), pause}};
    const std::size_t before = port.handed;
    std::vector<std::string> records;
    ASSERT_EQ(APDownload(*ctx, progress, dir / "ap.mem", &records), 0);
    EXPECT_THAT(records, ElementsAre("RS6297"));
    // What the exchange took of the line: its end mark's line, when it came
    // within the bound.
    EXPECT_EQ(port.handed - before, heardOut ? head.size() + 7 : head.size());
  }
  EXPECT_TRUE(boxes().empty());
}

// A main listing longer than the 4,097 lines the download takes: the rest
// of it and its end mark are heard out (and acknowledged, or the controller
// would send them in answer to the next request), the download fails with
// its box, and the RTC request that follows gets the RTC listing alone.
TEST_F(PacedDownload, AMainListingPastItsLineBoundIsHeardOutAndRefused) {
  // Short lines (a line without a comma is its value), two a piece, to keep
  // the wire time down.
  sim::ListingScript pairs;
  pairs.pieces = sim::ListingScript::Pieces::JoinPairs;
  sim::ServeMainListing(sim, std::vector<std::string>(4102, "0"), pairs);
  sim::ServeRtcListing(sim, {"T2011", "T301123xy"});
  dialogs.answerOk();
  DownloadEnd end = DownloadEnd::Complete;
  EXPECT_EQ(VX863Download(*ctx, progress, dir / "download.mem", &end), 8);
  EXPECT_EQ(end, DownloadEnd::Explained);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Download Error");
  EXPECT_THAT(boxes()[0].text, ::testing::HasSubstr("longer than 4,097 lines"));

  std::vector<std::string> records;
  EXPECT_EQ(RTCDownload(*ctx, progress, dir / "rtc.mem", &records), 0);
  EXPECT_THAT(records, ElementsAre("T2011", "T301123xy"));
  EXPECT_EQ(testing::ReadBytes(dir / "rtc.mem"), "T2011\r\nT301123xy\r\nComplete\r\n");
  EXPECT_EQ(boxes().size(), 1u);
}

// At 9600 baud a record arrives a byte at a time, a millisecond apart: that
// is no pause.  A record glued to its end mark, and one whose bytes spell
// "Complete", are records; a pause of 300 ms inside a record (lasting until
// the program has taken the head, however slowly it is scheduled) cuts it,
// and the download fails rather than keep its head.
TEST_F(PacedDownload, RecordsAreWholeOrTheOptionDownloadFails) {
  sim::OptionScript glued;
  glued.glueEndMark = true;
  glued.endMark = "T3Complete\r\n";
  sim::ServeRtcListing(sim, {"T201Complete", "T3308A*xy"}, glued);
  std::vector<std::string> records;
  ASSERT_EQ(RTCDownload(*ctx, progress, dir / "rtc.mem", &records), 0);
  EXPECT_THAT(records, ElementsAre("T201Complete", "T3308A*xy"));
  EXPECT_EQ(testing::ReadBytes(dir / "rtc.mem"), "T201Complete\r\nT3308A*xy\r\nComplete\r\n");

  sim::OptionScript paused;
  paused.pauseInside[1] = 300ms;
  paused.pauseUntilAnswered = true;
  sim::ServeApListing(sim, {"RS6297", "RA0017672677089"}, paused);
  dialogs.answerOk();
  EXPECT_EQ(APDownload(*ctx, progress, dir / "ap.mem"), 8);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Download Error");
}

// A line that never stops sending (a noisy cable, a babbling adapter): a
// byte every 5 ms, before a listing's end mark or after it.  Every exchange
// ends within its bounds all the same, with the event pump running: after
// the end mark it is heard out no further than its longest line (an option
// listing's then fails: its end mark is followed by more of its line), and
// Cancel pressed meanwhile ends it at once.
TEST_F(PacedDownload, ALineThatNeverStopsSendingEndsEveryExchangeWithinItsBounds) {
  // The handler sends `head`, waits for its acknowledgement, then `tail`,
  // and then a byte every 5 ms, for 30 s or until the test is done with it.
  std::shared_ptr<std::atomic<bool>> stop;
  auto serve = [this, &stop](const char* request, std::string head, std::string tail) {
    stop = std::make_shared<std::atomic<bool>>(false);
    sim.onCommand(request, [head, tail, stop](sim::Session& session, const std::string&) {
      session.send(head);
      if (!head.empty() && !session.readLine(std::chrono::seconds(5))) return;
      session.send(tail);
      for (int i = 0; i < 6000 && !*stop; ++i) {
        session.pause(5ms);
        session.send("x");
      }
    });
  };
  for (const char* ack : {"OK", "r", "o"}) sim.onCommand(ack, [](sim::Session&, const std::string&) {});
  port.pieces = {4};  // a few bytes a read, so that Cancel is seen while the line is heard out
  const struct {
    const char* name;
    const char* request;
    std::string head, tail;
    bool cancel;
    int result;
    const char* box;  // nullptr: none
  } cases[] = {
      {"main listing, after its end mark", "1SendEram", "0000,0\r\n", "Complete", false, 0, nullptr},
      // An option listing's end mark followed by more of its line fails.
      {"RTC listing, after its end mark", "1SendRTCEram", "T101146520210314\r\n", "Complete", false, 8,
       "Download Error"},
      {"autopatch listing, after its end mark", "1SendAPEram", "RS6297\r\n", "RIComplete", false, 8,
       "Download Error"},
      {"autopatch listing, after RICom", "1SendAPEram", "RS6297\r\n", "RICom", false, 8, "Download Error"},
      {"main listing, Cancel after its end mark", "1SendEram", "0000,0\r\n", "Complete", true, 8,
       "Download Canceled. Click OK to return to QVT"},
      {"RTC listing, Cancel after its end mark", "1SendRTCEram", "T101146520210314\r\n", "Complete", true, 8,
       "Download Canceled. Click OK to return to QVT"},
      {"autopatch listing, Cancel after its end mark", "1SendAPEram", "RS6297\r\n", "RIComplete", true, 8,
       "Download Canceled. Click OK to return to QVT"},
      {"main listing, before any line", "1SendEram", "", "0000,0", false, 8, "Serial Timeout"},
      {"RTC listing, before any record", "1SendRTCEram", "", "T1", false, 8, "Serial Timeout"},
      {"autopatch listing, before any record", "1SendAPEram", "", "RS", false, 8, "Serial Timeout"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    serve(c.request, c.head, c.tail);
    const std::size_t markEnd = port.handed + c.head.size() + c.tail.size();
    onPump = [&, cancel = c.cancel, markEnd] {
      if (cancel && port.handed > markEnd + 8) s.DownloadCancel = true;
    };
    if (c.box) dialogs.answerOk();
    const std::size_t boxesBefore = boxes().size(), pumpsBefore = pumpTimes.size();
    const auto start = std::chrono::steady_clock::now();
    const std::string request = c.request;
    const int result = request == "1SendEram"      ? VX863Download(*ctx, progress, dir / "download.mem")
                       : request == "1SendRTCEram" ? RTCDownload(*ctx, progress, dir / "rtc.mem")
                                                   : APDownload(*ctx, progress, dir / "ap.mem");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << "the line was heard out as long as it sent";
    EXPECT_EQ(result, c.result);
    EXPECT_GT(pumpTimes.size() - pumpsBefore, 5u);
    EXPECT_FALSE(s.DownloadCancel);
    if (c.box) {
      ASSERT_EQ(boxes().size(), boxesBefore + 1);
      EXPECT_TRUE(boxes().back().text == c.box || boxes().back().title == c.box) << boxes().back().text;
    } else {
      EXPECT_EQ(boxes().size(), boxesBefore);
      // No more of the line was taken than an end mark's line may hold.
      EXPECT_LE(port.handed - markEnd, kEndMarkLineMax + 1);
    }
    onPump = nullptr;
    *stop = true;
  }
}

// A port whose output never leaves (a stalled adapter whose driver keeps
// reporting queued bytes): every request gives up at the answer time-out
// with a box that says so, the windows get their turn all the while, and the
// download is a failure that no box blaming the cable may follow.  Cancel
// pressed meanwhile ends it at once with the cancel box.
TEST_F(PacedDownload, ARequestOnAStalledPortFailsWithinTheAnswerTimeOut) {
  pumpAdvance = 250ms;
  DownloadEnd end = DownloadEnd::Complete;
  struct Case {
    const char* request;
    std::function<int()> run;
    bool cancel;
  };
  const Case cases[] = {
      {"1SendEram", [&] { return VX863Download(*ctx, progress, dir / "download.mem", &end); }, false},
      {"1SendEram", [&] { return VX863Download(*ctx, progress, dir / "download.mem", &end); }, true},
      {"1SendRTCEram", [&] { return RTCDownload(*ctx, progress, dir / "rtc.mem"); }, false},
      {"1SendAPEram", [&] { return APDownload(*ctx, progress, dir / "ap.mem"); }, true},
      {"1GetVersion", [&] { return VersionDownload(*ctx); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.request) + (c.cancel ? ", Cancel pressed" : ""));
    // A fresh port that stalls after its wake-up CR.
    ctx->serial.reset();
    ctx->makePort = [this] {
      return std::unique_ptr<SerialPort>(
          std::make_unique<test::StalledPort>(PosixSerialPort::factory(sim.byteTime())()));
    };
    const auto start = clock.now();
    onPump = [&, cancel = c.cancel] {
      std::this_thread::sleep_for(2ms);
      if (cancel && clock.now() - start > 2s) s.DownloadCancel = true;
    };
    const size_t pumpsBefore = pumpTimes.size();
    const size_t boxesBefore = boxes().size();
    end = DownloadEnd::Complete;
    dialogs.answerOk();
    EXPECT_EQ(c.run(), 8);
    const auto took = clock.now() - start;
    EXPECT_GT(pumpTimes.size() - pumpsBefore, 5u);
    EXPECT_FALSE(SerialPortOpen(*ctx));
    EXPECT_FALSE(s.DownloadCancel);
    if (std::string(c.request) == "1SendEram") {
      EXPECT_EQ(end, DownloadEnd::Explained);
    }
    ASSERT_EQ(boxes().size(), boxesBefore + 1);
    const auto box = boxes().back();
    if (c.cancel) {
      EXPECT_EQ(box.text, "Download Canceled. Click OK to return to QVT");
      EXPECT_LT(took, 4s);
    } else {
      EXPECT_EQ(box.title, "VX863 Communications Error");
      EXPECT_TRUE(box.text.starts_with("QVT could not send its request to the VX863: it did not leave the serial "
                                       "port within 9 seconds"))
          << box.text;
      EXPECT_NE(box.text.find("The command string send was: \r\n" + std::string(c.request) + "\r\n"),
                std::string::npos)
          << box.text;
      EXPECT_NE(box.text.find("Serial port: COM2 (" + sim.devicePath() + ")"), std::string::npos) << box.text;
      EXPECT_GE(took, 9s);
      EXPECT_LT(took, 12s);
    }
  }
  onPump = nullptr;
}

}  // namespace
}  // namespace qvt
