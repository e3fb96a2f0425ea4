// The manual send window "Manual Send Data To VX863" over ManualSend, with
// its place on the screen kept in qvt.ini (section "Manualsend").
#pragma once

#include <QDialog>

#include "link/manual_send.h"

class QLineEdit;
class QPushButton;

namespace qvt {

class ManualSendWindow : public QDialog {
  Q_OBJECT

 public:
  ManualSendWindow(LinkContext& link, QWidget* parent = nullptr);

  ManualSend& core() { return core_; }

  QLineEdit* ManualSendData = nullptr;
  QPushButton* cmdSend = nullptr;
  QPushButton* Close = nullptr;

  void cmdSend_Click();
  void Close_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void RestorePlacement();
  void SavePlacement();

  ManualSend core_;
  bool busy_ = false;
};

}  // namespace qvt
