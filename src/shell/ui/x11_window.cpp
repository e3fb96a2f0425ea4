// The X server's own word on the program's windows, read through Qt's
// connection to it.
#include "shell/ui/x11_window.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace qvt::x11 {

namespace {

// xcb hands back each reply as memory the caller must release with free(); this deleter lets a
// unique_ptr own a reply, so every early return below still frees it.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Qt's own xcb connection, or null when there is no Qt GUI application or its platform is not X11;
// every public function below treats null as "not on X" and bails out.
xcb_connection_t* Connection() {
  auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return app ? app->connection() : nullptr;
}

// The root of the first screen the setup lists; every root query in this file uses it.
xcb_window_t Root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The atoms asked for, each interned once.
struct Atoms {
  xcb_atom_t frameExtents, workArea, currentDesktop, wmCheck, wmState, netWmState, normalHints;
  xcb_atom_t maximisedVert, maximisedHorz, fullScreen, hidden;
  // All eleven intern requests go out before any reply is awaited, so the round trips overlap
  // instead of running one after another. only_if_exists is 0, so the server creates an atom it
  // does not know yet; a failed reply leaves that member XCB_ATOM_NONE.
  explicit Atoms(xcb_connection_t* c) {
    const char* names[] = {"_NET_FRAME_EXTENTS",           "_NET_WORKAREA",
                           "_NET_CURRENT_DESKTOP",         "_NET_SUPPORTING_WM_CHECK",
                           "WM_STATE",                     "_NET_WM_STATE",
                           "WM_NORMAL_HINTS",              "_NET_WM_STATE_MAXIMIZED_VERT",
                           "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN",
                           "_NET_WM_STATE_HIDDEN"};
    // Must list the members in the same order as names: entry i here receives the atom for entry i
    // there.
    xcb_atom_t* into[] = {&frameExtents, &workArea,      &currentDesktop, &wmCheck,    &wmState, &netWmState,
                          &normalHints,  &maximisedVert, &maximisedHorz,  &fullScreen, &hidden};
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
      cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    for (std::size_t i = 0; i < std::size(names); ++i) {
      const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
      *into[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }
  }
};

// Built on the first call, with the connection passed then; later calls return the same atoms
// whatever connection they pass.
const Atoms& AtomsOf(xcb_connection_t* c) {
  static const Atoms atoms(c);
  return atoms;
}

// A property of 32-bit values, as the server holds it now: `count` of them
// from the `first` on (all of them, however many, by default).
std::vector<uint32_t> Values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                             uint32_t first = 0, uint32_t count = UINT32_MAX / 4) {
  // count is in 32-bit units (the protocol's long length), so the default asks for everything the
  // property holds; delete is 0, so reading leaves it in place. A property whose type differs from
  // `type` comes back with no value.
  const Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, first, count), nullptr));
  std::vector<uint32_t> values;
  // Only 32-bit data is taken: a missing property (format 0), an 8- or 16-bit one, or a failed
  // request all give an empty vector.
  if (reply && reply->format == 32) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is counted in bytes, hence the division: 16 bytes give 4 values.
    values.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
  }
  return values;
}

// Qt's coordinates are the server's pixels divided by the screen's scale,
// about the screen's top left corner (which both share).
qreal ScaleOf(const QScreen* screen) {
  // A missing screen, or a ratio of zero or less, falls back to 1, so WholeUnits never divides by
  // zero.
  const qreal factor = screen ? screen->devicePixelRatio() : 1.0;
  return factor > 0 ? factor : 1.0;
}

// Qt gives 0 while the widget has no native window yet, which every caller tests for.
xcb_window_t WindowOf(const QWidget& window) { return static_cast<xcb_window_t>(window.internalWinId()); }

// The root's check property must name exactly one window, and that window must carry the same
// property naming itself; anything else means no manager runs.
xcb_window_t ManagerOf(xcb_connection_t* c) {
  const xcb_atom_t check = AtomsOf(c).wmCheck;
  const std::vector<uint32_t> named = Values(c, Root(c), check, XCB_ATOM_WINDOW);
  if (named.size() != 1) return XCB_NONE;
  // A window manager that has ended may leave its word on the root behind:
  // its check window, gone with it, no longer names itself.
  const std::vector<uint32_t> self = Values(c, named[0], check, XCB_ATOM_WINDOW);
  // If the named window is gone, its property read fails, self is empty and the answer is
  // XCB_NONE.
  return self.size() == 1 && self[0] == named[0] ? named[0] : XCB_NONE;
}

}  // namespace

// Says only that Qt's X connection exists, not that a window manager runs.
bool OnX11() { return Connection() != nullptr; }

std::optional<Frame> FrameOf(const QWidget& window) {
  xcb_connection_t* c = Connection();
  const xcb_window_t id = WindowOf(window);
  if (!c || !id) return std::nullopt;
  // All three requests are sent before any reply is read, so they share one round trip.
  const auto attributes = xcb_get_window_attributes(c, id);
  const auto geometry = xcb_get_geometry(c, id);
  const auto at = xcb_translate_coordinates(c, id, Root(c), 0, 0);
  const Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, attributes, nullptr));
  const Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, geometry, nullptr));
  const Reply<xcb_translate_coordinates_reply_t> t(xcb_translate_coordinates_reply(c, at, nullptr));
  // Any failed reply, or a window that is not mapped and viewable (unmapped, or under an unmapped
  // parent), gives nothing.
  if (!a || !g || !t || a->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
  Frame frame;
  // translate_coordinates gives the window's origin on the root even when a frame has reparented
  // it; geometry's own x and y would be relative to that frame. Width and height exclude the
  // border.
  frame.inside = QRect(t->dst_x, t->dst_y, g->width, g->height);
  // Without a window manager there is no frame, whatever the last one left
  // written on the window.
  if (ManagerOf(c) != XCB_NONE) {
    // The property holds left, right, top, bottom, while QMargins takes left, top, right, bottom,
    // hence indices 0, 2, 1, 3: extents 4, 4, 24, 4 give QMargins(4, 24, 4, 4). Any other count
    // leaves the sides at zero.
    const std::vector<uint32_t> sides = Values(c, id, AtomsOf(c).frameExtents, XCB_ATOM_CARDINAL, 0, 4);
    if (sides.size() == 4)  // left, right, top, bottom
      frame.sides = QMargins(static_cast<int>(sides[0]), static_cast<int>(sides[2]), static_cast<int>(sides[1]),
                             static_cast<int>(sides[3]));
  }
  return frame;
}

// Only the size is scaled; the corner is kept. A 1280×720 geometry at ratio 1.5 gives 1920×1080 at
// the same corner.
QRect PixelsOf(const QScreen& screen) {
  const QRect r = screen.geometry();
  const qreal factor = ScaleOf(&screen);
  return {r.topLeft(), QSize(qRound(r.width() * factor), qRound(r.height() * factor))};
}

int PixelsOf(const QWidget& window, int length) {
  // Rounds up so the pixels cover the whole Qt length; the 1e-9 keeps a product meant to be whole
  // but a rounding error above it (11 plus 1e-15) at 11 rather than 12.
  return static_cast<int>(std::ceil(length * ScaleOf(window.screen()) - 1e-9));
}

// Starts from the most whole units that fit and walks down until the rounded length fits. At 1.5,
// 100 pixels gives 66 units and 66 × 1.5 = 99, so 99. The 1e-9 keeps an exact quotient that comes
// out just below a whole number. With no unit fitting (pixels below the factor, or zero), pixels
// comes back unchanged.
int WholeUnits(const QWidget& window, int pixels) {
  const qreal factor = ScaleOf(window.screen());
  for (int units = static_cast<int>(pixels / factor + 1e-9); units > 0; --units)
    if (const int length = qRound(units * factor); length <= pixels) return length;
  return pixels;
}

std::optional<QRect> WorkArea(const QScreen& on) {
  xcb_connection_t* c = Connection();
  if (!c) return std::nullopt;
  const QRect screen = PixelsOf(on);
  // Without a window manager, the whole screen counts as the work area.
  if (ManagerOf(c) == XCB_NONE) return screen;
  const Atoms& atoms = AtomsOf(c);
  // Four values a desktop, however many desktops there are: only the
  // current one's are read.
  const std::vector<uint32_t> current = Values(c, Root(c), atoms.currentDesktop, XCB_ATOM_CARDINAL, 0, 1);
  // A missing current-desktop property reads as desktop 0.
  const uint32_t desktop = current.empty() ? 0 : current[0];
  // Keeps 4 × desktop well inside uint32 range; a larger desktop number gives the whole screen.
  if (desktop > UINT32_MAX / 8) return screen;
  // The offset is in 32-bit units, so desktop 2's x, y, width and height start at value 8.
  const std::vector<uint32_t> area = Values(c, Root(c), atoms.workArea, XCB_ATOM_CARDINAL, 4 * desktop, 4);
  if (area.size() < 4) return screen;
  // The work area is in root coordinates and may span several monitors; intersecting keeps this
  // screen's part. An empty result (an area on another monitor, or of zero size) falls back to the
  // whole screen.
  const QRect within = QRect(static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                             static_cast<int>(area[3]))
                           .intersected(screen);
  return within.isEmpty() ? screen : within;
}

bool HeldByWindowManager(const QWidget& window) {
  xcb_connection_t* c = Connection();
  const xcb_window_t id = WindowOf(window);
  // Without a window manager, nothing holds the window.
  if (!c || !id || ManagerOf(c) == XCB_NONE) return false;
  const Atoms& atoms = AtomsOf(c);
  // Any one of these four states is enough; other atoms in the list are ignored.
  for (const uint32_t state : Values(c, id, atoms.netWmState, XCB_ATOM_ATOM))
    if (state == atoms.maximisedVert || state == atoms.maximisedHorz || state == atoms.fullScreen ||
        state == atoms.hidden)
      return true;
  // WM_STATE's first value is the state (1 normal), and the property's type is the WM_STATE atom
  // itself. Any other state counts as held; a window without the property does not.
  constexpr uint32_t kNormalState = 1;
  const std::vector<uint32_t> wmState = Values(c, id, atoms.wmState, atoms.wmState, 0, 1);
  return !wmState.empty() && wmState[0] != kNormalState;
}

bool ButtonsDown() {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c, xcb_query_pointer(c, Root(c)), nullptr));
  // Queried on the root, the mask reports buttons wherever the pointer is; only buttons 1 to 3
  // count, and a failed query reads as none down.
  constexpr uint16_t kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
  return pointer && (pointer->mask & kButtons);
}

std::uint32_t WindowManager() {
  xcb_connection_t* c = Connection();
  return c ? ManagerOf(c) : XCB_NONE;
}

void MoveFrame(const QWidget& window, const QRect& outer, const QMargins& sides) {
  xcb_connection_t* c = Connection();
  const xcb_window_t id = WindowOf(window);
  if (!c || !id) return;
  // The window's gravity says which point the asked place is: the frame's
  // top left corner (north-west, the default), or the inside's (static).
  constexpr uint32_t kWinGravityGiven = 1u << 9;
  constexpr std::size_t kGravityAt = 17;
  const std::vector<uint32_t> hints = Values(c, id, AtomsOf(c).normalHints, XCB_ATOM_WM_SIZE_HINTS);
  const bool isStatic =
      hints.size() > kGravityAt && (hints[0] & kWinGravityGiven) && hints[kGravityAt] == XCB_GRAVITY_STATIC;
  // Under static gravity the position sent is the client's own corner, so the sides are added:
  // outer at (100, 50) with left 4 and top 24 sends (104, 74).
  const QPoint at = isStatic ? outer.topLeft() + QPoint(sides.left(), sides.top()) : outer.topLeft();
  const QRect inside = outer.marginsRemoved(sides);
  // Each size is at least 1, because the server rejects a zero width or height.
  const uint32_t values[] = {static_cast<uint32_t>(at.x()), static_cast<uint32_t>(at.y()),
                             static_cast<uint32_t>(std::max(1, inside.width())),
                             static_cast<uint32_t>(std::max(1, inside.height()))};
  xcb_configure_window(c, id,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  // Flushes so the request leaves at once; no reply is awaited.
  xcb_flush(c);
}

void TakeKeyboard(const QWidget& window) {
  xcb_connection_t* c = Connection();
  const xcb_window_t id = WindowOf(window);
  if (!c || !id) return;
  // Reverting to the parent means focus moves to the parent if this window becomes unviewable.
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
  xcb_flush(c);
}

Event Classify(const void* xcbEvent, std::uint32_t& window) {
  const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
  // Clearing the top bit treats events sent with SendEvent like real ones, so a window manager's
  // synthetic ConfigureNotify counts too.
  const uint8_t type = event->response_type & 0x7f;
  // Tests the type before fetching the connection, so unrelated events cost only this test.
  if (type != XCB_REPARENT_NOTIFY && type != XCB_CONFIGURE_NOTIFY && type != XCB_PROPERTY_NOTIFY) return Event::None;
  xcb_connection_t* c = Connection();
  if (!c) return Event::None;
  const xcb_window_t root = Root(c);
  switch (type) {
    case XCB_REPARENT_NOTIFY:
      // Reports the reparented window, not its new parent.
      window = reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window;
      return Event::WindowReparented;
    case XCB_CONFIGURE_NOTIFY:
      window = reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
      // A ConfigureNotify on the root itself means the screen's size changed, which can move the
      // work area.
      return window == root ? Event::WorkAreaChanged : Event::WindowChanged;
    case XCB_PROPERTY_NOTIFY: {
      const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      const Atoms& atoms = AtomsOf(c);
      window = property->window;
      // On the root, only the manager check and the work-area properties matter; a change of
      // current desktop changes which work area applies.
      if (window == root) {
        if (property->atom == atoms.wmCheck) return Event::WindowManagerChanged;
        if (property->atom == atoms.workArea || property->atom == atoms.currentDesktop) return Event::WorkAreaChanged;
        return Event::None;
      }
      // On other windows, a change of frame extents or of either state property is reported as the
      // window changing.
      if (property->atom == atoms.frameExtents || property->atom == atoms.wmState ||
          property->atom == atoms.netWmState)
        return Event::WindowChanged;
      return Event::None;
    }
    default:
      return Event::None;
  }
}

std::uint32_t WatchRoot() {
  xcb_connection_t* c = Connection();
  if (!c) return XCB_NONE;
  const xcb_window_t root = Root(c);
  const Reply<xcb_get_window_attributes_reply_t> a(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr));
  // Added to what the program already hears from the root, never instead.
  const uint32_t wanted = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  // Reads this client's own mask on the root and widens it only when a wanted bit is missing, so a
  // repeated call sends nothing and other clients' masks are untouched.
  if (a && (a->your_event_mask & wanted) != wanted) {
    const uint32_t mask = a->your_event_mask | wanted;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
  }
  // The root is returned even when its attributes could not be read, in which case nothing was
  // selected.
  return root;
}

}  // namespace qvt::x11
