// Everything the controller link works with, in one place: the settings
// model (link options and flags), the user's boxes, the serial port maker,
// the transmitter line, the sound output, the clock and the event pump.
// QVTMain owns one; the upload, download and editor code pass it on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "link/reply_scanner.h"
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

// The commands of the serial operation under way and the controller's
// answers to them, counted (serial_link.cpp keeps them).
struct SerialTally {
  // Every command written since the port was opened, as its box names it;
  // "" for a wake-up CR, whose answer is optional.
  std::vector<std::string> commands;
  // How many of them have left the port.
  std::size_t left = 0;
  // "+" and "-" received since the port was opened.
  std::size_t answers = 0;
  // Those of them that came while only wake-up CRs had left the port: the
  // CRs' own answers.
  std::size_t wakeAnswers = 0;
  // Commands whose answers a hear-out found complete and in step: a
  // refusal heard later is never counted back to them.
  std::size_t settled = 0;
  ReplyScanner scanner;
  // What arrived after the last command had left and was not yet looked at.
  std::string fresh;
  // The last SendStr did not get its command out (CheckInput then waits for
  // nothing).
  bool sendFailed = false;
  // After a refusal: the command (1-based) that the box names, the one the
  // count back from the end says the controller refused; 0 when none was
  // named so (no failure, a silence, answers too many).
  std::size_t refused = 0;
  // With it: the last command that had left the port when the "-" came.
  // When it lies after `refused`, spares may have made the count reach back
  // too far, and the answers cannot tell which of the commands from
  // `refused` to it the controller refused (the box says so and names
  // them all).  Equal to `refused` when the box names one command.
  std::size_t refusedSeen = 0;
  // What the doubt box adds about a command (1-based) whose refusal may be
  // in doubt: a code command says which codes the controller may hold.
  std::map<std::size_t, std::string> doubtNotes;

  // The command (1-based) is one of those that may have been the refused
  // one, where the answers could not tell which.
  bool inRefusalDoubt(std::size_t command) const {
    return refused != 0 && refusedSeen > refused && command >= refused && command <= refusedSeen;
  }
};

class LinkContext {
 public:
  LinkContext(Settings& settings, UserDialogs& dialogs, SerialPortFactory makePort, PttLine& ptt,
              AudioOut& audio, Clock& clock, std::function<void()> eventPump, ComPortSource ports = {});
  LinkContext(const LinkContext&) = delete;
  LinkContext& operator=(const LinkContext&) = delete;
  ~LinkContext();

  Settings& settings;
  UserDialogs& dialogs;
  SerialPortFactory makePort;
  PttLine& ptt;
  AudioOut& audio;
  Clock& clock;
  // The COM port map as qvt.ini holds it now: ports() reads it.
  ComPortSource ports;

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
  SerialTally tally;
  // True from a successful KeyTransmitter(True) to KeyTransmitter(False):
  // the transmission's sound goes out as one stream.
  bool transmitting = false;
  // True once the sound output has refused sound within the current
  // transmission: the rest of it plays nothing, and unkeying clears it.
  bool soundFailed = false;
  // The format the open sound stream was opened with.
  AudioFormat streamFormat;
  // Why the link gave up on the sound output (it stopped answering) for the
  // open stream, or for the last open: its box says so.  Nothing more is
  // waited for on that stream.  Empty otherwise; the next open clears it.
  std::string soundFault;
  // Set by StopSound: a sound still being queued a slice at a time stops
  // too, instead of going on after the queued part was dropped.
  bool soundStopped = false;
  // Where the open sound stream stands, in frames since it was opened: what
  // was written into it, and how much of that the sound output has played
  // (kept after the stream closes, until the next one opens; frozen once the
  // transmission's sound has failed, since nothing after that was on the
  // air).  streamNumber counts the streams opened.
  std::int64_t streamWritten = 0;
  std::int64_t streamHeard = 0;
  int streamNumber = 0;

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
