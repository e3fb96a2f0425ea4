// Everything the controller link works with, in one place: the settings
// model (link options and flags), the user's boxes, the serial port maker,
// the transmitter line, the sound output, the clock and the event pump.
// QVTMain owns one; the upload, download and editor code pass it on.
#pragma once

#include <functional>
#include <memory>

#include "model/settings.h"
#include "platform/audio_out.h"
#include "platform/clock.h"
#include "platform/com_ports.h"
#include "platform/ptt_line.h"
#include "platform/serial_port.h"
#include "platform/user_dialogs.h"

namespace qvt {

// The format of every DTMF transmission and tone pair: 8000 Hz, two channels.
inline constexpr AudioFormat kToneFormat{8000, 2};

class LinkContext {
 public:
  LinkContext(Settings& settings, UserDialogs& dialogs, SerialPortFactory makePort, PttLine& ptt,
              AudioOut& audio, Clock& clock, std::function<void()> eventPump, ComPortMap ports = {});
  LinkContext(const LinkContext&) = delete;
  LinkContext& operator=(const LinkContext&) = delete;
  ~LinkContext();

  Settings& settings;
  UserDialogs& dialogs;
  SerialPortFactory makePort;
  PttLine& ptt;
  AudioOut& audio;
  Clock& clock;
  ComPortMap ports;

  // Lets pending window events run (Interrupt and Cancel buttons, timers).
  // Code that runs a link operation calls this, not the pump itself, so that
  // a link call made from an event handler meanwhile is refused.
  void PumpEvents();
  bool insideEventPump() const { return pumpDepth_ > 0; }

  // True, with a beep, when a link operation is already under way further
  // down the call stack (the caller is an event handler run by its waits):
  // the caller must then do nothing.
  bool refuseSecondOperation();

  // ---- State kept by the link procedures ----
  // The serial link's port (opened by OpenSerialPort, closed by the caller).
  std::unique_ptr<SerialPort> serial;
  // True from a successful KeyTransmitter(True) to KeyTransmitter(False):
  // the transmission's sound goes out as one stream.
  bool transmitting = false;
  // True once the sound output has refused sound within the current
  // transmission: the rest of it plays nothing, and unkeying clears it.
  bool soundFailed = false;
  // The format the open sound stream was opened with.
  AudioFormat streamFormat;
  // Set by StopSound: a sound still being queued a slice at a time stops
  // too, instead of going on after the queued part was dropped.
  bool soundStopped = false;

 private:
  std::function<void()> pump_;
  int pumpDepth_ = 0;
};

// Guards a whole link operation (an upload, a download, a manual send):
// refused when another one is running.
class LinkOperation {
 public:
  explicit LinkOperation(LinkContext& ctx) : refused_(ctx.refuseSecondOperation()) {}
  bool refused() const { return refused_; }

 private:
  bool refused_;
};

}  // namespace qvt
