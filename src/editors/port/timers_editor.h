// The Timers editor without its window: the three ports' timers, tail
// messages and message macros, and the system-wide aux, general and fan
// timers, the speech/CW delay and time-out linking, declared on the shared
// editor machinery.  What is its own: the inactivity macro and the tail
// message controls follow their timers, the ID speech time is bounded by the
// same port's pending ID timer, and the "Global" tab shows no port.
#pragma once

#include "editors/editor_core.h"

namespace qvt {

class TimersEditor : public EditorCore {
 public:
  // Edit-state numbers of the text boxes.
  enum Box {
    kHangTimer = 1,
    kTimeOutTimer = 2,
    kIIDTimer = 3,
    kPIDTimer = 4,
    kInactiveTimer = 5,
    kDTMFTimer = 6,
    kCTCSSTimer = 7,
    kKerchunkTimer = 8,
    kIDSpeakTimer = 9,
    kAnnounceTimer = 10,
    kAuxTimer = 11,
    kFanTimer = 12,
    kXmtDelaySet = 13,
    kGeneralTimerSet = 14,
    kTailCounterSet = 15,
  };
  // The window's own tabs: "Port 1" to "Port 3", then "Global".
  static constexpr int kGlobalTab = 3;

  TimersEditor(Settings& settings, UserDialogs& dialogs);

  // The window's tab strip: a port tab makes its port current; "Global"
  // leaves the current port as it was.
  void SSTab1_Click(int tab);
  int currentPort() const { return currentPort_; }

  // For the PortSwitches window's Apply: shows "0" in the port's inactivity
  // timer box, exactly as if typed there (working copy, disabled macro,
  // colour, edit state 5); nothing happens when the box already shows "0".
  void SetInactivityTimerZero(int port);

  // Control ids, for the window and the tests.
  int HangTimer, TimeOutTimer, IIDTimer, PIDTimer, InactiveTimer, InActivityMacroSet, DTMFTimer, CTCSSTimer,
      KerchunkTimer, IDSpeakTimer, AnnounceTimer, TailCounterSet, TailMessageNumSet, TOTResetSet, MessageNumSet,
      AuxTimer, GeneralTimerSet, GeneralTimerMacroSet, FanTimer, FanSelect, XmtDelaySet, TimeoutLinkSet;

 protected:
  void selectFirstElement() override { currentPort_ = 1; }

 private:
  int currentPort_ = 1;
};

}  // namespace qvt
