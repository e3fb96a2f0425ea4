// Erasing every macro in the controller, outside the upload: the long and
// short macros and the port restrictions, then each port's receiver macros
// set to macro 90.  Over the serial link (each command acknowledged) when a
// COM port is chosen, else as DTMF tones with the transmitter keyed.
#pragma once

#include <string>
#include <vector>

#include "link/link_context.h"

namespace qvt {

// The receiver macro an erased controller runs, as the model holds it.
inline constexpr const char* kErasedRcvMacro = "90";

enum class EraseResult {
  Erased,      // every command went out (and was acknowledged over serial)
  Declined,    // the user did not let the DTMF commands go out
  NotErased,   // nothing reached the controller (no port, first command refused)
  Unfinished,  // stopped part way: the controller may have erased some
};

// One serial command: what is written, and how it is named in the
// communications error box.
struct EraseCommand {
  std::string written;
  std::string shown;
};

// The serial commands in their order, for the model's terminator and
// receiver macros.
std::vector<EraseCommand> SerialEraseCommands(const Settings& s);

// The two sequences.  Both leave the serial port closed (or the transmitter
// unkeyed) and CommError cleared.
EraseResult EraseMacros_Serial(LinkContext& ctx);
EraseResult EraseMacros_Dtmf(LinkContext& ctx);

// The whole erase in the controller over the program's one link: sends
// macro 90 as every receiver macro without changing the model, and tells the
// user when it did not succeed.  0 erased, 8 not (the model is untouched
// either way; the caller resets it on success).
int EraseMacrosInController(LinkContext& ctx);

}  // namespace qvt
