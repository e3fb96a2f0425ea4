// The serial road to the VX863.  A command goes out as the port digit, the
// command code, the value and one CR; the controller answers "+" (taken) or
// "-" (refused).  A serial operation calls OpenSerialPort once (and gives up
// when PortOpenFailed is set), then per command SendStr and CheckInput,
// stopping at the first CommError, and closes the port at its end.
#pragma once

#include <string>
#include <string_view>

#include "link/link_context.h"

namespace qvt {

// Opens the port ComPort names (unless it is open already), wakes the
// controller with a lone CR, waits SerialDelay and clears PortOpenFailed; on
// failure shows "Serial Port Error" and sets PortOpenFailed.  Refused while
// another link operation runs, it sets PortOpenFailed without a box.
void OpenSerialPort(LinkContext& ctx);

// Writes a command, whole, and waits SerialDelay.  Whatever arrived before is
// thrown away first, so the answer that CheckInput reads belongs to this
// command.  A closed port or a failed write sets CommError.
void SendStr(LinkContext& ctx, std::string_view text);

// Waits for the controller's answer to the command just sent (sent is its
// text, for the error box): "+" clears CommError; "-" or nine seconds of
// silence show "VX863 Communications Error" and set CommError.  The answer is
// the first "+" or "-" at the start of the reply or right after a CR or LF.
// "1*219999" (the controller resets and does not answer) is not waited for.
void CheckInput(LinkContext& ctx, const std::string& sent);

// The caller's end of a serial operation.
void CloseSerialPort(LinkContext& ctx);
bool SerialPortOpen(const LinkContext& ctx);

// For exchanges that read a stream from the controller (the memory
// downloads): write without throwing away what has arrived, read what has
// arrived, wait for more.  False when the port is closed or fails.
bool SerialWrite(LinkContext& ctx, std::string_view text);
bool SerialRead(LinkContext& ctx, std::string& out);
bool WaitForSerialData(LinkContext& ctx, std::chrono::milliseconds timeout);

// Finds the controller's answer in a reply that may arrive in pieces.
class ReplyScanner {
 public:
  // Feeds the next piece; returns '+' or '-' once the answer is seen, else 0.
  char feed(std::string_view piece);

 private:
  bool atLineStart_ = true;
};

}  // namespace qvt
