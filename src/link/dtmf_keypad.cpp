// The DTMF keypad's rules.
#include "link/dtmf_keypad.h"

#include <algorithm>

#include "link/audio_stream.h"
#include "link/dtmf_link.h"
#include "tables/dtmf_codes.h"

namespace qvt {

std::string DtmfKeypad::Caption(int index) {
  if (index == 0) return "0";
  if (index == 10) return "";
  return std::string(DTMFSymbolOfCode(index));
}

void DtmfKeypad::cmdNum_Click(int index) {
  const std::string caption = Caption(index);
  if (caption.empty()) return;
  Take({Kind::Symbol, std::to_string(index), caption, {}});
}

void DtmfKeypad::Form_KeyPress(char key) { Take({Kind::Symbol, std::string(1, key), std::string(1, key), {}}); }

void DtmfKeypad::TxSet_Click() { Take({Kind::Tx, {}, {}, {}}); }

void DtmfKeypad::RxSet_Click() { Take({Kind::Rx, {}, {}, {}}); }

void DtmfKeypad::Clear_Click() { Take({Kind::Clear, {}, {}, {}}); }

void DtmfKeypad::Close(std::function<void()> closed) { Take({Kind::Close, {}, {}, std::move(closed)}); }

void DtmfKeypad::Take(Press press) {
  waiting_.push_back(std::move(press));
  // Pressed while an earlier press is being done: it waits its turn.
  if (busy_) return;
  busy_ = true;
  while (!waiting_.empty()) {
    Press next = std::move(waiting_.front());
    waiting_.pop_front();
    Do(next);
  }
  busy_ = false;
}

void DtmfKeypad::Do(Press& press) {
  switch (press.kind) {
    case Kind::Symbol:
      if (Sound(press.code)) {
        SetText(text_ + press.shown);
      } else {
        // Not heard: neither it nor the symbols typed after it are shown
        // as sent, and the sound output's failure has been told once.
        std::erase_if(waiting_, [](const Press& p) { return p.kind == Kind::Symbol; });
      }
      break;
    case Kind::Tx:
      KeyTransmitter(link_, true);
      if (link_.settings.PortOpenFailed) {
        // A sound output that did not answer has been told of once: the
        // symbols typed while it was waited for are not played.
        if (!link_.soundFault.empty())
          std::erase_if(waiting_, [](const Press& p) { return p.kind == Kind::Symbol; });
        return;
      }
      keyed_ = true;
      LinkPause(link_, link_.settings.TxDelay);
      break;
    case Kind::Rx:
      if (link_.refuseSecondOperation()) return;
      KeyTransmitter(link_, false);
      keyed_ = false;
      break;
    case Kind::Clear:
      SetText({});
      break;
    case Kind::Close:
      // Not under another link operation (the caller sees keyed() and
      // asks again later).
      if (keyed_ && !link_.insideEventPump()) {
        KeyTransmitter(link_, false);
        keyed_ = false;
      }
      waiting_.clear();
      if (press.closed) press.closed();
      break;
  }
}

// Plays a symbol's pause and tone and waits until the sound output has
// played them: true once heard, false when refused or when the output
// failed (told by the link).
bool DtmfKeypad::Sound(const std::string& code) {
  if (!PlayDtmfDigit(link_, code)) return false;
  // Inside a transmission the tone is queued ahead of what is heard.
  if (link_.transmitting) return WaitUntilHeard(link_, StreamMark(link_));
  return true;
}

void DtmfKeypad::SetText(std::string text) {
  text_ = std::move(text);
  if (textChanged) textChanged();
}

}  // namespace qvt
