// Setting the controller's clock and calendar from the PC's clock.
#pragma once

#include "link/link_context.h"

namespace qvt {

// Sends the PC's local date and time, taken once from the context's clock:
// "1*5101" mmddyy, then 500 ms later "1*5100" hhnnss (over serial each
// waited for; the time is not sent when the date was refused), or the same
// two commands as DTMF in a transmission unlocked for port 1.
//
// Opens the link itself unless it is open already (serial port open, or the
// transmitter keyed by the caller, who then also unlocks and locks), and
// closes exactly what it opened, also on failure.  CommError is cleared on
// entry and on return.  Result 0 when both commands went out (over serial:
// and were taken), 8 when the link could not be opened or a command failed.
int SetControllerClock(LinkContext& ctx);

}  // namespace qvt
