// OpenSerialPort, SendStr, CheckInput and the serial port's life.
#include "link/serial_link.h"

#include <algorithm>

#include "link/link_boxes.h"
#include "link/link_waits.h"

namespace qvt {
namespace {

// The controller's reset command: it resets at once and answers nothing.
constexpr const char* kResetCommand = "1*21999";
constexpr const char* kNackMessage = "QVT receive a NACK from the VX863 after sending it a command string";
constexpr const char* kTimeoutMessage =
    "QVT did not receive a valid response from the VX863 after sending it a command string";

SerialPort* OpenPort(LinkContext& ctx) {
  return ctx.serial && ctx.serial->isOpen() ? ctx.serial.get() : nullptr;
}

std::string Location(const std::string& procedure, const std::string& step) {
  return "Declarations: " + procedure + (step.empty() ? "" : ": " + step);
}

// The line has gone (a write or read failed): the port is closed so that
// nothing waits on it any longer, and the user is told.
void LineLost(LinkContext& ctx, SerialPort& port, const std::string& sent, const std::string& lastResponse,
              const std::string& procedure, const std::string& step) {
  port.close();
  ShowCommunicationsError(ctx, LostLineMessage(ctx), sent, lastResponse, Location(procedure, step));
}

std::string WithoutCr(std::string_view text) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

char ReplyScanner::feed(std::string_view piece) {
  for (char c : piece) {
    if (atLineStart_ && (c == '+' || c == '-')) return c;
    atLineStart_ = c == '\r' || c == '\n';
  }
  return 0;
}

void OpenSerialPort(LinkContext& ctx) {
  Settings& s = ctx.settings;
  if (ctx.refuseSecondOperation()) {
    // The caller reads this flag to decide whether to go on.
    s.PortOpenFailed = true;
    return;
  }
  if (!OpenPort(ctx) && s.ComPort != 0) {
    if (!ctx.serial) ctx.serial = ctx.makePort();
    const std::string device = ctx.ports.device(s.ComPort);
    if (device.empty()) {
      ShowSerialPortOpenError(ctx, PortError{0, "", "there is no serial device for this port number"});
      s.PortOpenFailed = true;
      return;
    }
    if (!ctx.serial->open(device)) {
      ShowSerialPortOpenError(ctx, ctx.serial->error());
      s.PortOpenFailed = true;
      return;
    }
  }
  if (SerialPort* port = OpenPort(ctx); port && !port->write("\r")) {
    const PortError error = port->error();
    port->close();
    ShowSerialPortOpenError(ctx, error);
    s.PortOpenFailed = true;
    return;
  }
  Wait(ctx, s.SerialDelay);
  s.PortOpenFailed = false;
}

void SendStr(LinkContext& ctx, std::string_view text) {
  if (ctx.refuseSecondOperation()) return;
  Settings& s = ctx.settings;
  if (SerialPort* port = OpenPort(ctx)) {
    port->discardInput();
    if (!port->write(text)) {
      LineLost(ctx, *port, WithoutCr(text), "", "SendStr", "");
      s.CommError = true;
    }
  } else {
    s.CommError = true;
  }
  Wait(ctx, s.SerialDelay);
}

void CheckInput(LinkContext& ctx, const std::string& sent) {
  if (ctx.refuseSecondOperation()) return;
  Settings& s = ctx.settings;
  if (sent == kResetCommand) {
    s.CommError = false;
    return;
  }
  std::string step = "Begin";
  s.SerialTimerTicks = 0;
  int errorCounter = 0;
  SecondTimer timer(ctx.clock, s.SerialTimerTicks);
  timer.enable();
  s.CommError = false;

  ReplyScanner scanner;
  std::string lastResponse;
  bool sentOut = false;
  for (;;) {
    step = "Get InputBuffer";
    SerialPort* port = OpenPort(ctx);
    if (!port) {
      s.CommError = true;
      break;
    }
    lastResponse.clear();
    // Until the command has left the port nothing that arrives answers it.
    const bool read = sentOut ? port->read(lastResponse) : DiscardUntilSent(ctx, lastResponse);
    sentOut = true;
    if (!read) {
      if ((port = OpenPort(ctx)) != nullptr) LineLost(ctx, *port, sent, lastResponse, "CheckInput", step);
      s.CommError = true;
      break;
    }
    step = "Check for ACK";
    const char answer = scanner.feed(lastResponse);
    if (answer == '+') {
      s.CommError = false;
      break;
    }
    step = "Check for NACK";
    if (answer == '-') {
      ShowCommunicationsError(ctx, kNackMessage, sent, lastResponse, Location("CheckInput", step));
      s.CommError = true;
      break;
    }
    step = "Check UpdateCheckTimer";
    timer.poll();
    if (s.SerialTimerTicks > 2) {
      ++errorCounter;
      s.SerialTimerTicks = 0;
    }
    step = "Check ErrorCounter";
    if (errorCounter > 2) {
      ShowCommunicationsError(ctx, kTimeoutMessage, sent, lastResponse, Location("CheckInput", step));
      s.CommError = true;
      break;
    }
    ctx.PumpEvents();
    step = "End of loop";
    port = OpenPort(ctx);  // an event handler may have closed it
    if (port) port->waitForData(kPumpInterval);
  }
  timer.disable();
}

void CloseSerialPort(LinkContext& ctx) {
  if (ctx.serial) ctx.serial->close();
}

bool SerialPortOpen(const LinkContext& ctx) { return ctx.serial && ctx.serial->isOpen(); }

bool SerialWrite(LinkContext& ctx, std::string_view text) {
  SerialPort* port = OpenPort(ctx);
  return port && port->write(text);
}

bool SerialRead(LinkContext& ctx, std::string& out) {
  SerialPort* port = OpenPort(ctx);
  return port && port->read(out);
}

bool WaitForSerialData(LinkContext& ctx, std::chrono::milliseconds timeout) {
  SerialPort* port = OpenPort(ctx);
  return port && port->waitForData(timeout);
}

std::chrono::nanoseconds SerialUntilSent(LinkContext& ctx) {
  SerialPort* port = OpenPort(ctx);
  return port ? port->untilSent() : std::chrono::nanoseconds::zero();
}

bool DiscardUntilSent(LinkContext& ctx, std::string& fresh) {
  for (;;) {
    SerialPort* port = OpenPort(ctx);
    if (!port) return false;
    // Read first, then ask: bytes read while something was still to leave
    // arrived before the controller could have had all of it.
    std::string got;
    if (!port->read(got)) return false;
    const auto left = port->untilSent();
    if (left <= std::chrono::nanoseconds::zero()) {
      fresh += got;
      // The windows get their turn once per request, however fast the
      // answer: what arrives meanwhile waits in the port.
      ctx.PumpEvents();
      return OpenPort(ctx) != nullptr;
    }
    // The event pump runs only while a pump interval is left, so that the
    // last read before the port empties comes right before it does.
    if (left > kPumpInterval) {
      ctx.PumpEvents();
      if (!(port = OpenPort(ctx))) return false;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::min<std::chrono::nanoseconds>(left, kPumpInterval));
    port->waitForData(wait);
  }
}

bool SendRequest(LinkContext& ctx, std::string_view request, std::string& fresh) {
  SerialPort* port = OpenPort(ctx);
  if (!port) return false;
  port->discardInput();
  return port->write(request) && DiscardUntilSent(ctx, fresh);
}

void DropStaleTraffic(LinkContext& ctx) {
  if (SerialPort* port = OpenPort(ctx)) {
    port->discardOutput();
    port->discardInput();
  }
}

}  // namespace qvt
