// The keyboard on a bare X server.
#include "shell/ui/bare_x_keyboard.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <set>

#include "shell/ui/x11_window.h"

namespace qvt {

namespace {

// Hears the X server map and unmap the program's windows.
class KeyboardKeeper : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit KeyboardKeeper(QWidget* main) : QObject(main), main_(main) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~KeyboardKeeper() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  }

 protected:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAP_NOTIFY) {
      const xcb_window_t id = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
      if (QWidget* shown = OurWindow(id)) {
        shown_.insert(id);
        give(shown);
      }
    } else if (type == XCB_UNMAP_NOTIFY) {
      // Known by its id: the window may be gone by the time the X server
      // says so (a file dialog is deleted as soon as it has closed).
      if (shown_.erase(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window)) give(nullptr);
    }
    return false;
  }

 private:
  // A top-level window of the program that takes the keyboard (not a menu,
  // a tooltip or the splash).
  static QWidget* OurWindow(xcb_window_t id) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (static_cast<xcb_window_t>(w->internalWinId()) != id) continue;
      const Qt::WindowType type = w->windowType();
      if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen ||
          w->testAttribute(Qt::WA_X11DoNotAcceptFocus) || (w->windowFlags() & Qt::X11BypassWindowManagerHint))
        return nullptr;
      return w;
    }
    return nullptr;
  }

  // The window just shown takes the keyboard at once, before any key typed
  // after it has shown; after a window went, the one in front now has it.
  void give(QWidget* shown) {
    if (x11::WindowManagerRuns()) return;
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* to = nullptr;
    if (shown)
      // A window under a box does not take the keyboard from it.
      to = !modal || modal == shown ? shown : nullptr;
    else
      to = modal ? modal : main_.data();
    if (to && to->isVisible() && !to->isMinimized()) x11::TakeKeyboard(*to);
  }

  QPointer<QWidget> main_;
  std::set<xcb_window_t> shown_;  // the windows that took the keyboard and are on the screen
};

}  // namespace

void GiveTheKeyboardWithoutWindowManager(QWidget* mainWindow) {
  if (x11::OnX11()) new KeyboardKeeper(mainWindow);
}

}  // namespace qvt
