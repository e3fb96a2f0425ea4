#include "editors/ui/editor_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace qvt {

EditorForm::EditorForm(EditorId id, const EditorContext& context, QWidget* parent) : EditorWindow(id, context, parent) {}

EditorForm::~EditorForm() {
  // The binder goes before the core it reports to, and before the widgets,
  // whose destruction moves the focus about.
  delete binder_;
  binder_ = nullptr;
  core_.reset();
}

void EditorForm::attach(std::unique_ptr<EditorCore> core) {
  core_ = std::move(core);
  binder_ = new EditorBinder(*core_, this);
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

void EditorForm::loadEditor() { core_->load(); }

int EditorForm::Apply_Click() { return core_->apply(); }

void EditorForm::CancelChanges_Click() { core_->cancelChanges(); }

}  // namespace qvt
