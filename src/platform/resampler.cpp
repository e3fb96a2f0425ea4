// Windowed-sinc sample-rate conversion.
#include "platform/resampler.h"

#include <algorithm>
#include <cmath>

namespace qvt {
namespace {
constexpr int kZeroCrossings = 16;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

Resampler::Resampler(int inRate, int outRate, int channels)
    : inRate_(inRate), outRate_(outRate), channels_(channels) {
  const double ratio = std::min(1.0, static_cast<double>(outRate) / inRate);
  cutoff_ = 0.5 * ratio * 0.92;
  halfWidth_ = kZeroCrossings / ratio;
}

void Resampler::reset() {
  history_.clear();
  base_ = inputFrames_ = outputFrames_ = 0;
}

double Resampler::kernel(double x) const {
  if (std::abs(x) >= halfWidth_) return 0;
  const double arg = 2 * cutoff_ * x;
  const double sinc = std::abs(arg) < 1e-12 ? 1.0 : std::sin(kPi * arg) / (kPi * arg);
  const double w = 0.42 + 0.5 * std::cos(kPi * x / halfWidth_) + 0.08 * std::cos(2 * kPi * x / halfWidth_);
  return 2 * cutoff_ * sinc * w;
}

void Resampler::produce(std::vector<float>& out, std::int64_t inputLimit) {
  const std::int64_t available = base_ + static_cast<std::int64_t>(history_.size()) / channels_;
  const auto reach = static_cast<std::int64_t>(std::ceil(halfWidth_));
  for (;;) {
    const double t = static_cast<double>(outputFrames_) * inRate_ / outRate_;
    if (t >= static_cast<double>(inputLimit)) break;
    const auto centre = static_cast<std::int64_t>(std::floor(t));
    if (centre + reach >= available) break;
    const std::int64_t first = std::max<std::int64_t>(centre - reach + 1, 0);
    const std::int64_t last = centre + reach;
    for (int c = 0; c < channels_; ++c) {
      double sum = 0, gain = 0;
      for (std::int64_t i = first; i <= last; ++i) {
        const double k = kernel(t - static_cast<double>(i));
        gain += k;
        if (i >= base_) sum += k * history_[static_cast<size_t>((i - base_) * channels_ + c)];
      }
      // Normalising by the kernel's sum keeps a constant level constant
      // whatever the fractional position.
      out.push_back(static_cast<float>(gain != 0 ? sum / gain : 0));
    }
    ++outputFrames_;
  }
  // Input no later output needs can go.
  const double next = static_cast<double>(outputFrames_) * inRate_ / outRate_;
  const std::int64_t keepFrom = std::max<std::int64_t>(static_cast<std::int64_t>(std::floor(next)) - reach, base_);
  if (keepFrom > base_) {
    history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>((keepFrom - base_) * channels_));
    base_ = keepFrom;
  }
}

void Resampler::process(std::span<const float> in, std::vector<float>& out) {
  history_.insert(history_.end(), in.begin(), in.end());
  inputFrames_ += static_cast<std::int64_t>(in.size()) / channels_;
  produce(out, INT64_MAX);
}

void Resampler::flush(std::vector<float>& out) {
  const auto reach = static_cast<size_t>(std::ceil(halfWidth_)) + 1;
  history_.insert(history_.end(), reach * static_cast<size_t>(channels_), 0.0f);
  produce(out, inputFrames_);
  reset();
}

}  // namespace qvt
