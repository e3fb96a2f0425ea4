// DAT rules for the unlock, lock and terminator codes and their pending new
// values, the user DTMF regenerate group (with the move of the old key
// CommandPrefix), the autopatch with its autodial numbers and toll entries,
// the one-key prefix sections, the macro subset and the DTMF mute digit
// select.
#include "model/dat_rules_shapes.h"
#include "model/validators.h"
#include "platform/user_dialogs.h"
#include "tables/macro_text.h"
#include "tables/port_allow.h"

namespace qvt::datrules {
namespace {
using F = FamilyId;

constexpr std::string_view kCodesHead = "Special Codes/Autopatch: Unlock/Lock/Terminator: ";
constexpr std::string_view kFactoryUnlock[] = {"36952", "57124", "63815"};

void InvalidCodeBox(DatReaderContext& c, const std::string& title, const std::string& first, const std::string& code) {
  c.dialogs.MsgBox(first + "\r\n\r\nIf that is not the " + code + ", you must correct the " + code +
                       " data before you can upload any other changes to the controller",
                   style::kOk + style::kCritical, title);
}

// A current code is what the controller is believed to have.  A bad one is
// replaced by the factory code; the repair raises no flag, since nothing is
// to be sent for it.
bool CurrentCodeValid(DatReaderContext& c, DatKeyRead& k, int maxLen, const std::string& label,
                      std::string_view factory) {
  UpperInPlace(k.value);
  if (CheckDTMFCode(k.value, 1, maxLen) == 0) return true;
  const std::string received = k.value;
  k.value = factory;
  ReportError(c, NotValidLine(std::string(kCodesHead) + label, k.key), Wording::B, received, k.value);
  return false;
}

// A pending new code is programmed into the controller by the next complete
// upload, so a damaged one must never get that far: it is checked like the
// current code and dropped when bad.
void CheckNewCode(DatReaderContext& c, DatKeyRead& k, int maxLen, const std::string& label) {
  UpperInPlace(k.value);
  if (k.value.empty() || CheckDTMFCode(k.value, 1, maxLen) == 0) return;
  const std::string received = k.value;
  k.value.clear();
  c.LogError(JoinLines({NotValidLine(std::string(kCodesHead) + label, k.key),
                        DatReaderContext::ReceivedLine(Wording::B, received),
                        "Value has been cleared: no new code will be sent to the controller"}));
}

void ReadUnlock(DatReaderContext& c, DatKeyRead& k) {
  const std::string port = std::to_string(k.i);
  if (CurrentCodeValid(c, k, 8, "Port " + port, kFactoryUnlock[k.i - 1])) return;
  InvalidCodeBox(c, "INVALID UNLOCK CODE",
                 "The DAT file does not have a valid Unlock Code for Port " + port +
                     " and will use the factory default unlock code as specified in the VX863 Operations Manual",
                 "Unlock Code");
}

void ReadNewUnlock(DatReaderContext& c, DatKeyRead& k) {
  CheckNewCode(c, k, 8, "New Unlock Code: Port " + std::to_string(k.i));
}

void ReadLock(DatReaderContext& c, DatKeyRead& k) {
  if (CurrentCodeValid(c, k, 4, "Lock", "#")) return;
  InvalidCodeBox(c, "INVALID LOCK CODE",
                 "The DAT file does not have a valid Lock Code and will use the factory default lock code as "
                 "specified in the VX863 Operations Manual",
                 "Lock Code");
}

void ReadNewLock(DatReaderContext& c, DatKeyRead& k) { CheckNewCode(c, k, 4, "New Lock"); }

void ReadTerminator(DatReaderContext& c, DatKeyRead& k) {
  if (CurrentCodeValid(c, k, 1, "Terminator", "D")) return;
  InvalidCodeBox(c, "INVALID TERMINATOR CODE",
                 "The DAT file does not have a valid Terminator Code and will use the factory default terminator "
                 "code as specified in the VX863 Operations Manual",
                 "Terminator Code");
}

// The last of the codes: a lock equal to the terminator cannot work, and the
// main window asks for new codes once the load has ended.
void ReadNewTerminator(DatReaderContext& c, DatKeyRead& k) {
  CheckNewCode(c, k, 1, "New Terminator");
  if (c.settings.Lock != c.settings.Terminator) return;
  c.dialogs.MsgBox("ERROR! Your Current Lock Code and Current Terminator Digit are the same. This is not allowed! "
                   "You must change one or the other before you proceed further",
                   style::kOk, "Error!");
  c.settings.LockEqualsTerminator = true;
}

// Older files keep the regenerate prefix under CommandPrefix; the first load
// moves it to DTMFRegenPrefix in the file itself.
void ReadRegenPrefix(DatReaderContext& c, DatKeyRead& k) {
  std::string& v = k.value;
  UpperInPlace(v);
  std::string_view keyRead = k.key;
  if (v.empty()) {
    v = Upper(c.Read("Unlock", "CommandPrefix"));
    if (v.empty()) {
      keyRead = "CommandPrefix";
    } else {
      // The new key is written before the old one goes, so that a save that
      // fails half way never leaves the file without the prefix.
      c.WriteBack("Unlock", k.key, v);
      c.RemoveKey("Unlock", "CommandPrefix");
    }
  }
  if (CheckDTMFCode(v, 1, 6) == 0) return;
  const std::string received = v;
  v = "29584";
  ReportError(c, NotValidLine("Special Codes/Autopatch: User DTMF Regenerate: User DTMF Prefix", keyRead),
              Wording::B, received, v);
  c.settings.DTMFRegenChanged = true;
}

int DtmfPortRow(std::string_view v) { return PortAllowIndexFromCode(v, 3); }
int PatchPortRow(std::string_view v) { return PortAllowIndexFromCode(v, 2); }

// First and last macro of the subset, two digits each; "0190" is all macros.
bool SubsetRange(std::string& v, Settings&, int) {
  if (v == "0" || v == "NONE" || v.empty())
    v = "0190";
  else if (v.size() < 4)
    v = PadLeft(v, 4, '0');
  return false;
}

constexpr std::string_view kSlotCleared = "Value has been cleared: the slot is left empty";

// The regenerate group marks itself for sending rather than its area.
constexpr Area kRegen{"Special Codes/Autopatch: User DTMF Regenerate: ", Wording::B, nullptr};
constexpr Area kPatch{"Special Codes/Autopatch: ", Wording::B, &Settings::AutopatchSectionChanged};
constexpr Area kSubset{"Special Codes/Autopatch: Macro Subset: ", Wording::B, &Settings::MacroSubsetSectionChanged};
constexpr Area kMute{"Special Codes/Autopatch: ", Wording::B, &Settings::DTMFMuteSectionChanged};

const KeyRule kRules[] = {
    // per port
    oddRule(F::CurrentPortUnlock, ReadUnlock),
    oddRule(F::NewPortUnlock, ReadNewUnlock),
    // lock and terminator
    oddRule(F::Lock, ReadLock),
    oddRule(F::NewLock, ReadNewLock),
    oddRule(F::Terminator, ReadTerminator),
    oddRule(F::NewTerminator, ReadNewTerminator),
    // user DTMF regenerate
    oddRule(F::DTMFRegenPrefix, ReadRegenPrefix),
    kRegen(F::DTMFPort,   "Send To Port", inTable(DtmfPortRow), "1").raises(FlagId::DTMFRegenChanged),
    kRegen(F::DTMFSpeech, "Macro To Use", range(0, 90),         "0").raises(FlagId::DTMFRegenChanged)
        .lastLine("Value has been defaulted to '0' (NONE)").then(After::TwoDigits),
    // autopatch
    kPatch(F::APPrefix,    "Prefix",                    dtmfCode(1, 8),        "9#"),
    kPatch(F::AnswerCode,  "Answer Code",               dtmfCode(1, 15),       "6297").whenEmpty("6297"),
    // Autodial numbers and toll entries go to the controller inside a
    // command: one it cannot take leaves its slot empty.  Autodial numbers
    // are upper-cased as the window stores them; toll entries as typed.
    kPatch(F::AutoDial,     "Autodial Memories: Slot {i}", valid(CheckDialNumber), "").tidy(ToUpper)
        .lastLine(kSlotCleared),
    kPatch(F::TollRestrict, "Toll Restrict: Slot {i}",     valid(CheckDialNumber), "").lastLine(kSlotCleared),
    kPatch(F::RingNumber,  "Number of Rings to Answer", range(1, 8),           "2").whenEmpty("2").then(After::Decimal),
    kPatch(F::APTimeOut,   "Timeout",                   range(1, 32767),       "120").whenEmpty("120")
        .then(After::Decimal),
    kPatch(F::EnablePatch, "Ports To Allow",            inTable(PatchPortRow), "1"),
    kPatch(F::PatchMute,   "Patch Muting",              zeroOne(),             "1"),
    // prefixes
    kPatch(F::DTMFTestPrefix,   "DTMF Pad Test: Prefix", dtmfCode(1, 5), "85"),
    kPatch(F::PreAccessPrefix,  "Pre Access Code",       dtmfCode(1, 3), "0").tidy(ToUpper),
    kPatch(F::PreProgramPrefix, "Pre Program Prefix",    dtmfCode(1, 4), "0").tidy(ToUpper).whenEmpty("0"),
    // macro subset and mute digit
    kSubset(F::MacroSubset,       "Range",  valid(CheckMacroRange), "0190").tidy(SubsetRange),
    kSubset(F::MacroSubsetEnable, "Enable", zeroOne(),              "0"),
    kMute(F::DTMFMuteDigitSelect, "DTMF Mute Select", range(1, 2), "1").whenEmpty("1"),
};

}  // namespace

std::span<const KeyRule> UnlockAndSpecialRules() { return kRules; }

}  // namespace qvt::datrules
