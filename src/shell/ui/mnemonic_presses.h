// A button's mnemonic (Alt and the underlined letter) presses it at once, in
// every window of the program, as a click or Space does: a key typed right
// after it is handled after the press, never before.  (Qt's own way presses
// the button about 100 ms later, behind whatever is typed meanwhile.)
#pragma once

namespace qvt {

// Puts the key handling on the application; once put, later calls do nothing.
// The main window, every editor window and every tool window call it as they
// are made.
void MnemonicsPressAtOnce();

}  // namespace qvt
