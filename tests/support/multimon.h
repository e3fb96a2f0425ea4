// Decodes DTMF with multimon-ng, an independent decoder (installed by
// scripts/setup.sh): the heard sound goes to it as a WAV file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qvt::test {

// The symbols multimon-ng hears in mono 16-bit sound; nothing when it could
// not be run.
std::optional<std::string> MultimonDtmf(std::span<const std::int16_t> mono, int sampleRate);

}  // namespace qvt::test
