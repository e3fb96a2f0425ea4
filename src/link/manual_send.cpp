// The manual send window's rules.
#include "link/manual_send.h"

#include <cctype>

#include "link/dtmf_link.h"
#include "link/link_waits.h"
#include "link/serial_link.h"
#include "platform/user_dialogs.h"
#include "tables/dtmf_codes.h"

namespace qvt {

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

ManualSend::KeyAction ManualSend::KeyPress(char key, char& typed) {
  // typed starts as the key itself, so the Send and Backspace results pass it on unchanged.
  typed = key;
  if (key == '\r' || key == '\n') return KeyAction::Send;
  if (key == '\b') return KeyAction::Type;
  const char upper = Upper(key);
  // A -1 code means the upper-cased key is not one of the DTMF symbols.
  if (DTMFDigitToCode(std::string_view(&upper, 1)) == -1) {
    link_.dialogs.Beep();
    return KeyAction::Drop;
  }
  typed = upper;
  return KeyAction::Type;
}

bool ManualSend::SendManualData() {
  Settings& s = link_.settings;
  std::string command;
  // Every character is checked before anything is opened, and the first bad one returns with text_
  // left as it was.
  for (char c : text_) {
    const char upper = Upper(c);
    if (DTMFDigitToCode(std::string_view(&upper, 1)) == -1) {
      link_.dialogs.MsgBox(
          "The command may hold only the DTMF characters 0-9, *, #, A, B, C and D.\r\n\r\nNothing was sent.",
          style::kExclamation, "Manual Send Data To VX863");
      return false;
    }
    command += upper;
  }
  if (!command.empty()) {
    const LinkOperation operation(link_);
    if (operation.refused()) return false;
    if (s.ComPort != 0) {
      // Set to failure first, so only a successful open clears it.
      s.PortOpenFailed = true;
      OpenSerialPort(link_);
      if (!s.PortOpenFailed) {
        // A further 100 ms pass before the command and its CR are written.
        Wait(link_, 100);
        SendStr(link_, command + "\r");
        s.LastCommand = command;
        // CheckInput waits for this command's answer, and CommError then decides whether later
        // answers are heard out.
        CheckInput(link_, command);
        // A refusal or a repeated answer that comes after the "+" is
        // reported too.
        if (!s.CommError) FinishSerialCommands(link_);
      }
    } else {
      // The user types the whole sequence: no unlock, lock, terminator or
      // key-up pause is added.
      KeyTransmitter(link_, true);
      if (!s.PortOpenFailed) {
        PlayDtmfString(link_, command);
        KeyTransmitter(link_, false);
      }
    }
  }
  // Reached after an empty text or any link outcome past the refusal check: the box empties and
  // the serial port is closed.
  text_.clear();
  if (s.ComPort != 0) CloseSerialPort(link_);
  return true;
}

void ManualSend::Close() {
  if (SerialPortOpen(link_)) CloseSerialPort(link_);
}

}  // namespace qvt
