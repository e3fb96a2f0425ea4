// Tool windows' places in qvt.ini.
#include "shell/ui/dialog_placement.h"

#include <QGuiApplication>
#include <QScreen>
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

}  // namespace

void RestoreDialogPlacement(QWidget* window, const std::string& section) {
  const WindowPlacement p = ReadWindowPlacement(section);
  QSize size = window->size();
  if (p.width && Pixels(*p.width) >= window->minimumSizeHint().width()) size.setWidth(Pixels(*p.width));
  if (p.height && Pixels(*p.height) >= window->minimumSizeHint().height()) size.setHeight(Pixels(*p.height));
  window->resize(size);
  if (p.left && p.top) {
    const QRect frame(QPoint(Pixels(*p.left), Pixels(*p.top)), size);
    for (QScreen* screen : QGuiApplication::screens()) {
      const QRect part = screen->availableGeometry().intersected(frame);
      if (part.width() >= 100 && part.height() >= 40) {
        window->move(frame.topLeft());
        break;
      }
    }
  }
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
