#include "editors/ui/editor_form.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

namespace qvt {

EditorForm::EditorForm(EditorId id, const EditorContext& context, QWidget* parent) : EditorWindow(id, context, parent) {}

EditorForm::~EditorForm() {
  // Nothing follows the focus through the widgets' destruction.
  delete focusFollower_;
  // The binder goes before the core it reports to, and before the widgets,
  // whose destruction moves the focus about.
  delete binder_;
  binder_ = nullptr;
  core_.reset();
}

void EditorForm::attach(std::unique_ptr<EditorCore> core) {
  core_ = std::move(core);
  binder_ = new EditorBinder(*core_, this);
  // The window's own caption, which may differ from its tab's.
  setWindowTitle(QString::fromStdString(core_->caption()));
}

QWidget* EditorForm::makeButtons(const QString& cancelCaption, const QString& note) {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch(1);
  apply_ = new QPushButton(tr("&Apply"), row);
  apply_->setObjectName(QStringLiteral("Apply"));
  cancel_ = new QPushButton(cancelCaption, row);
  cancel_->setObjectName(QStringLiteral("CancelChanges"));
  for (QPushButton* b : {apply_, cancel_}) {
    // Only Tab gives them the focus (they are last in its order): neither a
    // click nor the window's frame coming to the front does.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    layout->addWidget(b);
    if (!note.isEmpty()) layout->addWidget(new QLabel(note, row));
  }
  connect(apply_, &QPushButton::clicked, this, [this] { Apply_Click(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { CancelChanges_Click(); });
  // Escape cancels the changes of the window that holds the focus.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, [this] {
    if (cancel_ && cancel_->isEnabled()) CancelChanges_Click();
  });
  return row;
}

namespace {

bool TakesTabFocus(const QWidget* w, const QWidget* window) {
  return window->isAncestorOf(w) && w->isVisibleTo(window) && w->isEnabled() && !w->focusProxy() &&
         (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

}  // namespace

std::vector<QWidget*> EditorForm::tabOrder() const {
  const auto lists = binder_ ? binder_->pickLists() : std::vector<std::pair<QListWidget*, QWidget*>>{};
  const auto isList = [&](const QWidget* w) {
    return std::any_of(lists.begin(), lists.end(), [w](const auto& l) { return l.first == w; });
  };
  std::vector<QWidget*> order;
  // The controls in the order of the focus chain, which runs round the whole
  // main window from this window on.
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
    if (w != apply_ && w != cancel_ && !isList(w) && TakesTabFocus(w, this)) order.push_back(w);
  for (const auto& [list, anchor] : lists) {
    if (!TakesTabFocus(list, this)) continue;
    auto after = std::find(order.begin(), order.end(), anchor);
    if (after == order.end())
      after = std::find_if(order.begin(), order.end(), [&, l = list](QWidget* w) { return binder_->fills(l, w); });
    order.insert(after == order.end() ? order.end() : after + 1, list);
  }
  for (QPushButton* b : {apply_, cancel_})
    if (b && b->isVisibleTo(this) && b->isEnabled()) order.push_back(b);
  return order;
}

bool EditorForm::focusNextPrevChild(bool next) {
  // The next control in this window only: going on into another editor
  // window would bring that window to the front.
  QWidget* start = QApplication::focusWidget();
  if (!start || (start != this && !isAncestorOf(start))) return EditorWindow::focusNextPrevChild(next);
  const std::vector<QWidget*> order = tabOrder();
  if (order.empty()) return false;
  const int count = static_cast<int>(order.size());
  const auto indexOf = [&](const QWidget* w) {
    return static_cast<int>(std::find(order.begin(), order.end(), w) - order.begin());
  };
  QWidget* target = nullptr;
  if (const int at = indexOf(start); at < count) {
    target = order[static_cast<std::size_t>((at + (next ? 1 : count - 1)) % count)];
  } else if (start == this) {
    target = next ? order.front() : order.back();
  } else {
    // From a control outside the order: the next one of the order along
    // the focus chain.
    for (QWidget* w = start;;) {
      w = next ? w->nextInFocusChain() : w->previousInFocusChain();
      if (!w || w == start) break;
      if (indexOf(w) < count) {
        target = w;
        break;
      }
    }
  }
  if (!target || target == start) return false;
  target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void EditorForm::takeFocus() {
  if (binder_ && core_) {
    if (const auto box = core_->editedBox()) {
      if (binder_->widget(box->first, box->second)) {
        binder_->keepFocus(box->first, box->second);
        return;
      }
    }
  }
  QWidget* last = focusWidget();
  if (last && last != this && TakesTabFocus(last, this)) {
    last->setFocus(Qt::OtherFocusReason);
    return;
  }
  setFocus(Qt::OtherFocusReason);
  focusNextPrevChild(true);
}

namespace {

// Asks for the whole of what it holds: the main window decides how much of
// that the work area can show.
class EditorScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override {
    const int frame = 2 * frameWidth();
    return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
  }
};

// Scrolls the whole of w into view (a text box, not only its caret), with a
// little room around it where there is some; its top left first when it is
// larger than the view.
void ShowWhole(QScrollArea& scroll, QWidget& w) {
  constexpr int kMargin = 8;
  const QRect r(w.mapTo(scroll.widget(), QPoint(0, 0)), w.size());
  const QSize view = scroll.viewport()->size();
  const int xMargin = r.width() + 2 * kMargin <= view.width() ? kMargin : 0;
  const int yMargin = r.height() + 2 * kMargin <= view.height() ? kMargin : 0;
  scroll.ensureVisible(r.right(), r.bottom(), xMargin, yMargin);
  scroll.ensureVisible(r.left(), r.top(), xMargin, yMargin);
}

// Scrolls each control of the scrolling part that takes the focus into view.
// A control that a click gives the focus is scrolled once the click is over:
// scrolling at the press would move it away from under the mouse before the
// release, and the click would be lost.
class FocusFollower : public QObject {
 public:
  FocusFollower(QScrollArea& scroll, QObject* parent) : QObject(parent), scroll_(&scroll) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      auto* w = qobject_cast<QWidget*>(watched);
      if (!w || !scroll_ || !scroll_->widget() || !scroll_->widget()->isAncestorOf(w)) return false;
      if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
        clicked_ = w;
      } else {
        clicked_ = nullptr;
        ShowWhole(*scroll_, *w);
      }
    } else if (event->type() == QEvent::MouseButtonRelease && clicked_) {
      // After the release has reached the control (and pressed it).
      QTimer::singleShot(0, this, [this, w = clicked_] {
        if (w && w->hasFocus() && scroll_) ShowWhole(*scroll_, *w);
      });
      clicked_ = nullptr;
    }
    return false;
  }

 private:
  QPointer<QScrollArea> scroll_;
  QPointer<QWidget> clicked_;  // took the focus from a click not yet released
};

}  // namespace

void EditorForm::scrollContents() {
  auto* content = qobject_cast<QBoxLayout*>(layout());
  QWidget* buttons = apply_ ? apply_->parentWidget() : nullptr;
  if (!content || !buttons || content->indexOf(buttons) < 0) return;
  content->removeWidget(buttons);
  // The window's layout moves over to the body, taking its controls along.
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("EditorBody"));
  body->setLayout(content);
  // A tab strip shows every tab whole: the body widens (and scrolls) instead.
  for (QTabWidget* tabs : body->findChildren<QTabWidget*>()) {
    tabs->tabBar()->setUsesScrollButtons(false);
    tabs->tabBar()->setElideMode(Qt::ElideNone);
  }
  scroll_ = new EditorScrollArea(this);
  scroll_->setObjectName(QStringLiteral("EditorScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  // A click beside the controls hands the focus on to the window's frame as
  // before (which gives it back to the box): the scroll area never holds it.
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidgetResizable(true);
  scroll_->setWidget(body);
  auto* window = new QBoxLayout(content->direction(), this);
  window->addWidget(scroll_, 1);
  window->addWidget(buttons);
  content->setContentsMargins(0, 0, 0, 0);
  // Whatever takes the focus (Tab, an access key, a refused box called
  // back, a click) is scrolled into view.
  focusFollower_ = new FocusFollower(*scroll_, this);
  qApp->installEventFilter(focusFollower_);
}

void EditorForm::loadEditor() {
  scrollContents();
  core_->load();
}

int EditorForm::Apply_Click() { return core_->apply(); }

void EditorForm::CancelChanges_Click() { core_->cancelChanges(); }

}  // namespace qvt
