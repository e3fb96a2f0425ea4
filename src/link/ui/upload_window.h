// The upload window "Send To VX863" over UploadForm, with its place on the
// screen kept in qvt.ini (section "Update").  While a walk runs, only the
// Interrupt button takes commands here, and the main window holds back
// every command of its own.
#pragma once

#include <QDialog>
#include <optional>

#include "link/upload_form.h"
#include "shell/ui/qvt_main.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qvt {

class UploadWindow : public QDialog {
  Q_OBJECT

 public:
  explicit UploadWindow(QVTMain& main);

  UploadForm& core() { return core_; }

  QPushButton* Complete = nullptr;
  QPushButton* Update = nullptr;
  QPushButton* Interrupt = nullptr;
  QPushButton* Close = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* ProgressLabel = nullptr;
  QLabel* PercentProgress = nullptr;
  QLabel* lblReset1 = nullptr;
  QLabel* lblReset2 = nullptr;

  void Complete_Click();
  void Update_Click();
  void Interrupt_Click();
  void Close_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void showState();
  void setRunning(bool running);

  QVTMain& main_;
  UploadForm core_;
  std::optional<QVTMain::OperationRunning> operation_;
};

}  // namespace qvt
