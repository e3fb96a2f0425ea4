// The boxes the link shows when a port or the sound output cannot be used,
// and its run-time error report.
#pragma once

#include <string>

#include "link/link_context.h"

namespace qvt {

// "Serial Port Error": the serial link's port could not be opened.
void ShowSerialPortOpenError(LinkContext& ctx);
// "Com Port for PTT Port Error": the transmitter's port could not be opened.
void ShowPttPortOpenError(LinkContext& ctx);
// The sound output refused the stream.
void ShowSoundOutputError(LinkContext& ctx, const std::string& what);
// A run-time error inside a link procedure (the system-error box).
void ShowLinkSystemError(LinkContext& ctx, const PortError& error, const std::string& procedure,
                         const std::string& step);

}  // namespace qvt
