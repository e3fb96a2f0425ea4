#include "editors/ui/editor_form.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

namespace qvt {

EditorForm::EditorForm(EditorId id, const EditorContext& context, QWidget* parent) : EditorWindow(id, context, parent) {}

EditorForm::~EditorForm() {
  disconnect(focusFollower_);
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

bool EditorForm::focusNextPrevChild(bool next) {
  // The next control in this window only: going on into another editor
  // window would bring that window to the front.
  QWidget* start = QApplication::focusWidget();
  if (!start || (start != this && !isAncestorOf(start))) return EditorWindow::focusNextPrevChild(next);
  for (QWidget* w = start;;) {
    w = next ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == start) return false;
    if (TakesTabFocus(w, this)) {
      w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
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
  // back) is scrolled into view.
  focusFollower_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && scroll_->widget()->isAncestorOf(now)) ShowWhole(*scroll_, *now);
  });
}

void EditorForm::loadEditor() {
  scrollContents();
  core_->load();
}

int EditorForm::Apply_Click() { return core_->apply(); }

void EditorForm::CancelChanges_Click() { core_->cancelChanges(); }

}  // namespace qvt
