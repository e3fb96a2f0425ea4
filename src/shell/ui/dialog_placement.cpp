// Windows' places in qvt.ini, kept on the screen.
#include "shell/ui/dialog_placement.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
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

// The screen a frame opens on: the one under its middle, else the one it
// overlaps most, else the primary one.  `rectOf` gives a screen's rectangle
// in the frame's coordinates.
template <typename RectOf>
QScreen* ScreenOf(const QRect& frame, RectOf rectOf) {
  QScreen* best = nullptr;
  long long most = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect r = rectOf(*screen);
    if (r.contains(frame.center())) return screen;
    const QRect part = r.intersected(frame);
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

// Where a frame goes on an area, never smaller than `smallest`.
QRect Fitted(const QRect& frame, const QRect& area, const QSize& smallest) {
  const ScreenRect fit = FitOnScreen({frame.x(), frame.y(), frame.width(), frame.height()},
                                     {area.x(), area.y(), area.width(), area.height()}, smallest.width(),
                                     smallest.height());
  return {fit.left, fit.top, fit.width, fit.height};
}

QSize Smallest(const QWidget& window) {
  return window.minimumSizeHint().expandedTo(window.minimumSize()).expandedTo(QSize(0, 0));
}

// Fits the window by Qt's copy of its place and frame, on Qt's free area of
// its screen: off X, and on X before the window is on the screen.
bool FitByQt(QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QMargins sides = FrameMargins(*window);
  QScreen* screen = ScreenOf(frame, [](const QScreen& s) { return s.geometry(); });
  if (!screen) return false;
  const QSize extra(sides.left() + sides.right(), sides.top() + sides.bottom());
  const QRect target = Fitted(frame, screen->availableGeometry(), Smallest(*window) + extra);
  if (target == frame) return false;
  const QSize size = target.size() - extra;
  if (size != window->size()) window->resize(size);
  if (target.topLeft() != frame.topLeft()) window->move(target.topLeft());
  return true;
}

QRect ScreenPixels(const QScreen& screen) { return x11::PixelsOf(screen); }

// Fits the window as the X server has it (its place and the frame the window
// manager put around it, in the server's pixels) on the work area the window
// manager keeps now, asked of the X server itself.
bool FitByX(QWidget* window, const x11::Frame& frame) {
  QScreen* screen = ScreenOf(frame.outer(), ScreenPixels);
  if (!screen) return false;
  const std::optional<QRect> area = x11::WorkArea(*screen);
  if (!area) return false;
  const QSize smallest = Smallest(*window);
  const QSize extra(frame.sides.left() + frame.sides.right(), frame.sides.top() + frame.sides.bottom());
  QRect target = Fitted(frame.outer(), *area,
                        QSize(x11::PixelsOf(*window, smallest.width()), x11::PixelsOf(*window, smallest.height())) +
                            extra);
  if (target == frame.outer()) return false;
  // A new size is one Qt keeps: a whole number of its units.
  if (target.width() != frame.outer().width())
    target.setWidth(x11::WholeUnits(*window, target.width() - extra.width()) + extra.width());
  if (target.height() != frame.outer().height())
    target.setHeight(x11::WholeUnits(*window, target.height() - extra.height()) + extra.height());
  x11::MoveFrame(*window, target, frame.sides);
  return true;
}

bool OnSomeScreen(const QRect& pixels) {
  for (QScreen* screen : QGuiApplication::screens())
    if (ScreenPixels(*screen).intersects(pixels)) return true;
  return false;
}

// Keeps a window's frame on the work area as a plain X program is kept
// there: the program asks for a place when it shows the window, and the
// window manager does the rest.  The program asks again only where the
// frame, as the X server has it once the window system has been quiet for
// a moment, lies off the work area while the window manager holds the
// window in no state of its own (maximised, minimised, full screen, or
// under the pointer being moved), and only where one of these changed since
// it last looked so: the window was shown, its frame's sides (a window
// manager that framed it late, or another one that took over), the work
// area, or the window manager.  Its own place, or the one the user gave it,
// is otherwise left as it is, whatever the window manager did with it in
// between (minimised and restored, maximised and back: those change none of
// them), unless it no longer lies on any screen at all.
class FrameOnScreen : public QObject, public QAbstractNativeEventFilter {
 public:
  static constexpr const char* kName = "FrameOnScreen";
  explicit FrameOnScreen(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QLatin1String(kName));
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    connect(&quiet_, &QTimer::timeout, this, &FrameOnScreen::look);
    window->installEventFilter(this);
    if (x11::OnX11()) {
      x11::WatchRoot();
      QCoreApplication::instance()->installNativeEventFilter(this);
    }
  }
  ~FrameOnScreen() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  }

  bool settling() const { return quiet_.isActive(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Shown by the program (not back from minimised, which the window
    // system tells as a show of its own).
    if (watched == window_ && event->type() == QEvent::Show && !event->spontaneous()) {
      shown_ = true;
      tries_ = 0;
      if (x11::OnX11())
        quiet_.start();
      else
        QTimer::singleShot(0, this, [this] {
          if (window_->isVisible() && !Special(*window_)) FitByQt(window_);
        });
    }
    return false;
  }

  // Anything the X server says about the window, its frame, the work area or
  // the window manager: looked at once it has been quiet for a moment.
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    std::uint32_t about = 0;
    const x11::Event kind = x11::Classify(message, about);
    if (kind == x11::Event::None) return false;
    const WId id = window_->internalWinId();
    if (!id) return false;
    if ((kind == x11::Event::WindowChanged || kind == x11::Event::WindowReparented) && about != id) return false;
    quiet_.start();
    return false;
  }

 private:
  // Time for the window system to send what belongs to one change.
  static constexpr int kQuietMs = 250;
  // Places asked for in a row that the window manager did not give, before
  // the window is left to it.
  static constexpr int kMostTries = 5;

  // What the window's place is fitted to.
  struct Setting {
    QMargins sides;
    QRect area;
    std::uint32_t manager = 0;
    bool operator==(const Setting&) const = default;
  };

  void look() {
    if (!window_->isVisible() || Special(*window_)) return;
    const std::optional<x11::Frame> frame = x11::FrameOf(*window_);
    if (!frame || x11::HeldByWindowManager(*window_)) return;  // told again when it lets go
    if (x11::ButtonsDown()) {
      quiet_.start();  // perhaps being moved: looked at once let go
      return;
    }
    QScreen* screen = ScreenOf(frame->outer(), ScreenPixels);
    const std::optional<QRect> area = screen ? x11::WorkArea(*screen) : std::nullopt;
    if (!area) return;
    const Setting now{frame->sides, *area, x11::WindowManager()};
    if (std::exchange(shown_, false) || now != setting_) {
      setting_ = now;
      due_ = true;
    }
    if (area->contains(frame->outer())) {
      due_ = false;
      tries_ = 0;
      return;
    }
    if (!due_ && OnSomeScreen(frame->outer())) return;
    if (tries_ >= kMostTries) return;
    ++tries_;
    if (FitByX(window_, *frame)) quiet_.start();
  }

  QWidget* window_;
  QTimer quiet_;
  Setting setting_;     // as last looked at
  bool shown_ = false;  // shown by the program since last looked at
  bool due_ = false;    // a place is to be asked for, where the frame lies off the work area
  int tries_ = 0;
};

}  // namespace

bool FitOnItsScreen(QWidget* window) {
  if (Special(*window)) return false;
  if (const std::optional<x11::Frame> frame = x11::FrameOf(*window)) return FitByX(window, *frame);
  return FitByQt(window);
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
