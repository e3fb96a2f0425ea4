// The real devices of the controller link, for the main window: QSerialPort
// ports, the PTT line on one of them, the Qt sound output, the system clock
// and Qt's event loop as the event pump.
#pragma once

#include <memory>

#include "link/link_context.h"
#include "platform/ui/qt_audio_out.h"

namespace qvt {

class QtLinkDevices {
 public:
  QtLinkDevices();

  // A link context over these devices; they must outlive it.
  std::unique_ptr<LinkContext> makeContext(Settings& settings, UserDialogs& dialogs, ComPortSource ports);

  // Runs pending window events (timers, button clicks).
  static void PumpEvents();

  SerialPttLine ptt;
  QtAudioOut audio;
  SystemClock clock;
};

}  // namespace qvt
