// Sample-rate conversion through libsamplerate.
#include "platform/resampler.h"

#include <samplerate.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace qvt {

void Resampler::Closer::operator()(SRC_STATE_tag* state) const { src_delete(state); }

Resampler::Resampler(int inRate, int outRate, int channels)
    : inRate_(inRate), outRate_(outRate), channels_(channels) {
  int error = 0;
  // The constructor throws when this fails, so state_ is never null afterwards.
  state_.reset(src_new(SRC_SINC_MEDIUM_QUALITY, channels, &error));
  if (!state_) throw std::runtime_error(std::string("Sample-rate converter: ") + src_strerror(error));
}

Resampler::~Resampler() = default;
Resampler::Resampler(Resampler&&) noexcept = default;
Resampler& Resampler::operator=(Resampler&&) noexcept = default;

void Resampler::reset() {
  src_reset(state_.get());
  inputFrames_ = outputFrames_ = 0;
}

void Resampler::run(std::span<const float> in, bool endOfInput, std::vector<float>& out) {
  constexpr long kChunkFrames = 4096;
  float buffer[kChunkFrames * 2];
  // The buffer holds 8192 floats: 4096 frames for stereo, 8192 for mono.
  const long chunk = kChunkFrames * 2 / channels_;
  const double ratio = static_cast<double>(outRate_) / inRate_;
  for (;;) {
    SRC_DATA data{};
    data.data_in = in.data();
    data.input_frames = static_cast<long>(in.size()) / channels_;
    data.data_out = buffer;
    data.output_frames = chunk;
    data.end_of_input = endOfInput ? 1 : 0;
    data.src_ratio = ratio;
    if (const int error = src_process(state_.get(), &data))
      throw std::runtime_error(std::string("Sample-rate converter: ") + src_strerror(error));
    out.insert(out.end(), buffer, buffer + data.output_frames_gen * channels_);
    outputFrames_ += data.output_frames_gen;
    inputFrames_ += data.input_frames_used;
    in = in.subspan(static_cast<std::size_t>(data.input_frames_used * channels_));
    // When the output buffer fills, input is left over and the loop runs again; it ends only when
    // the input is used up and no more output comes.
    if (in.empty() && data.output_frames_gen == 0) return;
  }
}

void Resampler::process(std::span<const float> in, std::vector<float>& out) { run(in, false, out); }

void Resampler::flush(std::vector<float>& out) {
  // The converter holds back what its filter still needs: silence after the
  // input brings it out, and the output ends where the input's length says.
  const auto wanted = static_cast<std::int64_t>(
      std::llround(static_cast<double>(inputFrames_) * outRate_ / inRate_));
  const std::vector<float> silence(static_cast<std::size_t>(256 * channels_), 0.0f);
  // Example: 8000 to 48000 Hz after 1000 input frames gives wanted = 6000. Silence is fed until
  // 6000 frames have come out, for at most 1000 rounds.
  for (int i = 0; i < 1000 && outputFrames_ < wanted; ++i) run(silence, false, out);
  if (outputFrames_ > wanted) out.resize(out.size() - static_cast<std::size_t>((outputFrames_ - wanted) * channels_));
  // This clears the converter and both counters for the next stream.
  reset();
}

}  // namespace qvt
