#include "editors/ui/editor_binder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPalette>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

#include "platform/ui/numeric_text_box.h"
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

}  // namespace

EditorBinder::EditorBinder(EditorCore& core, QWidget* window) : QObject(window), core_(core), window_(window) {
  core_.setView(this);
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
  connect(edit, &QObject::destroyed, this, [this](QObject* o) { boxes_.erase(o); });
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

void EditorBinder::bind(const std::vector<QAbstractButton*>& options, int field, int index) {
  Bound& b = slot(field, index, options.front());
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
      b.edit->setText(text);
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
    Paint(button, c.red);
  }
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
    if (!w) return;
    reveal(w);
    w->setFocus(Qt::OtherFocusReason);
  };
  // Inside a focus change (a tab page being switched, say) the focus is put
  // back once that change has finished.
  if (checking_)
    QTimer::singleShot(0, this, focus);
  else
    focus();
}

bool EditorBinder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FocusOut || checking_) return false;
  const auto box = boxes_.find(watched);
  if (box == boxes_.end()) return false;
  const auto reason = static_cast<QFocusEvent*>(event)->reason();
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
  // The focus widget is already the one taking the focus.
  QWidget* next = QApplication::focusWidget();
  if (!next || next == watched || !window_) return false;
  // Switching the window's own tab page moves the focus through the frame the
  // window sits in (its MDI frame): that is still leaving the box.  A click on
  // a label or on the frame's title hands the focus to the frame too, which
  // gives it straight back to the box: no leaving.
  const bool ownFrame = next == window_->parentWidget() && !next->isWindow() &&
                        qobject_cast<QMdiSubWindow*>(next) && reason != Qt::MouseFocusReason;
  if (!window_->isAncestorOf(next) && !ownFrame) return false;
  checking_ = true;
  core_.leave(box->second.first, box->second.second);
  checking_ = false;
  return false;
}

}  // namespace qvt
