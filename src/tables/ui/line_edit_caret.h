// Runs the caret procedures (inserting a word, CW token, DTMF symbol or macro
// function code at the caret) on a QLineEdit: reads its text and selection
// into a CaretText, and writes the result back so the box's textChanged
// fires as a typed change would.
#pragma once

#include <string_view>

#include "tables/caret_text.h"

class QLineEdit;

namespace qvt {

CaretText ReadCaretText(const QLineEdit& edit);
void WriteCaretText(QLineEdit& edit, const CaretText& box);

void InsertWordAtCursor(QLineEdit& edit, std::string_view word);
void AppendFunctionCode(QLineEdit& edit, std::string_view code);
void InsertDTMFDigit(QLineEdit& edit, std::string_view symbol);

}  // namespace qvt
