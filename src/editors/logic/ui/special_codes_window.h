// The Special Codes window: the user DTMF regenerate, the autopatch, the
// autodial memories, the toll restrictions, the pad test, pre-access and
// pre-command prefixes, the macro subset, the DTMF mute digit, and the button
// that opens the unlock-code window, over the Special Codes editor.
#pragma once

#include "editors/logic/special_codes_editor.h"
#include "editors/ui/editor_form.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qvt {

class SpecialCodes : public EditorForm {
  Q_OBJECT

 public:
  explicit SpecialCodes(const EditorContext& context, QWidget* parent = nullptr);

  SpecialCodesEditor& editor() const { return static_cast<SpecialCodesEditor&>(core()); }

  QComboBox* AutoDialSlotSet = nullptr;
  QLineEdit* TollRestrictSet = nullptr;
  QListWidget* TollRestrictList = nullptr;
  QGroupBox* TollRestrictFrame = nullptr;
  QPushButton* TollAdd = nullptr;
  QPushButton* TollDelete = nullptr;
  QPushButton* cmdUnlock = nullptr;

  void AutoDialSlotSet_Click(int row);
  void TollAdd_Click();
  void TollDelete_Click();
  // Opens the unlock-code window modally; it keeps its own results.
  void cmdUnlock_Click();

 private:
  QWidget* makeLeftColumn();
  QWidget* makeRightColumn();
  void showToll();
  // "|" never reaches the toll entry box, typed or pasted: the edit is
  // undone with a beep.
  void TollRestrictSet_Change(const QString& text);

  QString tollText_;  // the entry box's text as last accepted
};

}  // namespace qvt
