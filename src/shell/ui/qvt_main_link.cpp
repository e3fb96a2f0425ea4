// The main window's controller commands: the tool windows, the reset, and
// the one place that decides which commands are enabled while an operation
// with the controller runs.
#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMenu>
#include <QTabBar>

#include "link/controller_reset.h"
#include "link/ui/dtmf_keypad_window.h"
#include "link/ui/manual_send_window.h"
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
  const std::initializer_list<const QAction*> notYet = {mnuVX863Upload, tbUpload,       mnuVX863Download,
                                                        tbDownload,     mnuImportLinux, tbClock};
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
  // Saving needs a loaded file (an empty model never overwrites a DAT file).
  for (QAction* a : {mnuFileSave, mnuFileSaveAs, tbSave}) set(a, idle && loaded);
  mnuRTC->menuAction()->setEnabled(idle && loaded);
  SSTab1->setEnabled(idle && loaded);
  // The editors' own buttons (clock setting, macro erase, unlock codes...).
  mdi_->setEnabled(idle);
}

void QVTMain::runModal(QDialog& window) {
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

void QVTMain::tbReset_Click() {
  if (operationRunning()) return;
  const OperationRunning running(*this);
  ResetController(link());
}

}  // namespace qvt
