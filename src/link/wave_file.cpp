// WAV files decoded with libsndfile and streamed in slices.
#include "link/wave_file.h"

#include <sndfile.h>
#include <unistd.h>

#include <vector>

#include "link/audio_stream.h"
#include "link/link_boxes.h"
#include "platform/regular_file.h"

namespace qvt {
namespace {

// Files with a sample rate outside this range are refused by open; the lower bound also keeps the
// tenth-of-a-second slice in PlayWaveFile at 100 frames or more.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 192000;

void Refuse(LinkContext& ctx, const std::string& path, const std::string& why) {
  ctx.dialogs.MsgBox("The sound file could not be played:\r\n" + path + "\r\n\r\n" + why, style::kExclamation,
                     "Sound File Error");
}

}  // namespace

// Owns the libsndfile handle and the descriptor it reads from; the handle is closed before the
// descriptor, because sf_open_fd was told not to close it.
struct WaveFile::Sound {
  SNDFILE* f = nullptr;
  int fd = -1;  // closed here, after the library is done with it
  SF_INFO info{};
  ~Sound() {
    if (f) sf_close(f);
    if (fd >= 0) ::close(fd);
  }
};

WaveFile::WaveFile() = default;
WaveFile::~WaveFile() = default;
WaveFile::WaveFile(WaveFile&&) noexcept = default;
WaveFile& WaveFile::operator=(WaveFile&&) noexcept = default;

bool WaveFile::isOpen() const { return sound_ != nullptr; }

bool WaveFile::open(const std::string& path, std::string& why) {
  // Dropped first, so a failed open leaves isOpen false; the new Sound stays local until every
  // check passes, and on any early return its destructor closes whatever was opened.
  sound_.reset();
  path_ = path;
  auto sound = std::make_unique<Sound>();
  // A pipe or a device is never opened as a sound file: it could hold the
  // program up or play without end.
  FileProblem problem;
  const int fd = OpenRegularFile(path, problem);
  if (fd < 0) {
    why = problem.why;
    return false;
  }
  sound->fd = fd;
  sound->f = sf_open_fd(fd, SFM_READ, &sound->info, SF_FALSE);
  if (!sound->f) {
    // With a null handle sf_strerror reports why the last open failed.
    why = sf_strerror(nullptr);
    return false;
  }
  const SF_INFO& info = sound->info;
  if (info.channels < 1 || info.samplerate < kMinRate || info.samplerate > kMaxRate) {
    why = "Unsupported format: " + std::to_string(info.channels) + " channel(s) at " +
          std::to_string(info.samplerate) + " Hz";
    return false;
  }
  // A file with no frames is refused here, so a playable file always has at least one frame.
  if (info.frames <= 0) {
    why = "The file holds no sound";
    return false;
  }
  sound_ = std::move(sound);
  return true;
}

bool OpenWaveFile(LinkContext& ctx, const std::string& path, WaveFile& file) {
  std::string why;
  if (file.open(path, why)) return true;
  Refuse(ctx, path, why);
  return false;
}

bool PlayWaveFile(LinkContext& ctx, WaveFile& file) {
  // These checks come before the unopened-file test; a file that was never opened returns false
  // without a box.
  if (ctx.refuseSecondOperation()) return false;
  if (TransmissionSoundFailed(ctx)) return false;
  if (!file.sound_) return false;
  // Played once: the file is closed whatever happens.
  const std::unique_ptr<WaveFile::Sound> sound = std::move(file.sound_);
  const SF_INFO& info = sound->info;
  const std::string& path = file.path();
  // More than two channels are mixed down to one.
  const int outChannels = info.channels <= 2 ? info.channels : 1;
  const AudioFormat format{info.samplerate, outChannels};
  if (!EnsureStream(ctx, format)) {
    if (!ctx.soundStopped) SoundOutputFailed(ctx, "The sound output could not be opened");
    return false;
  }
  // One slice is a tenth of a second: at 44100 Hz, 4410 frames, and 8820 shorts in `in` for
  // stereo.
  const sf_count_t sliceFrames = info.samplerate / 10;
  std::vector<short> in(static_cast<size_t>(sliceFrames * info.channels));
  std::vector<std::int16_t> out;
  bool ok = true;
  for (;;) {
    const sf_count_t got = sf_readf_short(sound->f, in.data(), sliceFrames);
    // Zero frames means the end of the file or a read error; sf_error after the loop tells the two
    // apart.
    if (got <= 0) break;
    out.clear();
    if (info.channels <= 2) {
      out.assign(in.begin(), in.begin() + got * info.channels);
    } else {
      for (sf_count_t i = 0; i < got; ++i) {
        // The channels of each frame are averaged in a long so the sum cannot overflow a short:
        // 1000, 2000, 3000 and 4000 give 2500.
        long sum = 0;
        for (int c = 0; c < info.channels; ++c) sum += in[static_cast<size_t>(i * info.channels + c)];
        out.push_back(static_cast<std::int16_t>(sum / info.channels));
      }
    }
    if (!QueueSamples(ctx, out)) {
      SoundOutputFailed(ctx, "The sound output stopped while playing " + path);
      ok = false;
      break;
    }
  }
  // A read error is reported only if the output has not already failed, so at most one box appears
  // for these two.
  if (ok && sf_error(sound->f) != SF_ERR_NO_ERROR) {
    Refuse(ctx, path, sf_strerror(sound->f));
    ok = false;
  }
  // The stream is finished even after a failure; its own failure is reported only when nothing
  // went wrong before.
  if (!FinishStream(ctx) && ok) {
    SoundOutputFailed(ctx, "The sound output stopped while playing " + path);
    ok = false;
  }
  return ok;
}

bool PlayWaveFile(LinkContext& ctx, const std::string& path) {
  if (ctx.refuseSecondOperation()) return false;
  if (TransmissionSoundFailed(ctx)) return false;
  WaveFile file;
  return OpenWaveFile(ctx, path, file) && PlayWaveFile(ctx, file);
}

}  // namespace qvt
