// The ID editor without its window: per port the three voice IDs, the two CW
// IDs, the CW speed and tones, the ID extras and whether speech IDs are on,
// declared on the shared editor machinery.  What is its own: the pick-list
// panel beside the ports (the vocabulary while a voice box is in use, the CW
// characters while a CW box is), and which box a double-clicked entry goes
// into.
#pragma once

#include <optional>

#include "editors/editor_core.h"

namespace qvt {

class IdEditor : public EditorCore {
 public:
  // Edit-state numbers of the text boxes.
  enum Box {
    kVoiceID1Set = 1,
    kVoiceID2Set = 2,
    kVoiceID3Set = 3,
    kCWID1Set = 4,
    kCWID2Set = 5,
    kCWSpeedSet = 6,
    kCWTone1Set = 7,
    kCwTone2Set = 8,
  };
  static constexpr int kVoiceIdWords = 22;
  static constexpr int kCwIdCharacters = 15;

  IdEditor(Settings& settings, UserDialogs& dialogs);

  // The window's tab strip: tab t shows port t + 1.
  void SSTab1_Click(int tab);
  int currentPort() const { return currentPort_; }
  // Which ID box of its kind had the focus last: voice 1-3 or CW 1-2; 0
  // before any.
  int currentField() const { return currentField_; }

  // The pick-list panel: which list shows, and whether each list takes a
  // double-click.  A list is on from its kind of box getting the focus until
  // that box's value passes its check; it stays in view.
  bool cwPanel() const { return cwPanel_; }
  bool vocabListEnabled() const { return vocabEnabled_; }
  bool cwListEnabled() const { return cwEnabled_; }
  const ListRows& vocabRows() const { return vocabRows_; }
  const ListRows& cwRows() const { return cwRows_; }

  // The box (control id, port) a double-clicked list entry goes into: the
  // current port's box of the current field; none while the list is off, for
  // the vocabulary's blank separator row, or before any box had the focus.
  struct Target {
    int field;
    int index;
  };
  std::optional<Target> VocabList_DblClick(const ListItem& entry) const;
  std::optional<Target> CwList_DblClick(const ListItem& entry) const;

  // Control ids, for the window and the tests.
  int VoiceID1Set, VoiceID2Set, VoiceID3Set, CWID1Set, CWID2Set, CWSpeedSet, CWTone1Set, CwTone2Set, ID1ExtrasSet,
      ID2ExtrasSet, ID3ExtrasSet, SpeechEnabled;

 protected:
  void selectFirstElement() override;

 private:
  void showPanel(bool cw);

  ListRows vocabRows_, cwRows_;
  int currentPort_ = 1;
  int currentField_ = 0;
  bool cwPanel_ = false;
  bool vocabEnabled_ = false;
  bool cwEnabled_ = false;
};

}  // namespace qvt
