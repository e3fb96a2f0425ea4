// A panel along the bottom of the screen, as a desktop's task bar is: the
// window manager keeps windows off the strip it reserves.
#pragma once

#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace qvt::testing {

class BottomPanel {
 public:
  explicit BottomPanel(int height) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    panel_.setAttribute(Qt::WA_X11NetWmWindowTypeDock);
    panel_.setGeometry(0, screen.height() - height, screen.width(), height);
    panel_.show();
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const auto atom = [c](const char* name) {
      xcb_intern_atom_reply_t* reply =
          xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
      const xcb_atom_t a = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
      std::free(reply);
      return a;
    };
    // left, right, top, bottom, then the start and end of each side's strip.
    const uint32_t partial[12] = {0, 0, 0, static_cast<uint32_t>(height), 0, 0, 0, 0, 0, 0, 0,
                                  static_cast<uint32_t>(screen.width() - 1)};
    const auto window = static_cast<xcb_window_t>(panel_.winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12,
                        partial);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, partial);
    xcb_flush(c);
  }

 private:
  QWidget panel_;
};

}  // namespace qvt::testing
