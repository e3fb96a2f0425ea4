// The controller's reset command, sent by the toolbar's "Reset 863" and after
// a complete upload.
#pragma once

#include "link/link_context.h"

namespace qvt {

// Sends the reset without waiting for an answer (the controller resets
// instead of answering).  Serial mode: "1*21999" and CR on the serial port,
// opened for it unless it is open, and closed after.  DTMF mode: the
// transmitter keyed, TxDelay, port 1 unlocked, "*21999" and the terminator,
// and unkeyed; no lock sequence follows.  Nothing is sent through a port that
// could not be opened (its box has told the user).
void ResetController(LinkContext& ctx);

}  // namespace qvt
