// The DTMF editor without its window: the controller's DTMF memories (20, or
// 50 with the RTC option) and the duration and pause with which it sends
// them, declared on the shared editor machinery.  What is its own: a memory
// is tidied to single symbols separated by blanks and holds at most ten, a
// digit counter follows the memory being edited, the symbol list writes into
// the memory whose box had the focus last, a memory holding the terminator
// digit is accepted with a warning and one holding the new terminator still
// to be programmed is refused, and an empty duration or pause becomes "1".
#pragma once

#include <functional>
#include <string_view>

#include "editors/editor_core.h"

namespace qvt {

class DTMFEditor : public EditorCore {
 public:
  // Edit-state numbers of the text boxes.
  enum Box {
    kDTMFSet = 1,
    kDTMFDurSet = 2,
    kDTMFDelaySet = 3,
  };
  static constexpr int kMaxMemories = 50;

  DTMFEditor(Settings& settings, UserDialogs& dialogs);

  // The symbol list: "1"-"9", "0", "*", "#", "A"-"D".
  static const ListRows& DigitRows();

  // 20 or 50, fixed when the editor is made.
  int memoryCount() const { return memoryCount_; }
  // The memory whose box had the focus last (the symbol list's target).
  int currentMemory() const { return currentMemory_; }

  // Control ids, for the window and the tests.
  int DTMFSet, DTMFDurSet, DTMFDelaySet;

 protected:
  void selectFirstElement() override { currentMemory_ = 1; }

 private:
  // The extra checks of a well-formed memory: the terminator digits.
  int checkTerminators(const std::string& memory);

  int memoryCount_;
  int currentMemory_ = 1;
  // The refusal message of the memory check that failed last.
  std::string refusal_;
};

}  // namespace qvt
