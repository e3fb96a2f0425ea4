// The About and Company Information windows.
#include "shell/ui/about_window.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/qt_dialogs.h"
#include "shell/version_texts.h"
#include "version.h"

namespace qvt {

namespace {

// Each label is centred, owned by the window and given an object name, so it can be found by that
// name later.
QLabel* AddLabel(QVBoxLayout* layout, const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  return label;
}

// As the default button, OK answers Enter. It accepts the dialog, which closes it with an accepted
// result.
QPushButton* AddOk(QVBoxLayout* layout, QDialog* dialog) {
  auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  return ok;
}

}  // namespace

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("About"));
  setWindowTitle(QStringLiteral("About VE Vezezedodi"));
  auto* layout = new QVBoxLayout(this);
  lblProductName = AddLabel(layout, "lblProductName",
                            QStringLiteral("%1 VX863 Programmer").arg(QString::fromUtf8(version::kTitle)), this);
  QFont big = lblProductName->font();
  // The product name is drawn 1.4 times larger than the label font, and bold: a 9-point font
  // becomes 12.6 points.
  big.setPointSizeF(big.pointSizeF() * 1.4);
  big.setBold(true);
  lblProductName->setFont(big);
  lblVersion = AddLabel(layout, "lblVersion", QString::fromStdString(VersionLabel()), this);
  // This runs after the title and version labels are in place and before the two notes and OK are
  // added. CompanyWindow runs it last of all.
  FitWindowTitle(*this);
  AddLabel(layout, "Label1", QStringLiteral("Programmer for the VX863 repeater controller"), this);
  AddLabel(layout, "Label2", QStringLiteral("Keep a saved copy of your DAT file before every upload."), this);
  AddOk(layout, this);
}

CompanyWindow::CompanyWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Company"));
  setWindowTitle(QStringLiteral("Company Information"));
  auto* layout = new QVBoxLayout(this);
  // Unlike AboutWindow, these labels are not kept as members and the product name keeps the plain
  // label font.
  AddLabel(layout, "lblProductName", QStringLiteral("%1 VX863 Programmer").arg(QString::fromUtf8(version::kTitle)),
           this);
  AddLabel(layout, "lblVersion", QString::fromStdString(VersionLabel()), this);
  AddOk(layout, this);
  FitWindowTitle(*this);
}

}  // namespace qvt
