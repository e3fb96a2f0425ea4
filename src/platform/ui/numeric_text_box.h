// Digits-only line edits for the editors' numeric fields.
#pragma once

class QLineEdit;

namespace qvt {

// From now on the box takes only the digits 0-9 from the keyboard (and from
// pasting).  Any number of digits may be typed, also one outside the field's
// range, so that the field's own range check can say what is wrong.  Calling
// it again on the same box changes nothing.
void SetNumericTextBox(QLineEdit* box);

}  // namespace qvt
