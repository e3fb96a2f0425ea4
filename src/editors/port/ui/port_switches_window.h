// The Port Switches window: the three ports' switches side by side, the tone
// encode polarity and DTMF closure choices per port, and the two switches
// for all ports.  Its Apply also zeroes the Timers window's inactivity timer
// of every port whose timer is disabled.
#pragma once

#include <QPointer>

#include "editors/port/port_switches_editor.h"
#include "editors/port/ui/timers_window.h"
#include "editors/ui/editor_form.h"

namespace qvt {

class PortSwitches : public EditorForm {
  Q_OBJECT

 public:
  explicit PortSwitches(const EditorContext& context, QWidget* parent = nullptr);

  PortSwitchesEditor& editor() const { return static_cast<PortSwitchesEditor&>(core()); }

  // The Timers window that Apply updates: the main window's, unless one is
  // set here (a window made on its own).
  void setTimersWindow(Timers* timers) { timers_ = timers; }

 private:
  QWidget* makePortFrame(int port);
  QWidget* makeOptionFrame(const QString& title, int field, const QString& first, const QString& firstName,
                           const QString& second, const QString& secondName, int port);
  Timers* timersWindow() const;

  QPointer<Timers> timers_;
};

}  // namespace qvt
