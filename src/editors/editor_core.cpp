/*
 * Keeps an editor's working copy of settings values, keyed by element, between the Settings it was
 * loaded from and the controls that show it. Declarations come first: edits and editsInParts name
 * the value families the editor copies, and textBox, choice and the other makers add fields whose
 * FieldDecl setters attach per-field rules. load fills the working copy and shows every control,
 * running each one's Change or Click rule; change and click then write the working copy, paint
 * differing boxes red and queue text-box edits as pending. leave and apply run the checks, and
 * apply copies changed elements back into Settings before reloading. A view, when set, is told of
 * each control refresh.
 */
#include "editors/editor_core.h"

#include <algorithm>
#include <stdexcept>

#include "editors/field_text.h"
#include "tables/text_rules.h"
#include "model/validators.h"
#include "platform/user_dialogs.h"
#include "tables/port_allow.h"

namespace qvt {

namespace {
constexpr long kInt16Low = -32768;
constexpr long kInt16High = 32767;

const char kApplyFailText[] = "Changes were NOT applied due to errors";
const char kApplyFailTitle[] = "APPLY FAIL";
const char kCancelTail[] = "\r\n\r\nYes to proceed, No to return to editing without cancelling";

// The part of a value a control shows (the whole value for most).
std::string PartOf(const Field& fd, const std::string& value) {
  if (!fd.part) return value;
  // part is (offset, length); an offset at or past the value's end gives empty text, and substr
  // shortens a length that runs past the end: part (2, 3) of "ABCD" gives "CD", of "AB" gives "".
  return fd.part->first < value.size() ? value.substr(fd.part->first, fd.part->second) : std::string();
}
}  // namespace

EditorCore::EditorCore(Settings& settings, UserDialogs& dialogs, Identity identity)
    : settings_(settings), dialogs_(dialogs), identity_(std::move(identity)) {}

EditorCore::~EditorCore() = default;

// ---------------------------------------------------------------------------
// Declarations
// ---------------------------------------------------------------------------

void EditorCore::edits(FamilyId family, bool Settings::*areaFlag, FlagFor flag) {
  // Values keep declaration order, the order loadFromSettings fills the working copy and apply
  // copies it back; flag, when set, picks the changed flag for each element apply copies.
  values_.push_back(Value{family, areaFlag, std::move(flag), std::nullopt});
}

void EditorCore::editsInParts(FamilyId family, Parts parts, bool Settings::*areaFlag) {
  // With no flag callback, apply falls back on settings_.changedFlagFor for each element of a
  // parted value.
  values_.push_back(Value{family, areaFlag, nullptr, std::move(parts)});
}

const EditorCore::Parts* EditorCore::partsOf(FamilyId family) const {
  // The first parted declaration for the family wins; nullptr means the family's values are held
  // whole.
  for (const Value& v : values_)
    if (v.family == family && v.parts) return &*v.parts;
  return nullptr;
}

Field& EditorCore::addField(std::string name, ControlKind kind, int box, FamilyId family) {
  // A new field gets one control showing element (family, index, 1) and stores its text with
  // blanks trimmed; controls_ grows alongside fields_, so a field's index is also its controls_
  // slot and its FieldDecl id.
  Field f;
  f.name = std::move(name);
  f.kind = kind;
  f.box = box;
  f.family = family;
  f.element = [family](int index) { return ElementRef{family, index, 1}; };
  f.store = [](const std::string& text) { return std::string(TrimBlanks(text)); };
  fields_.push_back(std::move(f));
  controls_.emplace_back(1);
  return fields_.back();
}

EditorCore::FieldDecl EditorCore::textBox(int box, std::string name, FamilyId family) {
  addField(std::move(name), ControlKind::TextBox, box, family);
  return FieldDecl(*this, fieldCount() - 1);
}

EditorCore::FieldDecl EditorCore::choice(std::string name, FamilyId family, ListRows rows) {
  addField(std::move(name), ControlKind::Choice, 0, family).rows = std::move(rows);
  return FieldDecl(*this, fieldCount() - 1);
}

EditorCore::FieldDecl EditorCore::macroNumber(std::string name, FamilyId family) {
  ListRows rows;
  FillMacroNumberList(rows);
  addField(std::move(name), ControlKind::MacroNumber, 0, family).rows = std::move(rows);
  return FieldDecl(*this, fieldCount() - 1);
}

EditorCore::FieldDecl EditorCore::check(std::string name, FamilyId family) {
  // Row data 0 and 1 sit at rows 0 and 1, so showControl can use the stored code as the row
  // itself.
  addField(std::move(name), ControlKind::Check, 0, family).rows = {{"", 0}, {"", 1}};
  return FieldDecl(*this, fieldCount() - 1);
}

EditorCore::FieldDecl EditorCore::options(std::string name, FamilyId family, ListRows codes) {
  addField(std::move(name), ControlKind::Option, 0, family).rows = std::move(codes);
  return FieldDecl(*this, fieldCount() - 1);
}

EditorCore::FieldDecl EditorCore::selector(std::string name, ListRows rows, std::function<void(int, int)> select) {
  // load calls select with rows.front(), so an empty list is refused here rather than there.
  if (rows.empty()) throw std::logic_error("a selector without entries");
  // A selector edits no family: clicking it calls select to change which elements the other
  // controls show, through switchElement.
  Field& f = addField(std::move(name), ControlKind::Selector, 0, FamilyId{});
  f.rows = std::move(rows);
  f.select = std::move(select);
  return FieldDecl(*this, fieldCount() - 1);
}

Field& EditorCore::FieldDecl::f() { return core_.fields_.at(static_cast<std::size_t>(id_)); }

EditorCore::FieldDecl& EditorCore::FieldDecl::perPort() { return items(kPorts); }

EditorCore::FieldDecl& EditorCore::FieldDecl::items(int n) {
  const FamilyId family = f().family;
  return controls(n, [family](int index) { return ElementRef{family, index, 1}; });
}

EditorCore::FieldDecl& EditorCore::FieldDecl::itemsInUse() {
  // The count comes from HasRTC as it is when the declaration runs, not when the editor is loaded.
  return items(familyInfo(f().family).inUse(core_.settings_.HasRTC));
}

EditorCore::FieldDecl& EditorCore::FieldDecl::controls(int n, std::function<ElementRef(int)> element) {
  f().count = n;
  f().element = std::move(element);
  core_.controls_.at(static_cast<std::size_t>(id_)) = Array1<ControlState>(n);
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::range(long low, long high, std::string message, std::string title) {
  // Example: 0..255 fits and uses CheckIntRange; 0..100000 passes 32767 and uses CheckLongRange.
  // low and high are also kept for FillTemplate in the refusal box.
  const bool narrow = low >= kInt16Low && high <= kInt16High;
  checkedBy(
      [low, high, narrow](const std::string& value, const ElementRef&) {
        return narrow ? CheckIntRange(value, static_cast<int>(low), static_cast<int>(high))
                      : CheckLongRange(value, low, high);
      },
      std::move(message), std::move(title));
  f().low = low;
  f().high = high;
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::checkedBy(ValueCheck check, std::string message, std::string title) {
  f().check = std::move(check);
  f().message = std::move(message);
  f().title = std::move(title);
  return *this;
}

// Here the refusal text is built from the refused value; checkElement prefers messageFor over
// message.
EditorCore::FieldDecl& EditorCore::FieldDecl::checkedBy(ValueCheck check, RefusalText message, std::string title) {
  f().check = std::move(check);
  f().messageFor = std::move(message);
  f().title = std::move(title);
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::typed(std::function<std::string(const std::string&)> rule) {
  // The rule filters what the user types before it reaches the control's text; change compares its
  // result, not the raw text.
  f().typed = std::move(rule);
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::twoDigitCodes() {
  f().twoDigitCodes = true;
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::checkedAtApplyWhen(std::function<bool(int)> condition) {
  f().checkedAtApply = std::move(condition);
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::stores(std::function<std::string(const std::string&)> rule) {
  f().store = std::move(rule);
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::shows(std::function<std::string(const std::string&)> rule) {
  f().show = std::move(rule);
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::whenEmpty(std::optional<std::string> text) {
  f().emptyBecomes = std::move(text);
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::anyText() {
  f().digitsOnly = false;
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::storesWhen(std::function<bool(int)> condition) {
  // While this returns false for an index, runChange leaves the working copy and colour alone but
  // still records the change and sets the edit state.
  f().storesWhen = std::move(condition);
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::afterChange(std::function<void(int)> hook) {
  f().afterChange = std::move(hook);
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::placeholder(std::string text) {
  // The placeholder doubles as the empty text, so a box left empty gets it back on leave; focus
  // and insertAtCaret clear it first.
  f().placeholder = text;
  f().emptyBecomes = std::move(text);
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::tidiesOnLeave(std::function<std::string(const std::string&)> rule) {
  f().tidy = [rule = std::move(rule)](const std::string& value, const ElementRef&) { return rule(value); };
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::tidiesOnLeave(
    std::function<std::string(const std::string&, const ElementRef&)> rule) {
  f().tidy = std::move(rule);
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::titledBy(std::function<std::string(const ElementRef&)> title) {
  f().titleOf = std::move(title);
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::partOfValue(std::size_t offset, std::size_t length) {
  // The control then shows, compares and stores only length characters from offset; see PartOf and
  // runClick.
  f().part = std::make_pair(offset, length);
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::counts(std::function<int(const std::string&)> rule) {
  f().counterOf = std::move(rule);
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::onFocus(std::function<void(int)> hook) {
  f().onFocus = std::move(hook);
  return *this;
}

EditorCore::FieldDecl& EditorCore::FieldDecl::onAccepted(std::function<void(int)> hook) {
  f().onAccepted = std::move(hook);
  return *this;
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

int EditorCore::editState() const { return settings_.*(identity_.editState); }

std::optional<std::pair<int, int>> EditorCore::editedBox() const {
  // A text-box change sets the state to the field's box number, runClick sets 0, and load, apply
  // and cancelChanges set -1, so no box is named after a click or a reload.
  if (editState() <= 0 || !lastChange_) return std::nullopt;
  return std::pair{lastChange_->field, lastChange_->index};
}

void EditorCore::setEditState(int state) { settings_.*(identity_.editState) = state; }

const std::string& EditorCore::working(const ElementRef& element) const {
  const auto it = working_.find(element);
  // Every element a declared value covers is loaded by loadFromSettings; any other element is
  // refused with logic_error.
  if (it == working_.end()) throw std::logic_error("element outside the editor's working copy");
  return it->second;
}

std::string& EditorCore::workingRef(const ElementRef& element) {
  const auto it = working_.find(element);
  if (it == working_.end()) throw std::logic_error("element outside the editor's working copy");
  return it->second;
}

const std::string& EditorCore::model(const ElementRef& element) const {
  const std::string& whole = settings_.value(element.family, element.i, element.j);
  const Parts* parts = partsOf(element.family);
  if (!parts) return whole;
  // A parted value is split afresh on each call and kept in modelParts_, so the returned reference
  // stays valid but is rewritten by the next call for the same element.
  std::string& part = modelParts_[element];
  part = parts->split(whole, element.j);
  return part;
}

int EditorCore::findField(std::string_view name) const {
  for (int i = 0; i < fieldCount(); ++i)
    if (fields_[static_cast<std::size_t>(i)].name == name) return i;
  return -1;
}

const ControlState& EditorCore::control(int field, int index) const {
  return controls_.at(static_cast<std::size_t>(field))[index];
}

ControlState& EditorCore::ctl(int field, int index) { return controls_.at(static_cast<std::size_t>(field))[index]; }

std::vector<ElementRef> EditorCore::uncheckedElements() const {
  std::vector<ElementRef> out;
  for (const auto& p : pending_) out.push_back(p.element);
  return out;
}

std::vector<ElementRef> EditorCore::elementsOf(FamilyId family) const {
  const FamilyInfo& info = familyInfo(family);
  std::vector<ElementRef> out;
  // Scalar gives element (1, 1); List gives i from 1 to the in-use count under HasRTC with j = 1;
  // Grid gives each port 1..kPorts with j from 1 to the family's size.
  switch (info.shape) {
    case Shape::Scalar:
      out.push_back({family, 1, 1});
      break;
    case Shape::List:
      for (int i = 1; i <= info.inUse(settings_.HasRTC); ++i) out.push_back({family, i, 1});
      break;
    case Shape::Grid:
      for (int p = 1; p <= kPorts; ++p)
        for (int t = 1; t <= info.size; ++t) out.push_back({family, p, t});
      break;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Load and show
// ---------------------------------------------------------------------------

void EditorCore::loadFromSettings() {
  // Rebuilt from scratch, so unapplied edits are lost. A parted value gets one working entry per
  // part: 3 parts for element i give (family, i, 1), (family, i, 2) and (family, i, 3).
  working_.clear();
  for (const Value& v : values_)
    for (const ElementRef& el : elementsOf(v.family)) {
      if (!v.parts) {
        working_[el] = model(el);
        continue;
      }
      for (int k = 1; k <= v.parts->count; ++k) working_[{el.family, el.i, k}] = model({el.family, el.i, k});
    }
}

void EditorCore::load() {
  loadFromSettings();
  counted_.reset();
  for (int f = 0; f < fieldCount(); ++f) {
    const Field& fd = field(f);
    if (fd.kind != ControlKind::Selector) continue;
    for (int i = 1; i <= fd.count; ++i) {
      ctl(f, i).selected = 0;
      // Each selector is reset to its first row and its select callback runs before the show, so
      // the controls show the first elements.
      fd.select(i, fd.rows.front().data);
    }
  }
  // Showing runs each text box's Change rule, which can re-store a value, queue it as pending and
  // set the edit state; the three resets after it discard that.
  show(true);
  selectFirstElement();
  pending_.clear();
  lastChange_.reset();
  setEditState(-1);
}

void EditorCore::showControl(int field, int index) {
  const Field& fd = this->field(field);
  ControlState& c = ctl(field, index);
  if (fd.kind == ControlKind::Selector) {
    refresh(field, index);
    return;
  }
  c.element = fd.element(index);
  const std::string value = PartOf(fd, working(c.element));
  if (fd.kind == ControlKind::TextBox) {
    c.text = fd.show ? fd.show(value) : value;
    // The text goes through the same runChange a typed edit does, so the store rule may rewrite
    // the working value.
    runChange(field, index);
    return;
  }
  // A click control is set the way a list selection is: by item data, or by
  // position for the macro numbers.  A value with no entry shows no choice
  // (and stores nothing), never the choice another element left there; an
  // option group shows the button whose code is the value exactly, and none
  // for any other value ("NONE").
  const int code = LeadingNumber(value);
  // With code 3 and 10 rows a macro number selects row 2 and code 0 selects none; a check takes
  // only codes 0 and 1 as rows; an option with row data 5 matches the value "5" but not "05",
  // since it compares text.
  const int rows = static_cast<int>(fd.rows.size());
  switch (fd.kind) {
    case ControlKind::MacroNumber:
      c.selected = code >= 1 && code <= rows ? code - 1 : -1;
      break;
    case ControlKind::Check:
      c.selected = code == 0 || code == 1 ? code : -1;
      break;
    case ControlKind::Option: {
      c.selected = -1;
      for (int row = 0; row < rows; ++row)
        if (std::to_string(fd.rows[static_cast<std::size_t>(row)].data) == value) c.selected = row;
      break;
    }
    default:
      c.selected = FindItemByData(fd.rows, value);
      break;
  }
  // runClick then writes the selected row's code back into the working copy, or stores nothing
  // when no row is selected.
  runClick(field, index);
}

// The show procedure: every control from the working copy; its Change or
// Click rule runs as it does for the user (so dependent controls follow).
void EditorCore::show(bool allBlack) {
  // Showing is no use of a box: the counter keeps counting the box in use,
  // and shows its present value once everything is shown.
  showing_ = true;
  // Fields are shown in declaration order, so a Change or Click rule sees the controls declared
  // before it already showing the new element.
  for (int f = 0; f < fieldCount(); ++f)
    for (int i = 1; i <= field(f).count; ++i) showControl(f, i);
  showing_ = false;
  recount();
  if (allBlack) {
    for (int f = 0; f < fieldCount(); ++f)
      for (int i = 1; i <= field(f).count; ++i) {
        // Clears the red that paint set during the show, so a freshly loaded window shows no box
        // as changed.
        ctl(f, i).red = false;
        refresh(f, i);
      }
  }
  afterShow();
}

void EditorCore::switchElement(const std::function<void()>& select) {
  // show(false) runs the controls' Change and Click rules, which overwrite the edit state and last
  // change; restoring both lets Apply still check the box last typed in, though another element is
  // now shown.
  const int state = editState();
  const auto last = lastChange_;
  select();
  show(false);
  lastChange_ = last;
  setEditState(state);
}

// ---------------------------------------------------------------------------
// Change, click, leave
// ---------------------------------------------------------------------------

void EditorCore::paint(int field, int index) {
  const Field& fd = this->field(field);
  ControlState& c = ctl(field, index);
  if (fd.kind == ControlKind::Selector) return;
  // Red means the shown part differs from the part stored in Settings, not from the value shown
  // before.
  c.red = PartOf(fd, working(c.element)) != PartOf(fd, model(c.element));
}

void EditorCore::refresh(int field, int index) {
  if (view_) view_->refresh(field, index);
}

bool EditorCore::change(int field, int index, const std::string& text) {
  ControlState& c = ctl(field, index);
  const Field& fd = this->field(field);
  if (fd.kind != ControlKind::TextBox) throw std::logic_error("change on a click control");
  const std::string taken = fd.typed ? fd.typed(text) : text;
  // Example: with a typed rule that drops letters and "12" shown, typing "12a" takes "12": nothing
  // changes, but the view is refreshed so the box loses the "a".
  if (c.text == taken) {
    if (taken != text) refresh(field, index);  // the box shows what it took
    return false;
  }
  c.text = taken;
  runChange(field, index);
  return true;
}

void EditorCore::runChange(int field, int index) {
  const Field& fd = this->field(field);
  ControlState& c = ctl(field, index);
  const ElementRef el = c.element;
  // The store rule maps the control's text to the stored value; an unchanged value is neither
  // written nor queued.
  if (!fd.storesWhen || fd.storesWhen(index)) {
    std::string value = fd.store(c.text);
    std::string& w = workingRef(el);
    if (w != value) {
      w = std::move(value);
      // Changed and not yet checked: Apply checks it even if no leave check runs.
      forgetPending(el);
      pending_.push_back({field, index, el});
    }
    paint(field, index);
  }
  setEditState(fd.box);
  lastChange_ = Pending{field, index, el};
  setCounter(field, index);
  if (fd.afterChange) fd.afterChange(index);
  refresh(field, index);
}

void EditorCore::setCounter(int field, int index) {
  // Ignored during show, so showing a field does not take the counter from the box in use.
  if (showing_ || !this->field(field).counterOf) return;
  counted_ = std::pair{field, index};
  recount();
}

void EditorCore::recount() {
  std::string text;
  if (counted_) {
    const auto [f, i] = *counted_;
    text = std::to_string(field(f).counterOf(working(control(f, i).element)));
  }
  if (text == counter_) return;
  counter_ = std::move(text);
  extrasChanged();
}

void EditorCore::giveFocus(int field, int index) {
  if (view_) view_->keepFocus(field, index);
}

void EditorCore::extrasChanged() {
  if (view_) view_->extrasChanged();
}

void EditorCore::focus(int field, int index) {
  const Field& fd = this->field(field);
  if (fd.kind != ControlKind::TextBox) return;
  const ElementRef el = control(field, index).element;
  // A box holding only its placeholder is emptied when entered; change runs the store rule and
  // queues the element.
  if (fd.placeholder && working(el) == *fd.placeholder) change(field, index, "");
  setCounter(field, index);
  if (fd.onFocus) fd.onFocus(index);
}

void EditorCore::insertAtCaret(int field, int index, CaretText& box, std::string_view token, InsertRule rule) {
  const Field& fd = this->field(field);
  if (fd.placeholder && TrimBlanks(box.text) == *fd.placeholder) box = CaretText{};
  rule(box, token);
  change(field, index, box.text);
}

void EditorCore::click(int field, int index, int row) {
  ControlState& c = ctl(field, index);
  const Field& fd = this->field(field);
  if (fd.kind == ControlKind::TextBox) throw std::logic_error("click on a text box");
  if (fd.kind == ControlKind::Selector) {
    // A row outside the list is ignored and the selector keeps its choice.
    if (row < 0 || row >= static_cast<int>(fd.rows.size())) return;
    c.selected = row;
    switchElement([&] { fd.select(index, fd.rows[static_cast<std::size_t>(row)].data); });
    return;
  }
  c.element = fd.element(index);  // also before the show has reached the control
  c.selected = row;
  runClick(field, index);
}

void EditorCore::runClick(int field, int index) {
  const Field& fd = this->field(field);
  ControlState& c = ctl(field, index);
  // Out-of-range rows, including -1 from showControl for a value with no entry, store nothing; the
  // working value stays as it was.
  if (c.selected < 0 || c.selected >= static_cast<int>(fd.rows.size())) {
    c.selected = -1;  // nothing chosen: nothing to store
    paint(field, index);
    refresh(field, index);
    return;
  }
  const int data = fd.rows[static_cast<std::size_t>(c.selected)].data;
  const bool twoDigits = fd.kind == ControlKind::MacroNumber || fd.twoDigitCodes;
  const std::string code = twoDigits ? TwoDigits(data) : std::to_string(data);
  std::string& w = workingRef(c.element);
  if (fd.part) {
    // Short values are padded with spaces up to the offset first: "AB" with part (4, 2) and code
    // "12" becomes "AB  " and then "AB  12".
    if (w.size() < fd.part->first) w.resize(fd.part->first, ' ');
    w.replace(fd.part->first, fd.part->second, code);
  } else {
    w = code;
  }
  paint(field, index);
  // A click is no typed edit: state 0 names no box for Apply, and click changes are not queued as
  // pending.
  setEditState(0);
  if (fd.afterChange) fd.afterChange(index);
  refresh(field, index);
}

void EditorCore::setEnabled(int field, int index, bool enabled) {
  ControlState& c = ctl(field, index);
  if (c.enabled == enabled) return;
  c.enabled = enabled;
  refresh(field, index);
}

void EditorCore::forgetPending(const ElementRef& element) {
  std::erase_if(pending_, [&](const Pending& p) { return p.element == element; });
}

bool EditorCore::leave(int field, int index) {
  // Only text boxes are checked on leave; a click control lets the focus go.
  if (this->field(field).kind != ControlKind::TextBox) return true;
  return checkElement(field, index, control(field, index).element);
}

// The leave check of one element: an empty box first becomes its empty text
// (which runs the Change rule), then the value is checked; a refused value
// keeps its box red and in the working copy, and the focus goes back to it.
// An element that no control shows now is brought into view only when it is
// refused, so that a valid one leaves the window showing what it showed.
bool EditorCore::checkElement(int field, int index, const ElementRef& element) {
  const Field& fd = this->field(field);
  // When this control does not display the element, the element is edited directly in the working
  // copy without running Change.
  const bool shown = control(field, index).element == element;
  if (fd.emptyBecomes) {
    if (shown) {
      if (TrimBlanks(control(field, index).text).empty()) change(field, index, *fd.emptyBecomes);
    } else if (TrimBlanks(working(element)).empty()) {
      workingRef(element) = *fd.emptyBecomes;
    }
  }
  if (fd.tidy && !(fd.placeholder && working(element) == *fd.placeholder)) {
    std::string tidied = fd.tidy(working(element), element);
    if (shown)
      change(field, index, fd.show ? fd.show(tidied) : tidied);
    else
      workingRef(element) = std::move(tidied);
  }
  if (shown) setCounter(field, index);
  // A check returns 0 to accept; an accepted element leaves the pending list.
  if (!fd.check || fd.check(working(element), element) == 0) {
    forgetPending(element);
    if (fd.onAccepted) fd.onAccepted(index);
    return true;
  }
  if (!shown) reveal(element);
  const std::string message = fd.messageFor ? fd.messageFor(working(element), element) : fd.message;
  // The template is filled with the element's i and j and the field's range limits; titleOf, when
  // set, replaces the templated title.
  dialogs_.MsgBox(FillTemplate(message, element.i, element.j, fd.low, fd.high), style::kExclamation,
                  fd.titleOf ? fd.titleOf(element) : FillTemplate(fd.title, element.i, element.j, fd.low, fd.high));
  // The focus is kept only if reveal left this control showing the refused element.
  if (view_ && control(field, index).element == element) view_->keepFocus(field, index);
  return false;
}

// ---------------------------------------------------------------------------
// Apply and Cancel Changes
// ---------------------------------------------------------------------------

// What Apply checks before it copies anything: the box the edit state names
// (the element it was changed in, whatever the window shows now), every other
// value changed since its last successful check, and the boxes whose check
// reads other values that changed.  The first refusal stops Apply.
bool EditorCore::checkBeforeApply() {
  if (editState() > 0 && lastChange_ && !checkElement(lastChange_->field, lastChange_->index, lastChange_->element))
    return false;
  // Iterates a copy, since checkElement erases from pending_ through forgetPending as elements
  // pass.
  for (const Pending p : std::vector<Pending>(pending_))
    if (!checkElement(p.field, p.index, p.element)) return false;
  for (int f = 0; f < fieldCount(); ++f) {
    if (!field(f).checkedAtApply) continue;
    for (int i = 1; i <= field(f).count; ++i)
      if (field(f).checkedAtApply(i) && !checkElement(f, i, control(f, i).element)) return false;
  }
  return true;
}

// Checks the last typed box, then the listed text boxes only, skipping click controls; stops at
// the first refusal.
bool EditorCore::checkBoxes(const std::vector<std::pair<int, int>>& boxes) {
  if (editState() > 0 && lastChange_ && !checkElement(lastChange_->field, lastChange_->index, lastChange_->element))
    return false;
  for (const auto& [f, i] : boxes)
    if (field(f).kind == ControlKind::TextBox && !checkElement(f, i, control(f, i).element)) return false;
  return true;
}

int EditorCore::apply() {
  // Returns 8 when a check or beforeCopy refuses, with nothing copied; 0 after copying.
  if (!checkBeforeApply()) {
    dialogs_.MsgBox(kApplyFailText, style::kExclamation, kApplyFailTitle);
    return 8;
  }
  if (!beforeCopy()) return 8;
  std::vector<ElementRef> copied;
  for (const Value& v : values_) {
    for (const ElementRef& el : elementsOf(v.family)) {
      std::string joined;
      if (v.parts) {
        std::vector<std::string> parts;
        for (int k = 1; k <= v.parts->count; ++k) parts.push_back(working({el.family, el.i, k}));
        joined = v.parts->join(parts);
      }
      const std::string& w = v.parts ? joined : working(el);
      std::string& m = settings_.value(el.family, el.i, el.j);
      if (w == m) continue;
      // The value's flag callback picks the flag, else Settings' changed flag for the element; a
      // null result sets none. The area flag is the value's, else the identity's.
      if (bool* flag = v.flag ? v.flag(settings_, el) : settings_.changedFlagFor(el.family, el.i, el.j)) *flag = true;
      if (bool Settings::*area = v.area ? v.area : identity_.areaFlag) settings_.*area = true;
      m = w;
      copied.push_back(el);
    }
  }
  const bool storedMore = afterApply(copied);
  // DataSaved is cleared when anything was copied here or afterApply reports storing more.
  if (!copied.empty() || storedMore) settings_.DataSaved = false;
  beforeReload();
  // Reloaded from Settings so the working copy and the black controls match what was just stored.
  loadFromSettings();
  show(true);
  pending_.clear();
  lastChange_.reset();
  setEditState(-1);
  afterApplied();
  return 0;
}

bool EditorCore::cancelChanges() {
  // Any answer but Yes returns false with the working copy and edit state untouched.
  if (dialogs_.MsgBox(identity_.cancelText + kCancelTail, style::kYesNo + style::kQuestion, identity_.cancelTitle) !=
      DialogAnswer::Yes)
    return false;
  beforeReload();
  loadFromSettings();
  show(true);
  pending_.clear();
  lastChange_.reset();
  setEditState(-1);
  return true;
}

}  // namespace qvt
