// The Alarms_Remote window: frame "Logic Alarm Setup" with the alarm the
// "Alarm Number" selector shows, frame "Remote Base Setup", and frame "Remote
// Base Memories" with the memory the "Memory Number" selector shows, over the
// Alarms_Remote editor.
#pragma once

#include "editors/logic/alarms_remote_editor.h"
#include "editors/ui/editor_form.h"

class QGroupBox;

namespace qvt {

class Alarms_Remote : public EditorForm {
  Q_OBJECT

 public:
  explicit Alarms_Remote(const EditorContext& context, QWidget* parent = nullptr);

  AlarmsRemoteEditor& editor() const { return static_cast<AlarmsRemoteEditor&>(core()); }

 private:
  QWidget* makeAlarmFrame();
  QWidget* makeSetupFrame();
  QWidget* makeMemoryFrame();
  // A frame of option buttons bound to field; the buttons get their names.
  QGroupBox* optionFrame(const QString& caption, const char* frameName, int field,
                         const std::vector<std::pair<const char*, QString>>& buttons);
};

}  // namespace qvt
