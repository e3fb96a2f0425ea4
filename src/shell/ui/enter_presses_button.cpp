// Enter on a focused button.
#include "shell/ui/enter_presses_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace qvt {

namespace {

const char* const kName = "EnterPressesFocusedButton";

class EnterPresses : public QObject {
 public:
  explicit EnterPresses(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kName)); }

 protected:
  // Installed on the application, so it sees the events of every object. It consumes only a plain
  // Return or keypad Enter that reaches an enabled, visible push button holding the focus. Every
  // other event passes on untouched.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Shift+Enter, Ctrl+Enter... keep whatever meaning they have.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible()) return false;
    // Held down, it presses once, as Space does.
    if (!key->isAutoRepeat()) button->click();
    // An auto-repeat is also consumed, so holding the key does not fall through to a default
    // button after the first press.
    return true;
  }
};

}  // namespace

void EnterPressesFocusedButton() {
  QCoreApplication* app = QCoreApplication::instance();
  // The filter object is a direct child of the application named kName, so finding that child
  // means it is already installed. The application owns the filter and deletes it.
  if (!app || app->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)) return;
  app->installEventFilter(new EnterPresses(app));
}

}  // namespace qvt
