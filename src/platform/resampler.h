// Changes the sample rate of a stream of frames, for sound outputs that do
// not take the rate the program plays at (8000 Hz tones on a 48000 Hz-only
// device).  A windowed-sinc interpolator: no images above the lower of the
// two Nyquist frequencies worth speaking of, and frames may be fed in pieces
// of any size.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qvt {

class Resampler {
 public:
  Resampler(int inRate, int outRate, int channels);

  // Appends to out the frames that the input so far determines.
  void process(std::span<const float> in, std::vector<float>& out);
  // Appends the rest, as if silence followed the input; then starts afresh.
  void flush(std::vector<float>& out);
  void reset();

  int inRate() const { return inRate_; }
  int outRate() const { return outRate_; }

 private:
  void produce(std::vector<float>& out, std::int64_t inputLimit);
  double kernel(double x) const;

  int inRate_, outRate_, channels_;
  double cutoff_;     // in cycles per input sample
  double halfWidth_;  // kernel half-width in input samples
  std::vector<float> history_;  // interleaved input from frame base_ on
  std::int64_t base_ = 0;       // input frame index of history_[0]
  std::int64_t inputFrames_ = 0;
  std::int64_t outputFrames_ = 0;
};

}  // namespace qvt
