// Playing a user's WAV file on the sound output.
#pragma once

#include <string>

#include "link/link_context.h"

namespace qvt {

// Plays the file to its end and returns true; inside a transmission it goes
// out with the transmitter keyed.  A file that cannot be read or played is
// refused with a box saying why, and false.
bool PlayWaveFile(LinkContext& ctx, const std::string& path);

}  // namespace qvt
