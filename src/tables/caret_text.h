// A text box's text with its caret and selection, as a plain value, and the
// one insertion rule that the vocabulary, CW, DTMF and macro lists share when
// the user double-clicks an entry into a text box.
#pragma once

#include <string>
#include <string_view>

namespace qvt {

// selStart counts the characters before the caret; selLength the characters
// selected after it.  Values outside the text are clamped by the procedures.
struct CaretText {
  std::string text;
  int selStart = 0;
  int selLength = 0;
  bool operator==(const CaretText&) const = default;
};

// Pulls selStart into 0..length and selLength into 0..what follows the caret.
void ClampSelection(CaretText& box);

// Inserts a token at the caret, replacing the selection: at the start it
// becomes token & " " & text; at the end text & " " & token (the selection is
// not looked at); inside, " " & token & " " goes in at the caret.  The caret
// ends behind the token and its following blank (at the end in the second
// case), nothing selected.  Blanks may double; validation compacts them.
void InsertAtCaret(CaretText& box, std::string_view token);

// The word lists' name for it (a vocabulary word or a CW token).
void InsertWordAtCursor(CaretText& box, std::string_view word);

}  // namespace qvt
