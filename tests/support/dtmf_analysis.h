// Finds DTMF tone bursts in a recorded signal and names them with a Goertzel
// detector, for tests and benchmarks that check what the link played.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qvt::test {

struct ToneBurst {
  double startMs = 0;
  double endMs = 0;  // just after the last sample
  char symbol = '?';
  double lengthMs() const { return endMs - startMs; }
};

// Bursts of sound (silences shorter than 5 ms do not split one), each named
// by its strongest row and column frequency.
std::vector<ToneBurst> FindToneBursts(std::span<const std::int16_t> mono, int sampleRate);

// The symbols of the bursts, in order.
std::string Symbols(const std::vector<ToneBurst>& bursts);

// Power of one frequency in a block (Goertzel).
double GoertzelPower(std::span<const std::int16_t> block, int sampleRate, double hz);

}  // namespace qvt::test
