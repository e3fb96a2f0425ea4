// ProgressBar: the small modeless window that tells which stage of a
// download or decode runs, with a bar and the button that cancels a serial
// download (it only sets DownloadCancel; the download acts on it).
#pragma once

#include <QDialog>

#include "download/download_progress.h"
#include "model/settings.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qvt {

class ProgressBar : public QDialog, public DownloadProgress {
  Q_OBJECT

 public:
  ProgressBar(Settings& settings, QWidget* parent = nullptr);

  void ShowFace(const std::string& caption, ProgressFace face, int barMax) override;
  void SetBarValue(int value) override;
  void Hide() override;
  void Unload() override;

  // The Cancel button ("&Escape").
  void Cancel_Click();

  QLabel* Label1;
  QProgressBar* ProgressBar1;
  QPushButton* Cancel;
  QLabel* lblDownloading;
  QLabel* lblDecodeController;
  QLabel* lblDecodeAP;
  QLabel* lblDecodingRTC;

 protected:
  // Closing the window from its frame cancels like the button.
  void reject() override;

 private:
  void Load();
  Settings& settings_;
};

}  // namespace qvt
