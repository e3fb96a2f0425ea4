// The main listing download and its decoding.
//  1. A full main listing (4096 lines) from the simulated VX863 paced at 9600
//     baud: the time taken as a ratio to the time its bytes need on the wire
//     in both directions (goal: at most 1.05).
//  2. Decoding a full listing file with LoadEram next to only reading the
//     same file into lines (goal: decoding costs less than 5 times reading).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "download/listing_reader.h"
#include "download/vx863_download.h"
#include "link/link_context.h"
#include "platform/app_paths.h"
#include "platform/posix_serial_port.h"
#include "sim/listing_server.h"
#include "sim/vx863_sim.h"
#include "support/fake_link_devices.h"
#include "support/listing_generator.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main() {
  using namespace qvt;
  qvt::testing::TempDir dir;
  AppPaths::setProgramFolder(dir.path());
  Settings model;
  qvt::testing::FillListingModel(model);
  const std::string listing = qvt::testing::MainListingText(qvt::testing::MainListingBytes(model));

  // ---- 1. The paced download ----
  sim::Vx863Sim::Options options;
  options.pace9600 = true;
  sim::Vx863Sim sim(options);
  if (!sim.ok()) {
    std::fprintf(stderr, "no pseudo-terminal: %s\n", sim.error().c_str());
    return 1;
  }
  sim::ServeMainListing(sim, SplitListingLines(listing));
  Settings s;
  ScriptedDialogs dialogs;
  SystemClock clock;
  test::FakePttLine ptt(clock);
  test::CapturingAudio audio(clock);
  std::array<std::string, kComPorts> devices;
  devices[0] = sim.devicePath();
  LinkContext ctx(s, dialogs, PosixSerialPort::factory(), ptt, audio, clock, [] {}, ComPortMap(devices));
  s.ComPort = 1;
  s.SerialDelay = 0;
  NoProgress progress;
  const auto memFile = MainListingPath();

  const auto start = std::chrono::steady_clock::now();
  const int result = VX863Download(ctx, progress, memFile);
  const double elapsed = Seconds(start);
  // The download's own fixed pauses: 50 ms after the flush, 100 ms after
  // the request.
  const double pauses = 0.150;
  // The line is full duplex: the listing goes one way while the program's
  // acknowledgements (one "OK" CR for every piece it reads, often several a
  // line) go the other, so the busier direction sets the wire time.
  const std::size_t bytes = std::max(sim.bytesSent(), sim.bytesReceived());
  const double wire = static_cast<double>(bytes) * std::chrono::duration<double>(sim::kByteTime).count();
  std::printf("controller sent %zu bytes, received %zu\n", sim.bytesSent(), sim.bytesReceived());
  const bool complete = qvt::testing::ReadBytes(memFile) == listing;
  std::printf("main download: result %d, listing %s, %zu bytes in the busier direction\n", result,
              complete ? "complete" : "NOT COMPLETE", bytes);
  std::printf("elapsed %.3f s, wire time %.3f s + fixed pauses %.3f s, ratio %.4f (goal <= 1.05)\n", elapsed, wire,
              pauses, elapsed / (wire + pauses));

  // ---- 2. Decoding against reading ----
  constexpr int kRuns = 200;
  double readSeconds = 0, decodeSeconds = 0;
  std::size_t lines = 0;
  int failures = 0;
  for (int i = 0; i < kRuns; ++i) {
    auto t = std::chrono::steady_clock::now();
    lines += ReadListingLines(memFile).size();
    readSeconds += Seconds(t);
    Settings decoded;
    t = std::chrono::steady_clock::now();
    if (LoadEram(decoded, dialogs, progress, memFile) != 0) ++failures;
    decodeSeconds += Seconds(t);
  }
  std::printf("reading a listing: %.3f ms; LoadEram: %.3f ms; ratio %.2f (goal < 5); %d failed\n",
              1000 * readSeconds / kRuns, 1000 * decodeSeconds / kRuns, decodeSeconds / readSeconds, failures);
  return result == 0 && complete && failures == 0 && lines > 0 ? 0 : 1;
}
