// Enter and keypad Enter press the button that holds the keyboard focus, as
// Space does, in every window of the program: a focused button is the one the
// user means.  With no button focused, Enter goes where it went before (a
// box's default button, a pick list, the manual send box).
#pragma once

namespace qvt {

// Puts the key handling on the application; once put, later calls do nothing.
// The main window and every editor window call it as they are made.
void EnterPressesFocusedButton();

}  // namespace qvt
