// The splash window.
#include "shell/ui/splash.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QVBoxLayout>

#include "shell/version_texts.h"
#include "version.h"

namespace qvt {

namespace {
// Makes a centred label owned by parent and adds it to layout; the object name lets the label be
// found by name.
QLabel* Label(const char* name, const QString& text, QWidget* parent, QLayout* layout) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  return label;
}
}  // namespace

// A frameless splash window; showMain is called once, when the single-shot timer fires intervalMs
// after Form_Load starts it.
Splash::Splash(std::function<void()> showMain, int intervalMs, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), showMain_(std::move(showMain)) {
  setObjectName(QStringLiteral("Splash"));
  auto* outer = new QVBoxLayout(this);
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("fraMainFrame"));
  frame->setFrameShape(QFrame::Box);
  frame->setLineWidth(2);
  outer->addWidget(frame);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(48, 32, 48, 32);
  layout->setSpacing(12);
  lblProductName = Label("lblProductName", QString(), frame, layout);
  QFont title = lblProductName->font();
  // The product name is drawn at three times the default point size, in bold.
  title.setPointSizeF(title.pointSizeF() * 3);
  title.setBold(true);
  lblProductName->setFont(title);
  lblCompanyProduct = Label("lblCompanyProduct", QStringLiteral("VX863 Programmer"), frame, layout);
  QFont sub = lblCompanyProduct->font();
  sub.setPointSizeF(sub.pointSizeF() * 1.6);
  lblCompanyProduct->setFont(sub);
  lblPlatform = Label("lblPlatform", QStringLiteral("Linux"), frame, layout);
  lblVersion = Label("lblVersion", QString(), frame, layout);

  Timer1.setSingleShot(true);
  Timer1.setInterval(intervalMs);
  connect(&Timer1, &QTimer::timeout, this, &Splash::Timer1_Timer);
}

// Sized to its contents, then centred on the primary screen's available area; with no primary
// screen it stays wherever the window system puts it.
void Splash::Form_Load() {
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  show();
  lblVersion->setText(QString::fromStdString(VersionLabel()));
  lblProductName->setText(QString::fromUtf8(version::kTitle));
  // Started only after the window is shown, so the interval counts from the moment the splash
  // appears.
  Timer1.start();
}

// The main window is shown before the splash closes; stopping a single-shot timer that has already
// fired does nothing.
void Splash::Timer1_Timer() {
  showMain_();
  Timer1.stop();
  close();
}

}  // namespace qvt
