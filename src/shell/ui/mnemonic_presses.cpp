// Mnemonics that press their button at once.
#include "shell/ui/mnemonic_presses.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QShortcutEvent>

namespace qvt {

namespace {

const char* const kName = "MnemonicsPressAtOnce";

class MnemonicPresses : public QObject {
 public:
  explicit MnemonicPresses(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kName)); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button) return false;
    const auto* shortcut = static_cast<QShortcutEvent*>(event);
    // One letter shared by several buttons moves the focus among them, as
    // before; only the button's own mnemonic is pressed here.
    if (shortcut->isAmbiguous() || shortcut->key() != button->shortcut()) return false;
    if (button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus)) button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return true;
  }
};

}  // namespace

void MnemonicsPressAtOnce() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || app->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)) return;
  app->installEventFilter(new MnemonicPresses(app));
}

}  // namespace qvt
