// What the X server itself says about the program's top-level windows, and
// what the program asks of it directly: where a window's frame stands, the
// work area, whether a window manager runs, moving a frame, and giving a
// window the keyboard.  Qt keeps its own copy of a window's place and frame,
// which can lag behind the X server (a window manager that frames a window
// late, or that is replaced by another one, whose frame sides Qt never reads
// again); these read the X server at the moment they are called.  Off X
// (offscreen, Wayland) they find nothing and do nothing.
#pragma once

#include <QMargins>
#include <QRect>
#include <cstdint>
#include <optional>

class QScreen;
class QWidget;

namespace qvt::x11 {

// A top-level window as the X server has it, in the server's pixels.
struct Frame {
  QRect inside;    // the client window, in root coordinates
  QMargins sides;  // what the window manager's frame adds on each side (none without one)
  QRect outer() const { return inside.marginsAdded(sides); }
  bool operator==(const Frame&) const = default;
};

// True when the program runs on an X server.
bool OnX11();

// The window's frame, once the window is on the screen (mapped and
// viewable); nothing otherwise, or off X.
std::optional<Frame> FrameOf(const QWidget& window);

// A screen's rectangle in the server's pixels (Qt's coordinates are them
// divided by the screen's scale, about its top left corner).
QRect PixelsOf(const QScreen& screen);
// A length of Qt's coordinates on the window's screen in the server's
// pixels, rounded up.
int PixelsOf(const QWidget& window, int length);
// The longest length, in pixels, of a whole number of Qt's units on the
// window's screen that is no longer than `pixels` (a window given a size
// between two such lengths is brought to one by Qt itself).
int WholeUnits(const QWidget& window, int pixels);

// The work area of the current desktop as the window manager sets it
// (_NET_WORKAREA), within the given screen, in pixels; the whole screen when
// no window manager sets one.  Nothing off X.
std::optional<QRect> WorkArea(const QScreen& screen);

// True while the window manager holds the window in a state of its own:
// maximised, full screen or minimised (_NET_WM_STATE and WM_STATE as the
// server has them now).
bool HeldByWindowManager(const QWidget& window);
// True while a button of the pointer is down, as while the user moves or
// resizes a window.
bool ButtonsDown();

// The window that says which window manager runs (its check window, which
// names itself), or 0 when none runs.
std::uint32_t WindowManager();
inline bool WindowManagerRuns() { return WindowManager() != 0; }

// Asks for the window's frame at `outer` (pixels), its inside taking what
// the frame sides leave (the window manager, if any, places the frame as
// the window's gravity says).
void MoveFrame(const QWidget& window, const QRect& outer, const QMargins& sides);

// Gives the window the keyboard (the X input focus); for a bare X server,
// where no window manager does it.
void TakeKeyboard(const QWidget& window);

// What an X event is about, for the windows that follow their frame.
enum class Event { None, WindowReparented, WindowChanged, WorkAreaChanged, WindowManagerChanged };
// The event's kind and the window it is about (for the root's own events,
// the root).
Event Classify(const void* xcbEvent, std::uint32_t& window);
// The root window of the screen, whose property changes the program hears
// from now on.
std::uint32_t WatchRoot();

}  // namespace qvt::x11
