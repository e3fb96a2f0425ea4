// The PortSwitches editor without its window: the on/off switches and
// two-way choices of each radio port, and the two switches for all ports,
// declared on the shared editor machinery.  What is its own: "Disable
// Inactivity Timer" is kept but never sent (it has no changed flag), and
// Apply zeroes the inactivity timer of every port whose timer is disabled,
// in the model and in the Timers window.
#pragma once

#include <functional>

#include "editors/editor_core.h"

namespace qvt {

class PortSwitchesEditor : public EditorCore {
 public:
  PortSwitchesEditor(Settings& settings, UserDialogs& dialogs);

  // Shows "0" in the Timers window's inactivity timer box of a port, as if
  // typed there; Apply calls it for every port whose timer is disabled,
  // before it writes "0" into the model.  Unset: there is no Timers window.
  std::function<void(int port)> zeroTimersInactivity;

  // Control ids, for the window and the tests.  Per port (1-3):
  int TxEnable, RxEnable, DisableTimeout, FDup, AccessMode, DTMFEnable, DTMFNeedPL, DTMFMute, DTMFCovertone, MonMix,
      Kerchunk, SpeechOverride, SpeechIDOverride, PLID;
  // Option pairs per port: PLCOS/PLCT, PLLow/PLHigh, COSCloseSet/PLCloseSet.
  int PLCOS, PLLow, COSCloseSet;
  // For all ports: a check box and the pair IDCOSSelect/IDPTTSelect.
  int AllowTerminatorSpeechSet, IDCOSSelect;

 protected:
  bool afterApply(const std::vector<ElementRef>& copied) override;
};

}  // namespace qvt
