#include "download/option_record_splitter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
      {"end mark alone", Rtc, {"T2011\r\nComplete\r\n"}, {"T2011"}, true, false},
      {"tagged end mark", Rtc, {"T2011\r\nT3Complete"}, {"T2011"}, true, false},
      {"last record glued to the end mark", Rtc, {"T301123xyT3Complete\r\n"}, {"T301123xy"}, true, false},
      {"glued, no CR LF", Rtc, {"T2011\r\nT301123xyT3Complete"}, {"T2011", "T301123xy"}, true, false},
      {"a T3 record glued to a bare end mark", Rtc, {"T101146601100141\r\nT3308A*xyComplete\r\n"},
       {"T101146601100141", "T3308A*xy"}, true, false},
      {"a T2 record glued to a tagged end mark", Rtc, {"T241\x01\x02T3Complete"}, {"T241\x01\x02"}, true, false},
      {"a T2 record that spells Complete", Rtc, {"T201Complete\r\nT202Complete\r\nComplete\r\n"},
       {"T201Complete", "T202Complete"}, true, false},
      {"autopatch end", Ap, {"RS6297\r\nRICom"}, {"RS6297"}, true, false},
      {"autopatch glued", Ap, {"RR3RIComplete\r\n"}, {"RR3"}, true, false},
      {"autopatch glued to a bare end mark", Ap, {"RR7Complete\r\n"}, {"RR7"}, true, false},
      {"autopatch glued to RICom", Ap, {"RA0015551234\r\nRR7RICom"}, {"RA0015551234", "RR7"}, true, false},
      {"a pause inside a record", Ap, {"RA0017672", "677089\r\nRA002555\r\n"}, {"RA0017672"}, false, true},
      {"a pause inside a T2 record", Rtc, {"T241\x01\x02", "\x03\r\n"}, {"T241\x01\x02"}, false, true},
      {"a cut tail that stops too", Ap, {"RS9DA", "28B#2370"}, {"RS9DA"}, false, true},
      {"after silence the next record", Ap, {"RA001555", "RS6297\r\nRIComplete\r\n"}, {"RA001555", "RS6297"}, true,
       false},
      {"after silence the end mark", Rtc, {"T2011", "Complete\r\n"}, {"T2011"}, true, false},
      {"after silence only the CR LF", Rtc, {"T2011", "\r\nT2022\r\n"}, {"T2011", "", "T2022"}, false, false},
      {"after silence a refusal", Rtc, {"-", "T2011\r\n"}, {"-", "T2011"}, false, false},
      {"text after a CR LF is a line", Ap, {"RS6297\r\nxyz\r\n"}, {"RS6297", "xyz"}, false, false},
      // THIRTEEN TEN (CR LF) inside a message macro belongs to it unless a
      // record, the end mark or the end of the listing follows.
      {"THIRTEEN TEN inside a message", Rtc, {"T241A\r\nB\r\nT242C\r\nComplete\r\n"}, {"T241A\r\nB", "T242C"}, true,
       false},
      {"THIRTEEN TEN last in a message", Rtc, {"T241A\r\n\r\nT3Complete\r\n"}, {"T241A\r\n"}, true, false},
      {"THIRTEEN TEN all of a message", Rtc, {"T241\r\n\r\n\r\n\r\nT242\r\n\r\n"},
       {"T241\r\n\r\n\r\n", "T242\r\n"}, false, false},
      {"THIRTEEN TEN and then the end", Rtc, {"T270A\r\nB\r\n"}, {"T270A\r\nB"}, false, false},
      {"THIRTEEN TEN then bytes that start like a tag", Rtc, {"T241A\r\nTx\r\nCom\r\nT242\r\n"},
       {"T241A\r\nTx\r\nCom", "T242"}, false, false},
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
      EXPECT_FALSE(splitter.waiting());
      EXPECT_TRUE((!c.ended && !c.cut) || splitter.feed("T2011\r\n").empty()) << "nothing is taken after the end";
    }
  }
}

// A message macro up to its CR LF waits for what follows; any other record
// is whole at once.
TEST(OptionRecordSplitter, AMessageWaitsAtItsLineEndForWhatFollows) {
  OptionRecordSplitter splitter(OptionListing::Rtc);
  EXPECT_TRUE(splitter.feed("T101146601100141\r\n").size() == 1);
  EXPECT_FALSE(splitter.waiting());
  EXPECT_TRUE(splitter.feed("T241A\r\n").empty());
  EXPECT_TRUE(splitter.wholeIfQuiet());
  EXPECT_TRUE(splitter.feed("B").empty());
  EXPECT_FALSE(splitter.wholeIfQuiet()) << "B has no line end yet";
  EXPECT_TRUE(splitter.feed("\r\nT").empty()) << "T may begin a record";
  const auto records = splitter.feed("2");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "T241A\r\nB");
  EXPECT_FALSE(splitter.wholeIfQuiet());
}

}  // namespace
}  // namespace qvt
