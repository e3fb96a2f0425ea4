// The Alarms_Remote editor without its window: the five logic alarms (enable
// and the macro for each direction of a change) and the remote base (radio
// and Yaesu type, command prefix, and its memories: 40 with the RTC option,
// 10 without), declared on the shared editor machinery.  What is its own: two
// selectors choose the alarm and the memory the controls show; a memory's
// frequency and offset digit, one text in the model, are edited apart; the
// Yaesu type follows the radio type; the prefix is checked against the
// terminator; and Apply refuses a Yaesu radio without its type and warns of
// memories left half-filled.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "editors/editor_core.h"

namespace qvt {

class AlarmsRemoteEditor : public EditorCore {
 public:
  // Edit-state numbers of the text boxes.
  enum Box {
    kRemoteBasePrefixSet = 1,
    kOtherFreqStringSet = 2,
    kOtherCTCSSSet = 3,
  };
  static constexpr int kAlarms = 5;
  // The parts of a memory's frequency text, as working elements (FreqString, i, part).
  static constexpr int kFrequencyPart = 1;
  static constexpr int kOffsetPart = 2;

  AlarmsRemoteEditor(Settings& settings, UserDialogs& dialogs);

  // The memories there are: 40 with the RTC option, 10 without (fixed when
  // the window is made).
  int memoryCount() const { return memoryCount_; }

  // The "Alarm Number" and "Memory Number" selectors: no edit.
  void AlarmNumSet_Click(int alarm);
  void OtherMemoryNum_Click(int memory);
  int currentAlarm() const { return currentAlarm_; }
  int currentMemory() const { return currentMemory_; }

  // Memories of the working copy with some fields entered and some "NONE".
  std::vector<int> halfFilledMemories() const;

  // Control ids, for the window and the tests.
  int AlarmNumSet, OtherMemoryNum, LogicAlarmEnabled, UseLowMacroSet, UseHighMacroSet, RadioType, YaesuType, RemoteBasePrefixSet,
      OtherFreqStringSet, OffsetFrame, OtherCTCSSSet, PLFrame, ModeFrame;

 protected:
  void reveal(const ElementRef& element) override;
  bool beforeCopy() override;
  void afterApplied() override;

 private:
  // Why the prefix is refused, or "" when it is taken; warn: show the
  // warning about the present terminator.
  std::string prefixRefusal(const std::string& prefix, bool warn);

  // Memories whose typed frequency waits for an offset, with that frequency:
  // the model cannot hold one without the other, so Apply keeps it on screen.
  std::vector<std::pair<int, std::string>> awaitingOffset_;
  int memoryCount_;
  int currentAlarm_ = 1;
  int currentMemory_ = 1;
};

// The model's text for a memory's frequency and offset digit: the two joined,
// or "NONE" when either is not entered.
std::string JoinFreqString(const std::string& frequency, const std::string& offset);

}  // namespace qvt
