// The "Saving Database" window.
#include "shell/ui/please_wait.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace qvt {

PleaseWait::PleaseWait(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PleaseWait"));
  setWindowTitle(QStringLiteral("Saving Database"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Please wait while your database is saved"), this));
  show();
  // Paint it before the write keeps the program busy.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

PleaseWait::~PleaseWait() { hide(); }

}  // namespace qvt
