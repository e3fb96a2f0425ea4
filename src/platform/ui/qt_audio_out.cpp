// QAudioSink in pull mode on a sound thread of its own.
#include "platform/ui/qt_audio_out.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <functional>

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

constexpr const char* kNotAnswering = "The sound output is not answering (the sound server may have stopped).";

// Sound threads that have not ended: given up on, or left at the end.
std::atomic<int> gRunningThreads{0};

}  // namespace

// Lives on a sound thread; owns the sink.
class QtAudioWorker : public QObject {
 public:
  // Runs the jobs posted to the thread one after another.  Qt's sound
  // output may run events while it waits for the server (in a sink's stop
  // or destruction), and a job that came meanwhile must not run inside
  // another: it waits for the one under way to end.
  void run(std::function<void()> job) {
    waiting_.push_back(std::move(job));
    if (running_) return;
    running_ = true;
    while (!waiting_.empty()) {
      const std::function<void()> next = std::move(waiting_.front());
      waiting_.pop_front();
      next();
    }
    running_ = false;
  }

  // Everything that may wait for the sound server: the default device, its
  // formats and the sink's start.
  void start(const AudioFormat& format, std::shared_ptr<QtAudioOut::Queue> queue, QtAudioOut::Answer& answer) {
    stopSink();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
      answer.error = "No sound output device was found.";
      return;
    }
    QAudioFormat wanted;
    wanted.setSampleRate(format.sampleRate);
    wanted.setChannelCount(format.channels);
    wanted.setSampleFormat(QAudioFormat::Int16);
    const QAudioFormat chosen = device.isFormatSupported(wanted) ? wanted : device.preferredFormat();
    if (!chosen.isValid()) {
      answer.error = "The sound output \"" + device.description().toStdString() + "\" offers no usable format.";
      return;
    }
    queue_ = std::move(queue);
    source_ = std::make_unique<PullDevice>(queue_, chosen);
    sink_ = std::make_unique<QAudioSink>(device, chosen);
    sink_->setBufferSize(chosen.bytesForDuration(kSinkBufferUs));
    sink_->start(source_.get());
    if (sink_->error() != QAudio::NoError || sink_->state() == QAudio::StoppedState) {
      stopSink();
      answer.error = "The sound output \"" + device.description().toStdString() + "\" could not be started.";
      return;
    }
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(5);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { poll(); });
    timer_->start();
    answer.deviceFormat = chosen;
  }

  void stopSink() {
    timer_.reset();
    if (sink_) sink_->stop();
    sink_.reset();
    source_.reset();
    queue_.reset();
  }

 private:
  void poll() {
    if (!sink_ || !queue_) return;
    queue_->playedUs = sink_->processedUSecs();
    if (sink_->error() == QAudio::FatalError || sink_->error() == QAudio::OpenError) queue_->failed = true;
  }

  std::shared_ptr<QtAudioOut::Queue> queue_;
  std::unique_ptr<PullDevice> source_;
  std::unique_ptr<QAudioSink> sink_;
  std::unique_ptr<QTimer> timer_;
  std::deque<std::function<void()>> waiting_;
  bool running_ = false;
};

// A thread with its worker.  Jobs are posted and run in order; the main
// thread never waits for one.
class QtAudioOut::SoundThread {
 public:
  SoundThread() : thread_(new QThread), worker_(new QtAudioWorker), jobs_(std::make_shared<std::atomic<int>>(0)) {
    thread_->setObjectName(QStringLiteral("QVT sound output"));
    worker_->moveToThread(thread_);
    thread_->start();
    ++gRunningThreads;
    QObject::connect(thread_, &QThread::finished, [] { --gRunningThreads; });
  }
  // Ends the thread once its jobs are done: waits a moment for that unless
  // it was given up on, and otherwise leaves it to end on its own (the
  // QThread is then never deleted, since it may still run).
  ~SoundThread() {
    const bool wait = idle() || !givenUp;
    post([](QtAudioWorker& w) {
      w.stopSink();
      w.deleteLater();  // once the thread has finished
      QThread::currentThread()->quit();
    });
    if (wait && thread_->wait(QDeadlineTimer(kEndWaitMs))) delete thread_;
  }
  SoundThread(const SoundThread&) = delete;
  SoundThread& operator=(const SoundThread&) = delete;

  void post(std::function<void(QtAudioWorker&)> job) {
    ++*jobs_;
    QtAudioWorker* worker = worker_;
    QMetaObject::invokeMethod(
        worker_,
        [worker, jobs = jobs_, job = std::move(job)] {
          worker->run([worker, jobs, job] {
            job(*worker);
            --*jobs;
          });
        },
        Qt::QueuedConnection);
  }
  // Every job posted has been done.
  bool idle() const { return *jobs_ == 0; }
  // It did not answer an open in time.
  bool givenUp = false;

 private:
  // How long the end waits for a thread that has answered everything.
  static constexpr int kEndWaitMs = 500;
  QThread* thread_;
  QtAudioWorker* worker_;
  std::shared_ptr<std::atomic<int>> jobs_;
};

QtAudioOut::QtAudioOut() = default;

QtAudioOut::~QtAudioOut() {
  close();
  // Threads given up on are ended the same way, without waiting.
  thread_.reset();
  abandoned_.clear();
}

void QtAudioOut::EndProgramIfSoundIsStuck(int code) {
  if (gRunningThreads == 0) return;
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::quick_exit(code);
}

bool QtAudioOut::open(const AudioFormat& format) {
  close();
  error_.clear();
  if (!thread_) {
    // One given up on earlier that has answered since will do; else a new one.
    const auto again = std::find_if(abandoned_.begin(), abandoned_.end(), [](const auto& t) { return t->idle(); });
    if (again != abandoned_.end()) {
      thread_ = std::move(*again);
      thread_->givenUp = false;
      abandoned_.erase(again);
    } else {
      thread_ = std::make_unique<SoundThread>();
    }
  }
  format_ = format;
  queue_ = std::make_shared<Queue>();
  answer_ = std::make_shared<Answer>();
  thread_->post([format, queue = queue_, answer = answer_](QtAudioWorker& w) {
    w.start(format, queue, *answer);
    answer->done.store(true, std::memory_order_release);
  });
  return true;
}

bool QtAudioOut::opening() {
  if (!answer_) return false;
  if (!answer_->done.load(std::memory_order_acquire)) return true;
  const std::shared_ptr<Answer> answer = std::move(answer_);
  if (!answer->error.empty()) {
    error_ = answer->error;
    queue_.reset();
    return false;
  }
  deviceFormat_ = answer->deviceFormat;
  if (deviceFormat_.sampleRate() != format_.sampleRate)
    resampler_.emplace(format_.sampleRate, deviceFormat_.sampleRate(), deviceFormat_.channelCount());
  else
    resampler_.reset();
  open_ = true;
  return false;
}

void QtAudioOut::abandonThread() {
  // Once it answers, the sink it may have started is stopped; the thread is
  // then free for a later open.
  thread_->post([](QtAudioWorker& w) { w.stopSink(); });
  thread_->givenUp = true;
  abandoned_.push_back(std::move(thread_));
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
  if (answer_) {
    // An open the sound thread has not answered: give the thread up.
    answer_.reset();
    queue_.reset();
    error_ = kNotAnswering;
    abandonThread();
    return;
  }
  if (!open_) return;
  thread_->post([](QtAudioWorker& w) { w.stopSink(); });
  open_ = false;
  resampler_.reset();
  queue_.reset();
}

}  // namespace qvt
