// The main window's controller commands: the tool windows, the reset, and
// the one place that decides which commands are enabled while an operation
// with the controller runs.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTabBar>

#include "editors/logic/clock_set.h"
#include "link/controller_reset.h"
#include "link/ui/dtmf_keypad_window.h"
#include "link/ui/manual_send_window.h"
#include "link/ui/upload_window.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/user_dialogs.h"
#include "model/quoted_value.h"
#include "model/settings.h"
#include "shell/ui/qvt_main.h"

namespace qvt {

QVTMain::OperationRunning::OperationRunning(QVTMain& main) : main_(main) {
  if (main_.operations_++ == 0) main_.updateMenus();
}

QVTMain::OperationRunning::~OperationRunning() {
  if (--main_.operations_ == 0) main_.updateMenus();
}

namespace {

// Commands whose work is not in the program yet.
bool Built(const QAction* action, std::initializer_list<const QAction*> notYet) {
  for (const QAction* a : notYet)
    if (a == action) return false;
  return true;
}

}  // namespace

void QVTMain::updateMenus() {
  const bool idle = operations_ == 0;
  const bool loaded = s_.FileLoaded;
  // An operation starts: the focus leaves the window before anything in it
  // is disabled (the tab strip, the editors), and comes back when the last
  // operation has ended.
  const bool starting = !idle && mdi_->isEnabled();
  if (starting) {
    activating_ = true;
    QWidget* focus = focusWidget();
    parkedInEditors_ = focus && mdi_->isAncestorOf(focus);
    parkedFocus_.park(*this);
    activating_ = false;
  }
  const std::initializer_list<const QAction*> notYet = {};
  auto set = [&](QAction* action, bool on) { action->setEnabled(on && Built(action, notYet)); };

  // Everything that loads or leaves a file, starts an operation or changes
  // the link waits for the running operation.
  for (QAction* a : {mnuFileOpen, tbOpen, mnuErrorLog, mnuFileExit, mnuSerialDelay, mnuDTMFDelay, mnuConfigureTXDelay,
                     mnuUseDTMFRTS, mnuUseDTMFDTR, MnuTestPad, MnuManualData, mnuVX863Upload, tbUpload,
                     mnuVX863Download, tbDownload, mnuImportLinux, tbReset, tbClock})
    set(a, idle);
  for (int i = 1; i <= 8; ++i) {
    set(mnuCom[i], idle);
    set(mnuDTMFCom[i], idle);
  }
  for (int i = 1; i <= 4; ++i) set(mnuFilesList[i], idle);
  // Saving needs a loaded file (an empty model never overwrites a DAT file),
  // or for Save As the settings of a download whose own file could not be
  // written.
  for (QAction* a : {mnuFileSave, tbSave}) set(a, idle && loaded);
  set(mnuFileSaveAs, idle && (loaded || !unsavedDownload_.empty()));
  mnuRTC->menuAction()->setEnabled(idle && loaded);
  SSTab1->setEnabled(idle && loaded);
  // The editors' own buttons (clock setting, macro erase, unlock codes...).
  // No editor is brought forward meanwhile: the editor in front stays there.
  if (mdi_->isEnabled() != idle) {
    activating_ = true;
    mdi_->setEnabled(idle);
    activating_ = false;
    if (idle) restoreFrontEditor();
  }
}

void QVTMain::restoreFrontEditor() {
  EditorId id;
  QMdiSubWindow* frame = EditorOfTab(CurrentTab, id) ? frames_[static_cast<std::size_t>(id)] : nullptr;
  activating_ = true;
  if (frame) {
    if (mdi_->activeSubWindow() != frame) mdi_->setActiveSubWindow(frame);
    frame->raise();
  }
  // Back to the control that had the focus (in the editor in front, on the
  // tab strip...); one in an editor that has gone meanwhile hands it to the
  // editor in front, which gives it to its first control.
  QWidget* parked = parkedFocus_.control();
  const bool allowed = !parked || !mdi_->isAncestorOf(parked) || (frame && frame->isAncestorOf(parked));
  if (!(allowed && parkedFocus_.giveBack()) && parkedInEditors_ && frame) {
    if (auto* editor = qobject_cast<EditorWindow*>(frame->widget())) editor->takeFocus();
  }
  parkedInEditors_ = false;
  activating_ = false;
}

void QVTMain::runModal(QDialog& window) {
  // The window that had the keyboard (this one, with an editor's control
  // focused) has it again once the tool window has closed.
  const KeyboardComesBack back;
  if (!modalHook_) {
    window.exec();
    return;
  }
  window.show();
  modalHook_(window);
  if (window.isVisible()) window.done(QDialog::Rejected);
}

void QVTMain::MnuTestPad_Click() {
  DtmfKeypadWindow pad(link(), this);
  runModal(pad);
}

void QVTMain::MnuManualData_Click() {
  if (CheckUnappliedChanges() != 0) return;
  ManualSendWindow send(link(), this);
  runModal(send);
}

void QVTMain::mnuVX863Upload_Click() {
  if (operationRunning()) return;
  if (!s_.FileLoaded) {
    dialogs_.MsgBox("You do not have a DAT file open to be loaded to the controller", style::kExclamation,
                    "Controller Update Error");
    return;
  }
  if (CheckUnappliedChanges() != 0) return;
  const std::string& prefix = s_.ProgramFirmwarePrefix;
  if (s_.FirmwareVersion.empty()) {
    const DialogAnswer answer = dialogs_.MsgBox(
        "The Firmware version is not defined\r\nThis QVT is for Firmware version: " + prefix +
            "xx\r\n\r\nUploading a DAT file for one version of the firmware with QVT for a different version can "
            "create errors in your data\r\n\r\nDo you wish to proceed anyway?\r\nYES to proceed\r\nNO to cancel upload",
        style::kYesNo + style::kQuestion + style::kDefaultSecond, "VERSION DIFFERENCE");
    if (answer != DialogAnswer::Yes) return;
  } else if (s_.FirmwareVersion.rfind(prefix, 0) != 0) {
    const DialogAnswer answer = dialogs_.MsgBox(
        "This version of QVT is for use with Firmware version " + prefix + "xx\r\nThis DAT file is for Firmware "
            "version " + QuotedValue(s_.FirmwareVersion) +
            "\r\n\r\nThis version of the QVT is NOT consistent with the Firmware version of the DAT file\r\n"
            "Uploading the DAT file with this version of the QVT could create errors in your controller\r\n\r\n"
            "Do you wish to proceed anyway?\r\nYES to proceed\r\nNO to cancel upload",
        style::kYesNo + style::kCritical + style::kDefaultSecond, "VERSION DIFFERENCE");
    if (answer != DialogAnswer::Yes) return;
  }
  UploadWindow upload(*this);
  runModal(upload);
}

void QVTMain::tbReset_Click() {
  if (operationRunning()) return;
  const OperationRunning running(*this);
  ResetController(link());
}

void QVTMain::mnuSetClock_Click() {
  if (operationRunning()) return;
  const OperationRunning running(*this);
  SetClockAndCalendar(link());
}

}  // namespace qvt
