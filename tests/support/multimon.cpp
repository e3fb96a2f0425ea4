// multimon-ng as a DTMF decoder for tests.
#include "support/multimon.h"

#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

namespace qvt::test {

// Writes the sound to a temporary 16-bit WAV, runs multimon-ng on it and keeps one symbol for each
// line it prints that starts with "DTMF: "; the WAV is removed on every path once it exists.
std::optional<std::string> MultimonDtmf(std::span<const std::int16_t> mono, int sampleRate) {
  static std::atomic<int> serial{0};
  // The process id and a per-process serial make each call's file name distinct, so calls from
  // parallel tests or several test processes never share one file.
  const auto wav = std::filesystem::temp_directory_path() /
                   ("qvt_multimon_" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + ".wav");
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(wav.c_str(), SFM_WRITE, &info);
  if (!f) return std::nullopt;
  sf_write_short(f, mono.data(), static_cast<sf_count_t>(mono.size()));
  sf_close(f);
  const std::string cmd = "multimon-ng -q -a DTMF -t wav " + wav.string() + " 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) {
    std::filesystem::remove(wav);
    return std::nullopt;
  }
  std::string decoded;
  char line[256];
  while (std::fgets(line, sizeof line, p)) {
    const std::string l(line);
    // Only the single character after the six-character prefix is kept, e.g. "DTMF: 5\n" adds "5".
    if (l.rfind("DTMF: ", 0) == 0) decoded += l.substr(6, 1);
  }
  const int rc = ::pclose(p);
  std::filesystem::remove(wav);
  // A failed run, such as a decoder that is not installed, gives nothing rather than an empty
  // string of symbols.
  if (rc != 0) return std::nullopt;
  return decoded;
}

}  // namespace qvt::test
