// The sound output on Qt Multimedia.  The QAudioSink lives on a thread of its
// own and pulls from our queue; when the queue is empty it is given silence.
// So a busy window never starves the device: a late write lengthens a pause
// between sounds instead of making the system drop or clip sound.  Where the
// device does not take the stream's rate or channel count, frames are
// converted (resampled) to the device's preferred format on the way.
#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/audio_out.h"
#include "platform/resampler.h"

namespace qvt {

class QtAudioWorker;

class QtAudioOut final : public AudioOut {
 public:
  QtAudioOut();
  ~QtAudioOut() override;

  bool open(const AudioFormat& format) override;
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

  // Shared with the audio thread.
  struct Queue {
    std::mutex mutex;
    QByteArray bytes;       // sound not yet taken by the sink
    qint64 handed = 0;      // bytes given to the sink, sound and silence
    qint64 soundEnd = 0;    // value of handed when the last sound byte went
    qint64 soundHanded = 0;  // sound bytes given to the sink (no silence)
    std::atomic<qint64> playedUs{0};  // what the sink reports as played
    std::atomic<bool> failed{false};
  };

 private:
  void append(const std::vector<float>& frames);

  AudioFormat format_;
  QAudioFormat deviceFormat_;
  std::optional<Resampler> resampler_;
  std::shared_ptr<Queue> queue_;
  QThread thread_;
  QtAudioWorker* worker_ = nullptr;
  bool open_ = false;
  std::string error_;
};

}  // namespace qvt
