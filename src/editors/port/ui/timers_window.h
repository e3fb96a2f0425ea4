// The Timers window: four tabs ("Port 1" to "Port 3" with each port's timers,
// tail message and message macros; "Global" with the aux, general and fan
// timers, the speech/CW delay and time-out linking) over the Timers editor.
#pragma once

#include "editors/port/timers_editor.h"
#include "editors/ui/editor_form.h"

class QTabWidget;

namespace qvt {

class Timers : public EditorForm {
  Q_OBJECT

 public:
  explicit Timers(const EditorContext& context, QWidget* parent = nullptr);

  TimersEditor& editor() const { return static_cast<TimersEditor&>(core()); }

  // The window's own tab strip.
  QTabWidget* SSTab1 = nullptr;
  void SSTab1_Click(int tab);

  // For the PortSwitches window's Apply: the port's inactivity timer box
  // shows "0", as if typed (see TimersEditor::SetInactivityTimerZero).
  void SetInactivityTimerZero(int port);

 private:
  QWidget* makePortPage(int port);
  QWidget* makeGlobalPage();
};

}  // namespace qvt
