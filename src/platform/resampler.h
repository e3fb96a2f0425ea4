// Changes the sample rate of a stream of frames, for sound outputs that do
// not take the rate the program plays at (8000 Hz tones on a 48000 Hz-only
// device).  libsamplerate's band-limited sinc converter does the work; frames
// may be fed in pieces of any size.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct SRC_STATE_tag;

namespace qvt {

class Resampler {
 public:
  Resampler(int inRate, int outRate, int channels);
  ~Resampler();
  Resampler(Resampler&&) noexcept;
  Resampler& operator=(Resampler&&) noexcept;

  // Appends to out the frames that the input so far determines.
  void process(std::span<const float> in, std::vector<float>& out);
  // Appends the rest, as if the input ended here; then starts afresh.
  void flush(std::vector<float>& out);
  void reset();

  int inRate() const { return inRate_; }
  int outRate() const { return outRate_; }

 private:
  struct Closer {
    void operator()(SRC_STATE_tag* state) const;
  };
  void run(std::span<const float> in, bool endOfInput, std::vector<float>& out);

  int inRate_, outRate_, channels_;
  std::unique_ptr<SRC_STATE_tag, Closer> state_;
  std::int64_t inputFrames_ = 0;   // since the last reset
  std::int64_t outputFrames_ = 0;
};

}  // namespace qvt
