/*
 * Declares the message-macro text boxes on the shared editor machinery; only the boxes in use are
 * active. Each box's value is upper-cased when stored, compacted when shown and left, and checked
 * by CheckMessageMacro. A box getting the focus becomes the current macro, and that is where a
 * double-clicked vocabulary word goes.
 */
#include "editors/port/message_macros_editor.h"

#include "tables/text_rules.h"
#include "tables/vocabulary.h"
#include "tables/word_lists.h"

namespace qvt {

MessageMacrosEditor::MessageMacrosEditor(Settings& settings, UserDialogs& dialogs)
    : EditorCore(settings, dialogs,
                 {"Message Macros",
                  "This will cancel all Message Macro changes made since your last Message Macro 'Apply' or Message "
                  "Macro 'Cancel'",
                  "MESSAGE MACRO CANCEL CHANGES", &Settings::MessageMacrosEditState,
                  &Settings::MessageMacrosSectionChanged}) {
  // Edits to any macro raise the MessageMacros section flag passed in above.
  edits(FamilyId::MessageMacro);
  FillVocabList(vocabRows_);
  // Typed text is kept upper-cased; leaving the box compacts it, and an empty
  // box becomes "NONE STORED" again.
  MessageSet =
      textBox(kMessageSet, "MessageSet", FamilyId::MessageMacro)
          .itemsInUse()
          .anyText()
          .stores([](const std::string& text) { return UpperAscii(TrimBlanks(text)); })
          .shows([](const std::string& value) { return CompactSpaces(value); })
          .placeholder(std::string(kNoneStored))
          .tidiesOnLeave([](const std::string& value) { return CompactSpaces(value); })
          .counts([](const std::string& value) { return CountWords(value); })
          .checkedBy([](const std::string& value, const ElementRef&) { return CheckMessageMacro(value); },
                     "Invalid Message Macro Contents or Message Macro contains 'DVR20' (not allowed in Message "
                     "Macros) or Message Macro contains more than 9 words",
                     "Message Macro {n}")
          .onFocus([this](int index) { currentMacro_ = index; });
}

// There is no enabled state here, unlike the ID editor's lists. Any entry except one with negative
// data, such as the blank separator row, targets currentMacro_. That is macro 1 until some box
// takes the focus.
std::optional<int> MessageMacrosEditor::VocabList_DblClick(const ListItem& entry) const {
  if (entry.data < 0) return std::nullopt;
  return currentMacro_;
}

}  // namespace qvt
