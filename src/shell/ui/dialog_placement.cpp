// Windows' places in qvt.ini, kept on the screen.
#include "shell/ui/dialog_placement.h"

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
#include <cstdint>
#include <optional>
#include <utility>

#include "shell/ui/x11_window.h"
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

// Special by Qt's word, or still by the window manager's: asked back from
// maximised, a window keeps the maximised place until the window manager
// has taken the request in (it may tell the normal frame's sides first).
// Fitted meanwhile, the window would be judged by a frame that is neither
// the old nor the new one, and the place asked for would become the one it
// comes back to.
bool Held(const QWidget& window) { return Special(window) || x11::HeldMaximised(window); }

// The window's frame as it stands now: on X the server's own word (Qt's copy
// of the place and of the frame's sides can lag behind it), elsewhere Qt's.
struct Placed {
  QRect outer;
  QMargins sides;
  bool fromServer = false;
};

Placed Current(const QWidget& window) {
  if (const std::optional<x11::Frame> frame = x11::FrameOf(window)) return {frame->outer(), frame->sides, true};
  return {window.frameGeometry(), FrameMargins(window), false};
}

// The free area of the screen: on X the work area the window manager keeps
// now, elsewhere Qt's.
QRect FreeArea(const QScreen& screen) {
  return x11::WorkArea(screen).value_or(screen.availableGeometry());
}

// Fits the window on the free area of its screen; `at` is where its frame
// then is, or has been asked to go.  True when it was asked to move or to
// change its size.
bool Fit(QWidget* window, QRect& at) {
  at = window->frameGeometry();
  if (Special(*window)) return false;
  const Placed now = Current(*window);
  QScreen* screen = ScreenOf(now.outer);
  if (!screen) return false;
  const QRect area = FreeArea(*screen);
  // The frame's share of the size, which the inside cannot have.
  const QSize extra(now.sides.left() + now.sides.right(), now.sides.top() + now.sides.bottom());
  const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize()).expandedTo(QSize(0, 0)) + extra;
  const QRect frame = now.outer;
  const ScreenRect fit = FitOnScreen({frame.x(), frame.y(), frame.width(), frame.height()},
                                     {area.x(), area.y(), area.width(), area.height()}, smallest.width(),
                                     smallest.height());
  const QRect target(fit.left, fit.top, fit.width, fit.height);
  at = frame;
  if (target == frame) return false;
  if (now.fromServer && (window->frameGeometry() != now.outer || FrameMargins(*window) != now.sides)) {
    // Qt's copy of the place is stale: asked through Qt, the window might
    // be taken for being there already, or be put where Qt's copy of the
    // frame says.  So the X server is asked directly.
    x11::MoveFrame(*window, target, now.sides);
    at = target;
    return true;
  }
  const QSize size = target.size() - extra;
  if (size != window->size()) window->resize(size);
  if (target.topLeft() != frame.topLeft()) window->move(target.topLeft());
  at = window->frameGeometry();
  return true;
}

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
// when it comes back from minimised or maximised, unless it no longer lies
// on any screen at all.
//
// On X the place and the frame are the X server's own word, read when they
// are judged (Qt's copy of them may be stale: a window manager that frames
// the window late, or that takes over from another one, whose frame sides Qt
// never reads again), and the window manager's own words are heard too: its
// frame put around the window, its frame's sides told anew, the work area
// changed, and another window manager taking over the screen.
class FrameOnScreen : public QObject, public QAbstractNativeEventFilter {
 public:
  static constexpr const char* kName = "FrameOnScreen";
  explicit FrameOnScreen(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QLatin1String(kName));
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    connect(&quiet_, &QTimer::timeout, this, &FrameOnScreen::settled);
    window->installEventFilter(this);
    x11::WatchRoot();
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
      case QEvent::Resize: {
        // The window system telling where the window is, with what frame.
        if (!event->spontaneous() || Special(*window_)) break;
        if (rounds_ > 0) {
          --rounds_;
          refit();
          quiet_.start();
          break;
        }
        const Placed now = Current(*window_);
        if (now.sides != fitted_) {
          if (ours_) settle();
        } else if (!fitted_.isNull() && now.outer != placed_) {
          // A framed window moved or resized while nothing was settling:
          // the user's doing (or the window manager's at the user's word).
          ours_ = false;
        }
        break;
      }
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

  // Looks at the window once Qt has taken in what the window manager said.
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    std::uint32_t about = 0;
    const x11::Event kind = x11::Classify(message, about);
    if (kind == x11::Event::None) return false;
    const WId id = window_->internalWinId();
    if (!id) return false;
    if ((kind == x11::Event::WindowChanged || kind == x11::Event::WindowReparented) && about != id) return false;
    // A new frame around the window, from a window manager that took it
    // over: the program's place is fitted again.
    if (kind == x11::Event::WindowReparented || kind == x11::Event::WindowManagerChanged) renewed_ = true;
    if (!lookPending_) {
      lookPending_ = true;
      QMetaObject::invokeMethod(this, &FrameOnScreen::look, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  // Time for the window system to send what belongs to one change.
  static constexpr int kQuietMs = 250;
  // Refits at most in one settling, before the window is left to itself (a
  // window manager that keeps moving it back, the user already moving it).
  static constexpr int kMostRounds = 30;
  // Settlings started one after the other by what the window system said,
  // none of which found the frame in place, before the window is left to
  // itself (a window manager that will not have it there).
  static constexpr int kMostLooks = 5;

  // Fits the window once the event that started the settling has been
  // handled, and again when the window system has been quiet.
  void settle() {
    rounds_ = kMostRounds;
    QTimer::singleShot(0, this, [this] {
      refit();
      quiet_.start();
    });
  }

  // The window system said something about the window, its frame, the work
  // area or the window manager: the frame is judged where the X server has
  // it now.
  void look() {
    lookPending_ = false;
    const bool renewed = std::exchange(renewed_, false);
    if (renewed) looks_ = 0;
    if (!window_->isVisible() || Special(*window_)) return;
    if (rounds_ > 0) {
      if (renewed && ours_) rounds_ = kMostRounds;
      return;
    }
    const Placed now = Current(*window_);
    if (!now.fromServer) {
      if (ours_ && now.sides != fitted_) settle();
      return;
    }
    bool fitAgain = false;
    if (ours_) {
      QScreen* screen = ScreenOf(now.outer);
      fitAgain = renewed || now.sides != fitted_ || (screen && !FreeArea(*screen).contains(now.outer));
    } else if (!OnSomeScreen(now.outer)) {
      // The user's place, which no longer lies on the screen: the program
      // gives the window a place again.
      ours_ = true;
      fitAgain = true;
    }
    if (fitAgain && looks_++ < kMostLooks) settle();
  }

  static bool OnSomeScreen(const QRect& frame) {
    for (QScreen* screen : QGuiApplication::screens())
      if (screen->geometry().intersects(frame)) return true;
    return false;
  }

  // True when the window was asked to move or to change its size.
  bool refit() {
    if (!window_->isVisible() || Held(*window_)) return false;
    fitted_ = Current(*window_).sides;
    const bool asked = Fit(window_, placed_);
    if (!asked) looks_ = 0;  // in place
    return asked;
  }

  void settled() {
    if (rounds_ <= 0) return;
    const bool newFrame = Current(*window_).sides != fitted_;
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
  int looks_ = 0;    // settlings started by the window system's words in a row
  bool ours_ = true;  // the window stands where the program put it
  bool lookPending_ = false;
  bool renewed_ = false;  // a window manager framed the window anew
};

}  // namespace

bool FitOnItsScreen(QWidget* window) {
  QRect at;
  return Fit(window, at);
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
