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

// Moves the window, and shrinks it where needed, to lie wholly on the free
// area of the screen it opens on (the one under its middle, else the one it
// overlaps most, else the primary screen).  A maximised, minimised or full
// screen window is left alone.
void FitOnItsScreen(QWidget* window);
// Fits the window again once it is first shown, when the window system has
// put its frame (title bar and borders) around it.
void FitOnItsScreenWhenShown(QWidget* window);

}  // namespace qvt
