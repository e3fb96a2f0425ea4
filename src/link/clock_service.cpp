// The clock setting over serial or DTMF.
#include "link/clock_service.h"

#include <cstdio>
#include <string>

#include "link/dtmf_link.h"
#include "link/link_waits.h"
#include "link/serial_link.h"

namespace qvt {
namespace {

std::string TwoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

// Runs `close` when it goes out of scope, unless nothing was opened.
class Closer {
 public:
  explicit Closer(std::function<void()> close) : close_(std::move(close)) {}
  ~Closer() {
    if (close_) close_();
  }
  Closer(const Closer&) = delete;
  Closer& operator=(const Closer&) = delete;

 private:
  std::function<void()> close_;
};

int SetOverSerial(LinkContext& ctx, const std::string& date, const std::string& time) {
  Settings& s = ctx.settings;
  const bool openHere = !SerialPortOpen(ctx);
  // The closer stands before the open, so that no way out leaves a port this
  // call opened.
  Closer closer(openHere ? std::function<void()>([&] { CloseSerialPort(ctx); }) : nullptr);
  if (openHere) {
    OpenSerialPort(ctx);
    if (s.PortOpenFailed) return 8;
  }
  Wait(ctx, 50);
  SendStr(ctx, "1*5101" + date + "\r");
  s.LastCommand = "*5101" + date;
  CheckInput(ctx, s.LastCommand);
  if (s.CommError) return 8;
  Wait(ctx, 500);
  SendStr(ctx, "1*5100" + time + "\r");
  s.LastCommand = "1*5100" + time;
  CheckInput(ctx, s.LastCommand);
  // A late refusal of either command is heard before the clock counts as set.
  if (!s.CommError && !FinishSerialCommands(ctx)) return 8;
  return s.CommError ? 8 : 0;
}

int SetOverDtmf(LinkContext& ctx, const std::string& date, const std::string& time) {
  Settings& s = ctx.settings;
  const bool keyHere = !ctx.transmitting;
  if (keyHere) {
    KeyTransmitter(ctx, true);
    if (s.PortOpenFailed) return 8;
  }
  Closer closer(keyHere ? std::function<void()>([&] {
    SendLockSequence(ctx);
    KeyTransmitter(ctx, false);
  })
                        : nullptr);
  if (keyHere) {
    LinkPause(ctx, s.TxDelay);
    SendUnlockDtmf(ctx, "1");
  }
  for (const std::string& command : {"5101" + date, "5100" + time}) {
    PlayDtmfDigit(ctx, "11");
    PlayDtmfString(ctx, command);
    PlayDtmfDigit(ctx, s.Terminator);
  }
  // The sound output failing is the only way a DTMF command can fail.
  return s.CommError ? 8 : 0;
}

}  // namespace

int SetControllerClock(LinkContext& ctx) {
  LinkOperation operation(ctx);
  if (operation.refused()) return 8;
  Settings& s = ctx.settings;
  s.CommError = false;
  const CalendarTime now = ctx.clock.localTime();
  const std::string date = TwoDigits(now.month) + TwoDigits(now.day) + TwoDigits(now.year);
  const std::string time = TwoDigits(now.hour) + TwoDigits(now.minute) + TwoDigits(now.second);
  const int result = s.ComPort != 0 ? SetOverSerial(ctx, date, time) : SetOverDtmf(ctx, date, time);
  s.CommError = false;
  return result;
}

}  // namespace qvt
