// The unlock-code window's rules: checks, the conflict with the terminator,
// and sending, keeping or recording new codes.
#include "link/unlock_codes.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "link/audio_stream.h"
#include "link/dtmf_link.h"
#include "link/dtmf_senders.h"
#include "link/serial_link.h"
#include "link/upload_engine.h"
#include "model/dat_writer.h"
#include "model/validators.h"
#include "platform/ini_file.h"
#include "platform/user_dialogs.h"
#include "tables/text_rules.h"

namespace qvt {

namespace {

constexpr const char* kSection = "Unlock";

std::string PortKey(const char* name, int port) { return std::string(name) + "(" + std::to_string(port) + ")"; }

}  // namespace

UnlockCodes::UnlockCodes(LinkContext& link) : link_(link), s_(link.settings) {}

void UnlockCodes::load() {
  LoadUnlockEditCopies();
  editState_ = -1;
}

void UnlockCodes::LoadUnlockEditCopies() {
  for (int p = 1; p <= kPorts; ++p) copy_[p] = s_.NewPortUnlock[p];
  copy_[kLock] = s_.NewLock;
  copy_[kTerminator] = s_.NewTerminator;
  for (int box = 1; box <= kBoxes; ++box) {
    copy_[box] = NormalisedToken(copy_[box]);
    inForce_[box] = copy_[box].empty() ? currentText(box) : copy_[box];
  }
}

std::string UnlockCodes::currentText(int box) const {
  if (box >= kPort1 && box <= kPort3) return s_.CurrentPortUnlock[box];
  return box == kLock ? s_.Lock : s_.Terminator;
}

int UnlockCodes::takeFocusRequest() { return std::exchange(focusRequest_, 0); }

void UnlockCodes::change(int box, const std::string& text) {
  if (box < 1 || box > kBoxes) return;
  copy_[box] = NormalisedToken(text);
  editState_ = box;
}

bool UnlockCodes::leave(int box) {
  if (box < 1 || box > kBoxes) return true;
  const std::string& code = copy_[box];
  if (code.empty()) {
    inForce_[box] = currentText(box);
    return true;
  }
  std::string text, title;
  if (box <= kPort3) {
    if (CheckDTMFCode(code, 1, 8) != 0) {
      text = "Unlock invalid.  Must be between 1 and 8 DTMF characters";
      title = "Unlock Code Port " + std::to_string(box);
    }
  } else if (box == kLock) {
    if (CheckDTMFCode(code, 1, 4) != 0) {
      text = "Lock code invalid.  Must be between 1 and 4 DTMF characters";
      title = "Lock Code";
    }
  } else if (CheckDTMFCode(code, 1, 1) != 0) {
    text = "Terminator Digit invalid.  Must be a single DTMF character";
    title = "Terminator Code";
  }
  if (!text.empty()) {
    link_.dialogs.MsgBox(text, style::kExclamation, title);
    focusRequest_ = box;
    return false;
  }
  inForce_[box] = code;
  return true;
}

// A box typed in and not left yet (the user went straight for a button) is
// checked here too, so no invalid code is kept, recorded or sent.
bool UnlockCodes::CheckAllBoxes() {
  for (int box = 1; box <= kBoxes; ++box)
    if (!leave(box)) return false;
  return true;
}

bool UnlockCodes::ConflictCheck() {
  const std::string& terminator = inForce(kTerminator);
  if (terminator.empty()) return true;
  for (int p = 1; p <= kPorts; ++p) {
    if (inForce(p).find(terminator) == std::string::npos) continue;
    link_.dialogs.MsgBox("Port " + std::to_string(p) + " Unlock Code cannot contain the Terminator Digit'" +
                             terminator + "'",
                         style::kExclamation, "Unlock Code and Terminator Conflict");
    focusRequest_ = p;
    return false;
  }
  if (inForce(kLock).find(terminator) != std::string::npos) {
    link_.dialogs.MsgBox("Lock Code cannot contain the Terminator Digit", style::kExclamation,
                         "Lock Code and Terminator Conflict");
    focusRequest_ = kLock;
    return false;
  }
  return true;
}

void UnlockCodes::WriteDatKeys(std::initializer_list<std::pair<std::string, std::string>> keys) {
  IniFile file(s_.DatFile);
  std::string error = file.saveRefusal();
  if (s_.DatFile.empty()) error = "No DAT file is open.";
  for (const auto& [key, value] : keys)
    if (error.empty() && !WriteSetting(file, kSection, key, value)) error = "The value cannot be stored: " + value;
  if (error.empty()) SaveDatFile(file, error);
  if (error.empty()) return;
  // Unsaved, so the user is asked to save before the codes could be lost.
  s_.DataSaved = false;
  if (linkOpen_) {
    if (unwritten_.empty()) unwritten_ = error;
    return;
  }
  ShowUnwritten(error);
}

void UnlockCodes::ShowUnwritten(const std::string& error) {
  // The model holds the codes all the same; saving the file later keeps them.
  link_.dialogs.MsgBox("The codes could not be written to the DAT file:\r\n\r\n" + s_.DatFile + "\r\n\r\n" + error +
                           "\r\n\r\nPlease save the file to keep them.",
                       style::kExclamation, "Unlock, Lock, and Terminator");
}

bool UnlockCodes::cmdSend_Click() {
  if (!CheckAllBoxes() || !ConflictCheck()) return false;
  for (int p = 1; p <= kPorts; ++p) {
    s_.PortUnlockChanged[p] = !copy_[p].empty();
    if (!copy_[p].empty()) s_.NewPortUnlock[p] = copy_[p];
  }
  s_.LockChanged = !copy_[kLock].empty();
  if (s_.LockChanged) s_.NewLock = copy_[kLock];
  s_.TerminatorChanged = !copy_[kTerminator].empty();
  if (s_.TerminatorChanged) s_.NewTerminator = copy_[kTerminator];

  const DialogAnswer answer = link_.dialogs.MsgBox(
      "Are you connected to the controller (serial mode)/ready to transmit updates (DTMF mode) at this time?\r\n"
      "\r\n"
      "YES, I am connected/ready to transmit and want to update the controller\r\n"
      "NO, I am not connected/not ready to transmit\r\n"
      "CANCEL, I do not want to update anything at this time\r\n"
      "\r\n"
      "Do not answer yes if you are not connected/not ready to transmit or you risk blocking further updates to "
      "the controller",
      style::kYesNoCancel + style::kQuestion + 512, "UPDATE CONTROLLER");
  if (answer != DialogAnswer::Yes) {
    link_.dialogs.MsgBox("The controller was NOT updated", style::kInformation, "CONTROLLER NOT UPDATED");
    return false;
  }
  SendUnlockChanges();
  LoadUnlockEditCopies();
  editState_ = -1;
  return true;
}

void UnlockCodes::SendUnlockChanges() {
  const LinkOperation operation(link_);
  if (operation.refused()) return;
  const bool serial = s_.ComPort != 0;

  // Codes that do not reach the controller stay pending in the DAT file too,
  // for the next try or the next complete upload.
  for (int p = 1; p <= kPorts; ++p)
    if (s_.PortUnlockChanged[p]) WriteDatKeys({{PortKey("NewPortUnlock", p), s_.NewPortUnlock[p]}});
  if (s_.LockChanged) WriteDatKeys({{"NewLock", s_.NewLock}});
  if (s_.TerminatorChanged) WriteDatKeys({{"NewTerminator", s_.NewTerminator}});

  s_.CommError = false;
  s_.PortOpenFailed = false;
  linkOpen_ = true;
  unwritten_.clear();
  if (serial) {
    if (!SerialPortOpen(link_)) OpenSerialPort(link_);
  } else {
    KeyTransmitter(link_, true);
    if (!s_.PortOpenFailed) LinkPause(link_, s_.TxDelay);
  }

  // The codes in the order they are sent: each with its flag, its new and
  // current value, the upload table's row that programs it, the port it
  // goes to, its DAT keys and its DTMF command.
  struct Code {
    bool& changed;
    std::string& fresh;
    std::string& current;
    std::string_view row;
    int port;
    std::string currentKey, newKey;
    void (*dtmf)(LinkContext&, std::string_view);
  };
  std::vector<Code> codes;
  for (int p = 1; p <= kPorts; ++p)
    codes.push_back({s_.PortUnlockChanged[p], s_.NewPortUnlock[p], s_.CurrentPortUnlock[p], "Q.1", p,
                     PortKey("CurrentPortUnlock", p), PortKey("NewPortUnlock", p), SendPortUnlockCommandDtmf});
  codes.push_back({s_.LockChanged, s_.NewLock, s_.Lock, "Q.2", 1, "Lock", "NewLock", SendLockCommandDtmf});
  codes.push_back({s_.TerminatorChanged, s_.NewTerminator, s_.Terminator, "A.1", 1, "Terminator", "NewTerminator",
                   SendTerminatorCommandDtmf});

  // A code becomes current once the controller has taken it.  Over serial
  // the line is heard out first, so that a refusal coming after a repeated
  // "+" is not missed.  As in the upload, a code answered "+" stays current
  // after a failure unless the box names its command as the refused one;
  // one made current earlier in this send and named so goes back to
  // pending, in the model and in the DAT file.  (A code's answers are heard
  // out before the next is sent, so the box never names two codes in doubt.)
  // A code made current is no longer in doubt.
  struct Made {
    std::size_t command;
    Code* code;
    std::string was;
  };
  std::vector<Made> made;
  const auto namedBack = [&] {
    if (!serial) return;
    for (const Made& m : made) {
      if (m.command != link_.tally.refused) continue;
      Code& c = *m.code;
      c.changed = true;
      c.fresh = c.current;
      c.current = m.was;
      WriteDatKeys({{c.currentKey, c.current}, {c.newKey, c.fresh}});
    }
  };
  // Nothing is sent, and nothing becomes current, through a port that did
  // not open.  Over DTMF a code becomes current once the sound output has
  // played its command to the end; the lock sequence after it still goes
  // under the old codes.
  const auto run = [&] {
    if (s_.PortOpenFailed) return;
    for (Code& c : codes) {
      if (!c.changed) continue;
      SoundMark end;
      if (serial) {
        SendCodeCommandSerial(link_, c.row, c.port, c.fresh);
      } else {
        SendUnlockDtmf(link_, std::to_string(c.port));
        c.dtmf(link_, c.fresh);
        end = StreamMark(link_);
      }
      const std::size_t command = link_.tally.commands.size();
      // Refused, unanswered, unplayed, or the line has gone: not taken.
      if (s_.CommError) return namedBack();
      const bool heardOut = !serial || FinishSerialCommands(link_);
      if (!heardOut && link_.tally.refused == command) return namedBack();
      if (!serial) {
        SendLockSequence(link_);
        if (!WaitUntilHeard(link_, end)) return;
      }
      c.changed = false;
      CodeInDoubt(s_, c.row, c.port) = false;
      made.push_back({command, &c, c.current});
      c.current = c.fresh;
      c.fresh.clear();
      WriteDatKeys({{c.currentKey, c.current}, {c.newKey, ""}});
      if (!heardOut) return namedBack();
      if (s_.CommError) return;  // the sound failed after the command was heard
    }
  };
  run();

  if (serial) {
    CloseSerialPort(link_);
  } else if (!s_.PortOpenFailed) {
    SendLockSequence(link_);
    KeyTransmitter(link_, false);
  }
  s_.CommError = false;
  linkOpen_ = false;
  if (!unwritten_.empty()) ShowUnwritten(std::exchange(unwritten_, {}));
}

void UnlockCodes::cmdSave_Click() {
  if (!CheckAllBoxes() || !ConflictCheck()) return;
  for (int p = 1; p <= kPorts; ++p) {
    if (copy_[p].empty()) continue;
    s_.NewPortUnlock[p] = copy_[p];
    WriteDatKeys({{PortKey("NewPortUnlock", p), copy_[p]}});
  }
  if (!copy_[kLock].empty()) {
    s_.NewLock = copy_[kLock];
    WriteDatKeys({{"NewLock", s_.NewLock}});
  }
  if (!copy_[kTerminator].empty()) {
    s_.NewTerminator = copy_[kTerminator];
    WriteDatKeys({{"NewTerminator", s_.NewTerminator}});
  }
  LoadUnlockEditCopies();
  editState_ = -1;
}

void UnlockCodes::cmdRecord_Click() {
  if (!CheckAllBoxes()) return;
  for (int p = 1; p <= kPorts; ++p) {
    if (copy_[p].empty()) continue;
    s_.CurrentPortUnlock[p] = copy_[p];
    s_.NewPortUnlock[p].clear();
    s_.PortUnlockInDoubt[p] = false;
    WriteDatKeys({{PortKey("CurrentPortUnlock", p), s_.CurrentPortUnlock[p]}, {PortKey("NewPortUnlock", p), ""}});
  }
  if (!copy_[kLock].empty()) {
    s_.Lock = copy_[kLock];
    s_.NewLock.clear();
    s_.LockInDoubt = false;
    WriteDatKeys({{"Lock", s_.Lock}, {"NewLock", ""}});
  }
  if (!copy_[kTerminator].empty()) {
    s_.Terminator = copy_[kTerminator];
    s_.NewTerminator.clear();
    s_.TerminatorInDoubt = false;
    WriteDatKeys({{"Terminator", s_.Terminator}, {"NewTerminator", ""}});
  }
  LoadUnlockEditCopies();
  editState_ = -1;
}

void UnlockCodes::cmdCancel_Click() {
  const DialogAnswer answer = link_.dialogs.MsgBox(
      "This will cancel all changes that have not yet been sent to the controller\r\n\r\nYES to proceed, NO to "
      "continue editing the data",
      style::kYesNo + style::kQuestion, "CANCEL UPDATE");
  if (answer != DialogAnswer::Yes) return;
  editState_ = -1;
  LoadUnlockEditCopies();
}

bool UnlockCodes::cmdClose_Click() {
  if (editState_ == -1) return true;
  link_.dialogs.MsgBox("You have unapplied changes\r\n\r\nEither apply them or cancel them", style::kExclamation,
                       "Unapplied Changes");
  return false;
}

}  // namespace qvt
