// The DTMF keypad window "DTMF Dialer" over DtmfKeypad.
#pragma once

#include <QDialog>
#include <array>

#include "link/dtmf_keypad.h"

class QLineEdit;
class QPushButton;

namespace qvt {

class DtmfKeypadWindow : public QDialog {
  Q_OBJECT

 public:
  DtmfKeypadWindow(LinkContext& link, QWidget* parent = nullptr);
  ~DtmfKeypadWindow() override;

  DtmfKeypad& core() { return core_; }

  // Keypad buttons by the digit code of their symbol ("0" is 0; 10 unused).
  std::array<QPushButton*, 17> cmdNum{};
  QLineEdit* txtNum = nullptr;
  QPushButton* TxSet = nullptr;
  QPushButton* RxSet = nullptr;
  QPushButton* Clear = nullptr;
  QPushButton* Exit = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  void showText();

  DtmfKeypad core_;
};

}  // namespace qvt
