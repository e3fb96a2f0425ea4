// "Saving Database": a small window shown while a DAT file is written.
#pragma once

#include <QDialog>

namespace qvt {

// Shown (modeless) from construction to destruction.
class PleaseWait : public QDialog {
  Q_OBJECT

 public:
  explicit PleaseWait(QWidget* parent);
  ~PleaseWait() override;
};

}  // namespace qvt
