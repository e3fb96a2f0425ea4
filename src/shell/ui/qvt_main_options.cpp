// The Configure and RTC menus: link options and the RTC option of the file.
#include <QAction>
#include <QMenu>
#include <QTabBar>

#include "model/dat_writer.h"
#include "model/settings.h"
#include "platform/ini_file.h"
#include "platform/user_dialogs.h"
#include "shell/link_options.h"
#include "shell/ui/qvt_main.h"

namespace qvt {

// Passes the settings, dialogs and port to the free function of the same name; port_ is
// dereferenced, so it must be set before any link command runs.
void QVTMain::CheckComPort() { qvt::CheckComPort(s_, dialogs_, *port_); }

// The ticks are worked out from s_ alone, so every handler below ends here and the menu shows what
// the settings now hold, even after a declined dialog; entries 1 to 8 are set, index 0 is not
// touched.
void QVTMain::UpdateLinkTicks() {
  const LinkMenuTicks ticks = LinkTicks(s_);
  for (int i = 1; i <= 8; ++i) {
    mnuCom[i]->setChecked(ticks.com[i]);
    mnuDTMFCom[i]->setChecked(ticks.pttCom[i]);
  }
  mnuUseDTMFDTR->setChecked(ticks.dtr);
  mnuUseDTMFRTS->setChecked(ticks.rts);
}

void QVTMain::mnuCom_Click(int index) {
  SelectSerialPort(s_, dialogs_, *port_, index);
  UpdateLinkTicks();
}

void QVTMain::mnuDTMFCom_Click(int index) {
  SelectPttPort(s_, dialogs_, *port_, index);
  UpdateLinkTicks();
}

// The DTR handler passes 1 and the RTS handler passes 2 to SelectPttLine.
void QVTMain::mnuUseDTMFDTR_Click() {
  SelectPttLine(s_, 1);
  UpdateLinkTicks();
}

void QVTMain::mnuUseDTMFRTS_Click() {
  SelectPttLine(s_, 2);
  UpdateLinkTicks();
}

void QVTMain::mnuDTMFDelay_Click() {
  AskInterdigitDelay(s_, dialogs_);
  UpdateLinkTicks();
}

void QVTMain::mnuConfigureTXDelay_Click() {
  AskKeyUpDelay(s_, dialogs_);
  UpdateLinkTicks();
}

void QVTMain::mnuSerialDelay_Click() {
  AskSerialDelay(s_, dialogs_);
  UpdateLinkTicks();
}

void QVTMain::mnuRTCyes_Click() { ChangeRtcOption(true); }

void QVTMain::mnuRTCno_Click() { ChangeRtcOption(false); }

// The RTC option sizes three tables, so the file is reloaded from disk with
// the new option: edits not yet applied or saved are dealt with first.
void QVTMain::ChangeRtcOption(bool hasRtc) {
  // Used on every path that leaves the option as it was: the ticks go back to the loaded file's
  // option, and with no file loaded neither is ticked.
  const auto restoreTicks = [this] { SetRtcChecks(s_.FileLoaded && s_.HasRTC, s_.FileLoaded && !s_.HasRTC); };
  if (!s_.FileLoaded) {
    restoreTicks();
    return;
  }
  // Unapplied edits or a declined or failed save stop the change before the file on disk is
  // touched.
  if (CheckUnappliedChanges() != 0 ||
      !SaveBeforeReplacing("Do you want to save the current .DAT file before changing its RTC option?")) {
    restoreTicks();
    return;
  }
  // Asks only when the option really changes; choosing the option the file already has skips the
  // question and still rewrites and reloads it.
  if (s_.HasRTC != hasRtc) {
    const std::string text =
        hasRtc ? "You are changing this file from RTC-NO (the controller does NOT have an RTC) to RTC-YES (the "
                 "controller HAS an RTC).  This will provide access to message macros 41-70, remote base "
                 "memories 11-40, and DTMF 21-50\r\n\r\nPlease confirm this change\r\n\r\nOK to confirm that you "
                 "want to make the change\r\nCANCEL to cancel the change and leave the file as RTC-NO"
               : "You are changing this file from RTC-YES (the controller HAS an RTC) to RTC-NO (the controller "
                 "does NOT have an RTC).  This will block access to message macros 41-70, remote base memories "
                 "11-40, and DTMF 21-50\r\n\r\nPlease confirm this change\r\n\r\nOK to confirm that you want to "
                 "make the change\r\nCANCEL to cancel the change and leave the file as RTC-YES";
    const DialogAnswer answer =
        dialogs_.MsgBox(text, style::kOkCancel + style::kQuestion + style::kDefaultSecond, "Change RTC Status");
    if (answer != DialogAnswer::Ok) {
      restoreTicks();
      return;
    }
  }
  // The option is written into the DAT file on disk rather than the model: the file is read, its
  // Version/HasRTC key is set to "1" or "0", and it is saved. Any failure leaves s_.HasRTC and the
  // file as they were.
  IniFile file(s_.DatFile);
  std::string error = file.error();
  if (!error.empty() || !WriteSetting(file, "Version", "HasRTC", hasRtc ? "1" : "0") || !SaveDatFile(file, error)) {
    dialogs_.MsgBox("The RTC option could not be written to the DAT file:\r\n\r\n" + s_.DatFile +
                        "\r\n\r\nThe file was left as it was.",
                    style::kExclamation, "Change RTC Status");
    restoreTicks();
    return;
  }
  // The reload then sizes the tables by the new option; the handler's name is passed so that error
  // reports name it.
  s_.HasRTC = hasRtc;
  SetRtcChecks(hasRtc, !hasRtc);
  LoadDatFile(hasRtc ? "mnuRTCyes_Click" : "mnuRTCno_Click");
}

}  // namespace qvt
