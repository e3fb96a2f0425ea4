// The main listing download and its decoding.
//  1. A full main listing (4096 lines) from the simulated VX863 paced at 9600
//     baud: the time taken as a ratio to the time its bytes need on the wire
//     in both directions (goal: at most 1.05).
//     Then the rest of the road: the RTC listing, the autopatch listing and
//     the firmware version, against the wire time plus the exchanges' own
//     fixed pauses (goal: at most 1.05).
//  2. Decoding a full listing file with LoadEram next to only reading the
//     same file into lines (goal: decoding costs less than 5 times reading).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "download/listing_reader.h"
#include "download/option_download.h"
#include "download/vx863_download.h"
#include "sim/option_server.h"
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
  qvt::testing::FillOptionModel(model);
  const std::string listing = qvt::testing::MainListingText(qvt::testing::MainListingBytes(model));

  // ---- 1. The paced download ----
  const auto options = sim::Vx863Sim::Options::Paced9600();
  sim::Vx863Sim sim(options);
  if (!sim.ok()) {
    std::fprintf(stderr, "no pseudo-terminal: %s\n", sim.error().c_str());
    return 1;
  }
  sim::ServeMainListing(sim, SplitListingLines(listing));
  const auto rtcRecords = qvt::testing::RtcRecords(model);
  const auto apRecords = qvt::testing::ApRecords(model);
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
  s.Lock = model.Lock;
  s.Terminator = model.Terminator;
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

  // The floor on this machine: a bare loop on a fresh simulator that only
  // reads, acknowledges every piece and looks for the end mark.
  {
    sim::Vx863Sim bare(options);
    sim::ServeMainListing(bare, SplitListingLines(listing));
    PosixSerialPort port;
    if (!port.open(bare.devicePath())) return 1;
    const auto t = std::chrono::steady_clock::now();
    port.write("1SendEram\r");
    std::string received;
    for (;;) {
      std::string chunk;
      if (!port.read(chunk)) return 1;
      if (chunk.empty()) {
        port.waitForData(std::chrono::milliseconds(10));
        continue;
      }
      received += chunk;
      port.write("OK\r");
      if (received.find("Complete") != std::string::npos) break;
    }
    const double bareElapsed = Seconds(t);
    const double bareWire = static_cast<double>(std::max(bare.bytesSent(), bare.bytesReceived())) *
                            std::chrono::duration<double>(sim::kByteTime).count();
    std::printf("bare loop: elapsed %.3f s, wire %.3f s, ratio %.4f (the machine's floor); download over the floor "
                "%.4f\n",
                bareElapsed, bareWire, bareElapsed / bareWire, elapsed / bareElapsed);
  }

  // The rest of the road, one exchange after another.
  const double byteSeconds = std::chrono::duration<double>(sim::kByteTime).count();
  struct Leg {
    const char* name;
    std::function<int()> run;
    std::function<double()> pauses;  // the exchange's own fixed pauses, in seconds
  };
  // Each option exchange runs on a fresh simulated controller: the simulator
  // takes in what the program sends only while it is not sending itself, so
  // the main listing's surplus acknowledgements would otherwise still be
  // crossing its line when the next request comes.
  std::unique_ptr<sim::Vx863Sim> legSim;
  std::unique_ptr<LinkContext> legCtx;
  auto fresh = [&] {
    legCtx.reset();
    legSim = std::make_unique<sim::Vx863Sim>(options);
    sim::ServeRtcListing(*legSim, rtcRecords);
    sim::ServeApListing(*legSim, apRecords);
    sim::ServeVersion(*legSim, {"550+"});
    sim::IgnoreLockSequence(*legSim, model.Lock + model.Terminator);
    std::array<std::string, kComPorts> legDevices;
    legDevices[0] = legSim->devicePath();
    legCtx = std::make_unique<LinkContext>(s, dialogs, PosixSerialPort::factory(), ptt, audio, clock, [] {},
                                           ComPortMap(legDevices));
    return std::pair<sim::Vx863Sim*, LinkContext*>(legSim.get(), legCtx.get());
  };
  const Leg legs[] = {
      // One pass per record (the controller waits for each "r"), each pass
      // ending in 250 ms; 100 ms before "Complete" is written.
      {"RTC listing", [&] { return RTCDownload(*legCtx, progress, MainListingPath().parent_path() / "rtcdownload.mem"); },
       [&] { return 0.25 * static_cast<double>(rtcRecords.size() + 1) + 0.1; }},
      {"autopatch listing", [&] { return APDownload(*legCtx, progress, MainListingPath().parent_path() / "apdownload.mem"); },
       [] { return 0.1; }},
      // 100 ms after the request and 100 ms after the reply.
      {"version", [&] { return VersionDownload(*legCtx); }, [] { return 0.2; }},
  };
  double roadElapsed = elapsed, roadWire = wire, roadPauses = pauses;
  int roadFailures = 0;
  for (const Leg& leg : legs) {
    auto [legSimulator, legLink] = fresh();
    (void)legLink;
    const auto t = std::chrono::steady_clock::now();
    if (leg.run() != 0) ++roadFailures;
    const double took = Seconds(t);
    const double legWire =
        static_cast<double>(std::max(legSimulator->bytesReceived(), legSimulator->bytesSent())) * byteSeconds;
    std::printf("%s: elapsed %.3f s, wire %.3f s + fixed pauses %.3f s\n", leg.name, took, legWire, leg.pauses());
    roadElapsed += took;
    roadWire += legWire;
    roadPauses += leg.pauses();
  }
  std::printf("whole road (main, RTC, autopatch, version): elapsed %.3f s, wire %.3f s + fixed pauses %.3f s, "
              "ratio %.4f (goal <= 1.05), firmware \"%s\", %d failed\n",
              roadElapsed, roadWire, roadPauses, roadElapsed / (roadWire + roadPauses), s.FirmwareVersion.c_str(),
              roadFailures);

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
  return result == 0 && complete && failures == 0 && roadFailures == 0 && lines > 0 ? 0 : 1;
}
