// The link's use of the sound output.  Inside a transmission (transmitter
// keyed) all sound goes into one open stream, so tones follow each other
// without gaps; outside one, each sound opens a stream, plays and drains.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "link/link_context.h"

namespace qvt {

inline constexpr const char* kTonesStoppedText = "The sound output stopped while playing the DTMF tones";
// Why, in the sound output's box, when it stopped answering.
inline constexpr const char* kNotAnsweringText =
    "The sound output is not answering: the sound server may have stopped or hung";

// How far the link writes ahead of what is heard inside a transmission.
inline constexpr std::chrono::milliseconds kAudioLead{400};

// Opens a stream in this format unless one is open in it already (a stream
// in another format is drained and closed first).  The sound output's answer
// is waited for with the windows alive, and given up on after the stall
// bound (ctx.soundFault then says so).  False when the sound output refuses
// or does not answer, or when StopSound was called meanwhile
// (ctx.soundStopped); the caller reports the first two.
bool EnsureStream(LinkContext& ctx, const AudioFormat& format);

// Queues samples on the open stream and waits until no more than kAudioLead
// is left to be heard.  False when the stream is not open or refuses them,
// when the output stops taking sound (nothing heard for a few seconds), or
// when StopSound was called meanwhile.
bool QueueSamples(LinkContext& ctx, std::span<const std::int16_t> samples);
// Queues ms milliseconds of silence.
bool QueueSilence(LinkContext& ctx, long ms);

// Waits until everything written has been heard, then closes the stream.
// False when the output stopped taking sound before that (the rest was
// dropped); the caller reports it.
bool FinishStream(LinkContext& ctx);

// Shows the sound output's box for sound it refused.  Inside a transmission
// only the first refusal is shown: from then on the transmission plays
// nothing until it is unkeyed, and CommError is raised so that a sequence of
// commands stops as it does on a refused one (the controller did not hear
// what followed).
void SoundOutputFailed(LinkContext& ctx, const std::string& what);

// True when the current transmission's sound has failed: play nothing.
bool TransmissionSoundFailed(const LinkContext& ctx);

// Plays samples to the end (or until StopSound): into the transmission's
// stream when keyed (the stream is left open), else in a stream of their own
// that is drained and closed.  Returns false when the sound output refuses
// or the sound was stopped; a stream that cannot
// be opened, or (when keyed) samples refused, are reported with
// SoundOutputFailed.
bool PlaySamples(LinkContext& ctx, const AudioFormat& format, std::span<const std::int16_t> samples);

// A point of the open stream: the end of what had been written into it when
// the mark was taken.
struct SoundMark {
  int stream = 0;
  std::int64_t frame = 0;
};
SoundMark StreamMark(const LinkContext& ctx);

// True once the sound output has played the stream up to the mark, by its
// played position (not by what was written).  After the stream has closed,
// what it was heard to play before; once the transmission's sound has
// failed, what was heard up to the failure.  A mark of an earlier stream is
// never heard.
bool Heard(LinkContext& ctx, const SoundMark& mark);

// Waits, with the windows alive, until the mark has been heard.  Bounded: a
// sound output whose played position stops moving is given up on (stopped
// and reported as SoundOutputFailed does, CommError raised), as is one
// stopped meanwhile (StopSound).  Gives Heard() at the end: true also when
// the output failed after the mark.
bool WaitUntilHeard(LinkContext& ctx, const SoundMark& mark);

// A pause: silence in the transmission's stream when keyed, else a wait.
// Once the transmission's sound has failed it is skipped.
void LinkPause(LinkContext& ctx, long ms);

}  // namespace qvt
