// The link's context: dependencies and the re-entry guard.
#include "link/link_context.h"

namespace qvt {

LinkContext::LinkContext(Settings& settings_, UserDialogs& dialogs_, SerialPortFactory makePort_, PttLine& ptt_,
                         AudioOut& audio_, Clock& clock_, std::function<void()> eventPump, ComPortSource ports_)
    : settings(settings_),
      dialogs(dialogs_),
      makePort(std::move(makePort_)),
      ptt(ptt_),
      audio(audio_),
      clock(clock_),
      ports(std::move(ports_)),
      pump_(std::move(eventPump)) {}

// A context destroyed in the middle of a transmission closes the sound output and unkeys the
// transmitter. An open serial port is closed as well.
LinkContext::~LinkContext() {
  if (transmitting) {
    audio.close();
    ptt.unkey();
  }
  if (serial) serial->close();
}

void LinkContext::PumpEvents() {
  if (!pump_) return;
  // The depth counter rises for the pump call and falls on return, also on an exception, so
  // refuseSecondOperation sees every handler that runs inside the pump.
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(x) { ++d; }
    ~Depth() { --d; }
  } depth(pumpDepth_);
  pump_();
}

bool LinkContext::refuseSecondOperation() {
  // Outside every pump nothing is refused and no beep sounds.
  if (pumpDepth_ == 0) return false;
  dialogs.Beep();
  return true;
}

}  // namespace qvt
