// Texts of the link's error boxes.
#include "link/link_boxes.h"

#include "platform/user_dialogs.h"

namespace qvt {
namespace {

constexpr const char* kCrLf = "\r\n";

// Builds the open-failure text: firstLine, a blank line, seven likely causes and a closing
// request. Cause 2 is the caller's wrongPortHint, so each box points to its own setting. Cause 3
// names the port, for com 3 as COM3=/dev/ttyACM0.
std::string OpenFailureText(const std::string& firstLine, const std::string& wrongPortHint, int com) {
  const std::string name = "COM" + std::to_string(com);
  const std::string unplugged = "3. You are using a USB-to-serial adapter that is not plugged in, or that has another "
                                "device name (" + name + " can name it in qvt.ini, section [Ports], for example " +
                                name + "=/dev/ttyACM0)";
  std::string t = firstLine;
  t += kCrLf;
  t += kCrLf;
  t += "This is most likely caused by one of the following reasons:";
  // The list holds pointers into wrongPortHint and unplugged, both of which live until the loop
  // ends.
  for (const char* line :
       {"1. Your serial cable (or USB cable) is not connected to the computer", wrongPortHint.c_str(),
        unplugged.c_str(), "4. You do not have power to the VX-863",
        "5. Your USB-to-serial adapter is not working properly (often happens with less expensive adapters)",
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

// "VX863 Communications Error": what was refused or not answered (head),
// then the controller's last response, the port, the location and lastLine.
void ShowCommunicationsBox(LinkContext& ctx, const std::string& head, const std::string& lastResponse,
                           const std::string& location, const std::string& lastLine) {
  // The parts are set off by blank lines (two CR LF), and lastResponse starts on a line of its own
  // below its label.
  std::string t = head;
  t += "\r\n\r\nThe last response from the VX863 was: \r\n" + lastResponse;
  t += "\r\n\r\n" + SerialPortLine(ctx);
  t += "\r\n\r\nLocation = " + location;
  t += "\r\n\r\n" + lastLine;
  ctx.dialogs.MsgBox(t, style::kExclamation, "VX863 Communications Error");
}

}  // namespace

void ShowSerialPortOpenError(LinkContext& ctx, const PortError& error) {
  // The box names ComPort, the serial link's port, and its cause 2 points to the serial setting.
  // The system's reason is added last, after a blank line, only when the port gave one.
  const int com = ctx.settings.ComPort;
  std::string text =
      OpenFailureText(ctx.ports().label(com) + " could not be opened",
                      "2. You have configured QVT with the wrong serial port (Configure QVT --> Use Serial Port --> Com#)",
                      com);
  if (!error.reason.empty()) {
    text += kCrLf;
    text += kCrLf;
    text += "The system's reason: " + error.reason;
  }
  ctx.dialogs.MsgBox(text, style::kExclamation, "Serial Port Error");
}

void ShowPttPortOpenError(LinkContext& ctx) {
  const int com = ctx.settings.DTMFComPort;
  if (ctx.ports().device(com).empty()) {
    // No port chosen (or one outside COM1-COM8): nothing could be tried.
    ctx.dialogs.MsgBox("No serial port is chosen to key the transmitter" + std::string(kCrLf) + kCrLf +
                           "Please choose one (Configure QVT --> Use DTMF --> Use Com# for PTT) and try again",
                       style::kExclamation, "Com Port for PTT Port Error");
    return;
  }
  // The box shows the same cause list as the serial box, but with DTMFComPort's label and name and
  // the DTMF setting as cause 2.
  ctx.dialogs.MsgBox(
      OpenFailureText(ctx.ports().label(com) + " could not be opened to key the transmitter",
                      "2. You have configured QVT with the wrong DTMF port (Configure QVT --> Use DTMF --> Com # For PTT)",
                      com),
      style::kExclamation, "Com Port for PTT Port Error");
}

void ShowSoundOutputError(LinkContext& ctx, const std::string& what) {
  // The link's own reason, set when it gave up on the output, takes precedence over the output's
  // error(). Keying clears soundFault, so a fault left from an earlier transmission is not shown.
  const std::string& why = ctx.soundFault.empty() ? ctx.audio.error() : ctx.soundFault;
  ctx.dialogs.MsgBox(what + kCrLf + kCrLf + why, style::kExclamation, "Sound Output Error");
}


void ShowCommunicationsError(LinkContext& ctx, const std::string& message, const std::string& sent,
                             const std::string& lastResponse, const std::string& location,
                             const std::string& lastLine) {
  // The sent command is appended below message under its own label. The shared box then adds the
  // response, the port, the location and lastLine.
  ShowCommunicationsBox(ctx, message + "\r\n\r\nThe command string send was: \r\n" + sent, lastResponse, location,
                        lastLine);
}

void ShowRefusalInDoubt(LinkContext& ctx, const std::vector<std::string>& commands,
                        const std::vector<std::string>& notes, const std::string& lastResponse,
                        const std::string& location) {
  // The number says how many commands are in doubt; with 3 it reads "one of these 3 command
  // strings". Each command gets its own line and each note follows a blank line, and the last line
  // is always "Update will terminate".
  std::string t = "QVT receive a NACK from the VX863 after sending it a command string: the VX863 refused one of these " +
                  std::to_string(commands.size()) +
                  " command strings, and its answers cannot tell which\r\n\r\nThe command strings in doubt were: ";
  for (const std::string& c : commands) t += "\r\n" + c;
  for (const std::string& n : notes) t += "\r\n\r\n" + n;
  ShowCommunicationsBox(ctx, t, lastResponse, location, "Update will terminate");
}

// The label is read from the port map when the box is built, so it shows the mapping in force at
// that moment.
std::string SerialPortLine(const LinkContext& ctx) {
  return "Serial port: " + ctx.ports().label(ctx.settings.ComPort);
}

// This uses the same ComPort label, so the message names the port whose device stopped answering
// reads and writes.
std::string LostLineMessage(const LinkContext& ctx) {
  return "QVT lost its serial line to the VX863: " + ctx.ports().label(ctx.settings.ComPort) +
         " can no longer be read or written. Check that the serial cable and the USB-to-serial adapter are still "
         "plugged in";
}

}  // namespace qvt
