// The X server's own word on windows, through a connection of the test's own
// (not the toolkit's, whose geometry is a copy that can lag behind): where a
// client window stands, the frame sides its window manager has set on it
// (_NET_FRAME_EXTENTS), the work area the window manager keeps free of
// panels (_NET_WORKAREA), whether a window is on the screen, and which
// window has the keyboard.
#pragma once

#include <xcb/xcb.h>

#include <QRect>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace qvt::testing {

class XObserver {
 public:
  explicit XObserver(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(c_)) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  }
  ~XObserver() { xcb_disconnect(c_); }
  XObserver(const XObserver&) = delete;
  XObserver& operator=(const XObserver&) = delete;

  bool connected() const { return root_ != XCB_NONE; }
  xcb_window_t root() const { return root_; }

  // A client window as the X server has it.
  struct Place {
    QRect client;                 // its inside, in root coordinates
    int left = 0, right = 0, top = 0, bottom = 0;  // the frame sides set on it (0 when none)
    bool viewable = false;
    QRect frame() const { return client.adjusted(-left, -top, right, bottom); }
  };

  std::optional<Place> place(xcb_window_t window) {
    Place p;
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
    const bool known = geometry && at && attributes;
    if (known) {
      p.client = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
      p.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    std::free(geometry);
    std::free(at);
    std::free(attributes);
    if (!known) return std::nullopt;
    const std::vector<uint32_t> sides = cardinals(window, "_NET_FRAME_EXTENTS");
    if (sides.size() == 4) {
      p.left = static_cast<int>(sides[0]);
      p.right = static_cast<int>(sides[1]);
      p.top = static_cast<int>(sides[2]);
      p.bottom = static_cast<int>(sides[3]);
    }
    return p;
  }

  // The current desktop's work area, else the whole screen.
  QRect workArea() {
    const std::vector<uint32_t> area = cardinals(root_, "_NET_WORKAREA", XCB_ATOM_CARDINAL, 1 << 20);
    const std::vector<uint32_t> current = cardinals(root_, "_NET_CURRENT_DESKTOP");
    const std::size_t at = 4 * (current.empty() ? 0 : current[0]);
    if (area.size() >= at + 4)
      return QRect(static_cast<int>(area[at]), static_cast<int>(area[at + 1]), static_cast<int>(area[at + 2]),
                   static_cast<int>(area[at + 3]));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
  }

  // The window that has the keyboard.
  xcb_window_t inputFocus() {
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
    const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    return focus;
  }

  // The window that says a window manager runs (its check window), or none.
  xcb_window_t windowManagerCheck() {
    const std::vector<uint32_t> check = cardinals(root_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    return check.empty() ? XCB_NONE : check[0];
  }

  // Every window managed by the window manager (it has WM_STATE) whose
  // _NET_WM_PID is pid and whose name begins with name.
  std::vector<xcb_window_t> clientsOf(uint32_t pid, const std::string& name) {
    std::vector<xcb_window_t> found;
    collect(root_, pid, name, found);
    return found;
  }

  std::string text(xcb_window_t window, const char* property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    std::string value;
    if (reply && reply->format == 8)
      value.assign(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
  }

  // Sets the frame sides on a window, as a window manager does when it
  // changes the frame around it (left, right, top, bottom).
  void setFrameSides(xcb_window_t window, const Place& sides) {
    const uint32_t values[] = {static_cast<uint32_t>(sides.left), static_cast<uint32_t>(sides.right),
                               static_cast<uint32_t>(sides.top), static_cast<uint32_t>(sides.bottom)};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 32, 4,
                        values);
    xcb_flush(c_);
  }

  // Asks the window manager what a task bar, a pager or wmctrl asks of it:
  // a message about the window sent to the root window.
  void ask(xcb_window_t window, const char* what, uint32_t d0, uint32_t d1 = 0, uint32_t d2 = 0, uint32_t d3 = 0) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(what);
    message.data.data32[0] = d0;
    message.data.data32[1] = d1;
    message.data.data32[2] = d2;
    message.data.data32[3] = d3;
    xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c_);
  }
  // As a task bar does: minimised (WM_CHANGE_STATE Iconic), then brought
  // back (_NET_ACTIVE_WINDOW from a pager).
  void minimise(xcb_window_t window) { ask(window, "WM_CHANGE_STATE", 3); }
  void activate(xcb_window_t window) { ask(window, "_NET_ACTIVE_WINDOW", 2); }
  // As wmctrl -b add/remove,maximized_vert,maximized_horz does.
  void maximise(xcb_window_t window, bool on) {
    ask(window, "_NET_WM_STATE", on ? 1 : 0, atom("_NET_WM_STATE_MAXIMIZED_VERT"),
        atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 2);
  }
  // As a pager does: the number of desktops, and the one shown.
  void setDesktops(uint32_t count) { ask(root_, "_NET_NUMBER_OF_DESKTOPS", count); }
  void showDesktop(uint32_t desktop) { ask(root_, "_NET_CURRENT_DESKTOP", desktop); }
  std::optional<uint32_t> cardinal(xcb_window_t window, const char* property) {
    const std::vector<uint32_t> values = cardinals(window, property);
    if (values.empty()) return std::nullopt;
    return values[0];
  }

  // The ICCCM state the window manager set on the window (1 normal, 3
  // iconic), or none.
  std::optional<uint32_t> wmState(xcb_window_t window) {
    const std::vector<uint32_t> state = cardinals(window, "WM_STATE", atom("WM_STATE"));
    if (state.empty()) return std::nullopt;
    return state[0];
  }
  // True when the window manager holds the window maximised.
  bool maximised(xcb_window_t window) {
    const xcb_atom_t vertical = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    for (const uint32_t state : cardinals(window, "_NET_WM_STATE", XCB_ATOM_ATOM))
      if (state == vertical) return true;
    return false;
  }

  xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return a;
  }

  static std::string Describe(const Place& p) {
    std::ostringstream out;
    out << "client " << p.client.width() << "x" << p.client.height() << " at " << p.client.x() << ","
        << p.client.y() << " with frame sides " << p.left << "," << p.right << "," << p.top << "," << p.bottom
        << " (frame at " << p.frame().x() << "," << p.frame().y() << ")";
    return out.str();
  }

 private:
  std::vector<uint32_t> cardinals(xcb_window_t window, const char* property, xcb_atom_t type = XCB_ATOM_CARDINAL,
                                  uint32_t most = 64) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, atom(property), type, 0, most), nullptr);
    std::vector<uint32_t> values;
    if (reply && reply->format == 32) {
      const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
      values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
  }

  void collect(xcb_window_t window, uint32_t pid, const std::string& name, std::vector<xcb_window_t>& found) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr);
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    for (int i = 0; i < count; ++i) {
      const xcb_window_t child = children[i];
      const std::vector<uint32_t> owner = cardinals(child, "_NET_WM_PID");
      const bool managed = !cardinals(child, "WM_STATE", atom("WM_STATE")).empty();
      if (managed && owner.size() == 1 && owner[0] == pid && text(child, "WM_NAME").rfind(name, 0) == 0)
        found.push_back(child);
      else
        collect(child, pid, name, found);
    }
    std::free(tree);
  }

  xcb_connection_t* c_;
  xcb_window_t root_ = XCB_NONE;
};

}  // namespace qvt::testing
