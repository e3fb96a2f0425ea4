// The Courtesy editor without its window: ten courtesy tones per port, each
// four segments of a pause, a length and two tones, declared on the shared
// editor machinery.  What is its own: the port is chosen by the window's tab
// and the courtesy tone by a selector on each tab; Apply and Cancel Changes
// act on every port and tone; and the tone on screen can be previewed from
// the working copy.
#pragma once

#include <array>

#include "editors/editor_core.h"
#include "editors/port/courtesy_preview.h"
#include "model/array.h"

namespace qvt {

class CourtesyEditor : public EditorCore {
 public:
  // Edit-state numbers of the boxes: the pauses, the lengths, then the tones.
  enum Box {
    kDelay1Set = 1,
    kDelay4Set = 4,
    kDur1Set = 5,
    kDur4Set = 8,
    kTone1Set = 9,
    kTone8Set = 16,
  };
  static constexpr int kBoxCount = 16;

  CourtesyEditor(Settings& settings, UserDialogs& dialogs);

  // The window's tab strip: tab t shows port t + 1.
  void SSTab1_Click(int tab);
  int currentPort() const { return currentPort_; }
  // The courtesy tone (1-10) shown on the port's tab.
  int selectedTone(int port) const { return selectedTone_[port]; }

  // The tone on the front tab as Preview plays it, from the working copy:
  // first the box being edited and the tab's sixteen boxes are checked (a
  // refusal shows its message and gives nothing to play).
  bool PreviewSegments(CourtesyToneSegments& out);

  // Control ids, for the window and the tests: the selector CTSet(p) and the
  // boxes, by box number (Boxes[1] is Delay1Set, Boxes[16] Tone8Set).
  int CTSet;
  Array1<int> Boxes{kBoxCount};

 protected:
  void selectFirstElement() override { currentPort_ = 1; }
  void reveal(const ElementRef& element) override;

 private:
  int currentPort_ = 1;
  Array1<int> selectedTone_{kPorts, 1};
};

}  // namespace qvt
