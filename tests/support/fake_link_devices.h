// Test stand-ins for the link's devices: a clock the test drives, a PTT line
// that records keying, and a sound output that records what was heard and
// when, playing in time with the clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio_out.h"
#include "platform/clock.h"
#include "platform/ptt_line.h"

namespace qvt::test {

// Time moves only when someone sleeps on it or the test advances it.
class ManualClock : public Clock {
 public:
  TimePoint now() override { return now_; }
  void sleepFor(Duration d) override {
    if (d.count() > 0) now_ += d;
  }
  void advance(Duration d) { now_ += d; }
  // The calendar moment the clock reports (fixed, so tests can name it).
  CalendarTime calendar;
  CalendarTime localTime() override { return calendar; }
  // Milliseconds from the clock's start to t.
  double ms(TimePoint t) const { return std::chrono::duration<double, std::milli>(t - start_).count(); }

 private:
  TimePoint start_{std::chrono::seconds(1000)};
  TimePoint now_{start_};
};

struct PttEvent {
  Clock::TimePoint at;
  bool keyed;
  PttSignal signal;
  std::string device;
};

class FakePttLine : public PttLine {
 public:
  explicit FakePttLine(Clock& clock) : clock_(clock) {}
  bool failOpen = false;
  std::vector<PttEvent> events;

  bool key(const std::string& device, PttSignal signal) override;
  void unkey() override;
  bool keyed() const override { return keyed_; }
  const PortError& error() const override { return error_; }

 private:
  Clock& clock_;
  bool keyed_ = false;
  PttSignal signal_ = PttSignal::Rts;
  std::string device_;
  PortError error_;
};

// A stretch of sound heard without a break, from `start` on.
struct HeardRun {
  Clock::TimePoint start;
  AudioFormat format;
  std::vector<std::int16_t> samples;  // interleaved
  double seconds() const {
    return static_cast<double>(samples.size() / static_cast<size_t>(format.channels)) / format.sampleRate;
  }
};

class CapturingAudio : public AudioOut {
 public:
  explicit CapturingAudio(Clock& clock) : clock_(clock) {}
  bool refuseOpen = false;
  bool refuseWrite = false;  // as a device that has stopped taking sound
  bool stalled = false;      // a hung sink: takes sound, plays none of it
  // From this many frames heard since open() on, the sink hangs (takes
  // sound, plays none of it), or stops (refuses every write once this many
  // frames were written); 0 for never.
  size_t hangAtFrame = 0;
  size_t refuseAfterFrame = 0;
  // From this open() on (1 the first), the sink hangs at once; 0 for never.
  int stallFromOpen = 0;
  // While true, an open() is not answered (a sound server that has stopped
  // answering): opening() stays true.  Set false, and it is answered.
  bool holdOpens = false;
  // From this open() on (1 the first), holdOpens is set; 0 for never.
  int holdFromOpen = 0;
  int opens = 0;
  // Opens given up on before they were answered.
  int abandonedOpens = 0;
  // When the last open() that went unanswered was asked for.
  Clock::TimePoint heldSince{};
  std::vector<HeardRun> runs;

  bool open(const AudioFormat& format) override;
  bool opening() override;
  bool isOpen() const override { return open_; }
  bool write(std::span<const std::int16_t> samples) override;
  std::chrono::microseconds queued() override;
  std::chrono::microseconds played() override;
  bool drained() override;
  void stop() override;
  void close() override;
  const std::string& error() const override { return error_; }

  // The heard sound (first channel) from `from`, sampleRate samples a
  // second, silence where nothing played; only runs in that rate count.
  std::vector<std::int16_t> heard(Clock::TimePoint from, Clock::TimePoint to, int sampleRate) const;
  // The heard sound (first channel) of every run, joined without the gaps
  // between them: sample n is frame n since the stream was opened (for a
  // test whose sound went into one stream).
  std::vector<std::int16_t> joined() const;

 private:
  void update();
  void start(const AudioFormat& format);
  Clock& clock_;
  bool open_ = false;
  bool pending_ = false;  // an open() not answered yet
  AudioFormat format_;
  size_t written_ = 0;  // frames in the current run
  size_t played_ = 0;
  size_t before_ = 0;   // frames of the earlier runs since open()
  std::string error_;
};

}  // namespace qvt::test
