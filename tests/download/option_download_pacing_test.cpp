// Random option listings sent by a simulated controller whose pacing is
// drawn at random too: one record a write, pairs, writes of any number of
// records, or the whole listing without waiting; lines of blanks or empty
// lines ahead of each write (or, in a listing without messages, after each
// record); the port handing the bytes over in pieces or whole; refusals
// after a write.  On a line paced at 9600 baud the download hands over
// exactly the lines sent that the listing keeps, writes them a line each,
// and acknowledges each write that held one exactly once.  The messages
// hold any bytes (CR, LF, CR LF, tags, replies and end marks among them)
// except THIRTEEN TEN followed by words that spell a record, which the
// download reads as two lines (ThirteenTenAndWordsThatSpellARecordAreTwoLines
// shows how); an empty line or blanks right after a message in its own write
// are its words (THIRTEEN TEN), so they come only ahead of a write here; a
// line of blanks in a write after a message's is acknowledged but not kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "download/option_download.h"
#include "download/paced_link_test.h"
#include "sim/option_server.h"
#include "support/temp_dir.h"

namespace qvt {
namespace {

using Lines = std::vector<std::string>;
using Pieces = sim::OptionScript::Pieces;

class Draw {
 public:
  explicit Draw(unsigned seed) : rng_(seed) {}
  int Number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool Chance(int percent) { return Number(1, 100) <= percent; }
  std::string Pick(const std::vector<std::string>& from) {
    return from[static_cast<std::size_t>(Number(0, static_cast<int>(from.size()) - 1))];
  }
  std::string Two() { return std::string(1, static_cast<char>('0' + Number(0, 2))) + static_cast<char>('1' + Number(0, 8)); }
  std::string Digits(int n, const std::string& alphabet = "0123456789") {
    std::string d;
    for (int i = 0; i < n; ++i) d += alphabet[static_cast<std::size_t>(Number(0, static_cast<int>(alphabet.size()) - 1))];
    return d;
  }

  std::string Message() {
    static const std::vector<std::string> kPieces = {
        "\r", "\n", "\r\n", "\r\n\r\n", "T1", "T2", "T3", "Complete", "T3Complete", "\r\nComplete", "\r\n-",
        "\r\nTimeout", "\r\n  ", "\r\nT1Complete", "RICom", "-", " ", "\x05", "\xff", "0", "C", "+SendR"};
    for (;;) {
      std::string m;
      const int n = Number(0, 5);
      for (int i = 0; i < n; ++i) m += Chance(80) ? Pick(kPieces) : std::string(1, static_cast<char>(Number(0, 255)));
      if (!ThirteenTenAndATag(m)) return "T2" + Two() + m;
    }
  }

  Lines Rtc(bool messages) {
    Lines records;
    const int n = Number(1, 8);
    for (int i = 0; i < n; ++i) {
      switch (Number(0, messages ? 3 : 1)) {
        case 0: records.push_back("T1" + Two() + Digits(11)); break;
        case 1: records.push_back("T3" + Two() + Digits(Number(0, 6), "0123456789*#ABCD") + Pick({"xy", "\xff\xff"})); break;
        default: records.push_back(Message()); break;
      }
    }
    return records;
  }

  Lines Autopatch() {
    Lines records;
    const int n = Number(1, 8);
    for (int i = 0; i < n; ++i)
      records.push_back(Pick({"RA" + Digits(1, "01") + Two(), "RT0" + Two(), "RS", "RR", "RI"}) + Digits(Number(0, 7)));
    return records;
  }

 private:
  // CR LF and then T1, T2 or T3, not followed by "Complete".
  static bool ThirteenTenAndATag(const std::string& m) {
    for (auto at = m.find("\r\nT"); at != std::string::npos; at = m.find("\r\nT", at + 1))
      if (at + 3 < m.size() && m[at + 3] >= '1' && m[at + 3] <= '3' && m.compare(at + 4, 8, "Complete") != 0) return true;
    return false;
  }
  std::mt19937 rng_;
};

class PacedOptionDownload : public test::PacedLinkTest {};

TEST_F(PacedOptionDownload, RandomListingsAtRandomPacingComeBackAsSent) {
  const auto memFile = dir / "option.mem";
  // QVT_PACING_SEEDS tries more (a long run by hand).
  const char* more = std::getenv("QVT_PACING_SEEDS");
  const unsigned seeds = more ? static_cast<unsigned>(std::strtoul(more, nullptr, 10)) : 30;
  int noWait = 0, grouped = 0, refusedOnce = 0;
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    Draw d(seed);
    const bool rtc = seed % 3 != 0;
    const bool messages = rtc && d.Chance(80);
    const Lines records = rtc ? d.Rtc(messages) : d.Autopatch();
    const std::size_t n = records.size();

    sim::OptionScript script;
    script.bytesPerWrite = 1 << 16;  // a write crosses the line in one piece
    // The records in each write, in order.
    std::vector<std::size_t> writes;
    switch (d.Number(0, 3)) {
      case 0: script.pieces = Pieces::RecordPerWrite; writes.assign(n, 1); break;
      case 1: script.pieces = Pieces::JoinPairs; for (std::size_t i = 0; i < n; i += 2) writes.push_back(std::min<std::size_t>(2, n - i)); break;
      case 2: {
        script.pieces = Pieces::Groups;
        for (int i = 0; i < 3; ++i) script.groups.push_back(d.Number(1, 4));
        std::size_t g = 0;
        for (std::size_t i = 0; i < n; i += writes.back())
          writes.push_back(std::min<std::size_t>(static_cast<std::size_t>(script.groups[g++ % 3]), n - i));
        ++grouped;
        break;
      }
      default: script.pieces = Pieces::NoWait; writes = {n}; ++noWait; break;
    }
    std::string before, after;
    if (d.Chance(40)) script.before = {before = d.Pick({"  \r\n", "\r\n", "\t \r\n"})};
    if (!messages && d.Chance(40)) script.after = {after = d.Pick({"  \r\n", "\r\n"})};
    // The port hands the autopatch listing over in pieces of a few bytes, no
    // pause between them.  (Not the RTC's: that exchange reads once a pass,
    // and a port that gives a few bytes a read where more have come would
    // only stretch it past its silence limit.)
    if (!rtc && d.Chance(50)) {
      port.pieces.clear();
      for (int i = 0; i < 3; ++i) port.pieces.push_back(static_cast<std::size_t>(d.Number(1, 9)));
    } else {
      port.pieces.clear();
    }
    // A line of blanks is kept (written and acknowledged); an empty line is not.
    auto kept = [](const std::string& filler) { return filler.size() > 2 ? Lines{filler.substr(0, filler.size() - 2)} : Lines{}; };
    Lines all;         // what the listing keeps of one sending
    std::vector<std::size_t> lastOfWrite;  // the record each write ends with
    for (std::size_t w = 0, r = 0; w < writes.size(); ++w) {
      for (const auto& l : kept(before)) all.push_back(l);
      for (std::size_t k = 0; k < writes[w]; ++k, ++r) {
        all.push_back(records[r]);
        for (const auto& l : kept(after)) all.push_back(l);
      }
      lastOfWrite.push_back(r - 1);
    }
    Lines expected = all;
    // Without waiting, the end mark comes right after the last record: after
    // a message it may be the message's own words, so that write is
    // acknowledged and the listing ends once nothing follows.
    long acks = script.pieces != Pieces::NoWait ? static_cast<long>(writes.size()) : records.back().starts_with("T2");
    if (rtc && script.pieces != Pieces::NoWait && d.Chance(30)) {
      // Refused after a write, then the whole listing again.
      const std::size_t w = static_cast<std::size_t>(d.Number(0, static_cast<int>(writes.size()) - 1));
      script.refuseAfter = static_cast<int>(lastOfWrite[w]);
      script.refuseWithTimeout = d.Chance(50);
      std::size_t upTo = 0;  // lines kept up to the end of write w
      for (std::size_t i = 0, r = 0; i <= w; ++i) {
        upTo += kept(before).size();
        for (std::size_t k = 0; k < writes[i]; ++k, ++r) upTo += 1 + kept(after).size();
      }
      expected.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(upTo));
      expected.push_back(script.refuseWithTimeout ? "Timeout" : "-");
      expected.insert(expected.end(), all.begin(), all.end());
      acks += static_cast<long>(w + 1) + 1;
      ++refusedOnce;
    }

    // A line of blanks right after a message is acknowledged but not kept:
    // in the file it would be the message's words.
    Lines written;
    for (const auto& l : expected)
      if (l.find_first_not_of(" \t") != std::string::npos || written.empty() || !written.back().starts_with("T2"))
        written.push_back(l);
    expected = written;
    sim.clearLog();
    (rtc ? sim::ServeRtcListing : sim::ServeApListing)(sim, records, script);
    Lines cut;
    ASSERT_EQ((rtc ? RTCDownload : APDownload)(*ctx, progress, memFile, &cut), 0)
        << ::testing::PrintToString(records) << ", pacing " << static_cast<int>(script.pieces);
    EXPECT_EQ(cut, expected);
    std::string saved;
    for (const auto& l : expected) saved += l + "\r\n";
    EXPECT_EQ(testing::ReadBytes(memFile), saved + "Complete\r\n");
    EXPECT_EQ(Count(rtc ? "r" : "o"), acks) << "one acknowledgement a write that held a line to keep";
  }
  EXPECT_TRUE(boxes().empty());
  std::printf("%u listings: %d without waiting, %d in groups, %d refused once\n", seeds, noWait, grouped, refusedOnce);
}

}  // namespace
}  // namespace qvt
