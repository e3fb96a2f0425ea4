// The unlock-code window "Unlock, Lock, and Terminator" over UnlockCodes.
// Shown modally by the Special Codes editor's unlock button and by the main
// window after a load that found the lock code equal to the terminator.
#pragma once

#include <QDialog>
#include <array>

#include "link/unlock_codes.h"

class QLineEdit;
class QPushButton;

namespace qvt {

class UnlockWindow : public QDialog {
  Q_OBJECT

 public:
  UnlockWindow(LinkContext& link, QWidget* parent = nullptr);

  UnlockCodes& core() { return core_; }

  // Controls, named as in the window; arrays indexed by port 1-3.
  std::array<QLineEdit*, 4> CurrentPortUnlock{};
  std::array<QLineEdit*, 4> NewPortUnlockSet{};
  QLineEdit* CurrentLock = nullptr;
  QLineEdit* CurrentTerminator = nullptr;
  QLineEdit* NewLockSet = nullptr;
  QLineEdit* NewTerminatorSet = nullptr;
  QPushButton* cmdSend = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdRecord = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdClose = nullptr;

  // Event procedures.
  void cmdSend_Click();
  void cmdSave_Click();
  void cmdRecord_Click();
  void cmdCancel_Click();
  void cmdClose_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QLineEdit* newBox(int box) const;
  // Fills the boxes from the core (ShowUnlockCodes) and paints them.
  void ShowUnlockCodes();
  void paint(int box);
  void keepFocus();

  UnlockCodes core_;
  bool showing_ = false;  // the program itself is filling the boxes
  bool busy_ = false;     // codes are going to the controller
};

class QVTMain;

// Shows the window modally over the main window, on the program's link, and
// returns when it has closed.
void ShowUnlockWindow(QVTMain& main);

}  // namespace qvt
