// The rules of the manual send window ("Manual Send Data To VX863"): the user
// types one controller command, which goes out unchanged: over serial as the
// text and CR followed by the wait for the controller's answer, in DTMF mode
// as the typed symbols played with the transmitter keyed.
#pragma once

#include <string>

#include "link/link_context.h"

namespace qvt {

class ManualSend {
 public:
  explicit ManualSend(LinkContext& link) : link_(link) {}

  enum class KeyAction { Type, Drop, Send };
  // The key filter for one typed character: Send for Enter (the key itself is
  // swallowed), Type for Backspace and the DTMF symbols (typed is what the box
  // takes: the symbol upper-cased), Drop (after a beep) for anything else.
  KeyAction KeyPress(char key, char& typed);

  // The box's text changed (typed or pasted): it becomes the text to send.
  void ManualSendData_Change(const std::string& text) { text_ = text; }
  const std::string& text() const { return text_; }

  // Sends the text.  The whole text is checked first, pasted text too: one
  // that holds anything but the sixteen DTMF symbols is refused with a box,
  // nothing is sent and the text stays for the user to mend (false).
  // Otherwise the text is sent and emptied (true), also when the link failed.
  bool SendManualData();

  // The window's Close: the serial port is closed if it is open.
  void Close();

 private:
  LinkContext& link_;
  std::string text_;
};

}  // namespace qvt
