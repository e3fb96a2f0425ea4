// The Special Codes editor without its window: the user DTMF regenerate, the
// autopatch with its 200 autodial memories and 100 toll restrictions, the
// pad test, pre-access and pre-command prefixes, the macro subset and the
// DTMF mute digit, declared on the shared editor machinery.  What is its own:
// codes are checked as DTMF characters of given lengths (an empty box is
// refused, not made "0"), "NONE" or an empty box is the pre-access and
// pre-command "0", one autodial slot is shown at a time, toll restrictions
// are added to and deleted from a list by slot, autodial numbers and toll
// entries are DTMF symbols as the DAT reader checks them, Apply also checks
// the macro subset, and only autodial and toll changes raise the area flag.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editors/editor_core.h"

namespace qvt {

class SpecialCodesEditor : public EditorCore {
 public:
  // Edit-state numbers of the text boxes.
  enum Box {
    kDTMFRegenPrefixSet = 4,
    kAPPrefixSet = 5,
    kAnswerCodeSet = 6,
    kRingNumberSet = 7,
    kAPTimeOutSet = 8,
    kDTMFTestPrefixSet = 9,
    kPreAccessSet = 10,
    kPreProgramSet = 11,
  };
  static constexpr int kAutoDialSlots = 200;
  static constexpr int kTollSlots = 100;

  SpecialCodesEditor(Settings& settings, UserDialogs& dialogs);

  // The autodial slot selector (1-200): choosing is not an edit.
  void AutoDialSlotSet_Click(int slot);
  int selectedAutoDialSlot() const { return selectedAutoDialSlot_; }

  // ---- Toll restrictions ----
  // One entry of the list: its slot and the text shown ("005 | 0900").
  struct TollEntry {
    int slot;
    std::string text;
  };
  // The list in the order the entries were added (slot order after a show).
  const std::vector<TollEntry>& tollList() const { return tollList_; }
  // The frame "Toll Restrict" painted red (an unapplied toll change).
  bool tollFrameRed() const { return tollFrameRed_; }
  // Told when the toll list, its frame colour or the autodial slot changed.
  std::function<void()> refreshed;

  // A toll entry never holds "|", which separates slot and text in the list.
  static bool TollTextAllowed(const std::string& text);
  // Add: the entry box's text goes into the lowest free slot.  Returns true
  // when it was added (the window empties the entry box); false when there
  // is nothing to add, it holds "|" (a beep), it is not a number the
  // controller takes (a box) or the list is full (a box).
  bool TollAdd_Click(const std::string& entryText);
  // Delete: the entry of the given slot, 0 when none is selected (a box).
  bool TollDelete_Click(int selectedSlot);

  // Control ids, for the window and the tests.
  int DTMFRegenPrefixSet, DTMFPortSet, DTMFSpeechSet, APPrefixSet, AnswerCodeSet, RingNumberSet, APTimeOutSet,
      EnablePatchSet, PatchMuteSet, AutoDialNumberSet, DTMFTestPrefixSet, PreAccessSet, PreProgramSet,
      cboMacroSubsetStart, cboMacroSubsetEnd, MacroSubsetEnable, DTMFMuteSelect;

 protected:
  void selectFirstElement() override;
  void reveal(const ElementRef& element) override;
  bool beforeCopy() override;
  void beforeReload() override;
  void afterShow() override;

 private:
  void tollChanged();

  int selectedAutoDialSlot_ = 1;
  bool selecting_ = false;
  std::vector<TollEntry> tollList_;
  bool tollFrameRed_ = false;
};

}  // namespace qvt
