// The DTMF window: three tabs of memory boxes ("1 - 20", "21 -40", "41-50";
// the last two switched off without the RTC option), the list of the sixteen
// DTMF symbols with the digit counter, the duration and delay, and the
// buttons "&Apply" and "&Cancel Changes", over the DTMF editor.
#pragma once

#include <string>

#include "editors/logic/dtmf_editor.h"
#include "editors/ui/editor_form.h"

class QLineEdit;
class QListWidget;
class QTabWidget;

namespace qvt {

class DTMF : public EditorForm {
  Q_OBJECT

 public:
  explicit DTMF(const EditorContext& context, QWidget* parent = nullptr);

  DTMFEditor& editor() const { return static_cast<DTMFEditor&>(core()); }

  QTabWidget* SSTab1 = nullptr;
  QListWidget* DTMFList = nullptr;
  QLineEdit* DigitCounter = nullptr;

  // The symbol goes into the current memory's box at its caret; the focus
  // stays in the list.
  void DTMFList_DblClick(const std::string& symbol);

 private:
  QWidget* makeMemoryPage(int first, int last);
  QWidget* makeSideColumn();
};

}  // namespace qvt
