// Texts of the link's error boxes.
#include "link/link_boxes.h"

#include "model/system_error.h"

namespace qvt {
namespace {

constexpr const char* kCrLf = "\r\n";

std::string OpenFailureText(const std::string& firstLine, const std::string& wrongPortHint) {
  std::string t = firstLine;
  t += kCrLf;
  t += kCrLf;
  t += "This is most likely caused by one of the following reasons:";
  for (const char* line :
       {"1. Your serial cable (or USB cable) is not connected to the computer", wrongPortHint.c_str(),
        "3. You are using a USB cable and have not loaded the drivers for the USB-to-serial adapter",
        "4. You do not have power to the VX-863",
        "5. Your USB-to-serial adapter is not working properly (often happens with less expensive adapters "
        "based on the 'Prolific' adapter chip)",
        "6. The serial port is in use by another program",
        "7. You are not allowed to use the device: add your user to the 'dialout' group "
        "(sudo usermod -aG dialout $USER), then log out and back in"}) {
    t += kCrLf;
    t += line;
  }
  t += kCrLf;
  t += kCrLf;
  t += "Please check your connections and try again";
  return t;
}

}  // namespace

void ShowSerialPortOpenError(LinkContext& ctx) {
  const int com = ctx.settings.ComPort;
  ctx.dialogs.MsgBox(
      OpenFailureText(ctx.ports.label(com) + " could not be opened",
                      "2. You have configured QVT with the wrong serial port (Configure QVT --> Use Serial Port --> Com#)"),
      style::kExclamation, "Serial Port Error");
}

void ShowPttPortOpenError(LinkContext& ctx) {
  const int com = ctx.settings.DTMFComPort;
  ctx.dialogs.MsgBox(
      OpenFailureText(ctx.ports.label(com) + " could not be opened to key the transmitter",
                      "2. You have configured QVT with the wrong DTMF port (Configure QVT --> Use DTMF --> Com # For PTT)"),
      style::kExclamation, "Com Port for PTT Port Error");
}

void ShowSoundOutputError(LinkContext& ctx, const std::string& what) {
  ctx.dialogs.MsgBox(what + kCrLf + kCrLf + ctx.audio.error(), style::kExclamation, "Sound Output Error");
}

void ShowLinkSystemError(LinkContext& ctx, const PortError& error, const std::string& procedure,
                         const std::string& step) {
  ShowSystemError(ctx.dialogs, RuntimeError(error.number, error.text), "Declarations", procedure, step, "");
}

}  // namespace qvt
