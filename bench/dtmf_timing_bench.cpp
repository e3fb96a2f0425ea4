// Plays a DTMF programming transmission in real time into a recording sound
// output and measures what was heard: tone lengths, the pauses before them,
// the key-up delay and the whole time, each against what was configured.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "link/dtmf_link.h"
#include "link/link_context.h"
#include "platform/posix_serial_port.h"
#include "support/dtmf_analysis.h"
#include "support/fake_link_devices.h"
#include "support/test_dialogs.h"

namespace {

// Keeps the running minimum, maximum, sum and count of the values added; min starts at 1e9 and max
// at -1e9 so the first add sets both, and with nothing added mean() returns 0 while min and max
// print as those starting values.
struct Range {
  double min = 1e9, max = -1e9, sum = 0;
  int n = 0;
  void add(double v) {
    min = std::min(min, v);
    max = std::max(max, v);
    sum += v;
    ++n;
  }
  double mean() const { return n ? sum / n : 0; }
};

}  // namespace

int main() {
  using namespace qvt;
  const std::string command = "*100050";
  std::printf("transmission: unlock \"12*#\", \"%s\", terminator D, lock \"#\"\n", command.c_str());
  std::printf("%-10s %-8s %-22s %-22s %-14s %-20s\n", "delay ms", "tones", "tone ms (60)", "gap ms (configured)",
              "TxDelay ms", "elapsed s (expected)");
  // Each delay gets fresh settings, clock, key line and sound output, so no recording carries over
  // from one run to the next.
  for (long delay : {0L, 50L, 100L, 200L}) {
    Settings s;
    ScriptedDialogs dialogs;
    SystemClock clock;
    test::FakePttLine ptt(clock);
    test::CapturingAudio audio(clock);
    LinkContext ctx(s, dialogs, PosixSerialPort::factory(), ptt, audio, clock, [] {});
    s.ComPort = 0;
    s.DTMFComPort = 1;
    s.CurrentPortUnlock[1] = "12*#";
    s.Terminator = "D";
    s.Lock = "#";
    s.TxDelay = 300;
    s.DTMFInterdigitDelay = delay;

    // The steps run in order: key up, wait TxDelay, unlock, the command with its terminator, lock,
    // then key down; elapsed spans all of them.
    const auto t0 = clock.now();
    KeyTransmitter(ctx, true);
    LinkPause(ctx, s.TxDelay);
    SendUnlockDtmf(ctx, "1");
    PlayDtmfString(ctx, command + s.Terminator);
    SendLockSequence(ctx);
    KeyTransmitter(ctx, false);
    const double elapsed = std::chrono::duration<double>(clock.now() - t0).count();

    // Only the sound between the first and last key-line events is analysed, at 8000 samples a
    // second.
    const auto heard = audio.heard(ptt.events.front().at, ptt.events.back().at, 8000);
    const auto bursts = test::FindToneBursts(heard, 8000);
    // The gap never goes below kMinDtmfGapMs, so a configured delay of 0 is expected to give that
    // minimum.
    const long gap = std::max(delay, kMinDtmfGapMs);
    Range tone, pause;
    double previousEnd = 0;
    for (std::size_t i = 0; i < bursts.size(); ++i) {
      tone.add(bursts[i].lengthMs());
      // A pause runs from the end of the previous burst to the start of this one, so the first
      // burst adds none.
      if (i > 0) pause.add(bursts[i].startMs - previousEnd);
      previousEnd = bursts[i].endMs;
    }
    // Taking one gap off the first burst's start assumes a gap also comes before the first tone.
    const double txDelay = bursts.empty() ? 0 : bursts[0].startMs - gap;
    // Each burst counts one gap plus a 60 ms tone; for example, 10 bursts at a 200 ms delay give
    // (300 + 10 × 260) / 1000 = 2.9 s.
    const double expected = (s.TxDelay + static_cast<double>(bursts.size()) * (gap + 60)) / 1000;
    char tones[64], gaps[64];
    std::snprintf(tones, sizeof tones, "%.2f..%.2f", tone.min, tone.max);
    std::snprintf(gaps, sizeof gaps, "%.2f..%.2f (%ld)", pause.min, pause.max, gap);
    std::printf("%-10ld %-8zu %-22s %-22s %-14.2f %.3f (%.3f)  heard %s, %zu stream run(s)\n", delay, bursts.size(),
                tones, gaps, txDelay, elapsed, expected, test::Symbols(bursts).c_str(), audio.runs.size());
  }
  return 0;
}
