// Parking the keyboard focus while an operation runs.
#include "shell/ui/focus_parking.h"

namespace qvt {

namespace {

// Also a button that only Tab reaches (Apply, Cancel Changes), which had it.
bool CanTakeFocus(const QWidget& w) { return w.isEnabled() && w.isVisible(); }

}  // namespace

void FocusParking::park(QWidget& window) {
  // The window's own focus control, not the application's: while a box or
  // another window is in front the application's focus is there.
  control_ = window.window()->focusWidget();
  if (control_) control_->clearFocus();
}

bool FocusParking::giveBack() {
  QWidget* control = control_;
  control_ = nullptr;
  if (!control || !CanTakeFocus(*control)) return false;
  // In a window behind a box this only marks the control, which gets the
  // focus when its window is active again.
  control->setFocus(Qt::OtherFocusReason);
  return true;
}

void FocusParking::giveBackOrFirst(QWidget& window) {
  if (giveBack()) return;
  if (QWidget* first = FirstControl(window)) first->setFocus(Qt::TabFocusReason);
}

QWidget* FirstControl(QWidget& window) {
  for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
    if (window.isAncestorOf(w) && w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
      return w;
  return nullptr;
}

DisabledWhileRunning::DisabledWhileRunning(QWidget& window) : window_(&window) {
  focus_.park(window);
  window.setEnabled(false);
}

DisabledWhileRunning::~DisabledWhileRunning() {
  if (!window_) return;
  window_->setEnabled(true);
  focus_.giveBackOrFirst(*window_);
}

}  // namespace qvt
