// The DTMF keypad window.
#include "link/ui/dtmf_keypad_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/ui/mnemonic_presses.h"

namespace qvt {

DtmfKeypadWindow::DtmfKeypadWindow(LinkContext& link, QWidget* parent) : QDialog(parent), core_(link) {
  // Clear and Close by their keys (Alt+C, Alt+L) take their turn as typed.
  MnemonicsPressAtOnce();
  // Each symbol is shown once heard, while later presses still wait.
  core_.textChanged = [this] { showText(); };
  setObjectName(QStringLiteral("TTPad"));
  setWindowTitle(QStringLiteral("DTMF Dialer"));
  txtNum = new QLineEdit(this);
  txtNum->setObjectName(QStringLiteral("txtNum"));
  txtNum->setReadOnly(true);
  txtNum->setFocusPolicy(Qt::NoFocus);

  // The telephone layout, with the letters in a fourth column.
  const int layout[4][4] = {{1, 2, 3, 13}, {4, 5, 6, 14}, {7, 8, 9, 15}, {11, 0, 12, 16}};
  auto* pad = new QGridLayout;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const int index = layout[row][column];
      auto* b = new QPushButton(QString::fromStdString(DtmfKeypad::Caption(index)), this);
      b->setObjectName(QStringLiteral("cmdNum%1").arg(index));
      b->setAutoDefault(false);
      b->setFocusPolicy(Qt::NoFocus);  // typed symbols go to the window
      connect(b, &QPushButton::clicked, this, [this, index] { core_.cmdNum_Click(index); });
      cmdNum[static_cast<std::size_t>(index)] = b;
      pad->addWidget(b, row, column);
    }
  }
  // Tab reaches these four, in this order, and Space or Enter presses the one
  // it is on; a click leaves the focus where it was.  Whichever of them has
  // the focus, typed symbols go on to the window.
  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
  };
  TxSet = button("TxSet", QStringLiteral("Tx"));
  RxSet = button("RxSet", QStringLiteral("Rx"));
  Clear = button("Clear", QStringLiteral("&Clear"));
  Exit = button("Exit", QStringLiteral("C&lose"));
  connect(TxSet, &QPushButton::clicked, this, [this] { core_.TxSet_Click(); });
  connect(RxSet, &QPushButton::clicked, this, [this] { core_.RxSet_Click(); });
  connect(Clear, &QPushButton::clicked, this, [this] { core_.Clear_Click(); });
  connect(Exit, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

  auto* keys = new QHBoxLayout;
  for (QPushButton* b : {TxSet, RxSet, Clear, Exit}) keys->addWidget(b);
  setTabOrder(TxSet, RxSet);
  setTabOrder(RxSet, Clear);
  setTabOrder(Clear, Exit);
  auto* top = new QVBoxLayout(this);
  top->addWidget(txtNum);
  top->addLayout(pad);
  top->addLayout(keys);
}

DtmfKeypadWindow::~DtmfKeypadWindow() {
  core_.textChanged = nullptr;
  core_.Close();
}

void DtmfKeypadWindow::showText() { txtNum->setText(QString::fromStdString(core_.txtNum())); }

void DtmfKeypadWindow::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  if (event->key() == Qt::Key_Escape || text.size() != 1 || !text[0].isPrint() || text[0].unicode() >= 128) {
    QDialog::keyPressEvent(event);
    return;
  }
  core_.Form_KeyPress(static_cast<char>(text[0].unicode()));
}

// Every way of closing the window ends here: the transmitter never stays
// keyed after it.  A close asked for while symbols play takes its turn after
// them.
void DtmfKeypadWindow::done(int result) {
  core_.Close([this, result] {
    if (core_.keyed()) {
      // Another link operation holds the transmitter: ask again.
      QTimer::singleShot(50, this, [this, result] { done(result); });
      return;
    }
    QDialog::done(result);
  });
}

}  // namespace qvt
