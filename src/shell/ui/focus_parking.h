// The keyboard focus of a window, parked while an operation with the
// controller runs and given back when it ends.
//
// Left to itself, disabling the control that holds the focus (or a part of
// the window around it) hands the focus on to the next control still enabled
// (in another editor window as likely as not, which then comes to the front)
// or to none at all, so that the keys do nothing until the user clicks.  So
// every operation parks the focus before it disables anything and gives it
// back afterwards, to the control that had it or, when that one is gone, to
// the window's first control.
#pragma once

#include <QPointer>
#include <QWidget>

namespace qvt {

class FocusParking {
 public:
  // Takes the focus out of the window: the control that holds it, or the one
  // the window gives it to when it is next active (while a box or another
  // window is in front).
  void park(QWidget& window);
  // The parked control while it is still there; null once it has gone or
  // when the window had none.
  QWidget* control() const { return control_; }
  // Gives the focus back to the parked control when it can take it again.
  // False when there is none or it cannot (gone, disabled, hidden).
  bool giveBack();
  // As giveBack; when the parked control cannot take the focus (or there was
  // none), the first control of `window` that Tab reaches gets it.
  void giveBackOrFirst(QWidget& window);

 private:
  QPointer<QWidget> control_;
};

// The first control of the window that Tab reaches (enabled, shown, taking
// the focus by Tab); null when it has none.
QWidget* FirstControl(QWidget& window);

// Disables a window for as long as it lives (an operation with the
// controller running from one of its buttons), its focus parked meanwhile
// and given back at the end.
class DisabledWhileRunning {
 public:
  explicit DisabledWhileRunning(QWidget& window);
  ~DisabledWhileRunning();
  DisabledWhileRunning(const DisabledWhileRunning&) = delete;
  DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

 private:
  QPointer<QWidget> window_;
  FocusParking focus_;
};

}  // namespace qvt
