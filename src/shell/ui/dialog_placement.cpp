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

// Refits the window while the window system settles its frame.  Under a
// window manager the frame comes some time after the window was shown, with
// a move of the window, and a window that comes back from maximised gets the
// place the window manager kept for it, which may have been fitted before the
// frame was known.  The window system may also tell the window's new place
// before its new frame: so for a while after each of those moments every
// word of the window system on where the window is refits it, and it is
// looked at again once the window system has been quiet for a moment.
class FrameOnScreen : public QObject {
 public:
  static constexpr const char* kName = "FrameOnScreen";
  explicit FrameOnScreen(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QLatin1String(kName));
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    connect(&quiet_, &QTimer::timeout, this, &FrameOnScreen::settled);
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::Show:
        settle();
        break;
      case QEvent::Move:
      case QEvent::Resize:
        // The window system telling where the window is, with what frame.
        if (!event->spontaneous()) break;
        if (rounds_ > 0) {
          --rounds_;
          refit();
          quiet_.start();
        } else if (FrameMargins(*window_) != fitted_) {
          settle();
        }
        break;
      case QEvent::WindowStateChange:
        if ((static_cast<QWindowStateChangeEvent*>(event)->oldState() &
             (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) &&
            !Special(*window_))
          settle();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // Time for the window system to send what belongs to one change.
  static constexpr int kQuietMs = 250;
  // Refits at most in one settling, before the window is left to itself (a
  // window manager that keeps moving it back, the user already moving it).
  static constexpr int kMostRounds = 30;

  // Fits the window once the event that started the settling has been
  // handled, and again when the window system has been quiet.
  void settle() {
    rounds_ = kMostRounds;
    QTimer::singleShot(0, this, [this] {
      refit();
      quiet_.start();
    });
  }

  // True when the window was asked to move or to change its size.
  bool refit() {
    if (!window_->isVisible() || Special(*window_)) return false;
    fitted_ = FrameMargins(*window_);
    return FitOnItsScreen(window_);
  }

  void settled() {
    if (rounds_ <= 0) return;
    const bool newFrame = FrameMargins(*window_) != fitted_;
    if ((refit() || newFrame) && --rounds_ > 0)
      quiet_.start();
    else
      rounds_ = 0;
  }

  QWidget* window_;
  QTimer quiet_;
  QMargins fitted_;  // the frame the window was last fitted with (none yet)
  int rounds_ = 0;   // above 0 while the window system settles the frame
};

}  // namespace

bool FitOnItsScreen(QWidget* window) {
  if (Special(*window)) return false;
  const QRect frame = window->frameGeometry();
  const QRect inside = window->geometry();
  QScreen* screen = ScreenOf(frame);
  if (!screen) return false;
  const QRect area = screen->availableGeometry();
  // The frame's share of the size, which the inside cannot have.
  const QSize extra = frame.size() - inside.size();
  const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize()).expandedTo(QSize(0, 0)) + extra;
  const ScreenRect fit = FitOnScreen({frame.x(), frame.y(), frame.width(), frame.height()},
                                     {area.x(), area.y(), area.width(), area.height()}, smallest.width(),
                                     smallest.height());
  const QSize size(fit.width - extra.width(), fit.height - extra.height());
  const bool resized = size != inside.size();
  const bool moved = QPoint(fit.left, fit.top) != frame.topLeft();
  if (resized) window->resize(size);
  if (moved) window->move(fit.left, fit.top);
  return resized || moved;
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
