// Burst finding and Goertzel naming.
#include "support/dtmf_analysis.h"

#include <cmath>
#include <cstdlib>

namespace qvt::test {

// Runs the Goertzel recurrence s0 = x + coeff·s1 − s2 over the block and returns the squared
// magnitude from the last two states. The result grows with block length and with amplitude
// squared, so powers can only be compared within the same block.
double GoertzelPower(std::span<const std::int16_t> block, int sampleRate, double hz) {
  const double w = 2 * M_PI * hz / sampleRate;
  const double coeff = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (std::int16_t x : block) {
    const double s0 = x + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

std::vector<ToneBurst> FindToneBursts(std::span<const std::int16_t> mono, int sampleRate) {
  constexpr int kThreshold = 64;
  // At 8000 Hz this is 40 samples. A quiet stretch of up to 40 samples after the last loud one
  // does not end the burst.
  const size_t bridge = static_cast<size_t>(sampleRate / 200);  // 5 ms
  static const double rows[] = {697, 770, 852, 941};
  static const double cols[] = {1209, 1336, 1477, 1633};
  static const char names[4][4] = {{'1', '2', '3', 'A'}, {'4', '5', '6', 'B'}, {'7', '8', '9', 'C'}, {'*', '0', '#', 'D'}};

  std::vector<ToneBurst> bursts;
  size_t i = 0;
  while (i < mono.size()) {
    if (std::abs(mono[i]) <= kThreshold) {
      ++i;
      continue;
    }
    const size_t first = i;
    size_t last = i;
    // Pushes `last` forward to each loud sample found while the gap since the previous loud one is
    // within the bridge. The loop stops one bridge past the final loud sample.
    for (size_t j = i + 1; j < mono.size() && j - last <= bridge; ++j)
      if (std::abs(mono[j]) > kThreshold) last = j;
    // A tone starts at a zero crossing, so its first sample is 0.
    const size_t start = first > 0 ? first - 1 : first;
    // The block runs from one sample before the first loud one through the last loud one,
    // inclusive.
    auto block = mono.subspan(start, last + 1 - start);
    // Row and column are chosen separately, each by highest Goertzel power. Both start at index 0,
    // and a tie keeps the lower index.
    int bestRow = 0, bestCol = 0;
    for (int r = 1; r < 4; ++r)
      if (GoertzelPower(block, sampleRate, rows[r]) > GoertzelPower(block, sampleRate, rows[bestRow])) bestRow = r;
    for (int c = 1; c < 4; ++c)
      if (GoertzelPower(block, sampleRate, cols[c]) > GoertzelPower(block, sampleRate, cols[bestCol])) bestCol = c;
    // Sample indices are converted to milliseconds. For example, start 800 at 8000 Hz gives 100
    // ms. The end uses last + 1, so it falls just after the final sample.
    bursts.push_back({1000.0 * static_cast<double>(start) / sampleRate,
                      1000.0 * static_cast<double>(last + 1) / sampleRate, names[bestRow][bestCol]});
    // Scanning resumes after the burst, so the quiet tail that was scanned is skipped.
    i = last + 1;
  }
  return bursts;
}

std::string Symbols(const std::vector<ToneBurst>& bursts) {
  std::string s;
  for (const ToneBurst& b : bursts) s += b.symbol;
  return s;
}

}  // namespace qvt::test
