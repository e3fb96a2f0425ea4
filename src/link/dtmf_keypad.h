// The rules of the DTMF keypad window ("DTMF Dialer"): the user keys the
// radio's transmitter by hand, plays DTMF symbols by clicking or typing them,
// and unkeys again.  Nothing is added to what the user plays.
#pragma once

#include <string>

#include "link/link_context.h"

namespace qvt {

class DtmfKeypad {
 public:
  explicit DtmfKeypad(LinkContext& link) : link_(link) {}

  // The caption of keypad button `index` (the DTMF digit code of its symbol;
  // "0" has index 0), "" for an index with no button.
  static std::string Caption(int index);

  // Plays the button's symbol and adds its caption to the text.
  void cmdNum_Click(int index);
  // Plays the typed character exactly as typed (only "0"-"9", "*", "#" and
  // "A"-"D" sound) and adds it to the text.
  void Form_KeyPress(char key);
  // Keys the transmitter, then waits TxDelay so the first symbol is heard whole.
  void TxSet_Click();
  void RxSet_Click();
  void Clear_Click() { text_.clear(); }
  // The window closes, by any means: the transmitter is unkeyed.  While a
  // symbol plays it stays keyed (keyed() true) and the caller asks again.
  void Close();

  const std::string& txtNum() const { return text_; }
  bool keyed() const { return keyed_; }

 private:
  void Play(const std::string& code, const std::string& shown);

  LinkContext& link_;
  std::string text_;
  bool keyed_ = false;
};

}  // namespace qvt
