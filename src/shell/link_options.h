// The link options of the Configure menu: which COM port reaches the
// controller (serial mode) or keys the transmitter (DTMF mode), which line
// keys it, and the three delays.  Each handler changes the model's link
// values, writes its qvt.ini keys at once and leaves the menu ticks to
// LinkTicks, which always tells the real state.
#pragma once

#include <array>

#include "model/settings.h"
#include "platform/user_dialogs.h"

namespace qvt {

// The one serial port, as far as the port test needs it.
class ComPortProbe {
 public:
  virtual ~ComPortProbe() = default;
  virtual bool IsOpen() const = 0;
  // Opens COM<port>; false when there is no such port or it cannot be opened.
  virtual bool Open(int comPort) = 0;
  virtual void Close() = 0;
  // The Linux device behind COM<port>, as the boxes name it.
  virtual std::string Device(int comPort) const;
};

// Tries the chosen port (ComPort in serial mode, else DTMFComPort) and closes
// it again; tells the user when it does not exist.  The choice stays either way.
void CheckComPort(Settings& s, UserDialogs& dialogs, ComPortProbe& port);

// Ticks of the Configure menu: com[i] "Com<i>", pttCom[i] "Use Com<i> for
// PTT", dtr "DTR for PTT", rts "RTS for PTT" (index 0 unused).
struct LinkMenuTicks {
  std::array<bool, 9> com{};
  std::array<bool, 9> pttCom{};
  bool dtr = false;
  bool rts = false;
  bool operator==(const LinkMenuTicks&) const = default;
};
// Serial mode ticks its port; DTMF mode ticks the PTT port and the line that
// keys the transmitter (DTR for WhichSend 1, RTS otherwise).
LinkMenuTicks LinkTicks(const Settings& s);

// "Com1"-"Com8": serial mode on that port.
void SelectSerialPort(Settings& s, UserDialogs& dialogs, ComPortProbe& port, int comPort);
// "Use Com1 for PTT"-"Use Com8 for PTT": DTMF mode, that port keys the transmitter.
void SelectPttPort(Settings& s, UserDialogs& dialogs, ComPortProbe& port, int comPort);
// "DTR for PTT" (1) and "RTS for PTT" (2): DTMF mode, that line keys the transmitter.
void SelectPttLine(Settings& s, int whichSend);

// The delay questions.  Cancel changes nothing; an answer that is not a whole
// number of milliseconds is refused and asked again.  None changes the mode.
void AskInterdigitDelay(Settings& s, UserDialogs& dialogs);  // "Set Interdigit Delay"
void AskKeyUpDelay(Settings& s, UserDialogs& dialogs);       // "Set KeyUp Delay"
void AskSerialDelay(Settings& s, UserDialogs& dialogs);      // "DelayTime"

// Start-up: the link values from qvt.ini, each key's leading number (0 when
// missing or not a number); no range test.
void RestoreLinkOptions(Settings& s);

}  // namespace qvt
