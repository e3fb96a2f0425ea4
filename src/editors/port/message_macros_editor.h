// The MessageMacros editor without its window: the spoken message macros
// (40, or 70 with the RTC option), each a short sentence of vocabulary words
// or "NONE STORED", declared on the shared editor machinery, with the
// vocabulary list that inserts a word into the macro whose box had the focus
// last.  The window also carries the voice-track recording (voice_track.h).
#pragma once

#include <optional>

#include "editors/editor_core.h"

namespace qvt {

class MessageMacrosEditor : public EditorCore {
 public:
  // Every macro box is edit-state number 1.
  static constexpr int kMessageSet = 1;
  static constexpr int kMaxWords = 9;

  MessageMacrosEditor(Settings& settings, UserDialogs& dialogs);

  // The macros in use: 70 with the RTC option at load, else 40.
  int messageMacroCount() const { return field(MessageSet).count; }
  // The macro whose box had the focus last; 1 at load.
  int currentMacro() const { return currentMacro_; }
  const ListRows& vocabRows() const { return vocabRows_; }

  // The macro a double-clicked vocabulary entry goes into; none for the
  // blank separator row.
  std::optional<int> VocabList_DblClick(const ListItem& entry) const;

  int MessageSet;

 protected:
  void selectFirstElement() override { currentMacro_ = 1; }

 private:
  ListRows vocabRows_;
  int currentMacro_ = 1;
};

}  // namespace qvt
