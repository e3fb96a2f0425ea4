/*
 * Checks how a controller memory listing, one "address,byte" text line per memory byte, is decoded
 * into a Settings model, and how LoadEram reads such a listing from disk. Listing builds a default
 * listing of zero bytes and overlays patches. Decoded and FailingStep run DecodeMainListing on a
 * fresh Settings: one returns the result, the other returns the step label carried by
 * ListingDecodeError. Most tests patch a few bytes, decode, and compare the rendered field
 * strings. The LoadEramFile fixture writes the listing to a temporary file with a chosen line end,
 * then checks the model, the progress calls and any message box.
 */
#include "download/listing_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "download/recording_progress.h"
#include "platform/app_paths.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::TempDir;
using testing::TestDialogs;

// A listing of 4058 lines "address,0", with some lines set to other bytes.
std::vector<std::string> Listing(const std::map<int, std::vector<int>>& patches = {}) {
  std::vector<std::string> lines;
  // Each default line carries its own decimal index as prefix, so an unpatched listing counts its
  // lines and passes the prefix check.
  for (int i = 0; i < 4058; ++i) lines.push_back(std::to_string(i) + ",0");
  // Each patch writes its bytes to consecutive lines from its key on, keeping the decimal prefix;
  // {15, {5, 6, 7}} gives "15,5", "16,6" and "17,7".
  for (const auto& [first, bytes] : patches)
    for (std::size_t k = 0; k < bytes.size(); ++k)
      lines[static_cast<std::size_t>(first) + k] = std::to_string(first + static_cast<int>(k)) + "," + std::to_string(bytes[k]);
  return lines;
}

Settings Decoded(const std::map<int, std::vector<int>>& patches) {
  // A default-constructed Settings, so every field the decoder leaves alone keeps its default
  // value.
  Settings s;
  DecodeMainListing(Listing(patches), s);
  return s;
}

// The step label of the field a listing fails in ("" when it decodes).
std::string FailingStep(const std::vector<std::string>& lines) {
  Settings s;
  // Only ListingDecodeError is caught; any other exception leaves the helper and fails the calling
  // test.
  try {
    DecodeMainListing(lines, s);
  } catch (const ListingDecodeError& e) {
    return e.step;
  }
  return "";
}

// One table row: a label for SCOPED_TRACE, the bytes to patch, a getter that renders the fields
// under test (often several joined with "|"), and the expected text.
struct Case {
  const char* what;
  std::map<int, std::vector<int>> patch;
  std::function<std::string(const Settings&)> field;
  std::string expected;
};

// The switches kept as the line's own text are stored without the blanks a
// listing may put around the byte ("2030, 1 "): the DAT file's validators
// take "0" or "1" only.
TEST(ListingReader, TrimmedSwitchesLoseTheirBlanks) {
  auto lines = Listing();
  // The byte text has a blank before it and one after it.
  lines[2030] = "2030, 1 ";
  Settings s;
  DecodeMainListing(lines, s);
  EXPECT_EQ(s.AllowTerminatorSpeech, "1");
}

TEST(ListingReader, FieldEncodingsAndSpecialValues) {
  // Multi-byte numbers are little-endian. In "DTMF mute time", {7, 0} gives 7 and {5, 1} gives 5 +
  // 1*256 = 261. In "CW tone 2", {232, 3} gives 1000, rendered with a leading blank. Set points
  // are singles: bytes 00 00 48 41 make 0x41480000 = 12.5, stored as 1250 hundredths.
  const Case cases[] = {
      // Character fields
      {"empty pre-access prefix", {}, [](const Settings& s) { return s.PreAccessPrefix; }, "0"},
      {"full character field drops its last line", {{4, {49, 50, 51, 52, 53, 54}}},
       [](const Settings& s) { return s.DTMFTestPrefix; }, "12345"},
      {"byte 0 ends a character field", {{72, {49, 50, 0, 51}}}, [](const Settings& s) { return s.CurrentPortUnlock[1]; }, "12"},
      {"lock takes five lines", {{3915, {65, 66, 67, 68, 69}}, {3920, {35, 36}}},
       [](const Settings& s) { return s.Lock + "|" + s.Terminator; }, "ABCD|#"},
      // Single bytes with special values
      {"say hour 1 kept", {{14, {1}}}, [](const Settings& s) { return s.SayHour; }, "1"},
      {"say hour 2 off", {{14, {2}}}, [](const Settings& s) { return s.SayHour; }, "0"},
      {"say hour 255 off", {{14, {255}}}, [](const Settings& s) { return s.SayHour; }, "0"},
      {"speech ID override 255", {{99, {255, 1}}},
       [](const Settings& s) { return s.SpeechIDOverride[1] + s.SpeechIDOverride[2]; }, "01"},
      {"polarity 255 empty", {{55, {255, 1}}}, [](const Settings& s) { return s.PLEncodePolarity[1] + "|" + s.PLEncodePolarity[2]; }, "|1"},
      {"DTMF duration 255 empty", {{1684, {255, 70}}}, [](const Settings& s) { return s.DTMFDur + "|" + s.DTMFDelay; }, "|70"},
      {"meter alarm number 255", {{262, {255, 4}}}, [](const Settings& s) { return s.MeterNum[1] + s.MeterNum[2]; }, "04"},
      {"meter alarm type", {{270, {21, 5, 255, 20}}},
       [](const Settings& s) { return s.MeterAlarmType[1] + s.MeterAlarmType[2] + s.MeterAlarmType[3] + s.MeterAlarmType[4]; }, "1500"},
      {"meter macro 255", {{310, {255}}}, [](const Settings& s) { return s.MeterMacro[1]; }, "0"},
      {"receive macro limit", {{318, {91, 90, 0}}},
       [](const Settings& s) { return s.RcvMacroActive[1] + "|" + s.RcvMacroActive[2] + "|" + s.RcvMacroActive[3]; }, "90|90|0"},
      {"ID extras 255 gives nothing", {{2460, {255, 7}}}, [](const Settings& s) { return s.ID1Extras[1] + "|" + s.ID2Extras[1]; }, "|7"},
      {"ID extras go port by port", {{2460, {1, 2, 3, 4, 5, 6, 7, 8, 9}}},
       [](const Settings& s) { return s.ID1Extras[2] + s.ID2Extras[2] + s.ID3Extras[2] + s.ID1Extras[3]; }, "4567"},
      // Two-byte numbers
      {"DTMF mute time", {{30, {7, 0, 5, 1}}}, [](const Settings& s) { return s.DTMFTime[1] + "|" + s.DTMFTime[2]; }, "7|261"},
      {"CW tone 2 none", {{108, {0, 0, 232, 3}}}, [](const Settings& s) { return s.CWTone2[1] + "|" + s.CWTone2[2]; }, "0000| 1000"},
      {"DVR rows used", {{1990, {10, 0}}}, [](const Settings& s) { return s.DVRRowsUsed[1]; }, " 10"},
      {"port inactivity macro 255", {{2041, {255, 0}}}, [](const Settings& s) { return s.InActivityMacro[1]; }, "255"},
      {"meter kinds", {{182, {224, 0, 62, 0, 1, 0}}}, [](const Settings& s) { return s.Meter[1] + s.Meter[2] + "|" + s.Meter[3]; }, "12|"},
      {"meter points: 255 counts as 0", {{198, {255, 3, 10, 255, 255, 255}}},
       [](const Settings& s) { return s.RealLow[1] + "|" + s.RealLow[2] + "|" + s.RealLow[3]; }, "768|10|0"},
      {"courtesy element (2, 3) of the first delay", {{1216, {0x34, 0x12}}},
       [](const Settings& s) { return s.CourtesyDelay1(2, 3) + "|" + s.CourtesyDelay1(2, 2) + "|" + s.CourtesyTone8(3, 10); }, "4660|0|0"},
      // Set points
      {"set point 12.5", {{278, {0, 0, 72, 65}}}, [](const Settings& s) { return s.MeterSetPoint[1]; }, "1250"},
      {"set point unset", {{278, {255, 255, 255, 255}}}, [](const Settings& s) { return s.MeterSetPoint[1]; }, "0"},
      {"set point 350.0 passes 16 bits", {{278, {0, 0, 0xaf, 0x43}}}, [](const Settings& s) { return s.MeterSetPoint[1]; }, "35000"},
      {"negative set point", {{278, {0x8f, 0xc2, 0xf5, 0xbd}}}, [](const Settings& s) { return s.MeterSetPoint[1]; }, "-12"},
      // Counted token lists
      {"CW ID cut to its count", {{117, {3}}, {324, {21, 22, 23, 31, 32}}}, [](const Settings& s) { return s.CWID1[1]; }, "A B C"},
      {"count above the tokens", {{117, {9}}, {324, {21, 22, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}}}, [](const Settings& s) { return s.CWID1[1]; }, "A B"},
      {"count 0", {{117, {0}}, {324, {21, 22}}}, [](const Settings& s) { return s.CWID1[1]; }, ""},
      {"count past the field is clamped", {{123, {200}}, {414, std::vector<int>(22, 1)}},
       [](const Settings& s) { return std::to_string(s.VoiceID1[1].size()); }, std::to_string(22 * 4 - 1)},
      {"unknown first code", {{126, {5}}, {480, {255, 1, 2}}}, [](const Settings& s) { return s.VoiceID2[1]; }, ""},
      {"voice ID of the second port", {{130, {2}}, {568, {122, 157, 1}}}, [](const Settings& s) { return s.VoiceID3[2]; }, "GOOD MORNING"},
      // Scheduler
      {"day and week", {{612, {23, 7, 255}}},
       [](const Settings& s) { return s.DOW[1] + s.Week[1] + "|" + s.DOW[2] + s.Week[2] + "|" + s.DOW[3]; }, "32|7|255"},
      {"hours", {{632, {254, 255, 5, 23}}}, [](const Settings& s) { return s.Hours[1] + s.Hours[2] + s.Hours[3] + s.Hours[4]; }, "0A00523"},
      {"minutes", {{652, {255, 7}}}, [](const Settings& s) { return s.Minutes[1] + "|" + s.Minutes[2]; }, "0|07"},
      {"scheduler macro", {{672, {0, 255, 9, 45}}},
       [](const Settings& s) { return s.MacroToRun[1] + s.MacroToRun[2] + s.MacroToRun[3] + s.MacroToRun[4]; }, "0100945"},
      // DTMF memories and message macros
      {"DTMF memory", {{1686, {49, 50, 35, 255, 51}}}, [](const Settings& s) { return s.DTMFMemory[1]; }, "1 2 #"},
      {"DTMF memory from 0", {{1697, {0, 50}}}, [](const Settings& s) { return s.DTMFMemory[2]; }, "NONE STORED"},
      {"DTMF memory from 255", {{1708, {255, 50}}}, [](const Settings& s) { return s.DTMFMemory[3]; }, "NONE STORED"},
      {"message with ZERO", {{2060, {12, 255, 0, 5}}}, [](const Settings& s) { return s.MessageMacro[1]; }, "TWELVE ZERO"},
      {"empty message", {{2070, {0, 5}}}, [](const Settings& s) { return s.MessageMacro[2]; }, "NONE STORED"},
      {"tenth word never used", {{2080, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}},
       [](const Settings& s) { return s.MessageMacro[3]; }, "ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE"},
      // Macros
      {"escapes", {{2469, {255, 10, 0}}, {2485, {255, 255, 5}}, {2501, {12, 0}}},
       [](const Settings& s) { return s.Macro[1] + "|" + s.Macro[2] + "|" + s.Macro[3] + "|" + s.Macro[4]; }, "265|515|012|NONE STORED"},
      {"escape inside a record", {{2469, {5, 17, 255, 4, 0, 9}}}, [](const Settings& s) { return s.Macro[1]; }, "005 017 259"},
      {"three additions at most", {{2469, {255, 255, 255, 255, 7}}}, [](const Settings& s) { return s.Macro[1]; }, "1020 007"},
      {"short macros", {{3309, {0, 1, 2, 3, 4, 1, 2, 3, 4, 5}}},
       [](const Settings& s) { return s.ShortMacro[1] + "|" + s.ShortMacro[2]; }, "NONE STORED|001 002 003 004 005"},
      {"macro code", {{3109, {33, 7, 0, 9, 9}}}, [](const Settings& s) { return s.MacroCode[1]; }, "127"},
      {"code nibbles 0, * and #", {{3114, {10, 203}}}, [](const Settings& s) { return s.MacroCode[2]; }, "0*#"},
      {"short macro code, empty", {{3559, {0, 33}}, {3564, {33}}},
       [](const Settings& s) { return s.ShortMacroCode[1] + "|" + s.ShortMacroCode[2]; }, "|12"},
      // Remote base
      {"remote base prefix", {{3909, {252, 35, 48, 253, 54, 55}}}, [](const Settings& s) { return s.RemoteBasePrefix; }, "#6"},
      {"frequency", {{3946, {49, 52, 54, 53, 50, 48, 50, 0}}}, [](const Settings& s) { return s.FreqString[1]; }, "1465202"},
      {"frequency from 0", {{3954, {0, 52}}}, [](const Settings& s) { return s.FreqString[2]; }, "NONE STORED"},
      {"frequency all 255", {{3962, {255, 255, 255, 255, 255, 255, 255, 49}}}, [](const Settings& s) { return s.FreqString[3]; }, "NONE STORED"},
      {"255 inside a frequency", {{3970, {49, 255, 50, 255, 255, 255, 255, 51}}}, [](const Settings& s) { return s.FreqString[4]; }, "12"},
      {"CTCSS after the frequencies", {{4026, {12}}, {4045, {2}}}, [](const Settings& s) { return s.CTCSS[1] + s.CTCSSMode[10]; }, "122"},
      {"last fields", {{4048, {57, 35, 0}}, {4054, {1}}, {4055, {0, 3, 4}}},
       [](const Settings& s) { return s.APPrefix + "|" + s.IDStartSelect + "|" + s.TOTReset[1] + s.TOTReset[2] + s.TOTReset[3]; }, "9#|1|034"},
  };
  // Each row decodes its own freshly patched listing, so rows cannot leak into one another.
  for (const Case& c : cases) {
    // Names the row in any failure message, since every row shares the single EXPECT below.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.field(Decoded(c.patch)), c.expected);
  }
}

TEST(ListingReader, LineFormsAndLineEnds) {
  auto lines = Listing();
  lines[15] = "15";            // no comma: the whole line is the value
  lines[16] = "a b, 42";       // the value is everything after the first comma
  // Blanks on both sides of the byte text are kept in the stored string.
  lines[17] = "x,  7 ";
  Settings s;
  DecodeMainListing(lines, s);
  EXPECT_EQ(s.HangTime[1], "15");
  EXPECT_EQ(s.HangTime[2], " 42");  // byte text is kept as it stands
  EXPECT_EQ(s.HangTime[3], "  7 ");
  // With a second comma the value becomes "b,42", which is not a byte. The error names the field
  // holding that line.
  lines[16] = "a,b,42";
  EXPECT_EQ(FailingStep(lines), "Hang Time (15, 16, 17)");
}

// The text before the comma is checked only where it counts the lines
// (numbers that step by one from line to line, decimal or hexadecimal), and
// there a line lost or doubled is caught wherever it falls, in the first two
// lines too.  Prefixes that repeat one text count nothing and play no part.
TEST(ListingReader, OnlyPrefixesThatCountTheLinesAreChecked) {
  // Three nonzero Hang Time bytes, so a decode that shifted by a line would show up as a changed
  // HangTime.
  const std::map<int, std::vector<int>> patch = {{15, {5, 6, 7}}};
  const Settings plain = Decoded(patch);
  auto hex = [](int k) {
    char b[8];
    std::snprintf(b, sizeof b, "%04X", k);
    return std::string(b);
  };
  const struct {
    const char* what;
    std::function<std::string(int)> prefix;
    // Expected step label of the failing field.
    const char* failsIn;  // nullptr: decodes
  } cases[] = {
      {"all 0", [](int) { return std::string("0"); }, nullptr},
      {"all 1", [](int) { return std::string("1"); }, nullptr},
      {"empty", [](int) { return std::string(); }, nullptr},
      {"hexadecimal addresses", hex, nullptr},
      {"decimal from 100", [](int k) { return std::to_string(100 + k); }, nullptr},
      // Numbers that step by one only now and then do not count the lines.
      {"a step by one now and then", [](int k) { return std::to_string(k / 3); }, nullptr},
      {"the first line not numbered", [](int k) { return k == 0 ? std::string("x") : std::to_string(k); }, nullptr},
      {"decimal with a line lost", [](int k) { return std::to_string(k < 2000 ? k : k + 1); }, "DVR Rows Used (1990 - 2029)"},
      {"hexadecimal with a line doubled", [&](int k) { return hex(k < 3000 ? k : k - 1); }, "Macros 1 - 40 (2469 - 3108)"},
      {"decimal with line 0 doubled", [](int k) { return std::to_string(k == 0 ? 0 : k - 1); }, "PreAccess Prefix (0-3)"},
      {"decimal with line 1 lost", [](int k) { return std::to_string(k == 0 ? 0 : k + 1); }, "PreAccess Prefix (0-3)"},
      {"hexadecimal with line 0 doubled", [&](int k) { return hex(k == 0 ? 0 : k - 1); }, "PreAccess Prefix (0-3)"},
      {"decimal with line 2 lost", [](int k) { return std::to_string(k < 2 ? k : k + 1); }, "PreAccess Prefix (0-3)"},
      {"decimal, the last line doubled", [](int k) { return std::to_string(k < 4057 ? k : 4056); }, "TOT Reset(4075, 4075, 4076)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto lines = Listing(patch);
    // Swaps each line's prefix for the case's own, keeping the comma and the byte. Every line from
    // Listing has a comma, so find always succeeds here.
    for (int k = 0; k < static_cast<int>(lines.size()); ++k) {
      auto& line = lines[static_cast<std::size_t>(k)];
      line = c.prefix(k) + line.substr(line.find(','));
    }
    // For cases that decode, first assert there is no error, then decode again to compare against
    // the unaltered listing.
    if (!c.failsIn) {
      Settings s;
      ASSERT_EQ(FailingStep(lines), "");
      DecodeMainListing(lines, s);
      EXPECT_TRUE(s.HangTime == plain.HangTime);
      EXPECT_EQ(s.HangTime[1], "5");
    } else {
      EXPECT_EQ(FailingStep(lines), c.failsIn);
    }
  }
}

TEST(ListingReader, SplitsEveryKindOfLineEnd) {
  // CR LF, a lone LF and a lone CR each end a line, and CR LF counts as one end, not two.
  EXPECT_THAT(SplitListingLines("a\r\nb\nc\rd"), ElementsAre("a", "b", "c", "d"));
  // An empty line between two ends is kept, but a final line end adds no empty element.
  EXPECT_THAT(SplitListingLines("a\r\n\r\nb\r\n"), ElementsAre("a", "", "b"));
  EXPECT_THAT(SplitListingLines(""), ElementsAre());
}

TEST(ListingReader, DamagedListingsFailInTheFieldBeingRead) {
  auto shortByOne = Listing();
  // One line short: decoding runs out in the final field, TOT Reset.
  shortByOne.pop_back();
  auto longer = Listing();
  // Lines past the last address are ignored.
  longer.push_back("4058,1");
  auto notAByte = Listing();
  notAByte[16] = "0010,x";
  auto tooBig = Listing();
  // 256 does not fit in a byte.
  tooBig[3000] = "3000,256";
  auto noValue = Listing();
  noValue[2100] = "2100,";
  auto cut = Listing();  // one line cut in two at its comma: the rest moves down a line
  cut[1700] = "06A4,";
  cut.insert(cut.begin() + 1701, "45");
  auto emptyLine = Listing();
  emptyLine[3950] = "";
  // A 255 escape as the sixteenth and last byte of the first 16-byte macro record, with no byte
  // after it in the record.
  auto longEscape = Listing({{2469, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 255}}});
  // The same case in a 5-byte short macro record: 255 is its fifth byte.
  auto shortEscape = Listing({{3309, {1, 2, 3, 4, 255}}});
  // The exponent bits are all ones, so the value is not finite.
  auto infinite = Listing({{278, {0, 0, 0x80, 0x7f}}});
  // 0x7F7FFFFF is the largest finite single; it is rejected as a set point as well.
  auto huge = Listing({{282, {0xff, 0xff, 0x7f, 0x7f}}});
  auto lastByteUnset = Listing({{286, {0, 0, 0, 0xff}}});  // only all four bytes 255 mean unset

  EXPECT_EQ(FailingStep(Listing()), "");
  EXPECT_EQ(FailingStep(longer), "");
  EXPECT_EQ(FailingStep(shortByOne), "TOT Reset(4075, 4075, 4076)");
  EXPECT_EQ(FailingStep(notAByte), "Hang Time (15, 16, 17)");
  EXPECT_EQ(FailingStep(tooBig), "Macros 1 - 40 (2469 - 3108)");
  EXPECT_EQ(FailingStep(noValue), "Message Macros (2060 - 2459)");
  EXPECT_EQ(FailingStep(cut), "DTMF Memories (1686 - 1905)");
  EXPECT_EQ(FailingStep(emptyLine), "RB Memories (3946 - 4065)");
  EXPECT_EQ(FailingStep(longEscape), "Macros 1 - 40 (2469 - 3108)");
  EXPECT_EQ(FailingStep(shortEscape), "Macro 41-90 (3309 - 3558)");
  EXPECT_EQ(FailingStep(infinite), "Meter Alarm Setpoint (292-331)");
  EXPECT_EQ(FailingStep(huge), "Meter Alarm Setpoint (292-331)");
  EXPECT_EQ(FailingStep(lastByteUnset), "Meter Alarm Setpoint (292-331)");
  // An empty listing fails in the very first field.
  EXPECT_EQ(FailingStep({}), "PreAccess Prefix (0-3)");
}

TEST(ListingReader, FieldsStartWhereTheMapSays) {
  // One byte at the start of fields far apart: a field map that is a line
  // off anywhere before them moves them.
  const Settings s = Decoded({{318, {45}}, {612, {3}}, {2469, {7}}, {3946, {57}}, {4057, {4}}});
  // A field map off by a line anywhere before 318 would move this byte out of RcvMacroActive[1].
  EXPECT_EQ(s.RcvMacroActive[1], "45");
  EXPECT_EQ(s.DOW[1], "3");
  EXPECT_EQ(s.Macro[1], "007");
  EXPECT_EQ(s.FreqString[1], "9");
  EXPECT_EQ(s.TOTReset[3], "4");
}

TEST(ListingByteDecoders, SingleAndBits) {
  // Bits are rendered most significant first: 0xA5 is 1010 0101.
  EXPECT_EQ(ByteToBits(0xa5), "10100101");
  // Bytes are read least significant first: 00 00 48 41 is 0x41480000, which is 12.5.
  EXPECT_FLOAT_EQ(BytesToSingle({0, 0, 0x48, 0x41}), 12.5f);
  EXPECT_FLOAT_EQ(BytesToSingle({0, 0, 0xc0, 0xbf}), -1.5f);
  // An exponent field of 0 scales by 2^-127 without the hidden one.
  EXPECT_FLOAT_EQ(BytesToSingle({0, 0, 0x40, 0}), 0.5f * std::ldexp(1.0f, -127));
  // An all-ones exponent field throws instead of yielding a value.
  EXPECT_THROW(BitsToExponent("11111111"), std::overflow_error);
  // Nibbles are read high first. Byte 0x21 gives "1" then "2". The table's "code nibbles" row
  // shows 0x0A giving "0" and 0xCB giving "*#".
  EXPECT_EQ(UnpackMacroCode(std::string("\x21", 1)), "12");
  EXPECT_EQ(UnpackMacroCode(""), "");
}

TEST(ListingByteDecoders, EveryTripValueUpTo35000ComesBack) {
  // The controller keeps a trip value as a single-precision number of
  // hundredths; every valid one decodes to itself.
  std::vector<int> wrong;
  for (int trip = 0; trip <= 35000; ++trip) {
    // The single-precision value nearest to trip hundredths, as the controller would store it.
    const float v = static_cast<float>(trip / 100.0);
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    std::map<int, std::vector<int>> patch;
    std::vector<int> bytes;
    // Shifting splits the bit pattern least significant byte first, whatever the host byte order,
    // matching the listing's order.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<int>((bits >> (8 * i)) & 0xff));
    const std::array<unsigned char, 4> b{static_cast<unsigned char>(bytes[0]), static_cast<unsigned char>(bytes[1]),
                                         static_cast<unsigned char>(bytes[2]), static_cast<unsigned char>(bytes[3])};
    // Rounds decoded*100 to the nearest integer. Mismatches are collected so that one failure
    // lists every bad trip value.
    if (std::lround(std::nearbyint(BytesToSingle(b) * 100.0f)) != trip) wrong.push_back(trip);
  }
  EXPECT_THAT(wrong, ElementsAre());
  // 0x42F6E666 is the single nearest to 123.45; rounded to hundredths it gives 12345.
  EXPECT_EQ(Decoded({{278, {0x66, 0xe6, 0xf6, 0x42}}}).MeterSetPoint[1], "12345");  // 123.45
}

class LoadEramFile : public ::testing::Test {
 protected:
  // Runs before each test, so the program folder points into this test's temporary directory.
  void SetUp() override { AppPaths::setProgramFolder(dir / "prog"); }

  void Write(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string text;
    // Every line, the last included, is followed by the end text, so the file always ends with a
    // line end.
    for (const auto& l : lines) text += l + end;
    testing::WriteBytes(path, text);
  }

  // Declared before path: members are initialised in declaration order, so dir exists when path is
  // built from it.
  TempDir dir;
  std::filesystem::path path = dir / "listing.mem";
  Settings s;
  TestDialogs dialogs;
  testing::RecordingProgress progress;
};

TEST_F(LoadEramFile, DecodesWithAnyLineEndAndMakesTheWorkFile) {
  // The same listing is written and loaded once for each line-end style.
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(end.size());
    Write(Listing({{15, {42}}, {4057, {3}}}), end);
    Settings model;
    int pumps = 0;
    progress.calls.clear();
    // LoadEram returns 0 on success. The pump callback runs once during this load.
    ASSERT_EQ(LoadEram(model, dialogs, progress, path, [&] { ++pumps; }), 0);
    EXPECT_EQ(model.HangTime[1], "42");
    EXPECT_EQ(model.TOTReset[3], "3");
    EXPECT_EQ(pumps, 1);
    // One show with the decoding caption and step text, then one hide, for each load.
    EXPECT_THAT(progress.calls, ElementsAre("show Decoding ERAM / lblDecodeController / 0", "hide"));
  }
  // A successful load also leaves download.era in the data folder.
  EXPECT_TRUE(std::filesystem::exists(AppPaths::dataFolder() / "download.era"));
  EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(LoadEramFile, FailureShowsTheStepAndLeavesTheModelAsItWas) {
  auto lines = Listing({{15, {42}}});
  lines[2300] = "08FC,1x";
  Write(lines);
  s.HangTime[1] = "before";
  // Checks a field far from the damaged line, so a partial decode copied into the model would be
  // caught.
  s.FreqString[20] = "kept";
  const Settings before = s;
  dialogs.answerOk();
  // A failed load returns 8 and shows exactly one message box, answered by answerOk.
  EXPECT_EQ(LoadEram(s, dialogs, progress, path), 8);
  EXPECT_TRUE(s.HangTime == before.HangTime);
  EXPECT_EQ(s.HangTime[1], "before");
  EXPECT_EQ(s.FreqString[20], "kept");
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  const auto box = dialogs.messageBoxes()[0];
  EXPECT_EQ(box.title, "***** QVT SYSTEM ERROR *****");
  EXPECT_EQ(box.style, 16);
  EXPECT_THAT(box.text, HasSubstr("Error Number = 13\r\n"));
  // The location repeats "LoadEram:" and ends with the failing step label.
  EXPECT_THAT(box.text, HasSubstr("Location = LoadEram: LoadEram: Message Macros (2060 - 2459)\r\n"));
  EXPECT_THAT(box.text, HasSubstr("\r\n\r\nError in decoding download file\r\n\r\n"));
  // Progress is hidden on the error path too.
  EXPECT_EQ(progress.calls.back(), "hide");
}

TEST_F(LoadEramFile, MissingListingFailsInOpenFile) {
  dialogs.answerOk();
  // Opening the file fails before any decoding starts.
  EXPECT_EQ(LoadEram(s, dialogs, progress, dir / "none.mem"), 8);
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_THAT(dialogs.messageBoxes()[0].text, HasSubstr("Error Number = 53\r\n"));
  EXPECT_THAT(dialogs.messageBoxes()[0].text, HasSubstr("Location = LoadEram: LoadEram: Open File\r\n"));
  // The progress window is never shown when the file cannot be opened.
  EXPECT_FALSE(progress.shown);
}

}  // namespace
}  // namespace qvt
