/*
 * Declares the Special Codes editor's families and controls on the shared editor machinery, with
 * no area flag of its own: only autodial and toll edits raise AutopatchSectionChanged. Two local
 * builders make the DTMF code boxes and the prefix boxes that map "NONE" to "0". The autodial
 * number box edits the slot in selectedAutoDialSlot_, switched by the slot selector. Toll
 * restrictions are kept twice: in the working copy by slot and in tollList_ for display; Add and
 * Delete change both, and afterShow rebuilds the list from the working copy. beforeCopy checks the
 * macro subset before Apply copies anything.
 */
#include "editors/logic/special_codes_editor.h"

#include <algorithm>

#include "model/validators.h"
#include "platform/user_dialogs.h"
#include "tables/macro_text.h"
#include "tables/port_allow.h"
#include "tables/text_rules.h"

namespace qvt {

namespace {

// The stored form: blanks trimmed first, then ASCII upper case.
std::string UpperTrimmed(const std::string& text) { return UpperAscii(TrimBlanks(text)); }
std::string Trimmed(const std::string& value) { return std::string(TrimBlanks(value)); }

// The port-allow rows of the given kind, as choices for a port control.
ListRows PortAllowRows(int kind) {
  ListRows rows;
  FillPortAllowList(rows, kind);
  return rows;
}

// "NONE" with item data 0 comes first, ahead of the macro numbers.
ListRows RegenerateMacroRows() {
  ListRows rows{{"NONE", 0}};
  FillMacroNumberList(rows);
  return rows;
}

// Zero-padded slot number for the toll list: 5 gives "005", 100 gives "100".
std::string SlotText(int slot) {
  std::string n = std::to_string(slot);
  return std::string(n.size() < 3 ? 3 - n.size() : 0, '0') + n;
}

// "between 1 and 32 DTMF characters": an autodial number or toll entry.
std::string DialNumberBounds() { return "between 1 and " + std::to_string(kLongestDialNumber) + " DTMF characters"; }

// "0" stands for no pre-access or pre-command prefix; the box shows "NONE".
constexpr const char* kNoPrefix = "0";
// What a box shows for the stored "0".
constexpr const char* kNoPrefixShown = "NONE";

}  // namespace

SpecialCodesEditor::SpecialCodesEditor(Settings& settings, UserDialogs& dialogs)
    : EditorCore(settings, dialogs,
                 {"Special Codes",
                  "This will cancel all Special Codes/Autopatch changes made since your last Special Codes/Autopatch "
                  "'Apply' or Special Codes/Autopatch 'Cancel Changes'",
                  "SPECIAL CODES/AUTOPATCH CANCEL CHANGES", &Settings::SpecialCodesEditState, nullptr}) {
  using F = FamilyId;
  // Only the autodial memories and the toll restrictions raise the area flag.
  edits(F::AutoDial, &Settings::AutopatchSectionChanged);
  // The same area flag as the autodial memories.
  edits(F::TollRestrict, &Settings::AutopatchSectionChanged);
  // Every other family raises only the editor's own changed state.
  for (F f : {F::DTMFRegenPrefix, F::DTMFPort, F::DTMFSpeech, F::APPrefix, F::AnswerCode, F::RingNumber, F::APTimeOut,
              F::EnablePatch, F::PatchMute, F::DTMFTestPrefix, F::PreAccessPrefix, F::PreProgramPrefix, F::MacroSubset,
              F::MacroSubsetEnable, F::DTMFMuteDigitSelect})
    edits(f);

  // A code box: DTMF characters, shortest 1; empty is refused like any
  // other invalid value.
  const auto codeBox = [this](int box, const char* name, F family, int longest, const std::string& message,
                              const char* title) {
    // No empty fallback: an empty box goes to CheckDTMFCode and is refused.
    return textBox(box, name, family)
        .anyText()
        .stores(UpperTrimmed)
        .whenEmpty(std::nullopt)
        .checkedBy([longest](const std::string& value, const ElementRef&) { return CheckDTMFCode(value, 1, longest); },
                   message, title);
  };
  // A pre-access or pre-command prefix: "NONE" typed as such, or an empty
  // box, is "0", no prefix.
  const auto prefixBox = [this](int box, const char* name, F family, int longest, const std::string& message,
                                const char* title) {
    return textBox(box, name, family)
        .anyText()
        .stores([](const std::string& text) {
          // Only the exact text "NONE" or an empty box becomes "0"; any other text is trimmed and
          // upper-cased.
          return text == kNoPrefixShown || text.empty() ? std::string(kNoPrefix) : UpperTrimmed(text);
        })
        .shows([](const std::string& value) { return value == kNoPrefix ? std::string(kNoPrefixShown) : value; })
        .whenEmpty(std::nullopt)
        .checkedBy(
            [longest](const std::string& value, const ElementRef&) {
              // "0" is accepted without the DTMF check; any other value must be 1 to longest DTMF
              // characters.
              return value == kNoPrefix ? 0 : CheckDTMFCode(value, 1, longest);
            },
            message, title);
  };

  // "User DTMF Regenerate"
  DTMFRegenPrefixSet =
      codeBox(kDTMFRegenPrefixSet, "DTMFRegenPrefixSet", F::DTMFRegenPrefix, 6,
              "User DTMF Regenerate: User DTMF Prefix invalid.  Must be between 1 and 6 DTMF characters", "User DTMF Prefix");
  // The ports allowed to regenerate DTMF.
  DTMFPortSet = choice("DTMFPortSet", F::DTMFPort, PortAllowRows(kPortAllowRegenerate));
  // "NONE" or a macro number, stored as two-digit codes.
  DTMFSpeechSet = choice("DTMFSpeechSet", F::DTMFSpeech, RegenerateMacroRows()).twoDigitCodes();

  // "Autopatch"
  APPrefixSet = codeBox(kAPPrefixSet, "APPrefixSet", F::APPrefix, 8,
                        "Autopatch: Prefix invalid.  Must be between 1 and 8 DTMF characters", "Autopatch Prefix");
  // Shown trimmed, unlike the other code boxes.
  AnswerCodeSet = codeBox(kAnswerCodeSet, "AnswerCodeSet", F::AnswerCode, 15,
                          "Autopatch: Answer Code invalid.  Must be between 1 and 15 DTMF characters", "Answer Code")
                      .shows(Trimmed);
  // range fills {low} and {high} in the message with 1 and 8.
  RingNumberSet =
      textBox(kRingNumberSet, "RingNumberSet", F::RingNumber)
          .anyText()
          .whenEmpty(std::nullopt)
          .range(1, 8, "Autopatch: Number Of Rings To Answer invalid.  Must be between {low} and {high}", "Ring Numbers");
  APTimeOutSet = textBox(kAPTimeOutSet, "APTimeOutSet", F::APTimeOut)
                     .anyText()
                     .whenEmpty(std::nullopt)
                     .range(1, 32767, "Autopatch: Timeout invalid.  Must be between {low} and {high}", "AP Timeout");
  // The ports the autopatch is enabled on.
  EnablePatchSet = choice("EnablePatchSet", F::EnablePatch, PortAllowRows(kPortAllowPatch));
  PatchMuteSet = check("PatchMuteSet", F::PatchMute);

  // "Autodial Memories": the number of the chosen slot; empty frees it.
  AutoDialNumberSet = textBox(0, "AutoDialNumberSet", F::AutoDial)
                          .controls(1, [this](int) { return ElementRef{FamilyId::AutoDial, selectedAutoDialSlot_, 1}; })
                          .anyText()
                          .stores(UpperTrimmed)
                          .shows(Trimmed)
                          .whenEmpty(std::nullopt)
                          .checkedBy([](const std::string& value, const ElementRef&) { return CheckDialNumber(value); },
                                     "Autodial: Phone Number invalid.  Must be " + DialNumberBounds() +
                                         ", or empty for no number",
                                     "AutoDial Number");

  // The prefixes.
  DTMFTestPrefixSet =
      codeBox(kDTMFTestPrefixSet, "DTMFTestPrefixSet", F::DTMFTestPrefix, 5,
              "DTMF Pad Test: Prefix invalid.  Must be between 1 and 5 DTMF characters", "DTMF Pad Test");
  // Pre-access prefixes are up to 3 DTMF characters, or "0".
  PreAccessSet = prefixBox(kPreAccessSet, "PreAccessSet", F::PreAccessPrefix, 3,
                           "Pre Access Code invalid.  Must be between 1 and 3 DTMF characters", "Pre Access Code");
  // Pre-command prefixes are up to 4 DTMF characters, or "0".
  PreProgramSet = prefixBox(kPreProgramSet, "PreProgramSet", F::PreProgramPrefix, 4,
                            "Pre Program Prefix invalid.  Must be between 1 and 4 DTMF characters", "Pre Program Prefix");

  // "Macro SubSet": the first and last macro, two digits each, in one value.
  cboMacroSubsetStart = macroNumber("cboMacroSubsetStart", F::MacroSubset).partOfValue(0, 2);
  // Both selectors edit the one MacroSubset value: the start in characters 0-1, the end in 2-3, so
  // "0512" shows 05 and 12.
  cboMacroSubsetEnd = macroNumber("cboMacroSubsetEnd", F::MacroSubset).partOfValue(2, 2);
  MacroSubsetEnable = check("MacroSubsetEnable", F::MacroSubsetEnable);

  // "DTMF Mute Select"
  DTMFMuteSelect = options("DTMFMuteSelect", F::DTMFMuteDigitSelect, {{"1st Digit", 1}, {"2nd Digit", 2}});
}

// A fresh editor shows autodial slot 1.
void SpecialCodesEditor::selectFirstElement() { selectedAutoDialSlot_ = 1; }

// A reload also goes back to slot 1.
void SpecialCodesEditor::beforeReload() { selectedAutoDialSlot_ = 1; }

// An autodial number refused at Apply is shown in the number box.
void SpecialCodesEditor::reveal(const ElementRef& element) {
  // Only autodial elements need a slot switch; other refused values are already shown.
  if (element.family == FamilyId::AutoDial) AutoDialSlotSet_Click(element.i);
}

void SpecialCodesEditor::AutoDialSlotSet_Click(int slot) {
  // Slots outside 1-200 are ignored.
  if (slot < 1 || slot > kAutoDialSlots) return;
  // Raised around the switch so that afterShow, if the switch reaches it, keeps the toll list as
  // it is.
  selecting_ = true;
  switchElement([&] { selectedAutoDialSlot_ = slot; });
  selecting_ = false;
  if (refreshed) refreshed();
}

// ---------------------------------------------------------------------------
// Toll restrictions
// ---------------------------------------------------------------------------

bool SpecialCodesEditor::TollTextAllowed(const std::string& text) { return text.find('|') == std::string::npos; }

void SpecialCodesEditor::tollChanged() {
  // Records the toll edit with edit state 0, then tells the window to redraw.
  setEditState(0);
  if (refreshed) refreshed();
}

bool SpecialCodesEditor::TollAdd_Click(const std::string& entryText) {
  const std::string text = Trimmed(entryText);
  // An empty or blank entry adds nothing and shows no message.
  if (text.empty()) return false;
  if (!TollTextAllowed(text)) {
    dialogs().Beep();
    return false;
  }
  // The same dial number rule as the autodial memories.
  if (CheckDialNumber(text) != 0) {
    dialogs().MsgBox("Toll restriction invalid.  Must be " + DialNumberBounds() +
                         "\r\n\r\nToll restriction was NOT added",
                     style::kExclamation, "Toll Restrict");
    return false;
  }
  int slot = 0;
  // The loop stops at the first blank slot: with slots 1 and 2 used and 3 deleted, the new entry
  // takes slot 3.
  for (int i = 1; i <= kTollSlots && slot == 0; ++i)
    if (TrimBlanks(working({FamilyId::TollRestrict, i})).empty()) slot = i;
  if (slot == 0) {
    dialogs().MsgBox("You have used all " + std::to_string(kTollSlots) +
                         " of your Toll Restrictions (Blacklist).  You cannot enter additional restrictions until you "
                         "delete one or more existing restrictions\r\n\r\nToll restriction was NOT added",
                     style::kExclamation, "Toll Restrict");
    return false;
  }
  // Appended at the end, so the list follows the order of adding until the next show.
  tollList_.push_back({slot, SlotText(slot) + " | " + text});
  workingRef({FamilyId::TollRestrict, slot}) = text;
  // Red when the slot's new text differs from the model's; adding back the model's own text in
  // that slot leaves it unred.
  tollFrameRed_ = text != model({FamilyId::TollRestrict, slot});
  tollChanged();
  return true;
}

bool SpecialCodesEditor::TollDelete_Click(int selectedSlot) {
  const auto entry =
      std::find_if(tollList_.begin(), tollList_.end(), [&](const TollEntry& e) { return e.slot == selectedSlot; });
  // A slot below 1 or one with no list entry counts as nothing selected.
  if (selectedSlot < 1 || entry == tollList_.end()) {
    dialogs().MsgBox("Nothing was selected for delete", style::kExclamation, "Toll Restrict");
    return false;
  }
  tollList_.erase(entry);
  // The working slot is emptied, which is what makes it free for the next Add.
  workingRef({FamilyId::TollRestrict, selectedSlot}).clear();
  // A delete always paints the frame red.
  tollFrameRed_ = true;
  tollChanged();
  return true;
}

// The list is rebuilt in slot order whenever the working copy is shown again
// from the model (load, Apply, Cancel Changes), not when a slot is chosen.
void SpecialCodesEditor::afterShow() {
  // A slot switch leaves the list and frame colour alone.
  if (selecting_) return;
  tollList_.clear();
  for (int i = 1; i <= kTollSlots; ++i) {
    const std::string& text = working({FamilyId::TollRestrict, i});
    // Blank slots are skipped, so only used slots are listed, in slot order.
    if (!TrimBlanks(text).empty()) tollList_.push_back({i, SlotText(i) + " | " + text});
  }
  // The working copy now matches what was shown, so no toll change is pending.
  tollFrameRed_ = false;
  if (refreshed) refreshed();
}

// ---------------------------------------------------------------------------
// Apply
// ---------------------------------------------------------------------------

// The subset the user chose must be a range; a model value the user did not
// touch is the DAT reader's to repair, and blocks nothing here.
bool SpecialCodesEditor::beforeCopy() {
  const ElementRef subset{FamilyId::MacroSubset, 1, 1};
  // An untouched subset passes even if invalid; a changed one must be a valid range.
  if (working(subset) == model(subset) || CheckMacroRange(working(subset)) == 0) return true;
  dialogs().MsgBox("Start and End must be valid macro numbers and Start must be less than or equal to End",
                   style::kExclamation, "Macro Subset");
  // Apply stops and the start selector takes the focus so the user can correct it.
  giveFocus(cboMacroSubsetStart, 1);
  return false;
}

}  // namespace qvt
