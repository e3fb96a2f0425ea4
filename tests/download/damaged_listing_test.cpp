// Damaged or foreign listings: what the decoders refuse, and that a refusal
// leaves the model as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "download/listing_reader.h"
#include "download/option_listing_reader.h"
#include "download/recording_progress.h"
#include "platform/app_paths.h"
#include "support/listing_generator.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

using ::testing::HasSubstr;

class DamagedListing : public ::testing::Test {
 protected:
  DamagedListing() {
    AppPaths::setProgramFolder(dir / "prog");
    before.AutoDial[1] = "kept";
    before.FreqString[11] = "kept";
    before.DTMFMemory[21] = "kept";
    before.AnswerCode = "kept";
  }
  std::filesystem::path Write(const std::string& text) {
    testing::WriteBytes(dir / "listing.mem", text);
    return dir / "listing.mem";
  }
  testing::TempDir dir;
  Settings before;
  testing::TestDialogs dialogs;
  testing::RecordingProgress progress;
};

// A DAT file keeps one value a line: a record whose stored text would hold
// a NUL fails the decode, and one that holds a CR or LF is no record of a
// listing read with any kind of line end (the line is named), instead of
// reaching the model.
TEST_F(DamagedListing, RecordTextWithLineBreakOrNulFailsAndKeepsTheModel) {
  struct Case {
    bool rtc;
    std::string text;
    const char* box;
  };
  const Case cases[] = {
      {false, "RA001555\r1001\r\nRS6297\r\n", "its line 2 (\"1001\")"},
      {false, std::string("RS62\0" "97\r\n", 7), "Error in Autopatch download"},
      {false, "RR3\n\r\n", "the record on line 2 (\"\")"},
      {true, std::string("T1011466\0" "12111\r\n", 16), "Error in RTC download"},
      {true, "T3011\n23xy\r\n", "its line 2 (\"23xy\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Settings s = before;
    dialogs.answerOk();
    const int rc = c.rtc ? LoadRTCEram(s, dialogs, progress, Write(c.text))
                         : LoadAPEram(s, dialogs, progress, Write(c.text));
    EXPECT_EQ(rc, 8);
    EXPECT_THAT(dialogs.messageBoxes().back().text, HasSubstr(c.box));
    EXPECT_TRUE(s.AutoDial == before.AutoDial);
    EXPECT_EQ(s.AnswerCode, "kept");
    EXPECT_EQ(s.RingNumber, "");
    EXPECT_TRUE(s.FreqString == before.FreqString);
    EXPECT_TRUE(s.DTMFMemory == before.DTMFMemory);
  }
}

// The same for a byte 10 or 13 that a main listing's text field would keep.
TEST_F(DamagedListing, LineBreakByteInATextFieldFailsAtItsField) {
  Settings model;
  testing::FillListingModel(model);
  const std::vector<int> good = testing::MainListingBytes(model);
  struct Case {
    int line, byte;
    const char* step;
  };
  const Case cases[] = {
      {0, 13, "PreAccess Prefix (0-3)"},
      {1686, 10, "DTMF Memories (1686 - 1905)"},
      {3909, 13, "Remote Base Prefix (3909 - 3914)"},
      {3946, 10, "RB Memories (3946 - 4065)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    std::vector<int> bytes = good;
    bytes[static_cast<std::size_t>(c.line)] = c.byte;
    Settings s = before;
    dialogs.answerOk();
    EXPECT_EQ(LoadEram(s, dialogs, progress, Write(testing::MainListingText(bytes, 4058))), 8);
    EXPECT_THAT(dialogs.messageBoxes().back().text, HasSubstr(c.step));
    EXPECT_EQ(s.PreAccessPrefix, "");
    EXPECT_TRUE(s.DTMFMemory == before.DTMFMemory);
  }
  Settings s = before;
  ASSERT_EQ(LoadEram(s, dialogs, progress, Write(testing::MainListingText(good, 4058))), 0);
  EXPECT_EQ(s.PreAccessPrefix, model.PreAccessPrefix);
}

// A listing line of a million characters is quoted short in the
// system-error box, whose size stays that of a box.
TEST_F(DamagedListing, AHugeLineIsQuotedShortInTheErrorBox) {
  Settings model;
  testing::FillListingModel(model);
  const std::string good = testing::MainListingText(testing::MainListingBytes(model), 4058);
  for (const char fill : {'x', '7'}) {  // no number at all, and a number far beyond a byte
    SCOPED_TRACE(fill);
    std::vector<std::string> lines = SplitListingLines(good);
    const std::string prefix = lines[10].substr(0, lines[10].find(',') + 1);
    lines[10] = prefix + std::string(1'000'000, fill);
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    Settings s = before;
    dialogs.answerOk();
    EXPECT_EQ(LoadEram(s, dialogs, progress, Write(text)), 8);
    const std::string& box = dialogs.messageBoxes().back().text;
    EXPECT_THAT(box, HasSubstr(std::string(40, fill) + "\xE2\x80\xA6"));
    EXPECT_LT(box.size(), 400u) << box.substr(0, 400);
  }
}

// The last two characters of a T3 record are no digits, whatever they hold
// but a CR or LF: that is a line end of another kind, and the byte before it
// would be taken for a digit.
TEST_F(DamagedListing, T3RecordEndsAreNotCheckedButForLineEnds) {
  Settings s = before;
  ASSERT_EQ(LoadRTCEram(s, dialogs, progress, Write(std::string("T301123\0\x01\r\n", 11))), 0);
  EXPECT_EQ(s.DTMFMemory[21], "1 2 3 ");
  for (const std::string text : {"T301123\xff\xff\r\nComplete\n", "T301123\xff\xff\rComplete\n"}) {
    SCOPED_TRACE(text);
    s = before;
    dialogs.answerOk();
    EXPECT_EQ(LoadRTCEram(s, dialogs, progress, Write("T101146520210314\n" + text)), 8);
    EXPECT_THAT(dialogs.messageBoxes().back().text, HasSubstr("line 2 (\"T301123"));
    EXPECT_TRUE(s.DTMFMemory == before.DTMFMemory);
  }
}

}  // namespace
}  // namespace qvt
