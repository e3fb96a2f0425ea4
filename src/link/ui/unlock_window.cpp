// The unlock-code window.
#include "link/ui/unlock_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/ui/focus_parking.h"
#include "shell/ui/mnemonic_presses.h"
#include "shell/ui/qvt_main.h"

namespace qvt {

namespace {

// Converts the core's std::string texts for the Qt widgets.
QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

UnlockWindow::UnlockWindow(LinkContext& link, QWidget* parent) : QDialog(parent), core_(link) {
  MnemonicsPressAtOnce();
  setObjectName(QStringLiteral("frmUnlock"));
  setWindowTitle(QStringLiteral("Unlock, Lock, and Terminator"));

  auto* grid = new QGridLayout;
  auto* current = new QLabel(QStringLiteral("Current"), this);
  auto* fresh = new QLabel(QStringLiteral("New"), this);
  grid->addWidget(current, 0, 1, Qt::AlignHCenter);
  grid->addWidget(fresh, 0, 2, Qt::AlignHCenter);
  // Indexed by box number, which is also the grid row; index 0 is empty because row 0 holds the
  // column headings.
  const char* const captions[] = {"", "Port 1 Unlock", "Port 2 Unlock", "Port 3 Unlock", "Global Lock", "Terminator"};
  for (int box = 1; box <= UnlockCodes::kBoxes; ++box) {
    grid->addWidget(new QLabel(QString::fromLatin1(captions[box]), this), box, 0);
    auto* now = new QLineEdit(this);
    now->setReadOnly(true);
    now->setFocusPolicy(Qt::NoFocus);
    auto* edit = new QLineEdit(this);
    // The limits match the checks in UnlockCodes::leave: 1 to 8 characters for a port unlock code,
    // 1 to 4 for the lock, exactly 1 for the terminator.
    edit->setMaxLength(box <= UnlockCodes::kPort3 ? 8 : box == UnlockCodes::kLock ? 4 : 1);
    grid->addWidget(now, box, 1);
    grid->addWidget(edit, box, 2);
    if (box <= UnlockCodes::kPort3) {
      now->setObjectName(QStringLiteral("CurrentPortUnlock%1").arg(box));
      edit->setObjectName(QStringLiteral("NewPortUnlockSet%1").arg(box));
      CurrentPortUnlock[static_cast<std::size_t>(box)] = now;
      NewPortUnlockSet[static_cast<std::size_t>(box)] = edit;
    } else if (box == UnlockCodes::kLock) {
      now->setObjectName(QStringLiteral("CurrentLock"));
      edit->setObjectName(QStringLiteral("NewLockSet"));
      CurrentLock = now;
      NewLockSet = edit;
    } else {
      now->setObjectName(QStringLiteral("CurrentTerminator"));
      edit->setObjectName(QStringLiteral("NewTerminatorSet"));
      CurrentTerminator = now;
      NewTerminatorSet = edit;
    }
    // Only focus leaving a new-code box is watched, because that is where its code is checked.
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, [this, box](const QString& text) {
      // While ShowUnlockCodes fills the boxes this is skipped; otherwise change would set
      // editState_ and Close would then report unapplied changes that the user never made.
      if (showing_) return;
      core_.change(box, text.toStdString());
      // Recoloured after each edit because core_.red is asked afresh for this box.
      paint(box);
    });
  }

  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
  };
  cmdSend = button("cmdSend", QStringLiteral("&Send to the controller NOW"));
  cmdSave = button("cmdSave", QStringLiteral("Save to send to the controller &LATER"));
  cmdRecord = button("cmdRecord", QStringLiteral("&Record changes already made"));
  cmdCancel = button("cmdCancel", QStringLiteral("Ca&ncel Changes"));
  cmdClose = button("cmdClose", QStringLiteral("&Close"));
  connect(cmdSend, &QPushButton::clicked, this, &UnlockWindow::cmdSend_Click);
  connect(cmdSave, &QPushButton::clicked, this, &UnlockWindow::cmdSave_Click);
  connect(cmdRecord, &QPushButton::clicked, this, &UnlockWindow::cmdRecord_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &UnlockWindow::cmdCancel_Click);
  connect(cmdClose, &QPushButton::clicked, this, &UnlockWindow::cmdClose_Click);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {cmdSend, cmdSave, cmdRecord, cmdCancel, cmdClose}) buttons->addWidget(b);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // load fills the edit copies from the settings and marks nothing as edited (editState_ -1)
  // before the boxes are filled from them.
  core_.load();
  ShowUnlockCodes();
}

QLineEdit* UnlockWindow::newBox(int box) const {
  // Any box that is not a port or the lock maps to the terminator box.
  if (box >= UnlockCodes::kPort1 && box <= UnlockCodes::kPort3) return NewPortUnlockSet[static_cast<std::size_t>(box)];
  return box == UnlockCodes::kLock ? NewLockSet : NewTerminatorSet;
}

void UnlockWindow::ShowUnlockCodes() {
  showing_ = true;
  for (int p = 1; p <= 3; ++p) CurrentPortUnlock[static_cast<std::size_t>(p)]->setText(Q(core_.currentText(p)));
  CurrentLock->setText(Q(core_.currentText(UnlockCodes::kLock)));
  CurrentTerminator->setText(Q(core_.currentText(UnlockCodes::kTerminator)));
  for (int box = 1; box <= UnlockCodes::kBoxes; ++box) {
    newBox(box)->setText(Q(core_.newText(box)));
    paint(box);
  }
  showing_ = false;
}

void UnlockWindow::paint(int box) {
  QLineEdit* edit = newBox(box);
  QPalette palette = edit->palette();
  // Red text where core_.red(box) holds, black otherwise.
  palette.setColor(QPalette::Text, core_.red(box) ? QColor(255, 0, 0) : QColor(0, 0, 0));
  edit->setPalette(palette);
}

void UnlockWindow::keepFocus() {
  // takeFocusRequest resets the request to 0, so each request is acted on once; 0 means there is
  // none.
  const int box = core_.takeFocusRequest();
  if (box == 0) return;
  QLineEdit* edit = newBox(box);
  // Deferred with a zero-delay timer so the focus moves after the focus change now under way,
  // instead of being overridden by it.
  QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::OtherFocusReason); });
}

bool UnlockWindow::eventFilter(QObject* watched, QEvent* event) {
  // No checks run while codes are being sent.
  if (event->type() != QEvent::FocusOut || busy_) return false;
  const auto reason = static_cast<QFocusEvent*>(event)->reason();
  // Focus lost to another window or a popup, including the message box that leave itself shows, is
  // not a leaving of the box; without this the box would be checked over and over.
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
  for (int box = 1; box <= UnlockCodes::kBoxes; ++box) {
    if (watched != newBox(box)) continue;
    // A code that fails the check pulls the focus back, so the user stays in that box until the
    // code is valid or empty.
    if (!core_.leave(box)) keepFocus();
  }
  // The focus-out always goes on to the line edit as well.
  return false;
}

void UnlockWindow::cmdSend_Click() {
  if (busy_) return;
  busy_ = true;
  {
    // Nothing in the window may start another change while the codes go out.
    const DisabledWhileRunning running(*this);
    // The core checks every box and the terminator conflict, asks before it sends, then reloads
    // its copies.
    core_.cmdSend_Click();
  }
  busy_ = false;
  // Redrawn once busy_ is clear, showing which codes became current; keepFocus then returns to a
  // box named by a failed check or conflict.
  ShowUnlockCodes();
  keepFocus();
}

void UnlockWindow::cmdSave_Click() {
  core_.cmdSave_Click();
  ShowUnlockCodes();
  keepFocus();
}

void UnlockWindow::cmdRecord_Click() {
  core_.cmdRecord_Click();
  ShowUnlockCodes();
  keepFocus();
}

void UnlockWindow::cmdCancel_Click() {
  core_.cmdCancel_Click();
  ShowUnlockCodes();
}

void UnlockWindow::cmdClose_Click() {
  if (busy_) return;
  // The dialog ends only when the core finds no unapplied edits; otherwise the core shows its
  // message and the window stays open.
  if (core_.cmdClose_Click()) QDialog::reject();
}

// Escape goes through the same unapplied-changes check.
void UnlockWindow::reject() { cmdClose_Click(); }

void UnlockWindow::closeEvent(QCloseEvent* event) {
  // The window's close button is the Close button.
  event->ignore();
  cmdClose_Click();
}

void ShowUnlockWindow(QVTMain& main) {
  // The window lives on the stack, so it is destroyed as soon as runModal returns.
  UnlockWindow window(main.link(), &main);
  main.runModal(window);
}

}  // namespace qvt
