// Streams on the sound output, paced by the link's clock.
#include "link/audio_stream.h"

#include <algorithm>
#include <vector>

#include "link/link_boxes.h"
#include "link/link_waits.h"

namespace qvt {
namespace {

// A sound output that makes no progress for this long is given up on, so a
// stuck device cannot freeze the program; the sound counts as refused.
constexpr std::chrono::seconds kStallLimit{3};

constexpr const char* kSoundStoppedText = "The sound output stopped playing";

std::chrono::microseconds FramesToTime(const LinkContext& ctx, std::int64_t frames) {
  const int rate = std::max(1, ctx.streamFormat.sampleRate);
  return std::chrono::microseconds(frames * 1'000'000 / rate);
}

// How far the open stream has been played, in frames, as the output says.
std::int64_t PlayedFrames(LinkContext& ctx) {
  if (!ctx.audio.isOpen()) return 0;
  const auto us = ctx.audio.played().count();
  const std::int64_t frames = us * ctx.streamFormat.sampleRate / 1'000'000;
  return std::min(frames, ctx.streamWritten);
}

// Brings streamHeard up to the output's played position, unless the
// transmission's sound has failed (nothing after that was on the air).
std::int64_t NoteHeard(LinkContext& ctx) {
  if (ctx.audio.isOpen() && !TransmissionSoundFailed(ctx))
    ctx.streamHeard = std::max(ctx.streamHeard, PlayedFrames(ctx));
  return ctx.streamHeard;
}

// Waits while more than `lead` is still to be heard (lead 0: until drained).
// False when the output's played position stopped moving (what was queued
// is dropped), or when StopSound dropped it meanwhile.
bool WaitForAudio(LinkContext& ctx, std::chrono::microseconds lead) {
  if (!ctx.soundFault.empty()) return false;  // given up on already
  std::int64_t lastPlayed = PlayedFrames(ctx);
  auto lastProgress = ctx.clock.now();
  for (;;) {
    if (ctx.soundStopped) return false;
    NoteHeard(ctx);
    const std::int64_t played = PlayedFrames(ctx);
    const auto unheard = FramesToTime(ctx, ctx.streamWritten - played);
    if (lead.count() == 0 ? ctx.audio.drained() : unheard <= lead) return true;
    const auto now = ctx.clock.now();
    if (played > lastPlayed) {
      lastPlayed = played;
      lastProgress = now;
    } else if (now - lastProgress > kStallLimit) {
      ctx.soundFault = kNotAnsweringText;
      ctx.audio.stop();
      return false;
    }
    Clock::Duration step = kPumpInterval;
    if (unheard > lead) step = std::min<Clock::Duration>(step, unheard - lead);
    ctx.clock.sleepFor(std::max<Clock::Duration>(step, Clock::Duration(1000)));
    ctx.PumpEvents();
  }
}

}  // namespace

bool EnsureStream(LinkContext& ctx, const AudioFormat& format) {
  if (ctx.audio.isOpen() && ctx.streamFormat == format) return true;
  if (ctx.audio.isOpen() && !FinishStream(ctx)) return false;
  ctx.soundFault.clear();
  ctx.soundStopped = false;  // a new sound: an earlier StopSound is done with
  if (!ctx.audio.open(format)) return false;
  // The sound output answers when it can (a sound server may be slow to, or
  // never do it): the windows stay alive meanwhile, and an answer that does
  // not come within the stall bound is given up on.
  const auto asked = ctx.clock.now();
  while (ctx.audio.opening()) {
    if (ctx.soundStopped || ctx.clock.now() - asked > kStallLimit) {
      if (!ctx.soundStopped) ctx.soundFault = kNotAnsweringText;
      ctx.audio.close();
      return false;
    }
    ctx.clock.sleepFor(kPumpInterval);
    ctx.PumpEvents();
  }
  if (!ctx.audio.isOpen()) return false;
  if (ctx.soundStopped) {
    ctx.audio.close();
    return false;
  }
  ctx.streamFormat = format;
  ++ctx.streamNumber;
  ctx.streamWritten = ctx.streamHeard = 0;
  return true;
}

bool QueueSamples(LinkContext& ctx, std::span<const std::int16_t> samples) {
  if (!ctx.audio.isOpen()) return false;
  // Long sounds (a WAV file) go in slices, so the queue never holds much
  // more than the lead.
  const size_t slice = static_cast<size_t>(ctx.streamFormat.sampleRate / 10 * ctx.streamFormat.channels);
  while (!samples.empty()) {
    const size_t n = std::min(samples.size(), std::max<size_t>(slice, 2));
    if (!ctx.audio.write(samples.first(n))) return false;
    ctx.streamWritten += static_cast<std::int64_t>(n / static_cast<size_t>(std::max(1, ctx.streamFormat.channels)));
    samples = samples.subspan(n);
    const bool heard = WaitForAudio(ctx, kAudioLead);
    if (ctx.soundStopped) return false;  // stopped meanwhile (an event handler)
    if (!heard) return false;
  }
  return true;
}

bool QueueSilence(LinkContext& ctx, long ms) {
  if (ms <= 0) return true;
  // A slice at a time: a long pause (the delays go up to weeks) must not
  // need its whole length in memory.
  const long long frames = static_cast<long long>(ctx.streamFormat.sampleRate) * ms / 1000;
  const long long sliceFrames = std::max(1, ctx.streamFormat.sampleRate / 10);
  const auto channels = static_cast<size_t>(ctx.streamFormat.channels);
  const std::vector<std::int16_t> slice(static_cast<size_t>(std::min(frames, sliceFrames)) * channels, 0);
  for (long long left = frames; left > 0; left -= sliceFrames) {
    const auto n = static_cast<size_t>(std::min(left, sliceFrames)) * channels;
    if (!QueueSamples(ctx, std::span<const std::int16_t>(slice).first(n))) return false;
  }
  return true;
}

bool FinishStream(LinkContext& ctx) {
  if (!ctx.audio.isOpen()) return true;
  const bool heard = WaitForAudio(ctx, std::chrono::microseconds(0));
  if (heard && !TransmissionSoundFailed(ctx)) ctx.streamHeard = ctx.streamWritten;
  ctx.audio.close();
  return heard || ctx.soundStopped;
}

void SoundOutputFailed(LinkContext& ctx, const std::string& what) {
  if (ctx.transmitting) {
    if (ctx.soundFailed) return;
    // What was heard up to now was on the air; nothing after it was.
    NoteHeard(ctx);
    // Raised before the box, which lets window events run.
    ctx.soundFailed = true;
    ctx.settings.CommError = true;
    // Nothing more will be heard in this transmission: take the carrier off
    // the air now rather than leave it keyed while the box waits for the user.
    ctx.ptt.unkey();
  }
  ShowSoundOutputError(ctx, what);
}

bool TransmissionSoundFailed(const LinkContext& ctx) { return ctx.transmitting && ctx.soundFailed; }

bool PlaySamples(LinkContext& ctx, const AudioFormat& format, std::span<const std::int16_t> samples) {
  ctx.soundStopped = false;
  if (samples.empty()) return true;
  if (TransmissionSoundFailed(ctx)) return false;
  if (!EnsureStream(ctx, format)) {
    if (!ctx.soundStopped) SoundOutputFailed(ctx, "The sound output could not be opened");
    return false;
  }
  bool ok = QueueSamples(ctx, samples);
  // A transmission's tone stream stays open for what follows.
  if (!ctx.transmitting || !(format == kToneFormat)) ok = FinishStream(ctx) && ok;
  if (!ok && !ctx.soundStopped) SoundOutputFailed(ctx, ctx.transmitting ? kTonesStoppedText : kSoundStoppedText);
  return ok;
}

SoundMark StreamMark(const LinkContext& ctx) { return {ctx.streamNumber, ctx.streamWritten}; }

bool Heard(LinkContext& ctx, const SoundMark& mark) {
  return mark.stream == ctx.streamNumber && NoteHeard(ctx) >= mark.frame;
}

bool WaitUntilHeard(LinkContext& ctx, const SoundMark& mark) {
  std::int64_t lastPlayed = PlayedFrames(ctx);
  auto lastProgress = ctx.clock.now();
  for (;;) {
    if (Heard(ctx, mark)) return true;
    if (mark.stream != ctx.streamNumber || !ctx.audio.isOpen() || TransmissionSoundFailed(ctx) || ctx.soundStopped)
      return false;
    const std::int64_t played = PlayedFrames(ctx);
    const auto now = ctx.clock.now();
    if (played > lastPlayed) {
      lastPlayed = played;
      lastProgress = now;
    } else if (now - lastProgress > kStallLimit) {
      NoteHeard(ctx);
      ctx.soundFault = kNotAnsweringText;
      ctx.audio.stop();
      SoundOutputFailed(ctx, kTonesStoppedText);
      return Heard(ctx, mark);
    }
    const auto toMark = FramesToTime(ctx, mark.frame - played);
    const Clock::Duration step = std::min<Clock::Duration>(kPumpInterval, toMark);
    ctx.clock.sleepFor(std::max<Clock::Duration>(step, Clock::Duration(1000)));
    ctx.PumpEvents();
  }
}

void LinkPause(LinkContext& ctx, long ms) {
  if (ms <= 0) return;
  if (!ctx.transmitting) {
    Wait(ctx, ms);
    return;
  }
  if (ctx.soundFailed) return;
  if (!EnsureStream(ctx, kToneFormat)) {
    if (!ctx.soundStopped) SoundOutputFailed(ctx, "The sound output could not be opened");
  } else if (!QueueSilence(ctx, ms)) {
    SoundOutputFailed(ctx, kTonesStoppedText);
  }
}

}  // namespace qvt
