#include "editors/ui/editor_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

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
  return row;
}

void EditorForm::loadEditor() { core_->load(); }

int EditorForm::Apply_Click() { return core_->apply(); }

void EditorForm::CancelChanges_Click() { core_->cancelChanges(); }

}  // namespace qvt
