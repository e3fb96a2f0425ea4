// The Macros window: seven tabs of macro and code boxes (long macros 1-40 by
// tens, short macros 41-90 by twenties, the last tab also holding the port
// restriction of one macro and the receiver macros of one port), the list of
// all macro functions with the function counter, and the buttons "&Apply",
// "&Cancel Changes" and "&Erase All Macros", over the Macros editor.
#pragma once

#include "editors/logic/macros_editor.h"
#include "editors/ui/editor_form.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace qvt {

class Macros : public EditorForm {
  Q_OBJECT

 public:
  explicit Macros(const EditorContext& context, QWidget* parent = nullptr);

  MacrosEditor& editor() const { return static_cast<MacrosEditor&>(core()); }

  QTabWidget* SSTab1 = nullptr;
  QListWidget* FunctionList = nullptr;
  QLineEdit* CharCounter = nullptr;
  QComboBox* MacroNum = nullptr;
  QComboBox* RcvMacroPortSet = nullptr;
  QPushButton* Erase = nullptr;

  // The entry's function (its item data) goes into the macro box used last,
  // at its caret; a separator row does nothing.
  void FunctionList_DblClick(int itemData);
  void MacroNum_Click(int row);
  void RcvMacroPortSet_Click(int row);
  // Erase All Macros in the controller (over the program's link) and here.
  void Erase_Click();

 protected:
  // Macro boxes name their functions in their tooltip.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* makeMacroPage(int field, int codeField, int firstIndex, int count, int firstMacro);
  QWidget* makeLastPage();
  QWidget* makeFunctionColumn();
  void showSelectors();
};

}  // namespace qvt
