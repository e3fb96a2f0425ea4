// What every editor window does, without any window: the private working copy
// of its part of the settings model, the declared controls that edit it, and
// the rules for typing, clicking, leaving a box, Apply and Cancel Changes.
// The Qt layer (editors/ui/) mirrors the control states kept here onto the
// widgets and feeds the user's actions back in, so every rule here runs and
// is tested without a display.
//
// An editor derives from EditorCore, declares its values (edits) and its
// controls (textBox, choice, macroNumber, check, options, selector) in its
// constructor, and adds only what is special to it through the declarations'
// hooks.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/array.h"
#include "model/settings.h"
#include "tables/caret_text.h"
#include "tables/lookup_table.h"

namespace qvt {

class UserDialogs;

// One element of the settings model: a family and its index (the port, the
// item; (port, courtesy tone) for the courtesy grids).  A scalar is (f, 1, 1).
struct ElementRef {
  FamilyId family{};
  int i = 1;
  int j = 1;
  bool operator==(const ElementRef&) const = default;
  bool operator<(const ElementRef& o) const {
    if (family != o.family) return family < o.family;
    return i != o.i ? i < o.i : j < o.j;
  }
};

enum class ControlKind {
  TextBox,      // stores its text by the field's text rule, checked when left
  Choice,       // table-driven combo: the chosen row's item data in decimal
  MacroNumber,  // macro-number combo: the item data as two digits, "01"-"90"
  Check,        // check box: "0" or "1"
  Option,       // option buttons: the chosen button's code in decimal
  Selector,     // chooses which element the other controls show; edits nothing
};

// What a control shows.  The core keeps it; the window paints it.
struct ControlState {
  std::string text;    // text box: its text
  int selected = -1;   // click control: the chosen row, 0-based; -1 none
  bool red = false;    // differs from the model (painted 255, else 0)
  bool enabled = true;
  ElementRef element;  // the model element the control shows now
};

// The window side of an editor.
class EditorView {
 public:
  virtual ~EditorView() = default;
  // The control's state changed: repaint it from EditorCore::control().
  virtual void refresh(int field, int index) = 0;
  // The control's value was refused: bring it into view and give it the focus.
  virtual void keepFocus(int field, int index) = 0;
  // The editor's own state beside its controls changed (the counter, which
  // pick list is offered): repaint it.
  virtual void extrasChanged() {}
};

// How a pick list puts its entry into a text at the caret (InsertWordAtCursor,
// InsertDTMFDigit, AppendFunctionCode).
using InsertRule = void (*)(CaretText& box, std::string_view token);

// A value check: 0 valid, 8 invalid, as every validator of the program.
using ValueCheck = std::function<int(const std::string& value, const ElementRef& element)>;
// The refusal message of a check whose message depends on the value.
using RefusalText = std::function<std::string(const std::string& value, const ElementRef& element)>;

// One declared control (or control array, indexes 1..count).
struct Field {
  std::string name;  // the control's name, e.g. "HangTimer"
  ControlKind kind = ControlKind::TextBox;
  int box = 0;       // the edit state a change sets: the box number; 0 for a click control
  int count = 1;     // control indexes 1..count
  FamilyId family{};
  std::function<ElementRef(int index)> element;  // the model element control (index) shows

  // Text boxes.
  bool digitsOnly = true;
  std::function<std::string(const std::string& text)> store;  // text -> working value
  std::function<std::string(const std::string& value)> show;  // value -> text shown
  std::optional<std::string> emptyBecomes = "0";              // an empty box on leaving
  ValueCheck check;                                           // none: every value passes
  std::string message, title;                                 // templates, see FillTemplate
  RefusalText messageFor;                                     // when set, the message instead
  // Typing: the text as the box takes it (a key replaced by another).
  std::function<std::string(const std::string& text)> typed;
  // In place of the title template, for a title that is more than the
  // element's indexes ("Macro " and the macro number of a short macro).
  std::function<std::string(const ElementRef& element)> titleOf;
  long low = 0, high = 0;
  // Apply also checks control (index) when this says so, changed or not (for
  // a check that reads other values, which may have changed instead).
  std::function<bool(int index)> checkedAtApply;

  // Click controls: the entries in list order (item data = code).
  ListRows rows;
  // A click control that shows and stores only characters [offset, offset +
  // length) of its element's value (one half of a range, say).
  std::optional<std::pair<std::size_t, std::size_t>> part;
  // Selectors: makes the chosen entry's element (its item data) the one that
  // control (index) picks; the shown controls are then shown again.
  std::function<void(int index, int data)> select;
  bool twoDigitCodes = false;  // a chosen entry stores its item data as "00"

  // Special behaviour.
  std::function<bool(int index)> storesWhen;  // a change stores (and paints) only while true
  std::function<void(int index)> afterChange; // runs after every change or click (dependent controls)

  // Boxes of words (voice texts, CW texts, DTMF symbols, macro codes).
  // The text an empty value is shown as ("NONE STORED"): the box is emptied
  // when it gets the focus, an insertion replaces it, leaving an empty box
  // puts it back.
  std::optional<std::string> placeholder;
  // On leaving (and at Apply), before the check: the value becomes
  // tidy(value) (compacted blanks, padding, a default made from the
  // element's number) and the box shows it by its show rule; the placeholder
  // is left alone.
  std::function<std::string(const std::string& value, const ElementRef& element)> tidy;
  // The window's counter shows count(value) while the box is in use.
  std::function<int(const std::string& value)> counterOf;
  std::function<void(int index)> onFocus;     // runs when the box gets the focus
  std::function<void(int index)> onAccepted;  // runs when its value passed its check
};

class EditorCore {
 public:
  // Who the editor is: its window caption, its Cancel Changes question, the
  // edit state it keeps in the model and its area flag.
  struct Identity {
    std::string caption;
    std::string cancelText;
    std::string cancelTitle;
    int Settings::*editState = nullptr;
    bool Settings::*areaFlag = nullptr;
  };

  EditorCore(Settings& settings, UserDialogs& dialogs, Identity identity);
  virtual ~EditorCore();
  EditorCore(const EditorCore&) = delete;
  EditorCore& operator=(const EditorCore&) = delete;

  // ---- The window's life and the user's actions ----
  // The window's load: fills the working copy from the model, shows it (all
  // black), selects the first element and sets the edit state to -1.
  void load();
  // The box's text changed (typed, pasted, or set by code): runs its Change
  // rule when the text differs from what the box holds.  True when it ran.
  bool change(int field, int index, const std::string& text);
  // The user chose row `row` of a click control (a check box: 0 or 1).  On a
  // selector it shows the chosen element, keeping the edit state.
  void click(int field, int index, int row);
  // The box is about to lose the focus: its leave check.  False when refused
  // (the message was shown and the view asked to keep the focus there).
  bool leave(int field, int index);
  // Apply: 0 when the working copy is in the model, 8 when refused.
  int apply();
  // Cancel Changes: asks; true when the working copy was thrown away.
  bool cancelChanges();
  // Before the window uses values of its working copy itself (a preview):
  // the check Apply makes of the box being edited, then the leave check of
  // each given box (field, index).  False at the first refusal, with its
  // message shown.
  bool checkBoxes(const std::vector<std::pair<int, int>>& boxes);
  // The box got the focus (not the window coming back to the front): a box
  // showing its placeholder is emptied (its Change rule runs), the counter
  // shows the box's count, then the box's focus hook runs.
  void focus(int field, int index);
  // A pick list's entry goes into the box at its caret (box: the box's text,
  // caret and selection; it comes back with the new ones).  A box showing its
  // placeholder counts as empty.  The new text runs the box's Change rule.
  void insertAtCaret(int field, int index, CaretText& box, std::string_view token, InsertRule rule);

  // ---- Reading ----
  const std::string& caption() const { return identity_.caption; }
  int editState() const;
  const std::string& working(const ElementRef& element) const;
  const std::string& model(const ElementRef& element) const;
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  const Field& field(int id) const { return fields_.at(static_cast<std::size_t>(id)); }
  // The field declared under the name, or -1.
  int findField(std::string_view name) const;
  const ControlState& control(int field, int index) const;
  // The control (field, index) of the text box the edit state names, while
  // the edit state names one.
  std::optional<std::pair<int, int>> editedBox() const;
  // Elements changed since their last successful check.
  std::vector<ElementRef> uncheckedElements() const;
  // The counter's text: the present count of the box last changed, entered
  // or left among the boxes that declare one ("" before any).
  const std::string& counter() const { return counter_; }

  Settings& settings() { return settings_; }
  UserDialogs& dialogs() { return dialogs_; }
  void setView(EditorView* view) { view_ = view; }

  // ---- Code acting on controls ----
  void setEnabled(int field, int index, bool enabled);

 protected:
  // Declares the model values the editor edits, in Apply's order.  The
  // changed flag is the model's (Settings::changedFlagFor) unless given; the
  // area flag is the editor's unless given.
  using FlagFor = std::function<bool*(Settings&, const ElementRef&)>;
  void edits(FamilyId family, bool Settings::*areaFlag = nullptr, FlagFor flag = nullptr);
  // Declares a model value the window edits as separate parts (a frequency
  // and its offset digit held in one text): part k of element i is the
  // working element (family, i, k), compared with the same part of the model
  // value; Apply joins the parts and copies the whole when it differs.
  struct Parts {
    int count = 2;
    std::function<std::string(const std::string& whole, int part)> split;
    std::function<std::string(const std::vector<std::string>& parts)> join;
  };
  void editsInParts(FamilyId family, Parts parts, bool Settings::*areaFlag = nullptr);

  // Declaration of one control; every setter returns the declaration.
  class FieldDecl {
   public:
    FieldDecl(EditorCore& core, int id) : core_(core), id_(id) {}
    operator int() const { return id_; }
    int id() const { return id_; }
    // Controls 1-3, control p showing element p of the family.
    FieldDecl& perPort();
    // Controls 1-n, control i showing element i.
    FieldDecl& items(int n);
    // Controls 1-N, N being the family's entries in use (the RTC option).
    FieldDecl& itemsInUse();
    // Controls 1-n, with the element each one shows.
    FieldDecl& controls(int n, std::function<ElementRef(int index)> element);
    // The check: CheckIntRange (CheckLongRange beyond 16 bits) on low..high.
    FieldDecl& range(long low, long high, std::string message, std::string title);
    // Any other check, with its message and title templates.
    FieldDecl& checkedBy(ValueCheck check, std::string message, std::string title);
    FieldDecl& checkedBy(ValueCheck check, RefusalText message, std::string title);
    FieldDecl& typed(std::function<std::string(const std::string&)> rule);
    FieldDecl& twoDigitCodes();
    FieldDecl& checkedAtApplyWhen(std::function<bool(int index)> condition);
    FieldDecl& stores(std::function<std::string(const std::string&)> rule);
    FieldDecl& shows(std::function<std::string(const std::string&)> rule);
    FieldDecl& whenEmpty(std::optional<std::string> text);
    FieldDecl& anyText();
    FieldDecl& storesWhen(std::function<bool(int index)> condition);
    FieldDecl& afterChange(std::function<void(int index)> hook);
    // An empty value is shown as, and stored as, this text.
    FieldDecl& placeholder(std::string text);
    FieldDecl& tidiesOnLeave(std::function<std::string(const std::string&)> rule);
    // A tidying that depends on the element (a default made from its number).
    FieldDecl& tidiesOnLeave(std::function<std::string(const std::string&, const ElementRef&)> rule);
    FieldDecl& titledBy(std::function<std::string(const ElementRef&)> title);
    FieldDecl& partOfValue(std::size_t offset, std::size_t length);
    FieldDecl& counts(std::function<int(const std::string&)> rule);
    FieldDecl& onFocus(std::function<void(int index)> hook);
    FieldDecl& onAccepted(std::function<void(int index)> hook);

   private:
    Field& f();
    EditorCore& core_;
    int id_;
  };
  FieldDecl textBox(int box, std::string name, FamilyId family);
  FieldDecl choice(std::string name, FamilyId family, ListRows rows);
  FieldDecl macroNumber(std::string name, FamilyId family);
  FieldDecl check(std::string name, FamilyId family);
  FieldDecl options(std::string name, FamilyId family, ListRows codes);
  // A selector: `select` makes the chosen element current; it starts on the
  // first entry at load and keeps its choice through Apply and Cancel Changes.
  FieldDecl selector(std::string name, ListRows rows, std::function<void(int index, int data)> select);

  // Hooks for what is special.
  // After the load's show: select the first element (tab or selector).
  virtual void selectFirstElement() {}
  // An element that no control shows now must be checked: show it (through
  // switchElement), so its message points at a visible box.
  virtual void reveal(const ElementRef&) {}
  // After Apply's checks passed, before anything is copied: false stops Apply
  // (the editor has told the user why; no "APPLY FAIL" box).
  virtual bool beforeCopy() { return true; }
  // After Apply copied the values that differ (listed) into the model, before
  // the working copy is reloaded: for an Apply that does more than the rule.
  // True when it stored something more in the model.  Apply alone decides
  // DataSaved: it is cleared when this Apply stored anything, and an Apply
  // that stores nothing leaves it as it is, whatever changed flags earlier
  // Applies left raised for the upload.
  virtual bool afterApply(const std::vector<ElementRef>& /*copied*/) { return false; }
  // At the end of a successful Apply, when the working copy shows the model
  // again and the edit state is -1: for a typed value the model could not
  // take, which the window keeps on screen.
  virtual void afterApplied() {}
  // Before Apply (after its copy) and Cancel Changes reload the working copy
  // from the model and show it: for selections a reload puts back.
  virtual void beforeReload() {}
  // After every show of the working copy (load, Apply, Cancel Changes, a
  // selector): for what the window shows beyond the declared controls.
  virtual void afterShow() {}

  // Shows another element (selector, tab) without counting as an edit: runs
  // `select`, shows the new elements from the working copy (coloured by
  // comparison with the model) and keeps the edit state.
  void switchElement(const std::function<void()>& select);

  std::string& workingRef(const ElementRef& element);
  void setEditState(int state);
  // Gives the control the focus (after a box of the editor's own).
  void focusOn(int field, int index = 1) {
    if (view_) view_->keepFocus(field, index);
  }
  // Sets a box's text from code: its Change rule runs as if typed (and its
  // value is checked by Apply, since no leave check ran).
  bool setText(int field, int index, const std::string& text) { return change(field, index, text); }
  // Tells the view that the editor's own state changed.
  void extrasChanged();
  // Puts the focus on a control (after a box of the window's own).
  void giveFocus(int field, int index);

 private:
  struct Value {
    FamilyId family;
    bool Settings::*area;
    FlagFor flag;
    std::optional<Parts> parts;
  };
  struct Pending {
    int field;
    int index;
    ElementRef element;
  };

  Field& addField(std::string name, ControlKind kind, int box, FamilyId family);
  ControlState& ctl(int field, int index);
  std::vector<ElementRef> elementsOf(FamilyId family) const;
  const Parts* partsOf(FamilyId family) const;
  void loadFromSettings();
  void show(bool allBlack);
  void showControl(int field, int index);
  void runChange(int field, int index);
  void runClick(int field, int index);
  void paint(int field, int index);
  void refresh(int field, int index);
  bool checkElement(int field, int index, const ElementRef& element);
  void forgetPending(const ElementRef& element);
  bool checkBeforeApply();
  // The counter counts control (field, index) from now on, if it declares a count.
  void setCounter(int field, int index);
  void recount();

  Settings& settings_;
  UserDialogs& dialogs_;
  Identity identity_;
  EditorView* view_ = nullptr;
  std::vector<Value> values_;
  std::vector<Field> fields_;
  std::vector<Array1<ControlState>> controls_;
  std::map<ElementRef, std::string> working_;
  mutable std::map<ElementRef, std::string> modelParts_;  // what model() returns for a part
  std::vector<Pending> pending_;       // changed, not yet checked
  std::optional<Pending> lastChange_;  // the box the edit state names
  std::optional<std::pair<int, int>> counted_;  // the box the counter counts
  std::string counter_;
  bool showing_ = false;
};

}  // namespace qvt
