#include "editors/ui/editor_binder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPalette>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "platform/ui/numeric_text_box.h"
#include "tables/ui/line_edit_caret.h"
#include "tables/ui/list_rows_ui.h"

namespace qvt {

namespace {

// Unapplied values are painted pure red, applied ones black; a disabled
// control keeps the style's greyed look.
void Paint(QWidget* widget, bool red) {
  if (!widget) return;
  const QColor colour = red ? QColor(255, 0, 0) : QColor(0, 0, 0);
  QPalette palette = widget->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
      palette.setColor(group, role, colour);
  widget->setPalette(palette);
}

// The focus coming back from a menu or another window, not moved by the
// user from one control to another: from the main window's menus opened by
// Alt or an access key (Qt hands the focus to the menu bar and back), from a
// popup, or with the window getting the keyboard again.
bool IsNoMove(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

}  // namespace

EditorBinder::EditorBinder(EditorCore& core, QWidget* window) : QObject(window), core_(core), window_(window) {
  core_.setView(this);
  // A box away from the window stays unentered only until the focus lands
  // on another control of the window.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (away_ && now && now != away_.data() && window_ && window_->isAncestorOf(now)) away_ = nullptr;
  });
}

EditorBinder::~EditorBinder() { core_.setView(nullptr); }

QString EditorBinder::ControlName(const Field& field, int index) {
  const QString name = QString::fromStdString(field.name);
  return field.count > 1 ? QStringLiteral("%1(%2)").arg(name).arg(index) : name;
}

QWidget* EditorBinder::Bound::main() const {
  if (edit) return edit;
  if (combo) return combo;
  if (check) return check;
  return options.empty() ? nullptr : options.front().data();
}

EditorBinder::Bound& EditorBinder::slot(int field, int index, QWidget* widget) {
  widget->setObjectName(ControlName(core_.field(field), index));
  return bound_[{field, index}];
}

QWidget* EditorBinder::widget(int field, int index) const {
  const auto it = bound_.find({field, index});
  return it == bound_.end() ? nullptr : it->second.main();
}

void EditorBinder::bind(QLineEdit* edit, int field, int index) {
  slot(field, index, edit).edit = edit;
  if (core_.field(field).digitsOnly) SetNumericTextBox(edit);
  boxes_[edit] = {field, index};
  edit->installEventFilter(this);
  connect(edit, &QLineEdit::textEdited, this,
          [this, field, index](const QString& text) { core_.change(field, index, text.toStdString()); });
  connect(edit, &QObject::destroyed, this, [this](QObject* o) {
    boxes_.erase(o);
    carets_.erase(o);
    enteredSelected_.erase(o);
  });
  refresh(field, index);
}

void EditorBinder::bind(QComboBox* combo, int field, int index) {
  slot(field, index, combo).combo = combo;
  combo->clear();
  AddListRows(*combo, core_.field(field).rows);
  connect(combo, &QComboBox::activated, this, [this, field, index](int row) { core_.click(field, index, row); });
  refresh(field, index);
}

void EditorBinder::bind(QCheckBox* check, int field, int index) {
  slot(field, index, check).check = check;
  connect(check, &QCheckBox::clicked, this,
          [this, field, index](bool checked) { core_.click(field, index, checked ? 1 : 0); });
  refresh(field, index);
}

void EditorBinder::bind(const std::vector<QAbstractButton*>& options, int field, int index, QWidget* frame) {
  Bound& b = slot(field, index, options.front());
  b.frame = frame;
  for (int row = 0; row < static_cast<int>(options.size()); ++row) {
    QAbstractButton* button = options[static_cast<std::size_t>(row)];
    if (row > 0) button->setObjectName(ControlName(core_.field(field), index) + QStringLiteral("_%1").arg(row));
    b.options.emplace_back(button);
    connect(button, &QAbstractButton::clicked, this, [this, field, index, row] { core_.click(field, index, row); });
  }
  refresh(field, index);
}

void EditorBinder::refresh(int field, int index) {
  const auto it = bound_.find({field, index});
  if (it == bound_.end()) return;
  const Bound& b = it->second;
  const ControlState& c = core_.control(field, index);
  if (b.edit) {
    const QString text = QString::fromStdString(c.text);
    if (b.edit->text() != text) {
      const QSignalBlocker block(b.edit);
      const int cursor = b.edit->cursorPosition();
      b.edit->setText(text);
      b.edit->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
    }
  }
  if (b.combo && b.combo->currentIndex() != c.selected) {
    const QSignalBlocker block(b.combo);
    b.combo->setCurrentIndex(c.selected);
  }
  if (b.check && b.check->isChecked() != (c.selected == 1)) {
    const QSignalBlocker block(b.check);
    b.check->setChecked(c.selected == 1);
  }
  for (int row = 0; row < static_cast<int>(b.options.size()); ++row) {
    QAbstractButton* button = b.options[static_cast<std::size_t>(row)];
    if (!button) continue;
    const QSignalBlocker block(button);
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);  // so that "none chosen" can be shown too
    button->setChecked(row == c.selected);
    button->setAutoExclusive(exclusive);
  }
  for (QWidget* w : {static_cast<QWidget*>(b.edit.data()), static_cast<QWidget*>(b.combo.data()),
                     static_cast<QWidget*>(b.check.data())}) {
    if (!w) continue;
    w->setEnabled(c.enabled);
    Paint(w, c.red);
  }
  for (const auto& button : b.options) {
    if (!button) continue;
    button->setEnabled(c.enabled);
    Paint(button, c.red && !b.frame);
  }
  if (b.frame) Paint(b.frame, c.red);
}

// Shows the tab pages (of this window) that hold the widget.
void EditorBinder::reveal(QWidget* widget) {
  for (QWidget* w = widget; w && w != window_; w = w->parentWidget()) {
    auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
    if (tabs && tabs->indexOf(w) >= 0) tabs->setCurrentWidget(w);
  }
}

void EditorBinder::keepFocus(int field, int index) {
  QPointer<QWidget> w = widget(field, index);
  if (!w) return;
  auto focus = [this, w] {
    if (w) {
      reveal(w);
      w->setFocus(Qt::OtherFocusReason);
    }
    returning_ = nullptr;
  };
  // Inside a focus change (a tab page being switched, say) the focus is put
  // back once that change has finished; until then the focus only passes
  // through other boxes, which neither enter nor leave.
  if (checking_) {
    returning_ = qobject_cast<QLineEdit*>(w.data());
    QTimer::singleShot(0, this, focus);
  } else {
    focus();
  }
}

void EditorBinder::bindCounter(QLineEdit* counter) {
  counter_ = counter;
  counter->setReadOnly(true);
  counter->setFocusPolicy(Qt::NoFocus);
  counter->setText(QString::fromStdString(core_.counter()));
}

void EditorBinder::bindPickList(QListWidget* list, const ListRows& rows, std::function<void(const ListItem&)> pick,
                                std::vector<int> fills) {
  pickLists_.push_back({list, std::move(fills), nullptr});
  list->clear();
  AddListRows(*list, rows);
  skipsValidation(list);
  auto pickRow = [rows, pick = std::move(pick)](int row) {
    if (row >= 0 && row < static_cast<int>(rows.size())) pick(rows[static_cast<std::size_t>(row)]);
  };
  connect(list, &QListWidget::itemDoubleClicked, this,
          [list, pickRow](QListWidgetItem* item) { pickRow(list->row(item)); });
  // Enter on the selected entry picks it as a double-click does.
  pickOnEnter_[list] = [list, pickRow] {
    if (QListWidgetItem* item = list->currentItem(); item && item->isSelected()) pickRow(list->row(item));
  };
  connect(list, &QObject::destroyed, this, [this](QObject* o) { pickOnEnter_.erase(o); });
}

std::vector<std::pair<QListWidget*, QWidget*>> EditorBinder::pickLists() const {
  std::vector<std::pair<QListWidget*, QWidget*>> out;
  for (const PickList& p : pickLists_)
    if (p.list) out.emplace_back(p.list, p.anchor);
  return out;
}

bool EditorBinder::fills(const QListWidget* list, const QWidget* box) const {
  const auto it = boxes_.find(const_cast<QWidget*>(box));
  if (it == boxes_.end()) return false;
  for (const PickList& p : pickLists_)
    if (p.list == list) return std::find(p.fills.begin(), p.fills.end(), it->second.first) != p.fills.end();
  return false;
}

void EditorBinder::skipsValidation(QWidget* widget) {
  noValidation_.insert(widget);
  widget->installEventFilter(this);
  connect(widget, &QObject::destroyed, this, [this](QObject* o) { noValidation_.erase(o); });
}

void EditorBinder::insertAtCaret(int field, int index, std::string_view token, InsertRule rule) {
  const auto it = bound_.find({field, index});
  if (it == bound_.end() || !it->second.edit) return;
  QLineEdit* edit = it->second.edit;
  CaretText box = caretOf(*edit);
  if (!edit->hasFocus()) {
    const auto kept = carets_.find(edit);
    if (kept != carets_.end() && kept->second.text == box.text) box = kept->second;
  }
  core_.insertAtCaret(field, index, box, token, rule);
  // The core has shown the new text; the caret goes behind the insertion.
  if (edit->text().toStdString() == box.text) WriteCaretText(*edit, box);
  carets_[edit] = box;
}

CaretText EditorBinder::caretOf(const QLineEdit& edit) const {
  CaretText box = ReadCaretText(edit);
  if (enteredSelected_.count(const_cast<QLineEdit*>(&edit))) {
    box.selStart = static_cast<int>(edit.text().left(edit.cursorPosition()).toUtf8().size());
    box.selLength = 0;
  }
  return box;
}

// A line edit entered by Tab, Shift+Tab or an access key selects its whole
// text; the selection is the user's own from their first key or click in it.
void EditorBinder::watchSelection(QObject* watched, const QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn: {
      const auto reason = static_cast<const QFocusEvent*>(event)->reason();
      if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        enteredSelected_.insert(watched);
      else if (!IsNoMove(reason))
        enteredSelected_.erase(watched);
      break;
    }
    case QEvent::KeyPress:
      switch (static_cast<const QKeyEvent*>(event)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
          break;  // leaving the box, or a key still to come
        default:
          enteredSelected_.erase(watched);
      }
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      enteredSelected_.erase(watched);
      break;
    default:
      break;
  }
}

void EditorBinder::extrasChanged() {
  if (counter_) counter_->setText(QString::fromStdString(core_.counter()));
  if (onExtrasChanged) onExtrasChanged();
}

// Focus moving to `next` is leaving a control of this window.  Switching the
// window's own tab page moves the focus through the frame the window sits in
// (its MDI frame): that is still leaving the box.  A click on a label or on
// the frame's title hands the focus to the frame too, which gives it straight
// back to the box: no leaving.
bool EditorBinder::insideWindow(QWidget* next, Qt::FocusReason reason) const {
  if (!next || !window_) return false;
  const bool ownFrame = next == window_->parentWidget() && !next->isWindow() &&
                        qobject_cast<QMdiSubWindow*>(next) && reason != Qt::MouseFocusReason;
  return window_->isAncestorOf(next) || ownFrame;
}

bool EditorBinder::eventFilter(QObject* watched, QEvent* event) {
  if (boxes_.count(watched)) watchSelection(watched, event);
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const auto pick = pickOnEnter_.find(watched);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && pick != pickOnEnter_.end()) {
      pick->second();
      return true;
    }
  }
  if (event->type() == QEvent::FocusOut) return focusOut(watched, static_cast<QFocusEvent*>(event));
  if (event->type() == QEvent::FocusIn) focusIn(watched, static_cast<QFocusEvent*>(event));
  return false;
}

void EditorBinder::focusIn(QObject* watched, QFocusEvent* event) {
  const auto box = boxes_.find(watched);
  if (box == boxes_.end()) return;
  for (PickList& p : pickLists_)
    if (std::find(p.fills.begin(), p.fills.end(), box->second.first) != p.fills.end())
      p.anchor = qobject_cast<QWidget*>(watched);
  // Back from a menu, from another window or from an operation that took the
  // focus away: the box was never left, so it is not entered again.
  const bool back = watched == away_.data();
  away_ = nullptr;
  if (checking_ || back) return;
  const auto reason = event->reason();
  if (IsNoMove(reason)) return;
  // On its way back to a refused box the focus enters nothing; reaching
  // that box is no new entry either, it never really left.
  if (returning_) return;
  if (watched == deferred_.data()) deferred_ = nullptr;  // back from a pick list: nothing to check
  core_.focus(box->second.first, box->second.second);
}

bool EditorBinder::focusOut(QObject* watched, QFocusEvent* event) {
  if (checking_) return false;
  const auto reason = event->reason();
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
  QWidget* next = QApplication::focusWidget();
  if (next == watched) return false;
  if (!next) {
    // The focus taken away by the program (while an operation runs).
    if (boxes_.count(watched)) away_ = qobject_cast<QWidget*>(watched);
    return false;
  }

  // Leaving a pick list for a control that causes the check: the box left for
  // the list is checked now.
  if (noValidation_.count(watched)) {
    if (!deferred_ || next == deferred_.data() || noValidation_.count(next) || !insideWindow(next, reason))
      return false;
    const auto box = boxes_.find(deferred_.data());
    deferred_ = nullptr;
    if (box == boxes_.end()) return false;
    checking_ = true;
    core_.leave(box->second.first, box->second.second);
    checking_ = false;
    return false;
  }

  const auto box = boxes_.find(watched);
  if (box == boxes_.end()) return false;
  // The box keeps its caret and selection for a pick list's insertion (the
  // line edit drops the selection once it has lost the focus).
  if (auto* edit = qobject_cast<QLineEdit*>(watched)) carets_[watched] = caretOf(*edit);
  if (returning_) return false;
  if (!insideWindow(next, reason)) {
    away_ = qobject_cast<QWidget*>(watched);
    return false;
  }
  if (noValidation_.count(next)) {
    deferred_ = qobject_cast<QLineEdit*>(watched);
    return false;
  }
  checking_ = true;
  core_.leave(box->second.first, box->second.second);
  checking_ = false;
  return false;
}

}  // namespace qvt
