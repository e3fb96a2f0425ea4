#include "download/vx863_download.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>

#include "download/recording_progress.h"
#include "download/round_trip_fixture.h"
#include "link/link_test_fixture.h"
#include "link/serial_link.h"
#include "sim/listing_server.h"

namespace qvt {
namespace {

using ::testing::ElementsAre;
using sim::ListingScript;
using Pieces = ListingScript::Pieces;

class MainDownload : public test::LinkTest, public RoundTripFiles {
 protected:
  MainDownload() {
    // Every run of the event pump moves the link's clock on a little, so
    // that a download that hangs still ends in its time-out.
    pumpAdvance = std::chrono::milliseconds(1);
  }

  int Download() { return VX863Download(*ctx, progress, memFile); }
  std::vector<std::string> Received() { return SplitListingLines(testing::ReadBytes(memFile)); }
  long Acks() {
    const auto l = sim.lines();
    return std::count(l.begin(), l.end(), "OK");
  }
  void ExpectTimeoutBox(const char* title) {
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, title);
    EXPECT_EQ(boxes()[0].text, "Data from the VX863 did not successfully download. Please try again. Press OK to continue."
                               "\r\n\r\nSerial port: COM2 (" + sim.devicePath() + ")");
    EXPECT_EQ(boxes()[0].style, 0);
  }

  std::filesystem::path memFile = AppPaths::dataFolder() / "download.mem";
  testing::RecordingProgress progress;
};

TEST_F(MainDownload, WritesEveryLineHoweverThePiecesAreCut) {
  const std::vector<std::string> listing = sim::BlankListing(4096);
  struct {
    const char* what;
    Pieces pieces;
    long writes;  // pieces the controller sends, each waiting for an "OK"
  } cases[] = {
      {"line per write", Pieces::LinePerWrite, 4097},
      {"lines cut in two", Pieces::SplitLines, 2 * 4096 + 1},
      {"pairs joined", Pieces::JoinPairs, 2048 + 1},
      {"last line with the end mark", Pieces::LastWithComplete, 4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim.clearLog();
    progress.calls.clear();
    ListingScript script;
    script.pieces = c.pieces;
    script.pauseBefore[700] = std::chrono::milliseconds(300);  // a pause shorter than the time-out
    sim::ServeMainListing(sim, listing, script);

    ASSERT_EQ(Download(), 0);
    EXPECT_EQ(Received(), listing);
    EXPECT_FALSE(SerialPortOpen(*ctx));
    // The flush, then the request.
    const auto log = sim.lines();
    const auto request = std::find(log.begin(), log.end(), "1SendEram");
    ASSERT_NE(request, log.end());
    ASSERT_NE(request, log.begin());
    EXPECT_EQ(*(request - 1), "OK");
    // Every piece was acknowledged (the controller waits for it); the end
    // mark's own "OK" may still be on its way.
    EXPECT_GE(std::count(request, log.end(), "OK"), c.writes - 1);
    EXPECT_THAT(progress.calls, ElementsAre("show Downloading From VX863 / lblDownloading / 4096", "hide", "unload"));
    EXPECT_EQ(progress.lastValue, 4095);
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(MainDownload, JoinedLinesGetOneAcknowledgementPerPiece) {
  ListingScript script;
  script.pieces = Pieces::JoinPairs;
  sim::ServeMainListing(sim, sim::BlankListing(400), script);
  ASSERT_EQ(Download(), 0);
  EXPECT_EQ(Received().size(), 400u);
  // The end mark arrives alone: 200 pairs and the mark, plus the flush.
  EXPECT_LE(Acks(), 1 + 201 + 5);
}

TEST_F(MainDownload, PlusEndsTheTransfer) {
  ListingScript plus;
  plus.endMark = "+SendE\r\n";
  sim::ServeMainListing(sim, sim::BlankListing(10), plus);
  EXPECT_EQ(Download(), 0);
  EXPECT_EQ(Received().size(), 10u);
  EXPECT_TRUE(boxes().empty());
}

// At most 4,097 lines are written.  A listing that goes on past them is
// heard out to its end (every piece acknowledged, so that the controller is
// done before any next request) and refused: its lines are not the memory
// image the decoder reads.  A listing that simply ends at the bound, with
// its end mark or by falling silent, is whole; one followed by part of a
// further line and then silence is longer.
TEST_F(MainDownload, TheLineBound) {
  const struct {
    int lines;
    std::string after;  // what the controller sends after the lines
    int result;
  } cases[] = {
      {4097, "Complete\r\n", 0},
      {4097, "", 0},
      {4098, "Complete\r\n", 8},
      {4200, "", 8},
      {4097, "1001,0", 8},
  };
  // The silence after a listing without its end mark passes quickly.
  onPump = [&] {
    if (progress.lastValue >= 4095) clock.advance(std::chrono::milliseconds(100));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines, then \"" + c.after + "\"");
    sim.clearLog();
    progress.lastValue = 0;
    const std::size_t boxesBefore = boxes().size();
    ListingScript script;
    script.endMark = c.after;
    script.ackTimeout = std::chrono::milliseconds(2000);
    sim::ServeMainListing(sim, sim::BlankListing(c.lines), script);
    if (c.result != 0) dialogs.answerOk();
    DownloadEnd end = DownloadEnd::TimedOut;
    EXPECT_EQ(VX863Download(*ctx, progress, memFile, &end), c.result);
    EXPECT_EQ(Received().size(), 4097u);
    EXPECT_FALSE(SerialPortOpen(*ctx));
    // Every line was acknowledged: the controller sent all of them.
    EXPECT_GE(Acks(), c.lines);
    if (c.result == 0) {
      EXPECT_EQ(end, DownloadEnd::Complete);
      EXPECT_EQ(boxes().size(), boxesBefore);
    } else {
      EXPECT_EQ(end, DownloadEnd::Explained);
      ASSERT_EQ(boxes().size(), boxesBefore + 1);
      EXPECT_EQ(boxes().back().title, "Download Error");
      EXPECT_EQ(boxes().back().style, 48);
      EXPECT_THAT(boxes().back().text, ::testing::HasSubstr("longer than 4,097 lines"));
    }
  }
}

TEST_F(MainDownload, SilenceTimesOut) {
  pumpAdvance = std::chrono::milliseconds(100);
  Clock::TimePoint boxAt{};
  dialogs.onMsgBox = [&](const auto&) { boxAt = clock.now(); };
  for (int silentFrom : {0, 120}) {
    SCOPED_TRACE(silentFrom);
    writes.clear();
    dialogs.answerOk();
    ListingScript script;
    script.silentFrom = silentFrom;
    sim::ServeMainListing(sim, sim::BlankListing(), script);
    EXPECT_EQ(Download(), 8);
    EXPECT_EQ(Received().size(), static_cast<std::size_t>(silentFrom));
    EXPECT_FALSE(SerialPortOpen(*ctx));
    EXPECT_FALSE(progress.shown);
    EXPECT_EQ(s.SerialTimerTicks, 0);
    if (silentFrom == 0) {
      // Five seconds on the timer that starts just before the request, and
      // not later: the box comes within one pass of the loop.
      const auto request = std::find_if(writes.begin(), writes.end(),
                                         [](const test::StampedWrite& w) { return w.text == "1SendEram\r"; });
      ASSERT_NE(request, writes.end());
      EXPECT_GT(boxAt - request->at, std::chrono::milliseconds(4500));
      EXPECT_LE(boxAt - request->at, std::chrono::milliseconds(5100));
    }
  }
  ASSERT_EQ(boxes().size(), 2u);
  for (const auto& box : boxes()) {
    EXPECT_EQ(box.title, "Serial Timeout");
    // The box names the port and its device, so a wrong mapping shows.
    EXPECT_EQ(box.text, "Data from the VX863 did not successfully download. Please try again. Press OK to continue."
                        "\r\n\r\nSerial port: COM2 (" + sim.devicePath() + ")");
    EXPECT_EQ(box.style, 0);
  }
}

TEST_F(MainDownload, OverallTimeOut) {
  // Each line written takes a second on the link's clock; silent passes none.
  pumpAdvance = {};
  int written = -1;
  onPump = [&] {
    if (progress.lastValue != written) {
      written = progress.lastValue;
      clock.advance(std::chrono::seconds(1));
    }
  };
  dialogs.answerOk();
  sim::ServeMainListing(sim, sim::BlankListing(1000));
  EXPECT_EQ(Download(), 8);
  ExpectTimeoutBox("Serial 2 Timeout");
  EXPECT_GE(Received().size(), 300u);
  EXPECT_LT(Received().size(), 1000u);
  EXPECT_FALSE(SerialPortOpen(*ctx));
}

TEST_F(MainDownload, CancelShowsItsBoxOnceAndKeepsThePartialFile) {
  onPump = [&] {
    if (progress.lastValue >= 50) s.DownloadCancel = true;
  };
  dialogs.answerOk();
  sim::ServeMainListing(sim, sim::BlankListing());
  EXPECT_EQ(Download(), 8);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "Download Canceled. Click OK to return to QVT");
  EXPECT_EQ(boxes()[0].title, "QVT");
  EXPECT_EQ(boxes()[0].style, 0);
  EXPECT_FALSE(s.DownloadCancel);
  EXPECT_FALSE(SerialPortOpen(*ctx));
  EXPECT_GE(Received().size(), 51u);
  EXPECT_LT(Received().size(), 4096u);
}

TEST_F(MainDownload, AnOpenPortIsClosedAtTheEnd) {
  OpenSerialPort(*ctx);
  ASSERT_TRUE(SerialPortOpen(*ctx));
  sim::ServeMainListing(sim, sim::BlankListing(20));
  EXPECT_EQ(Download(), 0);
  EXPECT_FALSE(SerialPortOpen(*ctx));
  EXPECT_FALSE(s.PortOpenFailed);
}

TEST_F(MainDownload, AListingThatCannotBeWrittenFailsBeforeTheRequest) {
  memFile = dir / "no-such-folder" / "download.mem";
  dialogs.answerOk();
  sim::ServeMainListing(sim, sim::BlankListing(20));
  EXPECT_EQ(Download(), 8);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Download Error");
  EXPECT_EQ(boxes()[0].style, 16);
  EXPECT_THAT(boxes()[0].text, ::testing::HasSubstr(memFile.string()));
  EXPECT_THAT(sim.lines(), ::testing::Not(::testing::Contains("1SendEram")));
  EXPECT_FALSE(SerialPortOpen(*ctx));
  EXPECT_FALSE(progress.shown);
}

// The disk is found full once the request has gone: a download error that
// says why.  (A file size limit stands in for a full disk.)
TEST_F(MainDownload, AListingThatCannotBeWrittenWholeIsADownloadError) {
  dialogs.answerOk();
  sim::ServeMainListing(sim, sim::BlankListing(20));
  struct sigaction ignore {}, saved {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &saved);
  rlimit limit{}, was{};
  ::getrlimit(RLIMIT_FSIZE, &was);
  limit = was;
  limit.rlim_cur = 64;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const int result = Download();
  ::setrlimit(RLIMIT_FSIZE, &was);
  ::sigaction(SIGXFSZ, &saved, nullptr);
  EXPECT_EQ(result, 8);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Download Error");
  EXPECT_THAT(boxes()[0].text, ::testing::HasSubstr(memFile.string() + "\r\n\r\nFile too large"));
  EXPECT_THAT(sim.lines(), ::testing::Contains("1SendEram"));
  EXPECT_FALSE(SerialPortOpen(*ctx));
}

TEST_F(MainDownload, PortThatCannotBeOpenedEndsAtOnce) {
  s.ComPort = 3;
  dialogs.answerOk();
  EXPECT_EQ(Download(), 8);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Serial Port Error");
  EXPECT_FALSE(s.PortOpenFailed);
  EXPECT_TRUE(progress.calls.size() <= 2);
}

// A line lost or sent twice on the way shifts every later field by one: the
// download itself cannot tell, but the line count before each comma does,
// wherever the line falls, and the decoding fails at the field with the
// "Bad line count" box, leaving the model as it was.
TEST_F(MainDownload, ALineLostOrDoubledFailsTheDecodeAtItsField) {
  const Settings expected = LoadedModel();
  const std::string text = testing::MainListingText(testing::MainListingBytes(expected));
  const struct {
    bool lost;
    int line;
    const char* field;
  } cases[] = {
      {true, 3000, "Macros 1 - 40 (2469 - 3108)"},
      {false, 3000, "Macros 1 - 40 (2469 - 3108)"},
      {false, 0, "PreAccess Prefix (0-3)"},
      {true, 1, "PreAccess Prefix (0-3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lost ? "lost " : "doubled ") + std::to_string(c.line));
    ListingScript script;
    (c.lost ? script.dropLine : script.repeatLine) = c.line;
    sim::ServeMainListing(sim, SplitListingLines(text), script);
    ASSERT_EQ(Download(), 0);
    Settings decoded;
    decoded.IDSpeakTime[1] = "untouched";
    dialogs.answerOk();
    EXPECT_EQ(LoadEram(decoded, dialogs, progress, memFile), 8);
    EXPECT_EQ(decoded.IDSpeakTime[1], "untouched");
    EXPECT_THAT(boxes().back().text, ::testing::HasSubstr("Bad line count: line " + std::to_string(c.lost ? c.line : c.line + 1)));
    EXPECT_THAT(boxes().back().text, ::testing::HasSubstr(std::string("Location = LoadEram: LoadEram: ") + c.field + "\r\n"));
  }
}

// The controller's line goes away mid-listing: the link's own box says so,
// not a system error, and the download fails.
TEST(MainDownloadOnALostLine, IsTheCommunicationsBoxAndAFailure) {
  testing::TempDir dir;
  AppPaths::setProgramFolder(dir.path());
  test::UnpluggableLink link;
  sim::ServeMainListing(*link.sim, sim::BlankListing(2000));
  testing::RecordingProgress progress;
  link.onPump = [&] {
    if (progress.lastValue >= 100) link.unplug();
  };
  link.dialogs.answerOk();
  EXPECT_EQ(VX863Download(*link.ctx, progress, dir / "download.mem"), 8);
  ASSERT_EQ(link.dialogs.messageBoxes().size(), 1u);
  const auto box = link.dialogs.messageBoxes()[0];
  EXPECT_EQ(box.title, "VX863 Communications Error");
  EXPECT_TRUE(box.text.starts_with("QVT lost its serial line to the VX863: COM1 (" + link.device + ")")) << box.text;
  EXPECT_NE(box.text.find("1SendEram"), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("Location = QVTMain: VX863Download: "), std::string::npos) << box.text;
  EXPECT_FALSE(SerialPortOpen(*link.ctx));
}

TEST_F(MainDownload, FullRoundTripThroughTheController) {
  const Settings expected = LoadedModel();
  const std::string text = testing::MainListingText(testing::MainListingBytes(expected));
  ListingScript script;
  script.pieces = Pieces::SplitLines;
  sim::ServeMainListing(sim, SplitListingLines(text), script);
  ASSERT_EQ(Download(), 0);

  Settings decoded;
  ASSERT_EQ(LoadEram(decoded, dialogs, progress, memFile), 0);
  const Settings loaded = SavedAndLoaded(decoded, "Dwnld.dat");
  EXPECT_THAT(testing::Differences(expected, loaded), ElementsAre());
  EXPECT_EQ(LogText(), Header("Dwnld.dat"));
  EXPECT_TRUE(boxes().empty());
}

}  // namespace
}  // namespace qvt
