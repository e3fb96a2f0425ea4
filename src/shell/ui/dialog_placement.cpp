// Windows' places in qvt.ini, kept on the screen.
#include "shell/ui/dialog_placement.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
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
// window manager the frame comes some time after the window was shown (on a
// busy machine, seconds after), and a window that comes back from maximised
// gets the place the window manager kept for it, which may have been fitted
// before the frame was known.  The window system may also tell the window's
// new place before its new frame: so for a while after each of those moments
// every word of the window system on where the window is refits it, and it is
// looked at again once the window system has been quiet for a moment.
//
// Only a place the program gave the window is refitted: the one it opened at
// (the saved one, or the window manager's own at the first start).  Once the
// user has moved or resized the window, it stays where the user put it, also
// when it comes back from minimised or maximised.
//
// On X a new frame may come without any move or resize of the window itself
// (a window manager that frames it where it already stands), so the window
// manager's own words on the window are heard too: its frame put around the
// window, and its frame's sides told anew.
class FrameOnScreen : public QObject, public QAbstractNativeEventFilter {
 public:
  static constexpr const char* kName = "FrameOnScreen";
  explicit FrameOnScreen(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QLatin1String(kName));
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    connect(&quiet_, &QTimer::timeout, this, &FrameOnScreen::settled);
    window->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~FrameOnScreen() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  }

  bool settling() const { return rounds_ > 0 || lookPending_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::Show:
        // Also shown again, back from minimised.
        if (ours_) settle();
        break;
      case QEvent::Move:
      case QEvent::Resize:
        // The window system telling where the window is, with what frame.
        if (!event->spontaneous() || Special(*window_)) break;
        if (rounds_ > 0) {
          --rounds_;
          refit();
          quiet_.start();
        } else if (FrameMargins(*window_) != fitted_) {
          if (ours_) settle();
        } else if (!fitted_.isNull() && window_->frameGeometry() != placed_) {
          // A framed window moved or resized while nothing was settling:
          // the user's doing (or the window manager's at the user's word).
          ours_ = false;
        }
        break;
      case QEvent::WindowStateChange:
        if ((static_cast<QWindowStateChangeEvent*>(event)->oldState() &
             (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) &&
            !Special(*window_) && ours_)
          settle();
        break;
      default:
        break;
    }
    return false;
  }

  // Looks at the window once Qt has taken in what the window manager said
  // (Qt reads the frame's sides anew on such words).
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t" || lookPending_) return false;
    const WId id = window_->internalWinId();
    if (!id) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    xcb_window_t about = XCB_NONE;
    switch (event->response_type & 0x7f) {
      case XCB_REPARENT_NOTIFY:
        about = reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window;
        break;
      case XCB_PROPERTY_NOTIFY:
        about = reinterpret_cast<const xcb_property_notify_event_t*>(event)->window;
        break;
      case XCB_CONFIGURE_NOTIFY:
        about = reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
        break;
      default:
        return false;
    }
    if (about != static_cast<xcb_window_t>(id)) return false;
    lookPending_ = true;
    QMetaObject::invokeMethod(this, &FrameOnScreen::look, Qt::QueuedConnection);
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

  // A new frame, however late, settles the window's place again.
  void look() {
    lookPending_ = false;
    if (rounds_ > 0 || !ours_ || !window_->isVisible() || Special(*window_)) return;
    if (FrameMargins(*window_) != fitted_) settle();
  }

  // True when the window was asked to move or to change its size.
  bool refit() {
    if (!window_->isVisible() || Special(*window_)) return false;
    fitted_ = FrameMargins(*window_);
    const bool asked = FitOnItsScreen(window_);
    placed_ = window_->frameGeometry();
    return asked;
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
  QRect placed_;     // where the frame was when the program last fitted it
  int rounds_ = 0;   // above 0 while the window system settles the frame
  bool ours_ = true;  // the window stands where the program put it
  bool lookPending_ = false;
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

bool SettlingFrame(const QWidget* window) {
  const auto* keeper = window->findChild<FrameOnScreen*>(QLatin1String(FrameOnScreen::kName), Qt::FindDirectChildrenOnly);
  return keeper && keeper->settling();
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
