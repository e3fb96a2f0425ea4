// Starting the program: splash first, then the main window.
#include "shell/ui/program.h"

#include "shell/ui/qvt_main.h"
#include "shell/ui/splash.h"

namespace qvt {

Program::Program(int splashMs) : splashMs_(splashMs) {}

Program::~Program() = default;

void Program::Start() {
  // The splash calls ShowMain when its timer fires. The lambda captures this, so the Program must
  // outlive the splash, which it owns.
  splash_ = std::make_unique<Splash>([this] { ShowMain(); }, splashMs_);
  splash_->Form_Load();
}

void Program::ShowMain() {
  main_ = std::make_unique<QVTMain>(settings_, dialogs_);
  // Set before MDIForm_Load runs, so any box shown during the load already has the main window as
  // its parent.
  dialogs_.setParentWindow(main_.get());
  connect(main_.get(), &QVTMain::programEnded, this, &Program::ended);
  main_->MDIForm_Load();
  main_->show();
  emit mainWindowShown();
}

}  // namespace qvt
