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
// failure shows "Serial Port Error" (or, for a refusal or a lost line, the
// communications box), sets PortOpenFailed and leaves the port closed, also
// when it was open before.  Refused while another link operation runs, it
// sets PortOpenFailed without a box and leaves that operation's port alone.
void OpenSerialPort(LinkContext& ctx);

// Answers are counted.  From the open of the port every command written (the
// wake-up CR too, whose answer is optional) and every answer received is
// counted; an answer is a "+" or "-" at the start of a reply (the first byte,
// after a CR or LF, or right after another answer).  An answer cannot come
// before its command has left the port, so what arrives until then answers
// earlier commands.  A "-" heard at any moment is a refusal of a command of
// the operation, and more answers than commands means the answers are out of
// step: either ends the operation with "VX863 Communications Error" and
// CommError, after the controller has been heard out (what it still owes
// tells how far back the refused command lies).  The NACK box names the
// command the count back points at, and tally.refused notes it.  Answers
// after the "-" may be the later commands' own or spares: where the count
// back points before the last command that had left when the "-" came, the
// answers cannot tell which of the commands from the one to the other was
// refused, and the box says so and names them all (tally.refusedSeen notes
// the last).  Which of the commands before them the controller took, the
// counts cannot pin: an answer repeated where another is missing looks like
// two answers (see fSendUpdate).

// Writes a command, whole, and reads until it has left the port (no event
// pump meanwhile unless much is still to leave or the port has stalled; the
// answer time-out bounds it), then waits SerialDelay.  What arrived before is
// judged first.  A closed port sets CommError; a port that fails the write
// (the line has gone), a refusal or an answer too many also show the box.
void SendStr(LinkContext& ctx, std::string_view text);

// Writes a command that the controller never answers (the voice recorder's
// "G" and "S") as SendStr does, but it is not counted among the commands: an
// answer that comes after it belongs to an earlier one.  A refusal heard
// before it stops it unwritten, unless evenAfterARefusal: a command that
// must go out whatever was heard (the recorder's stop) is written first and
// what had arrived judged after.
void SendUnanswered(LinkContext& ctx, std::string_view text, bool evenAfterARefusal = false);

// Waits for the controller's answer to the command just sent (sent is its
// text, for the error box): the first answer after it left, "+", clears
// CommError; "-" or nine seconds of silence show "VX863 Communications
// Error" and set CommError.  A line that goes away during the wait shows the
// same box naming the lost line.  The reset "1*21999" is not waited for: a
// resetting controller does not answer.  After a SendStr that failed it only
// sets CommError.
void CheckInput(LinkContext& ctx, const std::string& sent);

// The end of a run of commands: listens until the line has been quiet for a
// while, so that an answer still owed, a repeated one or a late refusal is
// heard before success is claimed.  False, with the box shown and CommError
// set, when the answers were out of step, one was a refusal, or a command
// (one sent without a wait of its own) was still unanswered at the answer
// time-out.  Once it succeeds, a refusal heard later is never counted back
// to the commands before.  After the reset nothing is listened for: a
// resetting controller answers nothing.
bool FinishSerialCommands(LinkContext& ctx);

// The caller's end of a serial operation.
void CloseSerialPort(LinkContext& ctx);
bool SerialPortOpen(const LinkContext& ctx);

// For exchanges that read a stream from the controller (the memory
// downloads): write without throwing away what has arrived, read what has
// arrived, wait for more.  False when the port is closed or fails.
bool SerialWrite(LinkContext& ctx, std::string_view text);
bool SerialRead(LinkContext& ctx, std::string& out);
bool WaitForSerialData(LinkContext& ctx, std::chrono::milliseconds timeout);
// How long until what was written has left the port (zero once it has, or
// when the port is closed).
std::chrono::nanoseconds SerialUntilSent(LinkContext& ctx);
// How a request's wait for the port to empty ended.
enum class RequestSent {
  Sent,
  LineFailed,  // the port is closed (also by an event handler) or fails
  Stalled,     // the output has not left the port within the answer time-out
  Canceled,    // DownloadCancel was set (by Cancel) while it waited
};
// Throws away what arrives until everything written has left the port,
// running the event pump meanwhile and once at the end.  What arrived once
// the port was empty (the start of an answer) is appended to fresh.  Bounded
// by the answer time-out: a port whose output never leaves keeps the windows
// alive and ends as Stalled, or as Canceled once Cancel is pressed.
RequestSent DiscardUntilSent(LinkContext& ctx, std::string& fresh);
// Sends a request so that what comes back belongs to it: stale input is
// thrown away, the request written, and what arrives until it has left the
// port thrown away too.  fresh gets what arrived after.
RequestSent SendRequest(LinkContext& ctx, std::string_view request, std::string& fresh);
// Drops output not yet sent (acknowledgements an exchange no longer needs),
// so that it neither delays what is written next nor goes out as the port
// closes, and input not yet read.
void DropStaleTraffic(LinkContext& ctx);

}  // namespace qvt
