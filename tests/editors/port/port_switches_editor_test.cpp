// The PortSwitches editor without a display: the code each control stores
// and the flag Apply raises for it, the disabled inactivity timer, and when
// Apply marks the data unsaved.
#include "editors/port/port_switches_editor.h"

#include <gtest/gtest.h>

#include "model/settings.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

using testing::TestDialogs;

constexpr FamilyId kPerPort[] = {
    FamilyId::TxEnable,       FamilyId::RxEnable,         FamilyId::DisableTimeout, FamilyId::FDup,
    FamilyId::PLAccess,       FamilyId::DTMFEnable,       FamilyId::DTMFNeedPL,     FamilyId::DTMFMute,
    FamilyId::DTMFCovertone,  FamilyId::MonMix,           FamilyId::Kerchunk,       FamilyId::SpeechOverride,
    FamilyId::SpeechIDOverride, FamilyId::CTCSSCT,        FamilyId::CTCSSID,        FamilyId::PLEncodePolarity,
    FamilyId::COSClose,
};

// The switches as a loaded DAT file holds them: everything off ("0"),
// access mode "Tone & Carrier", inactivity timers 5 minutes.
void FillSwitchesModel(Settings& s) {
  for (int p = 1; p <= kPorts; ++p) {
    for (FamilyId f : kPerPort) s.value(f, p) = "0";
    s.PLAccess[p] = "1";
    s.InActiveTime[p] = "5";
  }
  s.AllowTerminatorSpeech = "0";
  s.IDStartSelect = "0";
  s.DataSaved = true;
}

// Every changed flag and area flag that is raised.
int RaisedFlags(const Settings& s) {
  int n = 0;
  for (const FlagInfo& f : flags()) {
    const int rows = f.shape == Shape::Grid ? kPorts : f.size;
    const int cols = f.shape == Shape::Grid ? f.size : 1;
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= cols; ++j) n += s.flag(f.id, i, j) ? 1 : 0;
  }
  for (bool Settings::*area : {&Settings::PortSwitchesSectionChanged, &Settings::TimersSectionChanged})
    n += (s.*area) ? 1 : 0;
  return n;
}

class PortSwitchesEditorTest : public ::testing::Test {
 protected:
  PortSwitchesEditorTest() {
    FillSwitchesModel(s);
    ed.zeroTimersInactivity = [this](int p) { zeroed.emplace_back(p, s.InActiveTime[p]); };
    ed.load();
  }

  Settings s;
  TestDialogs dialogs;
  PortSwitchesEditor ed{s, dialogs};
  std::vector<std::pair<int, std::string>> zeroed;  // port, model value at the call
};

TEST_F(PortSwitchesEditorTest, LoadShowsTheModelBlack) {
  EXPECT_EQ(ed.caption(), "Port Switches");
  EXPECT_EQ(ed.control(ed.TxEnable, 2).selected, 0);
  EXPECT_EQ(ed.control(ed.AccessMode, 3).selected, 1);  // "Tone & Carrier"
  EXPECT_EQ(ed.control(ed.PLCOS, 1).selected, 0);
  EXPECT_EQ(ed.control(ed.IDCOSSelect, 1).selected, 0);
  for (int f = 0; f < ed.fieldCount(); ++f)
    for (int i = 1; i <= ed.field(f).count; ++i) EXPECT_FALSE(ed.control(f, i).red) << ed.field(f).name;
  EXPECT_EQ(s.PortSwitchesEditState, -1);
}

// Each control on its own: the code it stores and the one flag Apply raises
// (for its port only), the area flag and the unsaved data.
TEST(PortSwitchesFlagTest, EveryControlStoresItsCodeAndRaisesItsOwnFlag) {
  struct Case {
    const char* control;
    int row;  // the entry, button or tick chosen
    FamilyId family;
    const char* code;
    FlagId flag;
  };
  const Case cases[] = {
      {"TxEnable", 1, FamilyId::TxEnable, "1", FlagId::TxEnableChanged},
      {"RxEnable", 1, FamilyId::RxEnable, "1", FlagId::RxEnableChanged},
      {"FDup", 1, FamilyId::FDup, "1", FlagId::FDupChanged},
      {"AccessMode", 0, FamilyId::PLAccess, "0", FlagId::PLAccessChanged},
      {"AccessMode", 2, FamilyId::PLAccess, "2", FlagId::PLAccessChanged},
      {"DTMFEnable", 1, FamilyId::DTMFEnable, "1", FlagId::DTMFEnableChanged},
      {"DTMFNeedPL", 1, FamilyId::DTMFNeedPL, "1", FlagId::DTMFNeedPLChanged},
      {"DTMFMute", 1, FamilyId::DTMFMute, "1", FlagId::DTMFMuteChanged},
      {"DTMFCovertone", 1, FamilyId::DTMFCovertone, "1", FlagId::DTMFCovertoneChanged},
      {"MonMix", 1, FamilyId::MonMix, "1", FlagId::MonMixChanged},
      {"Kerchunk", 1, FamilyId::Kerchunk, "1", FlagId::KerchunkChanged},
      {"SpeechOverride", 1, FamilyId::SpeechOverride, "1", FlagId::SpeechOverrideChanged},
      {"SpeechIDOverride", 1, FamilyId::SpeechIDOverride, "1", FlagId::SpeechIDOverrideChanged},
      {"PLCOS", 1, FamilyId::CTCSSCT, "1", FlagId::CTCSSCTChanged},  // "Timer Starts After CT"
      {"PLID", 1, FamilyId::CTCSSID, "1", FlagId::CTCSSIDChanged},
      {"PLLow", 1, FamilyId::PLEncodePolarity, "1", FlagId::PLEncodePolarityChanged},  // "Hi"
      {"COSCloseSet", 1, FamilyId::COSClose, "1", FlagId::COSCloseChanged},           // "Tone"
      {"AllowTerminatorSpeechSet", 1, FamilyId::AllowTerminatorSpeech, "1", FlagId::AllowTerminatorSpeechChanged},
      {"IDCOSSelect", 1, FamilyId::IDStartSelect, "1", FlagId::IDStartSelectChanged},  // "On PTT"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + c.code);
    Settings s;
    FillSwitchesModel(s);
    TestDialogs dialogs;
    PortSwitchesEditor ed(s, dialogs);
    ed.load();
    const int field = ed.findField(c.control);
    ASSERT_GE(field, 0);
    const bool perPort = ed.field(field).count == kPorts;
    const int p = perPort ? 2 : 1;

    ed.click(field, p, c.row);
    EXPECT_EQ(ed.working({c.family, p}), c.code);
    EXPECT_TRUE(ed.control(field, p).red);
    EXPECT_EQ(s.PortSwitchesEditState, 0);
    EXPECT_EQ(ed.apply(), 0);
    EXPECT_EQ(s.value(c.family, p), c.code);
    EXPECT_TRUE(s.flag(c.flag, p));
    EXPECT_TRUE(s.PortSwitchesSectionChanged);
    EXPECT_EQ(RaisedFlags(s), 2);  // its own flag and the area flag, nothing else
    EXPECT_FALSE(s.DataSaved);
    EXPECT_EQ(s.PortSwitchesEditState, -1);
    EXPECT_FALSE(ed.control(field, p).red);
  }
}

// The timer of a port whose inactivity timer is disabled is zeroed on every
// Apply: first in the Timers window (while the model still holds the old
// value), then in the model, with its flag.  The switch itself is never sent.
TEST_F(PortSwitchesEditorTest, DisabledInactivityTimerIsZeroedOnEveryApply) {
  ed.click(ed.DisableTimeout, 2, 1);
  EXPECT_EQ(ed.working({FamilyId::DisableTimeout, 2}), "1");
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.DisableTimeout[2], "1");
  EXPECT_EQ(s.InActiveTime[2], "0");
  EXPECT_TRUE(s.InActiveTimeChanged[2]);
  EXPECT_FALSE(s.DisableTimeoutChanged[2]);
  ASSERT_EQ(zeroed.size(), 1u);
  EXPECT_EQ(zeroed[0], std::make_pair(2, std::string("5")));
  EXPECT_EQ(s.InActiveTime[1], "5");
  EXPECT_FALSE(s.InActiveTimeChanged[1] || s.InActiveTimeChanged[3]);
  // A change of the switch alone is unsaved data.
  EXPECT_FALSE(s.DataSaved);

  // Again with nothing changed: zeroed and flagged again.
  s.InActiveTimeChanged[2] = false;
  s.InActiveTime[2] = "7";  // e.g. typed in the Timers window and applied there
  s.DataSaved = true;
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.InActiveTime[2], "0");
  EXPECT_TRUE(s.InActiveTimeChanged[2]);
  EXPECT_EQ(zeroed.size(), 2u);
  EXPECT_FALSE(s.DataSaved);

  // Unticking leaves the timer alone.
  ed.click(ed.DisableTimeout, 2, 0);
  s.InActiveTime[2] = "9";
  s.InActiveTimeChanged[2] = false;
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.DisableTimeout[2], "0");
  EXPECT_EQ(s.InActiveTime[2], "9");
  EXPECT_FALSE(s.InActiveTimeChanged[2]);
  EXPECT_EQ(zeroed.size(), 2u);
}

TEST_F(PortSwitchesEditorTest, ApplyWithNoChangeRaisesNoFlag) {
  ed.click(ed.Kerchunk, 1, 1);
  ed.click(ed.Kerchunk, 1, 0);  // back to the model's value: black, but still an edit
  EXPECT_FALSE(ed.control(ed.Kerchunk, 1).red);
  EXPECT_EQ(s.PortSwitchesEditState, 0);
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_TRUE(s.DataSaved);
  EXPECT_EQ(RaisedFlags(s), 0);

  // The two all-port flags count only when this Apply changes their value.
  s.IDStartSelectChanged = true;
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_TRUE(s.DataSaved);
  EXPECT_FALSE(s.PortSwitchesSectionChanged);
}

TEST_F(PortSwitchesEditorTest, OptionPairsColourTogetherAndCancelRestoresTheModel) {
  ed.click(ed.IDCOSSelect, 1, 1);
  EXPECT_TRUE(ed.control(ed.IDCOSSelect, 1).red);  // one state paints both buttons
  ed.click(ed.IDCOSSelect, 1, 0);
  EXPECT_FALSE(ed.control(ed.IDCOSSelect, 1).red);
  ed.click(ed.COSCloseSet, 3, 1);

  dialogs.answerMsgBox(DialogAnswer::Yes);
  EXPECT_TRUE(ed.cancelChanges());
  EXPECT_EQ(dialogs.messageBoxes()[0].text,
            "This will cancel all Port Switch changes made since your last Port Switch 'Apply' or Port Switch "
            "'Cancel Changes'\r\n\r\nYes to proceed, No to return to editing without cancelling");
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "PORT SWITCH CANCEL CHANGES");
  EXPECT_EQ(ed.control(ed.COSCloseSet, 3).selected, 0);
  EXPECT_EQ(ed.working({FamilyId::COSClose, 3}), "0");
  EXPECT_EQ(s.PortSwitchesEditState, -1);
}

// A code with no entry shows no choice and is kept as it is.
TEST(PortSwitchesOddValuesTest, CodesWithoutAnEntryAreShownAsNoChoiceAndKept) {
  Settings s;
  FillSwitchesModel(s);
  s.PLAccess[2] = "7";
  s.DisableTimeout[1] = "7";
  TestDialogs dialogs;
  PortSwitchesEditor ed(s, dialogs);
  ed.load();
  EXPECT_EQ(ed.control(ed.AccessMode, 2).selected, -1);
  EXPECT_EQ(ed.control(ed.DisableTimeout, 1).selected, -1);
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.PLAccess[2], "7");
  EXPECT_EQ(s.DisableTimeout[1], "7");
  EXPECT_EQ(s.InActiveTime[1], "5");
  EXPECT_FALSE(s.PLAccessChanged[2]);
  EXPECT_TRUE(s.DataSaved);
}

}  // namespace
}  // namespace qvt
