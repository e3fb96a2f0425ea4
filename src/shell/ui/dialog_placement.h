// The place of a tool window (manual send, upload) kept in its qvt.ini
// section, as the five window keys.
#pragma once

#include <string>

class QWidget;

namespace qvt {

// Applies the keys that hold usable numbers: a size below the window's
// smallest is left, and a place where no screen would show the window too.
void RestoreDialogPlacement(QWidget* window, const std::string& section);
void SaveDialogPlacement(const QWidget* window, const std::string& section);

}  // namespace qvt
