// The rules of the DTMF keypad window ("DTMF Dialer"): the user keys the
// radio's transmitter by hand, plays DTMF symbols by clicking or typing them,
// and unkeys again.  Nothing is added to what the user plays.
//
// A symbol takes its pause and its tone to play, and the user may press on
// meanwhile: every press (a symbol, Tx, Rx, Clear, the closing) waits its
// turn and is done in the order given, as when the pad blocked while a tone
// played.  The presses that come while one is being done (from the event
// pump that its waits run) are queued, and the first press works through
// them before it returns.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "link/link_context.h"

namespace qvt {

class DtmfKeypad {
 public:
  explicit DtmfKeypad(LinkContext& link) : link_(link) {}

  // The caption of keypad button `index` (the DTMF digit code of its symbol;
  // "0" has index 0), "" for an index with no button.
  static std::string Caption(int index);

  // Plays the button's symbol and then adds its caption to the text.
  void cmdNum_Click(int index);
  // Plays the typed character exactly as typed (only "0"-"9", "*", "#" and
  // "A"-"D" sound) and then adds it to the text.  A symbol is added once it
  // has been heard; one the sound output failed to play is not added, and
  // neither is any symbol still waiting when it failed (the failure was told
  // once, in its box).
  void Form_KeyPress(char key);
  // Keys the transmitter, then waits TxDelay so the first symbol is heard whole.
  void TxSet_Click();
  void RxSet_Click();
  void Clear_Click();
  // The window closes, by any means: the transmitter is unkeyed, then
  // `closed` runs (the window hides).  Presses still waiting are dropped.
  // Under another link operation the transmitter stays keyed (keyed() true)
  // and the caller asks again.
  void Close(std::function<void()> closed = {});

  // Runs after each change of the text, while later presses still wait.
  std::function<void()> textChanged;

  const std::string& txtNum() const { return text_; }
  bool keyed() const { return keyed_; }

 private:
  enum class Kind { Symbol, Tx, Rx, Clear, Close };
  struct Press {
    Kind kind;
    std::string code;   // a symbol: what is played
    std::string shown;  // a symbol: what is added to the text
    std::function<void()> closed;
  };

  void Take(Press press);
  void Do(Press& press);
  bool Sound(const std::string& code);
  void SetText(std::string text);

  LinkContext& link_;
  std::string text_;
  bool keyed_ = false;
  std::deque<Press> waiting_;
  bool busy_ = false;
};

}  // namespace qvt
