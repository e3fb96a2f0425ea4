#include "download/option_record_splitter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace qvt {
namespace {

using ::testing::ElementsAreArray;

// What arrived before each silence; the last stretch is followed by one too.
struct Case {
  const char* name;
  OptionListing listing;
  std::vector<std::string> stretches;
  std::vector<std::string> records;  // the texts handed back, in order
  bool ended;
  bool cut;
  bool unreadable = false;
};

// Each stretch fed whole, or a byte at a time: the records are the same
// however the port cuts the text.
std::vector<std::string> Split(const Case& c, OptionRecordSplitter& splitter, bool byteAtATime) {
  std::vector<std::string> texts;
  for (const std::string& stretch : c.stretches) {
    if (byteAtATime) {
      for (char b : stretch)
        for (const auto& r : splitter.feed(std::string(1, b))) texts.push_back(r.text);
    } else {
      for (const auto& r : splitter.feed(stretch)) texts.push_back(r.text);
    }
    for (const auto& r : splitter.quiet()) texts.push_back(r.text);
  }
  return texts;
}

TEST(OptionRecordSplitter, EndMarksWhereRecordsStartAndCutRecords) {
  constexpr auto Rtc = OptionListing::Rtc;
  constexpr auto Ap = OptionListing::Autopatch;
  const Case cases[] = {
      {"end mark alone", Rtc, {"T101146601100141\r\nComplete\r\n"}, {"T101146601100141"}, true, false},
      {"end mark after a message's wait", Rtc, {"T2011\r\n", "Complete\r\n"}, {"T2011"}, true, false},
      {"tagged end mark", Rtc, {"T2011\r\n", "T3Complete"}, {"T2011"}, true, false},
      {"last record glued to the end mark", Rtc, {"T301123xyT3Complete\r\n"}, {"T301123xy"}, true, false},
      {"glued, no CR LF", Rtc, {"T101146601100141\r\nT301123xyT3Complete"}, {"T101146601100141", "T301123xy"},
       true, false},
      {"a T3 record glued to a bare end mark", Rtc, {"T101146601100141\r\nT3308A*xyComplete\r\n"},
       {"T101146601100141", "T3308A*xy"}, true, false},
      {"a T2 record that spells Complete", Rtc, {"T201Complete\r\n", "T202Complete\r\n", "Complete\r\n"},
       {"T201Complete", "T202Complete"}, true, false},
      {"autopatch end", Ap, {"RS6297\r\nRICom"}, {"RS6297"}, true, false},
      {"autopatch glued", Ap, {"RR3RIComplete\r\n"}, {"RR3"}, true, false},
      {"autopatch glued to a bare end mark", Ap, {"RR7Complete\r\n"}, {"RR7"}, true, false},
      {"autopatch glued to RICom", Ap, {"RA0015551234\r\nRR7RICom"}, {"RA0015551234", "RR7"}, true, false},
      // "RICom" carries its tag: the letters before it are the record's.
      {"letters that spell a tag before RICom", Ap, {"RT100AIRPORTRIComplete\r\n"}, {"RT100AIRPORT"}, true, false},
      {"RS before RICom", Ap, {"RA005HOURSRIComplete\r\n"}, {"RA005HOURS"}, true, false},
      {"RA before RICom", Ap, {"RRARIComplete\r\n"}, {"RRA"}, true, false},
      {"a pause inside a record", Ap, {"RA0017672", "677089\r\nRA002555\r\n"}, {"RA0017672"}, false, true},
      {"a pause inside a T2 record", Rtc, {"T241\x01\x02", "\x03\r\n"}, {"T241\x01\x02"}, false, true},
      {"a cut tail that stops too", Ap, {"RS9DA", "28B#2370"}, {"RS9DA"}, false, true},
      {"after silence the next record", Ap, {"RA001555", "RS6297\r\nRIComplete\r\n"}, {"RA001555", "RS6297"}, true,
       false},
      {"after silence the end mark", Rtc, {"T2011", "Complete\r\n"}, {"T2011"}, true, false},
      {"after silence an empty line", Rtc, {"T2011", "\r\nT2022\r\n"}, {"T2011", "", "T2022"}, false, false},
      {"after silence a refusal", Rtc, {"-", "T2011\r\n"}, {"-", "T2011"}, false, false},
      {"a refusal after a message", Rtc, {"T2011\r\n", "-\r\n", "T2011\r\n"}, {"T2011", "-", "T2011"}, false, false},
      {"text after a CR LF is a line", Ap, {"RS6297\r\nxyz\r\n"}, {"RS6297", "xyz"}, false, false},
      {"a line of blanks", Ap, {"RS6297\r\n \t \r\nRR3\r\n"}, {"RS6297", " \t ", "RR3"}, false, false},
      // A message ends at a CR LF followed by a record, or where the
      // controller waits: its other bytes are its own, whatever they spell.
      {"THIRTEEN TEN inside a message", Rtc, {"T241A\r\nB\r\n", "T242C\r\n", "Complete\r\n"}, {"T241A\r\nB", "T242C"},
       true, false},
      {"THIRTEEN TEN last in a message", Rtc, {"T241A\r\n\r\n", "T3Complete\r\n"}, {"T241A\r\n"}, true, false},
      {"THIRTEEN TEN all of a message", Rtc, {"T241\r\n\r\n\r\n\r\n", "T242\r\n\r\n"}, {"T241\r\n\r\n\r\n", "T242\r\n"},
       false, false},
      // THIRTEEN TEN and words that spell a tag read as a record: the bytes
      // of a message followed by that record in the same write.
      {"THIRTEEN TEN and a tag", Rtc, {"T241A\r\nT305\r\n", "T242\r\n"}, {"T241A", "T305", "T242"}, false, false},
      {"THIRTEEN TEN and a tag that may be an end mark", Rtc, {"T241A\r\nT3Com"}, {"T241A", "T3Com"}, false, false},
      // A controller that writes several records at once, or all of them.
      {"two messages in one write", Rtc, {std::string("T201\x01\r\nT202\x02\r\n"), "T203\r\n"},
       {"T201\x01", "T202\x02", "T203"}, false, false},
      {"a blank line and a message in one write", Rtc, {"  \r\nT201AB\r\n", "T202CD\r\n"}, {"  ", "T201AB", "T202CD"},
       false, false},
      {"the whole listing in one write", Rtc,
       {"T101146601100141\r\nT201A\r\nT202B\r\n\r\nT3\r\nT301123xy\r\nT203\r\nComplete\r\n"},
       {"T101146601100141", "T201A", "T202B\r\n", "T3", "T301123xy", "T203\r\nComplete"}, false, false},
      {"a message and the end mark, then more in the same write", Rtc, {"T241A\r\nComplete\r\nT305xy\r\n"},
       {"T241A\r\nComplete", "T305xy"}, false, false},
      // A bare LF before a line of the listing: one line or two.
      {"a reply holding a bare LF and a record", Rtc, {"T2011\r\n", "-\nT101146601100141\r\n"}, {"T2011"}, false,
       false, true},
      {"a record holding a bare LF and a record", Ap, {"RA0015551234\nRS6297\r\n"}, {}, false, false, true},
      {"a record holding a bare LF and a reply", Rtc, {"T3011234\n-\r\n"}, {}, false, false, true},
      {"a bare LF and other text is a record's", Rtc, {"T101146520210314\nxyz\r\n"}, {"T101146520210314\nxyz"}, false,
       false},
      {"a message may hold a bare LF and a tag", Rtc, {"T241A\nT305\r\n"}, {"T241A\nT305"}, false, false},
      {"THIRTEEN TEN and a reply", Rtc, {"T241A\r\n-\r\n", "T242\r\n"}, {"T241A\r\n-", "T242"}, false, false},
      {"THIRTEEN TEN and the end mark, more after", Rtc, {"T241A\r\nComplete\r\nB\r\n", "T242\r\n"},
       {"T241A\r\nComplete\r\nB", "T242"}, false, false},
      {"a tagged end mark inside a message", Rtc, {"T241AT3CompleteB\r\n", "T242\r\n"}, {"T241AT3CompleteB", "T242"},
       false, false},
      {"a T1 record ends at its CR LF", Rtc, {"T101146601100141\r\nx\r\n"}, {"T101146601100141", "x"}, false, false},
      {"a pause after THIRTEEN TEN cuts the message", Rtc, {"T241A\r\n", "B\r\n"}, {"T241A"}, false, true},
  };
  for (const Case& c : cases) {
    for (bool byteAtATime : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byteAtATime ? ", a byte at a time" : ""));
      OptionRecordSplitter splitter(c.listing);
      EXPECT_THAT(Split(c, splitter, byteAtATime), ElementsAreArray(c.records));
      EXPECT_EQ(splitter.ended(), c.ended);
      EXPECT_EQ(splitter.cut(), c.cut);
      EXPECT_EQ(splitter.unreadable().has_value(), c.unreadable);
      EXPECT_FALSE(splitter.waiting());
      EXPECT_TRUE((!c.ended && !c.cut && !c.unreadable) || splitter.feed("T2011\r\n").empty())
          << "nothing is taken after the end";
    }
  }
}

// A message waits for a record after its CR LF, or for the controller's
// wait, however its bytes end; any other record is whole at its CR LF.  A
// message that ends in an end mark may be the last record with the mark
// glued to it: it says so, unless a record follows it.
TEST(OptionRecordSplitter, AMessageEndsAtTheNextRecordOrWhereTheControllerWaits) {
  OptionRecordSplitter splitter(OptionListing::Rtc);
  EXPECT_EQ(splitter.feed("T101146601100141\r\n").size(), 1u);
  EXPECT_FALSE(splitter.waiting());
  EXPECT_TRUE(splitter.feed("T241A\r\n").empty());
  EXPECT_TRUE(splitter.feed("T").empty()) << "a tag is not yet told";
  EXPECT_TRUE(splitter.feed("3Com").empty()) << "nor an end mark";
  auto records = splitter.feed("x");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "T241A");
  records = splitter.feed("\r\nT242\r\n-");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "T3Comx");
  EXPECT_FALSE(records[0].keep);
  records = splitter.quiet();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "T242\r\n-");

  records = splitter.feed("T243AT3Complete\r\nT244\r\n");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "T243AT3Complete");
  EXPECT_FALSE(records[0].beforeEndMark) << "an end mark followed by a record is none";

  const struct {
    std::string sent;
    std::optional<std::string> beforeEndMark;
  } ends[] = {
      {"T241AT3Complete\r\n", "T241A"},       {"T241A\r\nComplete\r\n", "T241A"},
      {"T241A\r\nT3Complete\r\n", "T241A"},   {"T241A\r\n\r\nComplete\r\n", "T241A\r\n"},
      {"T241AComplete\r\n", std::nullopt},    {"T201Complete\r\n", std::nullopt},
      {"T241T3Complete", "T241"},
  };
  for (const auto& e : ends) {
    SCOPED_TRACE(e.sent);
    OptionRecordSplitter s(OptionListing::Rtc);
    EXPECT_TRUE(s.feed(e.sent).empty());
    records = s.quiet();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].beforeEndMark, e.beforeEndMark);
    EXPECT_FALSE(s.ended()) << "only what follows its acknowledgement can tell";
  }
}

}  // namespace
}  // namespace qvt
