// The rules of the unlock-code window ("Unlock, Lock, and Terminator"),
// without the window: the three port unlock codes, the lock code and the
// terminator digit, each with its current value (what the controller uses
// now) and a new one.  New codes can be sent to the controller at once, kept
// for the next complete upload, or recorded as current without sending.
// Every change is written into section "Unlock" of the DAT file at once.
#pragma once

#include <array>
#include <string>

#include "link/link_context.h"
#include "model/array.h"

namespace qvt {

class UnlockCodes {
 public:
  // The New boxes, numbered as the edit state they set.
  enum Box { kPort1 = 1, kPort2 = 2, kPort3 = 3, kLock = 4, kTerminator = 5 };
  static constexpr int kBoxes = 5;

  explicit UnlockCodes(LinkContext& link);

  // The window's load: edit copies from the model, edit state -1.
  void load();

  // ---- What the window shows ----
  // The Current box and the New box of a box number.
  std::string currentText(int box) const;
  std::string newText(int box) const { return copy_[box]; }
  bool red(int box) const { return !copy_[box].empty(); }
  int editState() const { return editState_; }
  // The box that must take the focus after a refusal; 0 when none.  Reading
  // it clears it.
  int takeFocusRequest();

  // ---- The user's actions ----
  // Typing in a New box (text as the box holds it).
  void change(int box, const std::string& text);
  // Leaving a New box: false when the code is refused (the box keeps the focus).
  bool leave(int box);
  // "Send to the controller NOW": true when the controller was asked (Yes).
  bool cmdSend_Click();
  void cmdSave_Click();
  void cmdRecord_Click();
  void cmdCancel_Click();
  // "Close": true when the window may close.
  bool cmdClose_Click();

  // Sends the pending codes (flags raised) to the controller; a code becomes
  // current only once the controller has taken it.
  void SendUnlockChanges();

 private:
  void LoadUnlockEditCopies();
  // Every New box checked as on leaving it; false at the first refusal.
  bool CheckAllBoxes();
  // False (after the box) when an unlock code or the lock code in force
  // holds the terminator in force.
  bool ConflictCheck();
  // Writes keys of section "Unlock" into the DAT file; a failure is told,
  // while the link is open only once it has been closed (no box waits with
  // the carrier on the air).
  void WriteDatKeys(std::initializer_list<std::pair<std::string, std::string>> keys);
  void ShowUnwritten(const std::string& error);
  // The codes in force after the change.
  const std::string& inForce(int box) const { return inForce_[box]; }

  LinkContext& link_;
  Settings& s_;
  std::array<std::string, kBoxes + 1> copy_;     // edit copies: upper case, trimmed
  std::array<std::string, kBoxes + 1> inForce_;  // codes in force after the change
  int editState_ = -1;
  int focusRequest_ = 0;
  bool linkOpen_ = false;
  std::string unwritten_;  // the first write failure while the link was open
};

}  // namespace qvt
