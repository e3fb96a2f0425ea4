// Windows' places in qvt.ini, kept on the screen.
#include "shell/ui/dialog_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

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

// Refits the window once after its first showing.
class FitWhenShown : public QObject {
 public:
  explicit FitWhenShown(QWidget* window) : QObject(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == parent()) {
      watched->removeEventFilter(this);
      // After the show has been handled, when the frame is known.
      QTimer::singleShot(0, this, [this] {
        FitOnItsScreen(static_cast<QWidget*>(parent()));
        deleteLater();
      });
    }
    return false;
  }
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

void FitOnItsScreenWhenShown(QWidget* window) { new FitWhenShown(window); }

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
  FitOnItsScreenWhenShown(window);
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
