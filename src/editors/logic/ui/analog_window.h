// The Analog window: one tab per analog channel ("Ch 1" to "Ch 8": meter type
// and calibration) and "Reference / Meter Alarms" (the reference voltage and
// the meter alarm the "Alarm Number" selector shows), over the Analog editor.
#pragma once

#include "editors/logic/analog_editor.h"
#include "editors/ui/editor_form.h"

class QTabWidget;

namespace qvt {

class Analog : public EditorForm {
  Q_OBJECT

 public:
  explicit Analog(const EditorContext& context, QWidget* parent = nullptr);

  AnalogEditor& editor() const { return static_cast<AnalogEditor&>(core()); }

  QTabWidget* SSTab1 = nullptr;
  void SSTab1_Click(int tab);

 private:
  QWidget* makeChannelPage(int channel);
  QWidget* makeReferencePage();
};

}  // namespace qvt
