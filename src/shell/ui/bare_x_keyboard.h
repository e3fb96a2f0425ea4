// The keyboard on a bare X server, where no window manager hands it to the
// windows: each window the program shows takes it while it is in front, and
// when that window goes, the window in front again (the box under it, else
// the main window) has it back.
#pragma once

class QWidget;

namespace qvt {

// For as long as the main window lives.  Does nothing off X, nor while a
// window manager runs (it gives the keyboard to the windows itself).
void GiveTheKeyboardWithoutWindowManager(QWidget* mainWindow);

}  // namespace qvt
