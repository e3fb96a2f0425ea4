// Keying on a real serial port's modem lines.
#include "platform/ptt_line.h"

namespace qvt {

bool SerialPttLine::key(const std::string& device, PttSignal signal) {
  error_ = {};
  if (port_ && port_->isOpen() && port_->device() != device) unkey();
  if (!port_) port_ = makePort_();
  if (!port_->isOpen() && !port_->open(device)) {
    error_ = port_->error();
    return false;
  }
  // Opening a tty raises both lines; the one that does not key must go low
  // at once, before the keying line is asserted.
  bool ok = signal == PttSignal::Rts ? port_->setDtr(false) && port_->setRts(true)
                                     : port_->setRts(false) && port_->setDtr(true);
  if (!ok) {
    error_ = port_->error();
    port_->setDtr(false);
    port_->setRts(false);
    port_->close();
    keyed_ = false;
    return false;
  }
  signal_ = signal;
  keyed_ = true;
  return true;
}

void SerialPttLine::unkey() {
  if (!port_ || !port_->isOpen()) {
    keyed_ = false;
    return;
  }
  if (signal_ == PttSignal::Rts)
    port_->setRts(false);
  else
    port_->setDtr(false);
  port_->close();
  keyed_ = false;
}

}  // namespace qvt
