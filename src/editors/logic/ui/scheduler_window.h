// The Scheduler window: frame "Scheduler" with the set point the "Setpoint
// Number" selector shows, frame "Real Time Clock" with the clock options and
// the Set Clock button, over the Scheduler editor.
#pragma once

#include "editors/logic/scheduler_editor.h"
#include "editors/ui/editor_form.h"

class QLabel;
class QPushButton;

namespace qvt {

class Scheduler : public EditorForm {
  Q_OBJECT

 public:
  explicit Scheduler(const EditorContext& context, QWidget* parent = nullptr);

  SchedulerEditor& editor() const { return static_cast<SchedulerEditor&>(core()); }

  QLabel* WOMLabel = nullptr;
  QPushButton* ClockSet = nullptr;
  // Sets the controller's clock and calendar at once (through the main
  // window, which holds back other commands meanwhile); changes no setting.
  void ClockSet_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* makeSchedulerFrame();
  QWidget* makeClockFrame();
};

}  // namespace qvt
