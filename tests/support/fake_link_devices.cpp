// The recording PTT line and the clock-driven capturing sound output.
#include "support/fake_link_devices.h"

#include <algorithm>

namespace qvt::test {

// With failOpen set, this records error code 2 and fails without logging an event or changing the
// keyed state. Otherwise it logs a keyed event at the clock's current time. Keying again while
// already keyed logs another event.
bool FakePttLine::key(const std::string& device, PttSignal signal) {
  if (failOpen) {
    error_ = {2, device + ": No such file or directory", "No such file or directory"};
    return false;
  }
  keyed_ = true;
  signal_ = signal;
  device_ = device;
  events.push_back({clock_.now(), true, signal, device});
  return true;
}

// The unkey event reuses the signal and device from the last key. A second unkey in a row adds
// nothing.
void FakePttLine::unkey() {
  if (!keyed_) return;
  keyed_ = false;
  events.push_back({clock_.now(), false, signal_, device_});
}

bool CapturingAudio::open(const AudioFormat& format) {
  if (refuseOpen) {
    error_ = "no sound device";
    return false;
  }
  // Closing first means a pending open is counted as abandoned, or the current stream is stopped,
  // before the new open is counted.
  close();
  ++opens;
  // With holdFromOpen 2, the second open and every later one set holdOpens. It stays set until the
  // test clears it.
  if (holdFromOpen > 0 && opens >= holdFromOpen) holdOpens = true;
  format_ = format;
  if (holdOpens) {
    pending_ = true;
    heldSince = clock_.now();
    return true;
  }
  start(format);
  return true;
}

// A held open completes here only after the test clears holdOpens. The method returns true while
// the open is still unanswered.
bool CapturingAudio::opening() {
  if (pending_ && !holdOpens) {
    pending_ = false;
    start(format_);
  }
  return pending_;
}

void CapturingAudio::start(const AudioFormat& format) {
  // This is compared against the open count, so it takes effect when the held open is finally
  // answered, not when it is asked for.
  if (stallFromOpen > 0 && opens >= stallFromOpen) stalled = true;
  open_ = true;
  format_ = format;
  written_ = played_ = before_ = 0;
}

// Played frames come from the time elapsed since the last run began, times the sample rate, capped
// at what was written. For example, 10 ms at 48000 Hz is 480 frames. With hangAtFrame set, total
// play since open (before_ + played_) is capped at that frame. If earlier runs already passed it,
// played_ becomes 0.
void CapturingAudio::update() {
  if (!open_ || runs.empty() || written_ == played_ || stalled) return;
  const auto elapsed = clock_.now() - runs.back().start;
  const auto frames = static_cast<size_t>(std::chrono::duration<double>(elapsed).count() * format_.sampleRate);
  played_ = std::min(written_, frames);
  if (hangAtFrame > 0 && before_ + played_ > hangAtFrame) played_ = std::max(hangAtFrame, before_) - before_;
}

bool CapturingAudio::write(std::span<const std::int16_t> samples) {
  if (!open_ || refuseWrite) return false;
  update();
  const size_t frames = samples.size() / static_cast<size_t>(format_.channels);
  // The limit counts every frame written since open, including this write. Once it is crossed,
  // refuseWrite stays set, so every later write fails as well.
  if (refuseAfterFrame > 0 && before_ + written_ + frames > refuseAfterFrame) {
    refuseWrite = true;
    return false;
  }
  // A new run begins whenever the queue is empty. Frames played in the previous run move into
  // before_, so played() keeps counting from open.
  if (runs.empty() || written_ == played_) {
    // The queue had run dry: what comes now is heard from now on.
    runs.push_back({clock_.now(), format_, {}});
    before_ += played_;
    written_ = played_ = 0;
  }
  runs.back().samples.insert(runs.back().samples.end(), samples.begin(), samples.end());
  written_ += samples.size() / static_cast<size_t>(format_.channels);
  return true;
}

std::chrono::microseconds CapturingAudio::queued() {
  update();
  // Unplayed frames are converted to microseconds. For example, 480 frames at 48000 Hz gives 10000
  // µs.
  return std::chrono::microseconds(static_cast<long long>((written_ - played_) * 1e6 / format_.sampleRate));
}

std::chrono::microseconds CapturingAudio::played() {
  update();
  return std::chrono::microseconds(static_cast<long long>((before_ + played_) * 1e6 / format_.sampleRate));
}

bool CapturingAudio::drained() {
  update();
  return written_ == played_;
}

// Cuts the last run back to the frames actually played, so runs hold only sound that was heard.
// The counters then show an empty queue.
void CapturingAudio::stop() {
  update();
  if (!runs.empty() && written_ > played_) {
    runs.back().samples.resize(played_ * static_cast<size_t>(format_.channels));
    written_ = played_;
  }
}

void CapturingAudio::close() {
  // Giving up on an unanswered open only counts it. Nothing was started, so there is nothing to
  // stop.
  if (pending_) {
    pending_ = false;
    ++abandonedOpens;
    return;
  }
  if (!open_) return;
  stop();
  open_ = false;
}

// The output is a silent buffer of (to − from) × rate samples. Each run is placed at its start
// offset rounded to the nearest sample; for example, 5 ms after `from` at 8000 Hz lands at index
// 40. Samples outside the buffer are dropped, and where runs overlap, later runs overwrite earlier
// ones.
std::vector<std::int16_t> CapturingAudio::heard(Clock::TimePoint from, Clock::TimePoint to, int sampleRate) const {
  const auto count = static_cast<size_t>(std::chrono::duration<double>(to - from).count() * sampleRate);
  std::vector<std::int16_t> out(count, 0);
  for (const HeardRun& r : runs) {
    if (r.format.sampleRate != sampleRate) continue;
    const double offset = std::chrono::duration<double>(r.start - from).count() * sampleRate;
    const auto first = static_cast<long long>(offset + 0.5);
    const size_t frames = r.samples.size() / static_cast<size_t>(r.format.channels);
    for (size_t i = 0; i < frames; ++i) {
      const long long at = first + static_cast<long long>(i);
      if (at >= 0 && static_cast<size_t>(at) < count)
        out[static_cast<size_t>(at)] = r.samples[i * static_cast<size_t>(r.format.channels)];
    }
  }
  return out;
}

// Ignores start times and sample rates, and takes only the first channel of each frame.
std::vector<std::int16_t> CapturingAudio::joined() const {
  std::vector<std::int16_t> out;
  for (const HeardRun& r : runs) {
    const auto channels = static_cast<size_t>(r.format.channels);
    for (size_t i = 0; i < r.samples.size() / channels; ++i) out.push_back(r.samples[i * channels]);
  }
  return out;
}

}  // namespace qvt::test
