// Help > About and Help > Company Information: two small modal windows.
#pragma once

#include <QDialog>

class QLabel;

namespace qvt {

class AboutWindow : public QDialog {
  Q_OBJECT

 public:
  explicit AboutWindow(QWidget* parent = nullptr);

  QLabel* lblProductName = nullptr;
  QLabel* lblVersion = nullptr;
};

// What the program is: its name and version.
class CompanyWindow : public QDialog {
  Q_OBJECT

 public:
  explicit CompanyWindow(QWidget* parent = nullptr);
};

}  // namespace qvt
