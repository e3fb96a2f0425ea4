// The download progress window.
#include "download/ui/progress_bar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qvt {

// Widgets go into one vertical layout in the order they are made, so the order of the calls below
// is their order on screen; none of the four stage labels is hidden until ShowFace picks one.
ProgressBar::ProgressBar(Settings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("ProgressBar"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto label = [&](const char* name, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setObjectName(QString::fromUtf8(name));
    l->setAlignment(Qt::AlignCenter);
    layout->addWidget(l);
    return l;
  };
  Label1 = label("Label1", "Please Wait");
  lblDownloading = label("lblDownloading", "Downloading Data");
  lblDecodeController = label("lblDecodeController", "Decoding Controller Data");
  lblDecodeAP = label("lblDecodeAP", "Decoding Autopatch Data");
  lblDecodingRTC = label("lblDecodingRTC", "Decoding RTC Data");
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  layout->addWidget(ProgressBar1);
  Cancel = new QPushButton(QStringLiteral("&Escape"), this);
  Cancel->setObjectName(QStringLiteral("Cancel"));
  // Kept from becoming the dialog's default button when it takes focus.
  Cancel->setAutoDefault(false);
  layout->addWidget(Cancel, 0, Qt::AlignHCenter);
  connect(Cancel, &QPushButton::clicked, this, &ProgressBar::Cancel_Click);
  setMinimumWidth(320);
  Load();
}

// Shared by the constructor and Unload, so a window used again starts with the same title and an
// empty 0..100 bar.
void ProgressBar::Load() {
  setWindowTitle(QStringLiteral("Download From VX-863"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
}

void ProgressBar::ShowFace(const std::string& caption, ProgressFace face, int barMax) {
  setWindowTitle(QString::fromStdString(caption));
  lblDownloading->setVisible(face == ProgressFace::Downloading);
  lblDecodeController->setVisible(face == ProgressFace::DecodeController);
  lblDecodeAP->setVisible(face == ProgressFace::DecodeAP);
  lblDecodingRTC->setVisible(face == ProgressFace::DecodingRTC);
  // With barMax 0 or less the bar is hidden and keeps its old range; with 4096 it shows 0..4096 at
  // 0.
  ProgressBar1->setVisible(barMax > 0);
  if (barMax > 0) {
    ProgressBar1->setRange(0, barMax);
    ProgressBar1->setValue(0);
  }
  show();
  // Paint the new face before the work keeps the program busy.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressBar::SetBarValue(int value) { ProgressBar1->setValue(value); }

void ProgressBar::Hide() { hide(); }

void ProgressBar::Unload() {
  hide();
  Load();
}

// Only raises the flag; the download loop reads DownloadCancel on its next pass and ends there.
void ProgressBar::Cancel_Click() { settings_.DownloadCancel = true; }

// QDialog::reject is not called, so the window is not hidden here; it stays until the download
// calls Hide.
void ProgressBar::reject() { Cancel_Click(); }

}  // namespace qvt
