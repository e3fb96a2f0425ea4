// The DTMF keypad's rules.
#include "link/dtmf_keypad.h"

#include "link/audio_stream.h"
#include "link/dtmf_link.h"
#include "tables/dtmf_codes.h"

namespace qvt {

std::string DtmfKeypad::Caption(int index) {
  if (index == 0) return "0";
  if (index == 10) return "";
  return std::string(DTMFSymbolOfCode(index));
}

void DtmfKeypad::Play(const std::string& code, const std::string& shown) {
  // A symbol asked for while another one plays is refused (with a beep).
  if (link_.refuseSecondOperation()) return;
  PlayDtmfDigit(link_, code);
  text_ += shown;
}

void DtmfKeypad::cmdNum_Click(int index) {
  const std::string caption = Caption(index);
  if (caption.empty()) return;
  Play(std::to_string(index), caption);
}

void DtmfKeypad::Form_KeyPress(char key) { Play(std::string(1, key), std::string(1, key)); }

void DtmfKeypad::TxSet_Click() {
  KeyTransmitter(link_, true);
  if (link_.settings.PortOpenFailed) return;
  keyed_ = true;
  LinkPause(link_, link_.settings.TxDelay);
}

void DtmfKeypad::RxSet_Click() {
  if (link_.refuseSecondOperation()) return;
  KeyTransmitter(link_, false);
  keyed_ = false;
}

void DtmfKeypad::Close() {
  // Not while a symbol plays (the caller asks again once it has ended).
  if (!keyed_ || link_.insideEventPump()) return;
  KeyTransmitter(link_, false);
  keyed_ = false;
}

}  // namespace qvt
