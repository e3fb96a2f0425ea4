// The Configure menu's link options.
#include "shell/link_options.h"

#include <optional>
#include <string>

#include "platform/com_ports.h"
#include "shell/option_file.h"

namespace qvt {

namespace {

// Every link option lives in this one qvt.ini section, so each read and write below names it.
constexpr const char* kMain = "Main";

// WriteOption's result is not looked at, so the model keeps the new value whether or not it
// reached the file.
void WriteNumber(const char* key, long value) { WriteOption(kMain, key, std::to_string(value)); }

// A whole number of milliseconds, blanks around it allowed, within the range
// the delays are kept in.
std::optional<long> Milliseconds(const std::string& answer) {
  // Only spaces are trimmed. A tab, a sign or a space inside the run fails the digit test, so " 15
  // " gives 15 while "1 5" and "-3" give nothing.
  std::size_t a = answer.find_first_not_of(' ');
  // An empty or all-blank answer is refused.
  if (a == std::string::npos) return std::nullopt;
  std::size_t b = answer.find_last_not_of(' ');
  long value = 0;
  for (std::size_t i = a; i <= b; ++i) {
    const char c = answer[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // The value is tested after each digit, so it never grows far past the limit: "2147483648" is
    // refused at its last digit.
    if (value > 2147483647L) return std::nullopt;
  }
  return value;
}

// Asks until the answer is a usable delay no greater than max (when given);
// nothing when the user cancels.
std::optional<std::string> AskDelay(UserDialogs& dialogs, const std::string& prompt, const std::string& title,
                                    std::string text, std::optional<long> max = std::nullopt) {
  for (;;) {
    std::optional<std::string> answer = dialogs.InputBox(prompt, title, text);
    if (!answer) return std::nullopt;
    // The next box opens with the text just typed, so a refused answer comes back to be corrected
    // instead of the earlier value.
    text = *answer;
    const std::optional<long> value = Milliseconds(*answer);
    if (!value) {
      dialogs.MsgBox("Please enter the delay as a whole number of milliseconds, 0 or more", style::kExclamation,
                     title);
      continue;
    }
    // The limit is tested only after the format, so "abc" gets the format message, and "5" against
    // a max of 1 gets the limit message.
    if (max && *value > *max) {
      dialogs.MsgBox("Value may be no greater than " + std::to_string(*max), style::kOk, "QVT");
      continue;
    }
    // The text goes back as typed, blanks included. Callers store it as it is and turn it into a
    // number with OptionNumber.
    return answer;
  }
}

}  // namespace

std::string ComPortProbe::Device(int comPort) const { return ComPortMap().device(comPort); }

void CheckComPort(Settings& s, UserDialogs& dialogs, ComPortProbe& port) {
  // In DTMF mode ComPort is 0, so the PTT port is tried instead. When both are 0, chosen is 0 and
  // counts as not opened.
  const int chosen = s.ComPort != 0 ? s.ComPort : s.DTMFComPort;
  bool opened = true;
  // A port that is already open counts as present and is not opened again. Only 1 to 8 are tried.
  // Close runs in every case, so the port is closed afterwards even if it was open before.
  if (!port.IsOpen()) opened = chosen >= 1 && chosen <= 8 && port.Open(chosen);
  port.Close();
  if (!opened) {
    const std::string n = std::to_string(chosen);
    // An empty device name leaves the brackets out of the message.
    const std::string device = port.Device(chosen);
    dialogs.MsgBox("ComPort " + n + (device.empty() ? "" : " (" + device + ")") +
                       " does not currently exist on this system.\r\n\r\n"
                       "This is normal if you are using a USB-to-serial adapter and it is not plugged into the "
                       "computer.\r\n\r\n"
                       "COM" + n + " can name another device in qvt.ini, section [Ports] (for example COM" + n +
                       "=/dev/ttyACM0).  If the device is there, you may not be allowed to use it: add your user "
                       "to the 'dialout' group (sudo usermod -aG dialout $USER), then log out and back in.",
                   style::kInformation, "Com Port");
  }
}

LinkMenuTicks LinkTicks(const Settings& s) {
  LinkMenuTicks ticks;
  // A ComPort below 0 or above 8 ticks nothing at all.
  if (s.ComPort >= 1 && s.ComPort <= 8) {
    ticks.com[s.ComPort] = true;
  } else if (s.ComPort == 0) {
    if (s.DTMFComPort >= 1 && s.DTMFComPort <= 8) ticks.pttCom[s.DTMFComPort] = true;
    // Any WhichSend other than 1 ticks RTS, so in DTMF mode exactly one of the two line ticks is
    // set.
    ticks.dtr = s.WhichSend == 1;
    ticks.rts = !ticks.dtr;
  }
  return ticks;
}

void SelectSerialPort(Settings& s, UserDialogs& dialogs, ComPortProbe& port, int comPort) {
  // Clearing DTMFComPort puts the program in serial mode. The check runs before the writes, so a
  // missing port is reported but is still saved.
  s.ComPort = comPort;
  s.DTMFComPort = 0;
  CheckComPort(s, dialogs, port);
  WriteNumber("ComPort", s.ComPort);
  WriteNumber("DTMFComPort", s.DTMFComPort);
}

void SelectPttPort(Settings& s, UserDialogs& dialogs, ComPortProbe& port, int comPort) {
  // This mirrors SelectSerialPort: ComPort 0 means DTMF mode on this port.
  s.DTMFComPort = comPort;
  s.ComPort = 0;
  CheckComPort(s, dialogs, port);
  WriteNumber("DTMFComPort", s.DTMFComPort);
  WriteNumber("ComPort", s.ComPort);
}

// ComPort 0 enters DTMF mode and DTMFComPort is left as it was. No port check runs here.
void SelectPttLine(Settings& s, int whichSend) {
  s.WhichSend = whichSend;
  s.ComPort = 0;
  WriteNumber("WhichSend", s.WhichSend);
  WriteNumber("ComPort", s.ComPort);
}

void AskInterdigitDelay(Settings& s, UserDialogs& dialogs) {
  // The box starts from the text stored in qvt.ini, not from the model's number.
  const auto answer = AskDelay(dialogs, "Enter the delay time in milliseconds", "DTMF Interdigit Delay",
                               ReadOption(kMain, "DTMFDelay"));
  if (!answer) return;
  s.DTMFInterdigitDelay = OptionNumber(*answer);
  WriteOption(kMain, "DTMFDelay", *answer);
}

void AskKeyUpDelay(Settings& s, UserDialogs& dialogs) {
  // The title is the same as the interdigit delay's, but the answer goes to TxDelay and key
  // TxTemp.
  const auto answer = AskDelay(dialogs, "Enter the delay time in milliseconds", "DTMF Interdigit Delay",
                               ReadOption(kMain, "TxTemp"));
  if (!answer) return;
  s.TxDelay = OptionNumber(*answer);
  WriteOption(kMain, "TxTemp", *answer);
}

void AskSerialDelay(Settings& s, UserDialogs& dialogs) {
  // The box starts from the model's value, and only 0 or 1 is accepted.
  const auto answer = AskDelay(dialogs, "Enter the delay time in milliseconds (1ms max)", "Serial Port Delay",
                               std::to_string(s.SerialDelay), 1);
  if (!answer) return;
  s.SerialDelay = OptionNumber(*answer);
  WriteOption(kMain, "SerialDelay", *answer);
}

// Each key is read fresh from the file. With no file, all six values are 0, so no port tick is
// set.
void RestoreLinkOptions(Settings& s) {
  s.DTMFInterdigitDelay = OptionNumber(ReadOption(kMain, "DTMFDelay"));
  s.TxDelay = OptionNumber(ReadOption(kMain, "TxTemp"));
  s.WhichSend = static_cast<int>(OptionNumber(ReadOption(kMain, "WhichSend")));
  s.ComPort = static_cast<int>(OptionNumber(ReadOption(kMain, "ComPort")));
  s.DTMFComPort = static_cast<int>(OptionNumber(ReadOption(kMain, "DTMFComPort")));
  s.SerialDelay = OptionNumber(ReadOption(kMain, "SerialDelay"));
}

}  // namespace qvt
