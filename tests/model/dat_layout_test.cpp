/*
 * Tests the DAT key layout: how DatKey names an element, and the two walks of all keys, WriteSteps
 * and ReadSteps, that ForEachKey runs for a given RTC option. Keys turns a walk into its key names
 * in visit order, and After picks the keys that follow a given one. The tests check each walk's
 * size against the family table and that no key repeats in it. They also check that the writer
 * first meets the families in table order, and the exact neighbours at the points where the writer
 * interleaves families or the reader's order departs from the writer's.
 */
#include "model/dat_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace qvt {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> Keys(const std::vector<FamilyStep>& steps, bool hasRtc) {
  std::vector<std::string> keys;
  // The visit order is kept, so the position of each key can be compared with its neighbours.
  ForEachKey(steps, hasRtc, [&](const FamilyInfo& f, int i, int j) { keys.push_back(DatKey(f, i, j)); });
  return keys;
}

// The keys that follow `key` in the walk.
std::vector<std::string> After(const std::vector<std::string>& keys, const std::string& key, int n) {
  auto it = std::find(keys.begin(), keys.end(), key);
  // A missing key returns one marker entry, so the ElementsAre match fails and names the key.
  if (it == keys.end()) return {"<" + key + " missing>"};
  std::vector<std::string> out;
  // The loop stops after n keys or at the end of the walk, whichever comes first.
  for (++it; it != keys.end() && n-- > 0; ++it) out.push_back(*it);
  return out;
}

TEST(DatLayout, KeysNameTheElement) {
  EXPECT_EQ(DatKey(familyInfo(FamilyId::FanTime)), "FanTime");
  EXPECT_EQ(DatKey(familyInfo(FamilyId::HangTime), 2), "HangTime(2)");
  // DTMFMemory keys carry the prefix "DTMF", not the family's name.
  EXPECT_EQ(DatKey(familyInfo(FamilyId::DTMFMemory), 50), "DTMF(50)");
  EXPECT_EQ(DatKey(familyInfo(FamilyId::CourtesyTone5), 2, 7), "P2Tone5(7)");
  EXPECT_EQ(DatKey(familyInfo(FamilyId::CourtesyDelay1), 3, 10), "P3Delay1(10)");
}

// Each walk visits every element of every family in use exactly once.
TEST(DatLayout, BothWalksVisitEveryKeyOnce) {
  for (bool rtc : {false, true}) {
    int expected = 0;
    for (const auto& f : families())
      expected += f.shape == Shape::Scalar ? 1 : f.shape == Shape::Grid ? kPorts * f.size : f.inUse(rtc);
    for (const auto* steps : {&WriteSteps(), &ReadSteps()}) {
      auto keys = Keys(*steps, rtc);
      EXPECT_EQ(static_cast<int>(keys.size()), expected);
      std::sort(keys.begin(), keys.end());
      // After sorting, a repeated key would sit next to its twin, so adjacent_find finds any
      // repeat.
      EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "a key is visited twice";
    }
  }
  // Turning the RTC option on adds 30 × 4 + 30 + 30 = 180 keys to the write walk.
  EXPECT_EQ(Keys(WriteSteps(), true).size() - Keys(WriteSteps(), false).size(), 30u * 4 + 30 + 30);
}

// The writer first writes the families in families.def order.
TEST(DatLayout, WriterMeetsFamiliesInTableOrder) {
  std::vector<FamilyId> firstSeen;
  // Only a family's first appearance is recorded; later keys of the same family are skipped.
  ForEachKey(WriteSteps(), true, [&](const FamilyInfo& f, int, int) {
    if (std::find(firstSeen.begin(), firstSeen.end(), f.id) == firstSeen.end()) firstSeen.push_back(f.id);
  });
  ASSERT_EQ(firstSeen.size(), families().size());
  for (std::size_t k = 0; k < firstSeen.size(); ++k) EXPECT_EQ(firstSeen[k], families()[k].id) << k;
}

TEST(DatLayout, WriterLoopsTakeFamiliesTogether) {
  const auto keys = Keys(WriteSteps(), false);
  // The writer takes all timer families of one port before moving on to the next port:
  // TailCounter(1) is followed by HangTime(2).
  EXPECT_THAT(After(keys, "TailCounter(1)", 2), ElementsAre("HangTime(2)", "TimeOut(2)"));
  EXPECT_THAT(After(keys, "TailCounter(3)", 4),
              ElementsAre("P1MessageNum(1)", "P2MessageNum(1)", "P3MessageNum(1)", "P1MessageNum(2)"));
  EXPECT_THAT(After(keys, "P1Tone8(1)", 2), ElementsAre("P2Delay1(1)", "P2Delay2(1)"));
  // Courtesy families go port by port within each tone: after port 3's last family of tone 1 comes
  // port 1 of tone 2.
  EXPECT_THAT(After(keys, "P3Tone8(1)", 1), ElementsAre("P1Delay1(2)"));
  EXPECT_THAT(After(keys, "AutoDial(200)", 1), ElementsAre("TollRestrict(1)"));
  // With the RTC option off, only 10 remote memories are walked, so the voice IDs follow
  // RadioMode(10).
  EXPECT_THAT(After(keys, "RadioMode(10)", 1), ElementsAre("VoiceID1(1)"));
  EXPECT_THAT(After(keys, "MessageMacro(40)", 1), ElementsAre("RcvMacroActive(1)"));
  EXPECT_THAT(After(keys, "DVRRowsUsed(20)", 3), ElementsAre("CurrentPortUnlock(1)", "NewPortUnlock(1)", "CurrentPortUnlock(2)"));
  EXPECT_EQ(keys.back(), "NewTerminator");
}

TEST(DatLayout, ReaderOrderDiffersWhereTheReaderNeedsIt) {
  const auto keys = Keys(ReadSteps(), true);
  // Unlike the writer, the reader starts with the timers and walks them port by port.
  EXPECT_EQ(keys.front(), "HangTime(1)");
  EXPECT_THAT(After(keys, "IDSpeakTime(1)", 4), ElementsAre("AnnounceTime(1)", "TailMessageNum(1)", "TailCounter(1)", "HangTime(2)"));
  EXPECT_THAT(After(keys, "ID3Extras(3)", 3), ElementsAre("CurrentPortUnlock(1)", "NewPortUnlock(1)", "CurrentPortUnlock(2)"));
  // Lock and Terminator come just before DTMFRegenPrefix, so a rule for DTMFRegenPrefix can
  // already see them.
  EXPECT_THAT(After(keys, "NewPortUnlock(3)", 5), ElementsAre("Lock", "NewLock", "Terminator", "NewTerminator", "DTMFRegenPrefix"));
  EXPECT_THAT(After(keys, "DTMFMuteDigitSelect", 3), ElementsAre("Macro(1)", "MacroCode(1)", "Macro(2)"));
  EXPECT_THAT(After(keys, "PortToAllow(90)", 2), ElementsAre("RcvMacroActive(1)", "RcvMacroInactive(1)"));
  EXPECT_THAT(After(keys, "RcvMacroInactive(3)", 1), ElementsAre("MessageMacro(1)"));
  EXPECT_THAT(After(keys, "MessageMacro(70)", 1), ElementsAre("P1Delay1(1)"));
  EXPECT_THAT(After(keys, "P3Tone8(10)", 1), ElementsAre("DTMF(1)"));
  EXPECT_THAT(After(keys, "DTMFDelay", 1), ElementsAre("TxEnable(1)"));
  EXPECT_THAT(After(keys, "IDStartSelect", 1), ElementsAre("DVRSeconds(1)"));
  // With the RTC option on, the reader ends on the last DVR entry, not on NewTerminator as the
  // writer does.
  EXPECT_EQ(keys.back(), "DVRRowsUsed(20)");
}

}  // namespace
}  // namespace qvt
