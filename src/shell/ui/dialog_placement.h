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
// opens on (the one under its middle, else the one it overlaps most, else
// the primary screen).  A maximised, minimised or full screen window is
// left alone.  True when the window was asked to move or to change its size.
bool FitOnItsScreen(QWidget* window);
// Keeps the window where a plain X program is: it is fitted when the program
// shows it, and again only where its frame, once the window system has been
// quiet for a moment, lies off the work area while the window manager holds
// it in no state of its own, after the frame's sides, the work area or the
// window manager changed (or it lies on no screen at all).  Minimise,
// restore, maximise and its return leave its place to the window manager.
void KeepFrameOnScreen(QWidget* window);
// True while the window system is settling the frame of a window kept on the
// screen (the program may still move it).
bool SettlingFrame(const QWidget* window);

}  // namespace qvt
