// Windows' places in qvt.ini, kept on the screen.
#include "shell/ui/dialog_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include "shell/window_placement.h"

namespace qvt {

namespace {

// Clamped before the conversion: a wild number in qvt.ini must not overflow.
int Pixels(double twips) {
  double px = twips / kTwipsPerPixel + 0.5;
  if (!(px > -1.0e6)) px = -1.0e6;
  if (!(px < 1.0e6)) px = 1.0e6;
  return static_cast<int>(px);
}

QScreen* ScreenOf(const QRect& frame) {
  if (QScreen* under = QGuiApplication::screenAt(frame.center())) return under;
  QScreen* best = nullptr;
  long long most = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect part = screen->availableGeometry().intersected(frame);
    const long long area = part.isEmpty() ? 0 : static_cast<long long>(part.width()) * part.height();
    if (area > most) {
      most = area;
      best = screen;
    }
  }
  return best ? best : QGuiApplication::primaryScreen();
}

// The window system's frame around the window: what it adds on each side.
QMargins FrameMargins(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect inside = window.geometry();
  return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
          frame.bottom() - inside.bottom()};
}

bool Special(const QWidget& window) { return window.isMaximized() || window.isMinimized() || window.isFullScreen(); }

// Refits the window when the window system has settled its frame.  Under a
// window manager the frame comes some time after the window was shown, with
// a move of the window; and a window that comes back from maximised gets the
// place the window manager kept for it, which may be one fitted before the
// frame was known.
class FrameOnScreen : public QObject {
 public:
  static constexpr const char* kName = "FrameOnScreen";
  explicit FrameOnScreen(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QLatin1String(kName));
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::Show:
        // Once the show has been handled.
        QTimer::singleShot(0, this, [this] { refit(true); });
        break;
      case QEvent::Move:
      case QEvent::Resize:
        // The window system telling where the window is, with what frame.
        if (event->spontaneous()) refit(false);
        break;
      case QEvent::WindowStateChange:
        if ((static_cast<QWindowStateChangeEvent*>(event)->oldState() &
             (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) &&
            !Special(*window_)) {
          restored_ = true;
          // The window manager may have given the kept place already.
          QTimer::singleShot(0, this, [this] { refit(false); });
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void refit(bool always) {
    if (!window_->isVisible() || Special(*window_)) return;
    const QMargins margins = FrameMargins(*window_);
    if (!always && !restored_ && margins == fitted_) return;
    fitted_ = margins;
    // A window back from maximised that still covers the whole area has not
    // had its own place back yet: the next word of the window system gives it.
    const QRect frame = window_->frameGeometry();
    const QScreen* screen = ScreenOf(frame);
    if (restored_ && (!screen || frame != screen->availableGeometry())) restored_ = false;
    FitOnItsScreen(window_);
  }

  QWidget* window_;
  QMargins fitted_;  // the frame the window was last fitted with (none yet)
  bool restored_ = false;  // back from maximised, minimised or full screen
};

}  // namespace

void FitOnItsScreen(QWidget* window) {
  if (window->isMaximized() || window->isMinimized() || window->isFullScreen()) return;
  const QRect frame = window->frameGeometry();
  const QRect inside = window->geometry();
  QScreen* screen = ScreenOf(frame);
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // The frame's share of the size, which the inside cannot have.
  const QSize extra = frame.size() - inside.size();
  const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize()).expandedTo(QSize(0, 0)) + extra;
  const ScreenRect fit = FitOnScreen({frame.x(), frame.y(), frame.width(), frame.height()},
                                     {area.x(), area.y(), area.width(), area.height()}, smallest.width(),
                                     smallest.height());
  const QSize size(fit.width - extra.width(), fit.height - extra.height());
  if (size != inside.size()) window->resize(size);
  if (QPoint(fit.left, fit.top) != frame.topLeft()) window->move(fit.left, fit.top);
}

void KeepFrameOnScreen(QWidget* window) {
  if (!window->findChild<QObject*>(QLatin1String(FrameOnScreen::kName), Qt::FindDirectChildrenOnly))
    new FrameOnScreen(window);
}

void RestoreDialogPlacement(QWidget* window, const std::string& section) {
  const WindowPlacement p = ReadWindowPlacement(section);
  QSize size = window->size();
  if (p.width && Pixels(*p.width) >= window->minimumSizeHint().width()) size.setWidth(Pixels(*p.width));
  if (p.height && Pixels(*p.height) >= window->minimumSizeHint().height()) size.setHeight(Pixels(*p.height));
  // Without a saved place the window opens where the window system puts it,
  // no larger than a screen.
  if (!(p.left && p.top)) {
    if (QScreen* screen = window->screen()) window->resize(size.boundedTo(screen->availableGeometry().size()));
    return;
  }
  window->resize(size);
  window->move(Pixels(*p.left), Pixels(*p.top));
  FitOnItsScreen(window);
  KeepFrameOnScreen(window);
}

void SaveDialogPlacement(const QWidget* window, const std::string& section) {
  SavedPlacement p;
  p.width = window->width() * kTwipsPerPixel;
  p.height = window->height() * kTwipsPerPixel;
  p.top = window->pos().y() * kTwipsPerPixel;
  p.left = window->pos().x() * kTwipsPerPixel;
  p.state = window->isMinimized() ? 1 : window->isMaximized() ? 2 : 0;
  WriteWindowPlacement(section, p);
}

}  // namespace qvt
