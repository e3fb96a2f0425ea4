#include "editors/port/port_switches_editor.h"

#include "tables/choice_tables.h"

namespace qvt {

namespace {

// The per-port switches that go to the controller, each with its own
// changed flag.
constexpr FamilyId kSentPerPort[] = {
    FamilyId::TxEnable,      FamilyId::RxEnable,       FamilyId::FDup,     FamilyId::PLAccess,
    FamilyId::DTMFEnable,    FamilyId::DTMFNeedPL,     FamilyId::DTMFMute, FamilyId::DTMFCovertone,
    FamilyId::MonMix,        FamilyId::Kerchunk,       FamilyId::SpeechOverride,
    FamilyId::SpeechIDOverride, FamilyId::CTCSSCT,     FamilyId::CTCSSID,  FamilyId::PLEncodePolarity,
    FamilyId::COSClose,
};

}  // namespace

PortSwitchesEditor::PortSwitchesEditor(Settings& settings, UserDialogs& dialogs)
    : EditorCore(settings, dialogs,
                 {"Port Switches",
                  "This will cancel all Port Switch changes made since your last Port Switch 'Apply' or Port Switch "
                  "'Cancel Changes'",
                  "PORT SWITCH CANCEL CHANGES", &Settings::PortSwitchesEditState, &Settings::PortSwitchesSectionChanged}) {
  using F = FamilyId;
  for (F f : kSentPerPort) edits(f);
  // Kept in the DAT file, never sent: no changed flag.  A change of it alone
  // still leaves the data unsaved, so that it is not lost on Exit.
  edits(F::DisableTimeout, nullptr, [](Settings&, const ElementRef&) -> bool* { return nullptr; });
  edits(F::AllowTerminatorSpeech);
  edits(F::IDStartSelect);

  TxEnable = check("TxEnable", F::TxEnable).perPort();
  RxEnable = check("RxEnable", F::RxEnable).perPort();
  DisableTimeout = check("DisableTimeout", F::DisableTimeout).perPort();
  FDup = check("FDup", F::FDup).perPort();
  AccessMode = choice("AccessMode", F::PLAccess, FilledRows(FillAccessModeCombo)).perPort();
  DTMFEnable = check("DTMFEnable", F::DTMFEnable).perPort();
  DTMFNeedPL = check("DTMFNeedPL", F::DTMFNeedPL).perPort();
  DTMFMute = check("DTMFMute", F::DTMFMute).perPort();
  DTMFCovertone = check("DTMFCovertone", F::DTMFCovertone).perPort();
  MonMix = check("MonMix", F::MonMix).perPort();
  Kerchunk = check("Kerchunk", F::Kerchunk).perPort();
  SpeechOverride = check("SpeechOverride", F::SpeechOverride).perPort();
  SpeechIDOverride = check("SpeechIDOverride", F::SpeechIDOverride).perPort();
  PLCOS = options("PLCOS", F::CTCSSCT, {{"Timer Starts After COS", 0}, {"Timer Starts After CT", 1}}).perPort();
  PLID = check("PLID", F::CTCSSID).perPort();
  PLLow = options("PLLow", F::PLEncodePolarity, {{"Lo", 0}, {"Hi", 1}}).perPort();
  COSCloseSet = options("COSCloseSet", F::COSClose, {{"COS", 0}, {"Tone", 1}}).perPort();

  AllowTerminatorSpeechSet = check("AllowTerminatorSpeechSet", F::AllowTerminatorSpeech);
  IDCOSSelect = options("IDCOSSelect", F::IDStartSelect, {{"On COS", 0}, {"On PTT", 1}});
}

bool PortSwitchesEditor::afterApply(const std::vector<ElementRef>&) {
  Settings& s = settings();
  bool stored = false;
  for (int p = 1; p <= kPorts; ++p) {
    // A disabled inactivity timer is zeroed on every Apply, changed here or
    // not: first in the Timers window (which compares with the model's old
    // value), then in the model.
    if (s.DisableTimeout[p] == "1") {
      s.InActiveTimeChanged[p] = true;
      if (zeroTimersInactivity) zeroTimersInactivity(p);
      if (s.InActiveTime[p] != "0") {
        s.InActiveTime[p] = "0";
        stored = true;
      }
    }
  }
  return stored;
}

}  // namespace qvt
