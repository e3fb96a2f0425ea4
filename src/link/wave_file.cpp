// WAV files decoded with libsndfile and streamed in slices.
#include "link/wave_file.h"

#include <sndfile.h>

#include <vector>

#include "link/audio_stream.h"
#include "link/link_boxes.h"

namespace qvt {
namespace {

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 192000;

void Refuse(LinkContext& ctx, const std::string& path, const std::string& why) {
  ctx.dialogs.MsgBox("The sound file could not be played:\r\n" + path + "\r\n\r\n" + why, style::kExclamation,
                     "Sound File Error");
}

struct SndFile {
  SNDFILE* f = nullptr;
  ~SndFile() {
    if (f) sf_close(f);
  }
};

}  // namespace

bool PlayWaveFile(LinkContext& ctx, const std::string& path) {
  if (ctx.refuseSecondOperation()) return false;
  if (TransmissionSoundFailed(ctx)) return false;
  SF_INFO info{};
  SndFile file;
  file.f = sf_open(path.c_str(), SFM_READ, &info);
  if (!file.f) {
    Refuse(ctx, path, sf_strerror(nullptr));
    return false;
  }
  if (info.channels < 1 || info.samplerate < kMinRate || info.samplerate > kMaxRate) {
    Refuse(ctx, path,
           "Unsupported format: " + std::to_string(info.channels) + " channel(s) at " +
               std::to_string(info.samplerate) + " Hz");
    return false;
  }
  // More than two channels are mixed down to one.
  const int outChannels = info.channels <= 2 ? info.channels : 1;
  const AudioFormat format{info.samplerate, outChannels};
  if (!EnsureStream(ctx, format)) {
    SoundOutputFailed(ctx, "The sound output could not be opened");
    return false;
  }
  const sf_count_t sliceFrames = info.samplerate / 10;
  std::vector<short> in(static_cast<size_t>(sliceFrames * info.channels));
  std::vector<std::int16_t> out;
  bool ok = true;
  for (;;) {
    const sf_count_t got = sf_readf_short(file.f, in.data(), sliceFrames);
    if (got <= 0) break;
    out.clear();
    if (info.channels <= 2) {
      out.assign(in.begin(), in.begin() + got * info.channels);
    } else {
      for (sf_count_t i = 0; i < got; ++i) {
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
  if (ok && sf_error(file.f) != SF_ERR_NO_ERROR) {
    Refuse(ctx, path, sf_strerror(file.f));
    ok = false;
  }
  if (!FinishStream(ctx) && ok) {
    SoundOutputFailed(ctx, "The sound output stopped while playing " + path);
    ok = false;
  }
  return ok;
}

}  // namespace qvt
