// Voice and CW texts as controller codes.
#include "link/id_encoders.h"

#include <gtest/gtest.h>

namespace qvt {
namespace {

TEST(IdEncoders, VoiceTextsBecomeConcatenatedWordCodes) {
  const struct {
    const char* text;
    const char* codes;
  } cases[] = {
      {"ZERO ONE", "000001"},
      {"ZERO  ONE", "000001"},             // a run of blanks is harmless
      {" hello  REPEATER ", "124190"},     // trimmed, any case
      {"ZERO NOSUCHWORD ONE", "000001"},   // an unknown word is left out
      {"DVR19 SILENCE(PAUSE)", "254235"},  // voice tracks and the last word
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeVoiceMessage(c.text), c.codes) << '"' << c.text << '"';
}

TEST(IdEncoders, CwTextsBecomeTwoDigitCodes) {
  const struct {
    const char* text;
    const char* codes;
  } cases[] = {
      {"W 1 A B C", "9101212223"},
      {"W  1", "9101"},
      {"sk / word_space", "601211"},
      {"W ?? 1", "9101"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeCwMessage(c.text), c.codes) << '"' << c.text << '"';
}

}  // namespace
}  // namespace qvt
