// The manual send window.
#include "link/ui/manual_send_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/ui/dialog_placement.h"
#include "shell/ui/focus_parking.h"
#include "shell/ui/mnemonic_presses.h"

namespace qvt {

namespace {

// Shared by RestorePlacement and SavePlacement, so the position read when the window is built is
// the one written back when it closes.
constexpr const char* kSection = "Manualsend";

}  // namespace

ManualSendWindow::ManualSendWindow(LinkContext& link, QWidget* parent) : QDialog(parent), core_(link) {
  MnemonicsPressAtOnce();
  setObjectName(QStringLiteral("ManualSendData"));
  setWindowTitle(QStringLiteral("Manual Send Data To VX863"));
  ManualSendData = new QLineEdit(this);
  ManualSendData->setObjectName(QStringLiteral("ManualSendData"));
  // The filter lets eventFilter see each key in the box before QLineEdit does, so Enter sends and
  // typed characters pass through the core first.
  ManualSendData->installEventFilter(this);
  // Every change of the box's text reaches the core, including the clear after a successful send
  // and the characters eventFilter inserts.
  connect(ManualSendData, &QLineEdit::textChanged, this,
          [this](const QString& text) { core_.ManualSendData_Change(text.toStdString()); });
  cmdSend = new QPushButton(QStringLiteral("&Send"), this);
  cmdSend->setObjectName(QStringLiteral("cmdSend"));
  cmdSend->setAutoDefault(false);
  Close = new QPushButton(QStringLiteral("&Close"), this);
  Close->setObjectName(QStringLiteral("Close"));
  Close->setAutoDefault(false);
  connect(cmdSend, &QPushButton::clicked, this, &ManualSendWindow::cmdSend_Click);
  connect(Close, &QPushButton::clicked, this, &ManualSendWindow::Close_Click);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdSend);
  buttons->addWidget(Close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ManualSendData);
  layout->addLayout(buttons);
  // The width is fixed at 420 and the height taken from the layout, and RestorePlacement may then
  // override both with the saved placement.
  resize(420, sizeHint().height());
  RestorePlacement();
}

bool ManualSendWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != ManualSendData || event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Enter in the box acts as Send, and the key is consumed so the line edit never sees it.
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    cmdSend_Click();
    return true;
  }
  const QString text = key->text();
  // Keys without a character (arrows, shortcuts such as paste) go to the box.
  if (text.size() != 1 || !text[0].isPrint() || (key->modifiers() & Qt::ControlModifier)) return false;
  char typed = 0;
  // A character beyond ASCII reaches the core as '\x7f' instead of a truncated code.
  const char c = text[0].unicode() < 128 ? static_cast<char>(text[0].unicode()) : '\x7f';
  // The core decides what is typed: only KeyAction::Type inserts anything, and then it inserts the
  // character the core put in typed, which may differ from c; every other action swallows the key.
  if (core_.KeyPress(c, typed) != ManualSend::KeyAction::Type) return true;
  ManualSendData->insert(QString(QChar::fromLatin1(typed)));
  return true;
}

void ManualSendWindow::cmdSend_Click() {
  // A send or close that arrives while a send is still running is ignored; Close_Click checks the
  // same flag.
  if (busy_) return;
  busy_ = true;
  {
    // Nothing in the window starts a second send meanwhile.
    const DisabledWhileRunning running(*this);
    // The box's text is handed over again just before sending, so the core sends exactly what the
    // box shows.
    core_.ManualSendData_Change(ManualSendData->text().toStdString());
    // The box is emptied only when the core reports success; after a failure the text stays for
    // another try.
    if (core_.SendManualData()) ManualSendData->clear();
  }
  busy_ = false;
}

void ManualSendWindow::Close_Click() {
  if (busy_) return;
  hide();
  SavePlacement();
  core_.Close();
  QDialog::reject();
}

// Escape and other rejects go through Close_Click, so they are ignored during a send and still
// save the placement.
void ManualSendWindow::reject() { Close_Click(); }

void ManualSendWindow::closeEvent(QCloseEvent* event) {
  // Qt's own close is refused; Close_Click ends the dialog itself through QDialog::reject, or does
  // nothing while busy_ is set.
  event->ignore();
  Close_Click();
}

void ManualSendWindow::RestorePlacement() { RestoreDialogPlacement(this, kSection); }

void ManualSendWindow::SavePlacement() { SaveDialogPlacement(this, kSection); }

}  // namespace qvt
