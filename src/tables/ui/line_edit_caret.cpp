// The QLineEdit side of the caret procedures.  The core counts positions in
// bytes of UTF-8; a line edit counts UTF-16 units, so positions are turned
// over through the text in front of them.
#include "tables/ui/line_edit_caret.h"

#include <QLineEdit>

#include "tables/dtmf_strings.h"
#include "tables/macro_text.h"

namespace qvt {

CaretText ReadCaretText(const QLineEdit& edit) {
  const QString text = edit.text();
  const bool selected = edit.hasSelectedText();
  const int start = selected ? edit.selectionStart() : edit.cursorPosition();
  const int length = selected ? edit.selectionLength() : 0;
  CaretText box;
  box.text = text.toStdString();
  box.selStart = static_cast<int>(text.left(start).toUtf8().size());
  box.selLength = static_cast<int>(text.mid(start, length).toUtf8().size());
  return box;
}

void WriteCaretText(QLineEdit& edit, const CaretText& box) {
  CaretText clamped = box;
  ClampSelection(clamped);
  const QString text = QString::fromStdString(clamped.text);
  const int start = static_cast<int>(QString::fromUtf8(clamped.text.data(), clamped.selStart).size());
  edit.setText(text);
  if (clamped.selLength > 0) {
    const int length =
        static_cast<int>(QString::fromUtf8(clamped.text.data() + clamped.selStart, clamped.selLength).size());
    edit.setSelection(start, length);
  } else {
    edit.setCursorPosition(start);
  }
}

void InsertWordAtCursor(QLineEdit& edit, std::string_view word) {
  CaretText box = ReadCaretText(edit);
  InsertWordAtCursor(box, word);
  WriteCaretText(edit, box);
}

void AppendFunctionCode(QLineEdit& edit, std::string_view code) {
  CaretText box = ReadCaretText(edit);
  AppendFunctionCode(box, code);
  WriteCaretText(edit, box);
}

void InsertDTMFDigit(QLineEdit& edit, std::string_view symbol) {
  CaretText box = ReadCaretText(edit);
  InsertDTMFDigit(box, symbol);
  WriteCaretText(edit, box);
}

}  // namespace qvt
