#include "download/option_record_splitter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qvt {
namespace {

using ::testing::ElementsAreArray;

// What arrived before each silence (the last stretch is followed by none).
struct Case {
  const char* name;
  OptionListing listing;
  std::vector<std::string> stretches;
  std::vector<std::string> records;  // the texts handed back, in order
  bool ended;
  bool cut;
};

std::vector<std::string> Split(const Case& c, OptionRecordSplitter& splitter) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < c.stretches.size(); ++i) {
    for (const auto& r : splitter.feed(c.stretches[i])) texts.push_back(r.text);
    if (i + 1 < c.stretches.size())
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
      {"glued, no CR LF, taken when it stops", Rtc, {"T2011\r\nT301123xyT3Complete", ""}, {"T2011", "T301123xy"},
       true, false},
      {"a T2 record that spells Complete", Rtc, {"T201Complete\r\nT202Complete\r\nComplete\r\n"},
       {"T201Complete", "T202Complete"}, true, false},
      {"autopatch end", Ap, {"RS6297\r\nRICom"}, {"RS6297"}, true, false},
      {"autopatch glued", Ap, {"RR3RIComplete\r\n"}, {"RR3"}, true, false},
      {"a pause inside a record", Ap, {"RA0017672", "677089\r\nRA002555\r\n"}, {"RA0017672"}, false, true},
      {"a pause inside a T2 record", Rtc, {"T241\x01\x02", "\x03\r\n"}, {"T241\x01\x02"}, false, true},
      {"a cut tail that stops too", Ap, {"RS9DA", "28B#2370", ""}, {"RS9DA"}, false, true},
      {"after silence the next record", Ap, {"RA001555", "RS6297\r\nRIComplete\r\n"}, {"RA001555", "RS6297"}, true,
       false},
      {"after silence the end mark", Rtc, {"T2011", "Complete\r\n"}, {"T2011"}, true, false},
      {"after silence only the CR LF", Rtc, {"T2011", "\r\nT2022\r\n"}, {"T2011", "", "T2022"}, false, false},
      {"after silence a refusal", Rtc, {"-", "T2011\r\n"}, {"-", "T2011"}, false, false},
      {"text after a CR LF is a line", Ap, {"RS6297\r\nxyz\r\n"}, {"RS6297", "xyz"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OptionRecordSplitter splitter(c.listing);
    EXPECT_THAT(Split(c, splitter), ElementsAreArray(c.records));
    EXPECT_EQ(splitter.ended(), c.ended);
    EXPECT_EQ(splitter.cut(), c.cut);
    EXPECT_FALSE(splitter.waiting());
    EXPECT_TRUE((!c.ended && !c.cut) || splitter.feed("T2011\r\n").empty()) << "nothing is taken after the end";
  }
}

}  // namespace
}  // namespace qvt
