#include "model/settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace qvt {
namespace {

// Puts a value into every element of every family and raises every flag.
void fillEverything(Settings& s) {
  for (const auto& f : families()) {
    const int rows = f.shape == Shape::Grid ? kPorts : 1;
    const int cols = f.shape == Shape::Grid ? f.size : (f.shape == Shape::List ? f.size : 1);
    for (int i = 1; i <= (f.shape == Shape::Grid ? rows : cols); ++i)
      for (int j = 1; j <= (f.shape == Shape::Grid ? cols : 1); ++j) s.value(f.id, i, j) = "x";
  }
  for (const auto& g : flags()) {
    const int n = g.shape == Shape::Scalar ? 1 : (g.shape == Shape::Grid ? kPorts : g.size);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= (g.shape == Shape::Grid ? g.size : 1); ++j) s.flag(g.id, i, j) = true;
  }
  for (int* e : s.editStates()) *e = 3;
  s.VoiceID2WordCount[2] = "7";
  s.CWID1Length[3] = "4";
  s.FirmwareVersion = "550";
  s.FileLoaded = true;
  s.DataSaved = false;
  s.HasRTC = true;
  s.DatFile = "/tmp/a.dat";
  s.LoadIsDownload = true;
  s.LockEqualsTerminator = true;
  s.ErrorsFound = s.WarningsFound = true;
  s.ComPort = 2;
  s.TxDelay = 300;
  s.QVTVersion = "5.502";
  s.ProgramFirmwarePrefix = "550";
  s.AutopatchSectionChanged = s.TimersSectionChanged = s.DTMFMuteSectionChanged = true;
}

TEST(Settings, DeclaresEveryDatFamilyAndFlag) {
  EXPECT_EQ(kFamilyCount, 138);  // the 141 DAT families less the three of [Version]
  EXPECT_EQ(kFlagCount, 98);
  ASSERT_NE(findFamily("DTMFMemory"), nullptr);
  EXPECT_EQ(findFamily("DTMFMemory")->key, "DTMF");
  EXPECT_EQ(findFamily("CourtesyTone5")->key, "Tone5");
  EXPECT_EQ(findFamily("MessageMacro")->inUse(false), 40);
  EXPECT_EQ(findFamily("MessageMacro")->inUse(true), 70);
  EXPECT_EQ(findFamily("FreqString")->inUse(false), 10);
  EXPECT_EQ(findFamily("HangTime")->inUse(false), 3);
}

TEST(Settings, ChangedFlagMapping) {
  Settings s;
  EXPECT_EQ(s.changedFlagFor(FamilyId::HangTime, 2), &s.HangTimeChanged[2]);
  EXPECT_EQ(s.changedFlagFor(FamilyId::Vref), &s.MeterChanged[9]);
  EXPECT_EQ(s.changedFlagFor(FamilyId::P2MessageNum, 3), &s.MessageNumChanged[2]);
  EXPECT_EQ(s.changedFlagFor(FamilyId::CTCSSMode, 17), &s.RemoteMemoryChanged);
  EXPECT_EQ(s.changedFlagFor(FamilyId::CourtesyTone4, 3, 7), &s.CourtesySegment2Changed(3, 7));
  EXPECT_EQ(s.changedFlagFor(FamilyId::NewPortUnlock, 1), &s.PortUnlockChanged[1]);
  EXPECT_EQ(s.changedFlagFor(FamilyId::Lock), nullptr);
  EXPECT_EQ(s.changedFlagFor(FamilyId::DVRSeconds, 64), nullptr);
}

TEST(Settings, IndexesAreOneBasedAndChecked) {
  Settings s;
  s.HangTime[3] = "5";
  EXPECT_EQ(s.value(FamilyId::HangTime, 3), "5");
  EXPECT_THROW(s.HangTime[0], std::out_of_range);
  EXPECT_THROW(s.HangTime[4], std::out_of_range);
  EXPECT_NO_THROW(s.MessageMacro[70]);   // full bounds exist even without RTC
  EXPECT_THROW(s.CourtesyDelay1(4, 1), std::out_of_range);
}

TEST(ClearSettings, EmptiesEverythingButWhatItKeeps) {
  Settings s;
  fillEverything(s);
  // Codes an upload left in doubt belong to the file it read.
  s.PortUnlockInDoubt[2] = s.LockInDoubt = s.TerminatorInDoubt = true;
  ClearSettings(s);

  // The values the reset keeps, named here rather than taken from the
  // family table's own marks: every element of these holds what it held,
  // every element of every other family is empty, over the full bounds.
  const std::set<std::string_view> keptValues = {"TOTReset", "IDStartSelect", "DVRSeconds", "DVRTracks",
                                                 "DVRRowsUsed"};
  for (const auto& f : families()) {
    const bool kept = keptValues.contains(f.name);
    const int n = f.shape == Shape::Scalar ? 1 : (f.shape == Shape::Grid ? kPorts : f.size);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= (f.shape == Shape::Grid ? f.size : 1); ++j)
        EXPECT_EQ(s.value(f.id, i, j), kept ? "x" : "") << f.name << "(" << i << "," << j << ")";
  }
  EXPECT_EQ(s.VoiceID2WordCount[2], "");
  EXPECT_EQ(s.CWID1Length[3], "");

  // Kept changed flags, named likewise; all others cleared, TOTResetChanged
  // included.
  const std::set<std::string_view> keptFlags = {"IDStartSelectChanged",    "DTMFTestPrefixChanged",
                                                "PreAccessPrefixChanged",  "PreProgramPrefixChanged",
                                                "MacroSubsetChanged",      "MacroSubsetEnableChanged"};
  std::size_t keptFound = 0;
  for (const auto& g : flags()) {
    const bool kept = keptFlags.contains(g.name);
    keptFound += kept;
    const int n = g.shape == Shape::Scalar ? 1 : (g.shape == Shape::Grid ? kPorts : g.size);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= (g.shape == Shape::Grid ? g.size : 1); ++j)
        EXPECT_EQ(s.flag(g.id, i, j), kept) << g.name << "(" << i << "," << j << ")";
  }
  EXPECT_EQ(keptFound, keptFlags.size());
  EXPECT_FALSE(s.TOTResetChanged[2]);

  for (int* e : s.editStates()) EXPECT_EQ(*e, -1);
  EXPECT_EQ(s.FirmwareVersion, "");
  EXPECT_FALSE(s.FileLoaded);
  EXPECT_TRUE(s.DataSaved);  // a reset model counts as saved
  EXPECT_FALSE(s.DTMFMuteSectionChanged);
  EXPECT_FALSE(s.PortUnlockInDoubt[2]);
  EXPECT_FALSE(s.LockInDoubt);
  EXPECT_FALSE(s.TerminatorInDoubt);

  // Control values and other area flags keep their values.
  EXPECT_TRUE(s.HasRTC);
  EXPECT_EQ(s.DatFile, "/tmp/a.dat");
  EXPECT_TRUE(s.LoadIsDownload);
  EXPECT_TRUE(s.LockEqualsTerminator);
  EXPECT_TRUE(s.ErrorsFound);
  EXPECT_TRUE(s.WarningsFound);
  EXPECT_EQ(s.ComPort, 2);
  EXPECT_EQ(s.TxDelay, 300);
  EXPECT_EQ(s.QVTVersion, "5.502");
  EXPECT_EQ(s.ProgramFirmwarePrefix, "550");
  EXPECT_TRUE(s.AutopatchSectionChanged);
  EXPECT_TRUE(s.TimersSectionChanged);
}

}  // namespace
}  // namespace qvt
