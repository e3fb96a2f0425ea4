// The sound output on Qt Multimedia.  Every call into Qt's sound output
// (asking for the default device and its formats, opening, starting and
// stopping the QAudioSink) runs on a sound thread of its own; the main
// thread only posts to it and never waits for it, so a sound server that
// stops answering cannot freeze the windows.  A sound thread that does not
// answer an open is given up on (never joined): the next open starts on a
// fresh one, and the stuck one ends once the server lets it go.
//
// The QAudioSink pulls from our queue; when the queue is empty it is given
// silence.  So a busy window never starves the device: a late write
// lengthens a pause between sounds instead of making the system drop or clip
// sound.  Where the device does not take the stream's rate or channel count,
// frames are converted (resampled) to the device's preferred format on the
// way.
#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/audio_out.h"
#include "platform/resampler.h"

namespace qvt {

class QtAudioOut final : public AudioOut {
 public:
  QtAudioOut();
  // Ends the sound threads without waiting for one that does not answer.
  ~QtAudioOut() override;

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

  // The format the device is fed (for tests and diagnostics).
  QAudioFormat deviceFormat() const { return deviceFormat_; }
  // For the end of main(), once the windows and the application are gone:
  // while a sound thread is still held by a sound server that stopped
  // answering, the sound libraries cannot be taken down under it (they
  // would abort or wait), so the program ends here with `code`, its output
  // flushed, without them (std::quick_exit: only at_quick_exit handlers
  // run).  Otherwise it returns.
  static void EndProgramIfSoundIsStuck(int code);

  // Shared with the sound thread.
  struct Queue {
    std::mutex mutex;
    QByteArray bytes;       // sound not yet taken by the sink
    qint64 handed = 0;      // bytes given to the sink, sound and silence
    qint64 soundEnd = 0;    // value of handed when the last sound byte went
    qint64 soundHanded = 0;  // sound bytes given to the sink (no silence)
    std::atomic<qint64> playedUs{0};  // what the sink reports as played
    std::atomic<bool> failed{false};
  };
  // The sound thread's answer to an open.
  struct Answer {
    std::atomic<bool> done{false};
    std::string error;         // "" when the sink plays
    QAudioFormat deviceFormat;  // written before done
  };
  class SoundThread;

 private:
  void append(const std::vector<float>& frames);
  // Gives the current sound thread up: it did not answer.
  void abandonThread();

  AudioFormat format_;
  QAudioFormat deviceFormat_;
  std::optional<Resampler> resampler_;
  std::shared_ptr<Queue> queue_;
  std::shared_ptr<Answer> answer_;  // an open not answered yet
  std::unique_ptr<SoundThread> thread_;
  // Threads given up on; one that has answered since is taken up again.
  std::vector<std::unique_ptr<SoundThread>> abandoned_;
  bool open_ = false;
  std::string error_;
};

}  // namespace qvt
