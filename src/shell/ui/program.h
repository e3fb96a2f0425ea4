// The running program: the settings model, the dialogs, the splash window and
// the main window, started in that order.
#pragma once

#include <QObject>
#include <memory>

#include "model/settings.h"
#include "platform/ui/qt_dialogs.h"

namespace qvt {

class QVTMain;
class Splash;

class Program : public QObject {
  Q_OBJECT

 public:
  explicit Program(int splashMs = 2000);
  ~Program() override;

  // Shows the splash; when its timer fires the main window loads and shows.
  void Start();

  Settings& settings() { return settings_; }
  QVTMain* mainWindow() const { return main_.get(); }

 signals:
  // The main window has loaded and is on the screen.
  void mainWindowShown();
  // Exit has run: the program ends.
  void ended();

 private:
  void ShowMain();

  int splashMs_;
  Settings settings_;
  QtDialogs dialogs_;
  std::unique_ptr<QVTMain> main_;
  std::unique_ptr<Splash> splash_;
};

}  // namespace qvt
