// The plainest X program there is, to set the program's windows beside: one
// window at a place of its own asking (as "-geometry" gives it), which
// never moves or resizes itself, on a connection of its own.  What a window
// manager does with it is what it does with any X program.
#pragma once

#include <xcb/xcb.h>

#include <QRect>
#include <cstring>
#include <string>

namespace qvt::testing {

class PlainClient {
 public:
  PlainClient(const std::string& display, const QRect& at) : c_(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(c_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    id_ = xcb_generate_id(c_);
    // It hears nothing: it has nothing to answer.
    const uint32_t values[] = {screen->white_pixel};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, id_, screen->root, static_cast<int16_t>(at.x()),
                      static_cast<int16_t>(at.y()), static_cast<uint16_t>(at.width()),
                      static_cast<uint16_t>(at.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL, values);
    const std::string name = "plain X client";
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(name.size()), name.data());
    // WM_NORMAL_HINTS: the place and size the user asked for (USPosition,
    // USSize), as "-geometry" sets them.
    uint32_t hints[18] = {};
    hints[0] = 1 | 2;
    hints[1] = static_cast<uint32_t>(at.x());
    hints[2] = static_cast<uint32_t>(at.y());
    hints[3] = static_cast<uint32_t>(at.width());
    hints[4] = static_cast<uint32_t>(at.height());
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        hints);
    // WM_HINTS: takes the keyboard, starts in the normal state.
    const uint32_t wmHints[9] = {1 | 2, 1, 1, 0, 0, 0, 0, 0, 0};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, wmHints);
    xcb_map_window(c_, id_);
    xcb_flush(c_);
  }
  ~PlainClient() { xcb_disconnect(c_); }
  PlainClient(const PlainClient&) = delete;
  PlainClient& operator=(const PlainClient&) = delete;

  xcb_window_t id() const { return id_; }

 private:
  xcb_connection_t* c_;
  xcb_window_t id_ = XCB_NONE;
};

}  // namespace qvt::testing
