/*
 * Declares the Macros editor's families and boxes on the shared editor machinery and keeps the
 * small state its window needs. Two local builders make the long and short macro boxes and their
 * code boxes; each box's focus handler records whether it is long or short and its index, which
 * functionTarget then reads. The port restriction and receiver macro controls each show one
 * element, picked at call time from selectedMacro_ or selectedRcvPort_, which the selectors change
 * inside switchElement. resetErasedValues writes the erased values straight into Settings and
 * raises their changed flags.
 */
#include "editors/logic/macros_editor.h"

#include "editors/logic/macro_erase.h"
#include "model/dat_rules.h"
#include "model/validators.h"
#include "platform/user_dialogs.h"
#include "tables/macro_functions.h"
#include "tables/macro_text.h"
#include "tables/port_allow.h"
#include "tables/text_rules.h"

namespace qvt {

namespace {

// The stored form of a macro or code: blanks trimmed first, then ASCII upper case.
std::string UpperTrimmed(const std::string& text) { return UpperAscii(TrimBlanks(text)); }
std::string Trimmed(const std::string& value) { return std::string(TrimBlanks(value)); }

// The port-allow rows of the macro kind, used as the choices of the port restriction control.
ListRows MacroPortRows() {
  ListRows rows;
  FillPortAllowList(rows, kPortAllowMacro);
  return rows;
}

// What an erased controller holds, and what Erase All Macros puts here.
constexpr const char* kErasedMacro = "NONE STORED";
// Every port may run the macro; what an erased restriction is reset to.
constexpr const char* kAllPorts = "123";

}  // namespace

MacrosEditor::MacrosEditor(Settings& settings, UserDialogs& dialogs)
    : EditorCore(settings, dialogs,
                 {"Macros", "This will cancel all Macro changes made since your last Macro 'Apply' or Macro 'Cancel'",
                  "MACRO CANCEL CHANGES", &Settings::MacrosEditState, &Settings::MacrosSectionChanged}) {
  using F = FamilyId;
  edits(F::Macro);
  edits(F::MacroCode);
  edits(F::ShortMacro);
  edits(F::ShortMacroCode);
  // Port restriction edits also name PortToAllowSectionChanged, unlike the other families here.
  edits(F::PortToAllow, &Settings::PortToAllowSectionChanged);
  edits(F::RcvMacroActive);
  edits(F::RcvMacroInactive);

  // A macro box: upper case, tidied to single blanks when left ("NONE
  // STORED" when empty), every code a function of the table, and no more
  // function slots than the macro holds.  Entering an empty macro empties
  // the box to type into.
  const auto macroBox = [this](int box, const char* name, F family, int count, int firstMacro, int slots, bool isShort) {
    // One box per macro (items(count)); the empty value shows the "NONE STORED" placeholder.
    return textBox(box, name, family)
        .items(count)
        .anyText()
        .stores(UpperTrimmed)
        .shows(Trimmed)
        .placeholder(kErasedMacro)
        .tidiesOnLeave([](const std::string& value) { return FormatMacroFunctions(value); })
        .counts([](const std::string& value) { return CountMacroFunctions(value); })
        .checkedBy(
            [slots](const std::string& value, const ElementRef&) {
              // Both rules must hold for 0 (accepted); any failure gives 8.
              return CheckMacroFunctions(value) == 0 && CountMacroFunctions(value) <= slots ? 0 : 8;
            },
            [slots](const std::string& value, const ElementRef&) {
              // The invalid-function message wins when both rules fail, so the slot count is only
              // reported for a macro made of valid functions.
              return CheckMacroFunctions(value) != 0 ? std::string("Macro contains invalid macro functions")
                                                     : "Macro contains more than " + std::to_string(slots) + " functions";
            },
            "")
        .titledBy([firstMacro](const ElementRef& el) { return "Macro " + std::to_string(firstMacro + el.i - 1); })
        .onFocus([this, isShort](int i) {
          // Remembered for functionTarget, so the function list writes into the macro last used.
          currentMacroIsShort_ = isShort;
          currentMacroBox_ = i;
        });
  };
  // A macro code box: 1-8 DTMF characters; left empty, the macro's default.
  const auto codeBox = [this](int box, const char* name, F family, int count, int firstMacro, const char* message,
                              bool isShort) {
    return textBox(box, name, family)
        .items(count)
        .anyText()
        .stores(UpperTrimmed)
        .shows(Trimmed)
        .whenEmpty(std::nullopt)
        .tidiesOnLeave([firstMacro](const std::string& value, const ElementRef& el) {
          // Only an empty or all-blank code is replaced, by the default of its macro number: short
          // box 3 is macro 40 + 3 = 43.
          return TrimBlanks(value).empty() ? DefaultMacroCode(firstMacro + el.i - 1) : value;
        })
        .checkedBy([](const std::string& value, const ElementRef&) { return CheckDTMFCode(value, 1, 8); }, message,
                   "")
        .titledBy([firstMacro](const ElementRef& el) { return "Macro Code " + std::to_string(firstMacro + el.i - 1); })
        .onFocus([this, isShort](int i) {
          currentMacroIsShort_ = isShort;
          currentMacroBox_ = i;
        });
  };

  MacroSet = macroBox(kMacroSet, "MacroSet", F::Macro, kLongMacros, 1, kLongMacroSlots, false);
  MacroCodeSet = codeBox(kMacroCodeSet, "MacroCodeSet", F::MacroCode, kLongMacros, 1,
                         "Macro Code must be 1 to 8 DTMF characters", false);
  // Short macros start at kLongMacros + 1, so short box 1 is titled "Macro 41" and box 50 "Macro
  // 90".
  ShortMacroSet =
      macroBox(kShortMacroSet, "ShortMacroSet", F::ShortMacro, kShortMacros, kLongMacros + 1, kShortMacroSlots, true);
  ShortMacroCodeSet = codeBox(kShortMacroCodeSet, "ShortMacroCodeSet", F::ShortMacroCode, kShortMacros,
                              kLongMacros + 1, "Macro Code must be 1 to 8 characters DTMF characters", true);

  // One macro's port restriction and one port's receiver macros at a time.
  PortToAllow = choice("PortToAllow", F::PortToAllow, MacroPortRows()).controls(1, [this](int) {
    // The index argument is ignored: the single control always edits the macro chosen by
    // MacroNum_Click.
    return ElementRef{FamilyId::PortToAllow, selectedMacro_, 1};
  });
  RcvMacroActiveSet = macroNumber("RcvMacroActiveSet", F::RcvMacroActive).controls(1, [this](int) {
    // Likewise bound to the port chosen by RcvMacroPortSet_Click, for both the active and inactive
    // receiver macro.
    return ElementRef{FamilyId::RcvMacroActive, selectedRcvPort_, 1};
  });
  RcvMacroInactiveSet = macroNumber("RcvMacroInactiveSet", F::RcvMacroInactive).controls(1, [this](int) {
    return ElementRef{FamilyId::RcvMacroInactive, selectedRcvPort_, 1};
  });
}

const ListRows& MacrosEditor::FunctionRows() {
  // Built once, on the first call, and shared by every editor afterwards.
  static const ListRows rows = [] {
    ListRows r;
    FillFunctionList(r);
    return r;
  }();
  return rows;
}

std::string MacrosEditor::FunctionCode(int itemData) {
  // Separator rows carry 0, and nothing is inserted for them.
  if (itemData <= 0) return {};
  std::string code = std::to_string(itemData);
  // Zero-padded to three digits: 7 gives "007", 42 gives "042", and 123 or longer is left as it
  // is.
  return std::string(code.size() < 3 ? 3 - code.size() : 0, '0') + code;
}

std::string MacrosEditor::MacroToolTip(const std::string& text) {
  // An empty box and the erased placeholder have no functions to describe.
  if (text.empty() || text == kErasedMacro) return {};
  return BuildMacroToolTip(text);
}

std::pair<int, int> MacrosEditor::functionTarget() const {
  // Always names the macro box, never the code box, even when the code box had the focus last.
  return {currentMacroIsShort_ ? ShortMacroSet : MacroSet, currentMacroBox_};
}

int MacrosEditor::macroNumberOf(int field, int index) const {
  // Short fields count on from the long macros: short index 5 is macro 45.
  return field == ShortMacroSet || field == ShortMacroCodeSet ? kLongMacros + index : index;
}

void MacrosEditor::MacroNum_Click(int macro) {
  // Wrapped in switchElement so the shown control changes element without the choice counting as
  // an edit.
  switchElement([&] { selectedMacro_ = macro; });
}

void MacrosEditor::RcvMacroPortSet_Click(int port) {
  switchElement([&] { selectedRcvPort_ = port; });
}

// Writes Settings directly, not the working copy.
void MacrosEditor::resetErasedValues() {
  Settings& s = settings();
  for (int p = 1; p <= kPorts; ++p) {
    s.RcvMacroActive[p] = kErasedRcvMacro;
    s.RcvMacroInactive[p] = kErasedRcvMacro;
    s.RcvMacroActiveChanged[p] = true;
    s.RcvMacroInactiveChanged[p] = true;
  }
  for (int i = 1; i <= kLongMacros; ++i) {
    s.Macro[i] = kErasedMacro;
    s.MacroChanged[i] = true;
    // The codes keep their text, but their changed flags are raised as well.
    s.MacroCodeChanged[i] = true;
  }
  for (int j = 1; j <= kShortMacros; ++j) {
    s.ShortMacro[j] = kErasedMacro;
    s.ShortMacroChanged[j] = true;
    s.ShortMacroCodeChanged[j] = true;
  }
  for (int n = 1; n <= kMacros; ++n) {
    // kMacros covers the long and short macros together, 1 to 90.
    s.PortToAllow[n] = kAllPorts;
    s.PortToAllowChanged[n] = true;
  }
  // The model now differs from what was saved.
  s.DataSaved = false;
}

}  // namespace qvt
