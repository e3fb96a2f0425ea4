// The upload window.
#include "link/ui/upload_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/settings.h"
#include "shell/ui/dialog_placement.h"
#include "shell/ui/mnemonic_presses.h"

namespace qvt {

namespace {

// Shared by the restore in the constructor and the save in Close_Click.
constexpr const char* kSection = "Update";

}  // namespace

// main_ is kept for the settings and for the OperationRunning guard taken while a walk runs.
UploadWindow::UploadWindow(QVTMain& main) : QDialog(&main), main_(main), core_(main.link()) {
  MnemonicsPressAtOnce();
  setObjectName(QStringLiteral("Update"));
  setWindowTitle(QStringLiteral("Send To VX863"));
  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
  };
  Complete = button("Complete", QStringLiteral("&Send Complete Config"));
  Update = button("Update", QStringLiteral("&Update Changes Only"));
  Interrupt = button("Interrupt", QStringLiteral("&Interrupt Upload"));
  Close = button("Close", QStringLiteral("&Close"));
  connect(Complete, &QPushButton::clicked, this, &UploadWindow::Complete_Click);
  connect(Update, &QPushButton::clicked, this, &UploadWindow::Update_Click);
  connect(Interrupt, &QPushButton::clicked, this, &UploadWindow::Interrupt_Click);
  connect(Close, &QPushButton::clicked, this, &UploadWindow::Close_Click);

  ProgressLabel = new QLabel(QStringLiteral("Upload Progress"), this);
  ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  PercentProgress = new QLabel(this);
  PercentProgress->setObjectName(QStringLiteral("PercentProgress"));
  lblReset1 = new QLabel(QStringLiteral("Controller Resetting"), this);
  lblReset1->setObjectName(QStringLiteral("lblReset1"));
  lblReset2 = new QLabel(QStringLiteral("Please Wait"), this);
  lblReset2->setObjectName(QStringLiteral("lblReset2"));

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Complete, Update, Interrupt, Close}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(ProgressLabel);
  layout->addWidget(ProgressBar1);
  layout->addWidget(PercentProgress, 0, Qt::AlignHCenter);
  layout->addWidget(lblReset1, 0, Qt::AlignHCenter);
  layout->addWidget(lblReset2, 0, Qt::AlignHCenter);

  // The core reports through these callbacks: onChange redraws the progress display, and onRunning
  // switches the buttons and the guard.
  core_.onChange = [this] { showState(); };
  core_.onRunning = [this](bool running) { setRunning(running); };
  // The window starts in the idle state, with no guard held.
  setRunning(false);
  showState();
  RestoreDialogPlacement(this, kSection);
}

void UploadWindow::showState() {
  const bool progress = core_.progressVisible();
  ProgressLabel->setVisible(progress);
  ProgressBar1->setVisible(progress);
  PercentProgress->setVisible(progress);
  // A maximum of at least 1 keeps a barMax of 0 from giving a 0..0 range, which QProgressBar draws
  // as a busy indicator.
  ProgressBar1->setMaximum(std::max(1, core_.barMax()));
  ProgressBar1->setValue(core_.barValue());
  PercentProgress->setText(QString::fromStdString(core_.percentText()));
  lblReset1->setVisible(core_.resetVisible());
  lblReset2->setVisible(core_.resetVisible());
  // Asked once, at the next item; live again when the user said No there.
  Interrupt->setEnabled(core_.running() && !core_.interruptPending());
}

void UploadWindow::setRunning(bool running) {
  Complete->setEnabled(!running);
  Update->setEnabled(!running);
  Close->setEnabled(!running);
  Interrupt->setEnabled(running && !core_.interruptPending());
  // The guard is held for exactly as long as the core reports a walk running: it is emplaced at
  // the start and released at the end.
  if (running)
    operation_.emplace(main_);
  else
    operation_.reset();
}

void UploadWindow::Complete_Click() {
  // When the core reports true the dialog ends at once, without saving the placement as
  // Close_Click does.
  if (core_.Complete_Click()) QDialog::done(QDialog::Rejected);
}

void UploadWindow::Update_Click() {
  if (core_.Update_Click()) QDialog::done(QDialog::Rejected);
}

void UploadWindow::Interrupt_Click() { core_.Interrupt_Click(); }

void UploadWindow::Close_Click() {
  // When the core refuses the close, the window stays open.
  if (!core_.Close_Click()) return;
  hide();
  // The placement is saved only when the serial port has not failed to open.
  if (!main_.settings().PortOpenFailed) SaveDialogPlacement(this, kSection);
  QDialog::done(QDialog::Rejected);
}

void UploadWindow::reject() {
  // Escape or the title-bar close during a walk abandons the walk instead of closing the window;
  // once the window is idle it closes through Close_Click.
  if (core_.running()) {
    core_.Abandon();
    return;
  }
  Close_Click();
}

void UploadWindow::closeEvent(QCloseEvent* event) {
  // Qt's own close is refused so that reject decides whether to abandon the walk or close the
  // window.
  event->ignore();
  reject();
}

}  // namespace qvt
