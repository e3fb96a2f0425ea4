// The splash window: the program's name and version for two seconds, then
// the main window.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;

namespace qvt {

class Splash : public QWidget {
  Q_OBJECT

 public:
  // showMain loads and shows the main window; it runs when Timer1 fires,
  // after which the splash closes itself.
  explicit Splash(std::function<void()> showMain, int intervalMs = 2000, QWidget* parent = nullptr);

  // Shows the splash at once, then fills in its version labels and starts
  // the timer.
  void Form_Load();
  void Timer1_Timer();

  QLabel* lblCompanyProduct = nullptr;
  QLabel* lblPlatform = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblProductName = nullptr;
  QTimer Timer1;

 private:
  std::function<void()> showMain_;
};

}  // namespace qvt
