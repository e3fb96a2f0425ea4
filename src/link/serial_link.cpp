// OpenSerialPort, SendStr, CheckInput and the serial port's life.
#include "link/serial_link.h"

#include "link/link_boxes.h"
#include "link/link_waits.h"

namespace qvt {
namespace {

constexpr const char* kResetCommand = "1*219999";
constexpr const char* kNackMessage = "QVT receive a NACK from the VX863 after sending it a command string";
constexpr const char* kTimeoutMessage =
    "QVT did not receive a valid response from the VX863 after sending it a command string";

void ShowCommunicationsError(LinkContext& ctx, const char* message, const std::string& sent,
                             const std::string& lastResponse, const std::string& step) {
  std::string t = message;
  t += "\r\n\r\nThe command string send was: \r\n" + sent;
  t += "\r\n\r\nThe last response from the VX863 was: \r\n" + lastResponse;
  t += "\r\n\r\nLocation = Declarations: CheckInput";
  if (!step.empty()) t += ": " + step;
  t += "\r\n\r\nUpdate will terminate";
  ctx.dialogs.MsgBox(t, style::kExclamation, "VX863 Communications Error");
}

SerialPort* OpenPort(LinkContext& ctx) {
  return ctx.serial && ctx.serial->isOpen() ? ctx.serial.get() : nullptr;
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
    if (device.empty() || !ctx.serial->open(device)) {
      ShowSerialPortOpenError(ctx);
      s.PortOpenFailed = true;
      return;
    }
  }
  if (SerialPort* port = OpenPort(ctx); port && !port->write("\r")) {
    port->close();
    ShowSerialPortOpenError(ctx);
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
      // A port that fails a write is gone (unplugged): close it, so the
      // acknowledgement wait fails at once instead of timing out.
      PortError error = port->error();
      port->close();
      ShowLinkSystemError(ctx, error, "SendStr", "");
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
  for (;;) {
    step = "Get InputBuffer";
    SerialPort* port = OpenPort(ctx);
    if (!port) {
      s.CommError = true;
      break;
    }
    lastResponse.clear();
    if (!port->read(lastResponse)) {
      PortError error = port->error();
      port->close();
      ShowLinkSystemError(ctx, error, "CheckInput", step);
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
      ShowCommunicationsError(ctx, kNackMessage, sent, lastResponse, step);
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
      ShowCommunicationsError(ctx, kTimeoutMessage, sent, lastResponse, step);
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

}  // namespace qvt
