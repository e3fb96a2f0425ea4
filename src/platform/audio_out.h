// The PC's sound output as a stream of 16-bit PCM frames.  Nothing here
// waits for the sound output: opening is asked for and answered later (a
// sound server may take its time, or stop answering altogether), closing
// does not wait, and writing only queues frames, which are played in order
// without gaps for as long as the writer keeps the queue from running dry.
// The link waits on opening(), played() and drained() with its own clock and
// event pump, and gives up on an output that does not answer.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

namespace qvt {

struct AudioFormat {
  int sampleRate = 8000;
  int channels = 2;  // samples are interleaved, left first
  friend bool operator==(const AudioFormat&, const AudioFormat&) = default;
};

class AudioOut {
 public:
  virtual ~AudioOut() = default;

  // Asks for a stream in this format (an open stream is closed first).
  // False, with error() set, when the sound output refuses at once; else
  // opening() is true until it has answered, and then isOpen() tells
  // whether the stream plays (error() says why not).
  virtual bool open(const AudioFormat& format) = 0;
  // True while the last open() has not been answered.
  virtual bool opening() = 0;
  virtual bool isOpen() const = 0;
  // Queues interleaved samples (a whole number of frames).
  virtual bool write(std::span<const std::int16_t> samples) = 0;
  // How much written sound is still to be heard.
  virtual std::chrono::microseconds queued() = 0;
  // How much of the sound written since open() has been heard: what the
  // output has taken less what its buffer and the device still hold.  Never
  // more than was heard (a device that cannot tell exactly reports less);
  // a hung device reports no progress.
  virtual std::chrono::microseconds played() = 0;
  // True when everything written has been heard.
  virtual bool drained() = 0;
  // Stops at once and forgets what is queued; the stream stays open.
  virtual void stop() = 0;
  // Closes the stream, dropping anything not yet heard, or gives up on an
  // open not yet answered.  Does not wait for the sound output.
  virtual void close() = 0;

  virtual const std::string& error() const = 0;
};

}  // namespace qvt
