// The place of a window kept in its qvt.ini section, as the five window keys,
// and keeping such a window wholly on the screen it opens on.
#pragma once

#include <string>

class QWidget;

namespace qvt {

// Applies the keys that hold usable numbers (a size below the window's
// smallest is left), then fits the window on its screen.
void RestoreDialogPlacement(QWidget* window, const std::string& section);
void SaveDialogPlacement(const QWidget* window, const std::string& section);

// Moves the window, and shrinks it where needed, so that its frame (title
// bar and borders, as far as the window system has given them yet; on X
// where the X server has the window and its frame, and the work area the
// window manager keeps now) lies wholly on the free area of the screen it
// opens on (the one under its
// middle, else the one it overlaps most, else the primary screen).  A
// maximised, minimised or full screen window is left alone.  True when the
// window was asked to move or to change its size.
bool FitOnItsScreen(QWidget* window);
// Fits the window again each time the window system settles its frame: when
// it puts its frame around the window after the window is shown (however
// long after the showing), when it changes that frame or moves it off the
// free area, when the work area changes, when another window manager takes
// the screen over, and when the window comes back from maximised, minimised
// or full screen; but only while the window stands where the program put it.
// Once the user has moved or resized it, it stays where the user put it,
// unless it no longer lies on any screen at all.
void KeepFrameOnScreen(QWidget* window);
// True while the window system is settling the frame of a window kept on the
// screen (the program may still move it).
bool SettlingFrame(const QWidget* window);

}  // namespace qvt
