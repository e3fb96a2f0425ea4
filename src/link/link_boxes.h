// The boxes the link shows when a port or the sound output cannot be used,
// and when the controller refuses, does not answer or its line is lost.
#pragma once

#include <string>
#include <vector>

#include "link/link_context.h"

namespace qvt {

// "Serial Port Error": the serial link's port could not be opened; the
// system's reason (error.reason) follows the box's own text.
void ShowSerialPortOpenError(LinkContext& ctx, const PortError& error);
// "Com Port for PTT Port Error": the transmitter's port could not be opened.
void ShowPttPortOpenError(LinkContext& ctx);
// The sound output refused the stream.
void ShowSoundOutputError(LinkContext& ctx, const std::string& what);

// "Serial port: COM1 (/dev/ttyUSB0)": the port the serial link uses now and
// its device, so that a box shows a wrong mapping.
std::string SerialPortLine(const LinkContext& ctx);

// "VX863 Communications Error": message, the command that was sent, the
// controller's last response, the serial port line, "Location = " location,
// and the last line.
void ShowCommunicationsError(LinkContext& ctx, const std::string& message, const std::string& sent,
                             const std::string& lastResponse, const std::string& location,
                             const std::string& lastLine = "Update will terminate");
// The same box for a refusal that the answers cannot tie to one command: it
// says that the controller refused one of them and the answers cannot tell
// which, names each command that may have been the refused one, then adds
// the notes (what a code command left in doubt).
void ShowRefusalInDoubt(LinkContext& ctx, const std::vector<std::string>& commands,
                        const std::vector<std::string>& notes, const std::string& lastResponse,
                        const std::string& location);
// The message of that box when the serial line itself has gone (adapter or
// cable unplugged): the port can no longer be read or written.
std::string LostLineMessage(const LinkContext& ctx);

}  // namespace qvt
