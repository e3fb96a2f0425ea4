// QAudioSink in pull mode on its own thread.
#include "platform/ui/qt_audio_out.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace qvt {
namespace {

// The device's own buffer: room for the link's pacing and for a busy system.
constexpr qint64 kSinkBufferUs = 300'000;
// Silence handed over at a time when there is no sound to play.
constexpr qint64 kSilenceChunkUs = 10'000;
// What the system's mixer may still hold after the sink reports it played.
constexpr qint64 kSystemTailUs = 30'000;

void Put(QByteArray& bytes, QAudioFormat::SampleFormat format, float v) {
  v = std::clamp(v, -32768.0f, 32767.0f);
  switch (format) {
    case QAudioFormat::UInt8: {
      const auto b = static_cast<quint8>(std::lround(v / 256.0f) + 128);
      bytes.append(static_cast<char>(b));
      break;
    }
    case QAudioFormat::Int32: {
      const qint32 x = static_cast<qint32>(std::lround(v)) * 65536;
      bytes.append(reinterpret_cast<const char*>(&x), 4);
      break;
    }
    case QAudioFormat::Float: {
      const float x = v / 32768.0f;
      bytes.append(reinterpret_cast<const char*>(&x), 4);
      break;
    }
    default: {
      const auto x = static_cast<qint16>(std::lround(v));
      bytes.append(reinterpret_cast<const char*>(&x), 2);
      break;
    }
  }
}

// What the sink pulls from: our queue, or silence when it is empty.
class PullDevice : public QIODevice {
 public:
  PullDevice(std::shared_ptr<QtAudioOut::Queue> queue, QAudioFormat format)
      : queue_(std::move(queue)), format_(format) {
    open(QIODevice::ReadOnly);
  }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return format_.bytesForDuration(kSilenceChunkUs) + QIODevice::bytesAvailable(); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 frame = format_.bytesPerFrame();
    maxSize -= maxSize % frame;
    if (maxSize <= 0) return 0;
    std::lock_guard lock(queue_->mutex);
    qint64 n = std::min<qint64>(maxSize, queue_->bytes.size());
    if (n > 0) {
      std::memcpy(data, queue_->bytes.constData(), static_cast<size_t>(n));
      queue_->bytes.remove(0, n);
      queue_->handed += n;
      queue_->soundEnd = queue_->handed;
      queue_->soundHanded += n;
      return n;
    }
    n = std::min<qint64>(maxSize, format_.bytesForDuration(kSilenceChunkUs));
    n -= n % frame;
    const char zero = format_.sampleFormat() == QAudioFormat::UInt8 ? static_cast<char>(128) : 0;
    std::memset(data, zero, static_cast<size_t>(n));
    queue_->handed += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::shared_ptr<QtAudioOut::Queue> queue_;
  QAudioFormat format_;
};

}  // namespace

// Lives on the audio thread; owns the sink.
class QtAudioWorker : public QObject {
 public:
  explicit QtAudioWorker(std::shared_ptr<QtAudioOut::Queue> queue) : queue_(std::move(queue)) {}

  // Returns "" or the reason the device cannot be used.
  std::string start(const QAudioFormat& format) {
    stopSink();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    source_ = std::make_unique<PullDevice>(queue_, format);
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->setBufferSize(format.bytesForDuration(kSinkBufferUs));
    sink_->start(source_.get());
    if (sink_->error() != QAudio::NoError || sink_->state() == QAudio::StoppedState) {
      stopSink();
      return "The sound output \"" + device.description().toStdString() + "\" could not be started.";
    }
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(5);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { poll(); });
    timer_->start();
    return {};
  }

  void stopSink() {
    timer_.reset();
    if (sink_) sink_->stop();
    sink_.reset();
    source_.reset();
  }

 private:
  void poll() {
    if (!sink_) return;
    queue_->playedUs = sink_->processedUSecs();
    if (sink_->error() == QAudio::FatalError || sink_->error() == QAudio::OpenError) queue_->failed = true;
  }

  std::shared_ptr<QtAudioOut::Queue> queue_;
  std::unique_ptr<PullDevice> source_;
  std::unique_ptr<QAudioSink> sink_;
  std::unique_ptr<QTimer> timer_;
};

QtAudioOut::QtAudioOut() {
  thread_.setObjectName(QStringLiteral("QVT sound output"));
  thread_.start();
}

QtAudioOut::~QtAudioOut() {
  close();
  thread_.quit();
  thread_.wait();
}

bool QtAudioOut::open(const AudioFormat& format) {
  close();
  error_.clear();
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) {
    error_ = "No sound output device was found.";
    return false;
  }
  QAudioFormat wanted;
  wanted.setSampleRate(format.sampleRate);
  wanted.setChannelCount(format.channels);
  wanted.setSampleFormat(QAudioFormat::Int16);
  deviceFormat_ = device.isFormatSupported(wanted) ? wanted : device.preferredFormat();
  if (!deviceFormat_.isValid()) {
    error_ = "The sound output \"" + device.description().toStdString() + "\" offers no usable format.";
    return false;
  }
  format_ = format;
  if (deviceFormat_.sampleRate() != format.sampleRate)
    resampler_.emplace(format.sampleRate, deviceFormat_.sampleRate(), deviceFormat_.channelCount());
  else
    resampler_.reset();

  queue_ = std::make_shared<Queue>();
  auto* worker = new QtAudioWorker(queue_);
  worker->moveToThread(&thread_);
  std::string failure;
  QMetaObject::invokeMethod(
      worker, [&] { failure = worker->start(deviceFormat_); }, Qt::BlockingQueuedConnection);
  if (!failure.empty()) {
    QMetaObject::invokeMethod(worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    error_ = failure;
    return false;
  }
  worker_ = worker;
  open_ = true;
  return true;
}

void QtAudioOut::append(const std::vector<float>& frames) {
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(frames.size()) * deviceFormat_.bytesPerSample());
  for (float v : frames) Put(bytes, deviceFormat_.sampleFormat(), v);
  std::lock_guard lock(queue_->mutex);
  queue_->bytes.append(bytes);
}

bool QtAudioOut::write(std::span<const std::int16_t> samples) {
  if (!open_) return false;
  if (queue_->failed) {
    error_ = "The sound output failed while playing.";
    return false;
  }
  // Channels first (the device may want one or two), then the rate.
  const int in = format_.channels, outCh = deviceFormat_.channelCount();
  const size_t frames = samples.size() / static_cast<size_t>(in);
  std::vector<float> converted;
  converted.reserve(frames * static_cast<size_t>(outCh));
  for (size_t f = 0; f < frames; ++f) {
    const std::int16_t* frame = samples.data() + f * static_cast<size_t>(in);
    if (outCh == 1) {
      float sum = 0;
      for (int c = 0; c < in; ++c) sum += frame[c];
      converted.push_back(sum / static_cast<float>(in));
    } else {
      for (int c = 0; c < outCh; ++c) converted.push_back(frame[std::min(c, in - 1)]);
    }
  }
  if (resampler_) {
    std::vector<float> resampled;
    resampler_->process(converted, resampled);
    append(resampled);
  } else {
    append(converted);
  }
  return true;
}

std::chrono::microseconds QtAudioOut::queued() {
  if (!open_) return {};
  std::lock_guard lock(queue_->mutex);
  const qint64 waiting = deviceFormat_.durationForBytes(queue_->bytes.size());
  const qint64 inSink = std::max<qint64>(0, deviceFormat_.durationForBytes(queue_->soundEnd) - queue_->playedUs);
  return std::chrono::microseconds(waiting + inSink);
}

std::chrono::microseconds QtAudioOut::played() {
  if (!open_) return {};
  std::lock_guard lock(queue_->mutex);
  // Everything the sink holds between what it has played and the last sound
  // byte, and what the system's mixer may still hold, counts as unheard (some
  // of it may be silence put between sounds: the position errs early, never
  // late).
  const qint64 taken = deviceFormat_.durationForBytes(queue_->soundHanded);
  const qint64 held =
      std::max<qint64>(0, deviceFormat_.durationForBytes(queue_->soundEnd) + kSystemTailUs - queue_->playedUs);
  return std::chrono::microseconds(std::max<qint64>(0, taken - held));
}

bool QtAudioOut::drained() {
  if (!open_) return true;
  if (queue_->failed) return true;
  if (resampler_) {
    bool empty;
    {
      std::lock_guard lock(queue_->mutex);
      empty = queue_->bytes.isEmpty();
    }
    if (empty) {
      // The end of the sound: let the interpolator give its last frames.
      std::vector<float> tail;
      resampler_->flush(tail);
      if (!tail.empty()) append(tail);
    }
  }
  std::lock_guard lock(queue_->mutex);
  return queue_->bytes.isEmpty() &&
         queue_->playedUs >= deviceFormat_.durationForBytes(queue_->soundEnd) + kSystemTailUs;
}

void QtAudioOut::stop() {
  if (!open_) return;
  if (resampler_) resampler_->reset();
  std::lock_guard lock(queue_->mutex);
  queue_->bytes.clear();
}

void QtAudioOut::close() {
  if (!open_) return;
  QtAudioWorker* worker = worker_;
  QMetaObject::invokeMethod(
      worker,
      [worker] {
        worker->stopSink();
        delete worker;
      },
      Qt::BlockingQueuedConnection);
  worker_ = nullptr;
  open_ = false;
  resampler_.reset();
  queue_.reset();
}

}  // namespace qvt
