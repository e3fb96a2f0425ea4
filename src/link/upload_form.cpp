// The upload window's rules.
#include "link/upload_form.h"

#include "link/controller_reset.h"
#include "link/serial_link.h"
#include "link/upload_table.h"
#include "platform/user_dialogs.h"

namespace qvt {

int UploadForm::Run(bool complete) {
  control_ = UploadControl{};
  control_.onStep = [this] { UpdateProgress(); };
  control_.askInterrupt = [this] {
    if (abandoned_) return true;
    const DialogAnswer answer = link_.dialogs.MsgBox("Are you sure you want to interrupt the update?", style::kYesNo,
                                                     "Interrupt Update");
    changed();
    return answer == DialogAnswer::Yes;
  };
  abandoned_ = false;
  running_ = true;
  if (onRunning) onRunning(true);
  const int result = fSendUpdate(link_, complete, &control_);
  running_ = false;
  if (onRunning) onRunning(false);
  // A window closed during the walk never reports the upload as done.
  return abandoned_ ? 8 : result;
}

void UploadForm::ShowUpdateError(bool complete) {
  const Settings& s = link_.settings;
  if (control_.lockNotHeard && !abandoned_) {
    // Every setting was heard; only the lock sequence after them was not.
    link_.dialogs.MsgBox(
        "Every setting was sent to the VX863, but the sound output stopped while it played the lock sequence that "
        "ends the transmission: the lock sequence was not heard, so the controller may still be unlocked."
        "\r\n\r\nTo lock it, transmit the lock code and the terminator (" + s.Lock + s.Terminator +
            ") once the sound output works again, with the DTMF Test Pad (Configure QVT --> DTMF Test Pad) or from a "
            "radio's keypad." +
            (complete ? "\r\n\r\nThe controller was not told to reset." : ""),
        style::kExclamation, "Lock Sequence Not Heard");
    return;
  }
  link_.dialogs.MsgBox(
      "An error occurred during the update.\r\n\r\nThe controller was not fully updated or was not updated at "
      "all.\r\n\r\nPlease save your file, after which you might want to try another update or you might want to "
      "download from the controller (if possible) to determine which updates were received.",
      style::kExclamation, "Update Error");
}

bool UploadForm::Complete_Click() {
  if (running_) return false;
  Settings& s = link_.settings;
  s.UploadInterrupted = false;
  // 100 % is the walk's own step total, so the bar is full exactly when the
  // walk has taken its last step.
  totalSteps_ = UploadStepTotal(s.HasRTC);
  progressVisible_ = true;
  resetVisible_ = false;
  percentText_ = "0% Complete";
  barMax_ = totalSteps_;
  barValue_ = 0;
  changed();
  const DialogAnswer answer = link_.dialogs.MsgBox(
      "Are you sure you want to update your complete configuration? It could take some time",
      style::kYesNo + style::kQuestion, "Send Complete Configuration");
  if (answer != DialogAnswer::Yes) return true;

  if (Run(true) != 0) {
    ShowUpdateError(true);
    return true;
  }
  link_.dialogs.MsgBox("Complete Upload Is Done. The VX863 will now reset.\r\n\r\nPLEASE WAIT UNTIL THE RESET IS "
                       "COMPLETE",
                       style::kInformation, "Complete Upload");
  barValue_ = 0;
  progressVisible_ = false;
  percentText_ = "0% Complete";
  resetVisible_ = true;  // "Controller Resetting", "Please Wait"
  changed();
  running_ = true;
  if (onRunning) onRunning(true);
  ResetController(link_);
  running_ = false;
  if (onRunning) onRunning(false);
  resetVisible_ = false;
  changed();
  return true;
}

bool UploadForm::Update_Click() {
  if (running_) return false;
  // With nothing changed nothing goes out, not even the wake-up CR, and the
  // user is not told that an update took place: the window stays open for
  // a complete upload.
  if (!AnyChangeToUpload(link_.settings)) {
    link_.dialogs.MsgBox(
        "Nothing has changed since the file was opened or last uploaded, so there is nothing to send.\r\n\r\n"
        "Update Changes Only sends the settings applied since then.  Send Complete Config sends every setting.",
        style::kInformation, "Selective Update");
    return false;
  }
  link_.settings.UploadInterrupted = false;
  progressVisible_ = false;
  barValue_ = 0;
  totalSteps_ = 0;  // no progress is shown for the changed items only
  changed();
  if (Run(false) != 0) {
    ShowUpdateError(false);
  } else if (AnyCodeInDoubt(link_.settings)) {
    // What was sent was taken, but a code an earlier upload left in doubt
    // still is: a changes-only upload sends no code.
    link_.dialogs.MsgBox("Update Complete\r\n\r\n" + CodesInDoubtText(link_.settings), style::kInformation,
                         "Selective Update");
  } else {
    link_.dialogs.MsgBox("Update Complete", style::kInformation, "Selective Update");
  }
  return true;
}

void UploadForm::Interrupt_Click() {
  if (!running_) return;
  control_.interruptRequested = true;
  changed();
}

void UploadForm::Abandon() {
  if (!running_) return;
  abandoned_ = true;
  control_.interruptRequested = true;
}

bool UploadForm::Close_Click() {
  if (running_) return false;
  link_.settings.UploadInterrupted = false;
  if (SerialPortOpen(link_)) CloseSerialPort(link_);
  return true;
}

void UploadForm::UpdateProgress() {
  if (totalSteps_ == 0) return;
  if (barValue_ < barMax_) ++barValue_;
  // Rounded down: "100" means every step was taken.
  percentText_ = std::to_string(barValue_ * 100 / totalSteps_) + "% Complete";
  changed();
}

}  // namespace qvt
