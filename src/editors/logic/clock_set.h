// The Set Clock command (the Scheduler window's button and the main window's
// toolbar button): sets the controller's clock and calendar from the PC's
// clock at once, over serial or DTMF as the link options say, and tells the
// user how it went.  It touches no setting of the model, so it works with no
// file loaded.
#pragma once

#include "link/link_context.h"

namespace qvt {

// 0 when the controller took the date and the time ("Done" box), 8 when it
// did not: the link's own box says why, then a box says the clock was not
// set (a command refused while another operation runs only beeps).
int SetClockAndCalendar(LinkContext& ctx);

}  // namespace qvt
