// The Macros editor without its window: the 40 long and 50 short macros with
// their DTMF codes, the ports each macro may be run from and the macros each
// port's receiver runs, declared on the shared editor machinery.  What is its
// own: macro texts are tidied and checked against the function table and a
// size limit in function slots, an empty code becomes the macro's default
// code, the function list puts a code into the macro box used last, one macro
// and one port are shown at a time for the restrictions and receiver macros,
// and Erase All Macros (macro_erase.h) empties every macro in the controller
// and then here.
#pragma once

#include <functional>
#include <string>

#include "editors/editor_core.h"

namespace qvt {

class LinkContext;

class MacrosEditor : public EditorCore {
 public:
  // Edit-state numbers of the four box arrays.
  enum Box {
    kMacroSet = 1,
    kMacroCodeSet = 2,
    kShortMacroSet = 3,
    kShortMacroCodeSet = 4,
  };
  static constexpr int kLongMacros = 40;
  static constexpr int kShortMacros = 50;
  static constexpr int kMacros = kLongMacros + kShortMacros;

  MacrosEditor(Settings& settings, UserDialogs& dialogs);

  // The function list: every row of the function table, the code as item
  // data (0 for the separator rows between groups).
  static const ListRows& FunctionRows();
  // The code a function list entry puts into a macro ("007"); "" for a
  // separator row.
  static std::string FunctionCode(int itemData);
  // The tooltip of a macro box showing `text`: nothing for an empty box or
  // "NONE STORED", else the descriptions of its functions.
  static std::string MacroToolTip(const std::string& text);

  // The macro box the function list writes into: the long or short macro box
  // (field, index) whose macro or code box had the focus last.
  std::pair<int, int> functionTarget() const;

  // The selectors: macro 1-90 for its port restriction, port 1-3 for its
  // receiver macros.  Choosing is not an edit.
  void MacroNum_Click(int macro);
  void RcvMacroPortSet_Click(int port);
  int selectedMacro() const { return selectedMacro_; }
  int selectedRcvPort() const { return selectedRcvPort_; }

  // Erase All Macros: asks, erases every macro, port restriction and
  // receiver macro in the controller over the program's link, and only when
  // that succeeded resets the same values here and in the model.  0 when
  // erased, 8 otherwise (declined, refused, failed).
  int Erase_Click(LinkContext& link);

  // The macro number (1-90) that control (field, index) stands for.
  int macroNumberOf(int field, int index) const;

  // Control ids, for the window and the tests.
  int MacroSet, MacroCodeSet, ShortMacroSet, ShortMacroCodeSet, PortToAllow, RcvMacroActiveSet, RcvMacroInactiveSet;

 private:
  // Resets the model's macros, restrictions and receiver macros to what an
  // erased controller holds, raising their changed flags.
  void resetErasedValues();

  int currentMacroBox_ = 1;
  bool currentMacroIsShort_ = false;
  int selectedMacro_ = 1;
  int selectedRcvPort_ = 1;
};

}  // namespace qvt
