// The download and its decoding.
//  1. The whole road of a download (main listing, RTC listing, autopatch
//     listing, firmware version) on one simulated VX863 paced at 9600 baud in
//     both directions, the controller's pieces arriving a few bytes at a
//     time.  Every exchange must succeed and decode to the same model as the
//     same road on a fast line.  Printed: the time taken as a ratio to what
//     the line and the exchanges' fixed pauses need (goal: at most 1.05), and
//     the acknowledgements sent beside the lines and records received.
//  2. Decoding a full listing file with LoadEram next to only reading the
//     same file into lines (goal: decoding costs less than 5 times reading).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "download/listing_reader.h"
#include "download/option_download.h"
#include "download/option_listing_reader.h"
#include "download/vx863_download.h"
#include "link/link_context.h"
#include "model/dat_fixture.h"
#include "platform/app_paths.h"
#include "platform/posix_serial_port.h"
#include "sim/listing_server.h"
#include "sim/option_server.h"
#include "sim/vx863_sim.h"
#include "support/fake_link_devices.h"
#include "support/listing_generator.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"

namespace {

using namespace qvt;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// What a download brings: the controller's memory as listings.
struct Controller {
  Settings model;
  std::vector<std::string> mainLines, rtcRecords, apRecords;
};

struct Leg {
  const char* name;
  double elapsed = 0;
  double floor = 0;  // what the line and the fixed pauses need
  long acks = 0;
  std::size_t received = 0;  // lines or records
};

struct Road {
  std::vector<Leg> legs;
  int failures = 0;
  Settings decoded;
  double elapsed() const {
    double t = 0;
    for (const Leg& l : legs) t += l.elapsed;
    return t;
  }
  double floor() const {
    double t = 0;
    for (const Leg& l : legs) t += l.floor;
    return t;
  }
};

// How often `what` came in the text from `from` on.
long Count(const std::string& text, std::size_t from, const std::string& what) {
  long n = 0;
  for (auto at = text.find(what, from); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The road as the Download command runs it, each exchange timed with what it
// put on the line.
Road RunRoad(const Controller& c, sim::Vx863Sim::Options line, std::size_t bytesPerWrite) {
  sim::Vx863Sim sim(line);
  sim::ListingScript mainScript;
  mainScript.bytesPerWrite = bytesPerWrite;
  sim::ServeMainListing(sim, c.mainLines, mainScript);
  sim::OptionScript optionScript;
  optionScript.bytesPerWrite = bytesPerWrite;
  sim::ServeRtcListing(sim, c.rtcRecords, optionScript);
  sim::ServeApListing(sim, c.apRecords, optionScript);
  sim::ServeVersion(sim, {"550+"});
  sim::IgnoreLockSequence(sim, c.model.Lock + c.model.Terminator);

  Settings s;
  ScriptedDialogs dialogs;
  SystemClock clock;
  test::FakePttLine ptt(clock);
  test::CapturingAudio audio(clock);
  std::array<std::string, kComPorts> devices;
  devices[0] = sim.devicePath();
  LinkContext ctx(s, dialogs, PosixSerialPort::factory(sim.byteTime()), ptt, audio, clock, [] {},
                  ComPortMap(devices));
  s.ComPort = 1;
  s.SerialDelay = 0;
  s.Lock = c.model.Lock;
  s.Terminator = c.model.Terminator;
  NoProgress progress;
  const auto folder = AppPaths::dataFolder();
  const double byteSeconds = std::chrono::duration<double>(sim.byteTime()).count();

  Road road;
  auto leg = [&](const char* name, const std::function<int()>& run, const std::string& ack,
                 const std::function<double(double in, double out)>& floor) {
    const std::size_t in0 = sim.bytesReceived(), out0 = sim.bytesSent();
    const auto t = std::chrono::steady_clock::now();
    if (run() != 0) ++road.failures;
    Leg l{name};
    l.elapsed = Seconds(t);
    // What the program wrote last is still to cross the line.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    l.acks = Count(sim.received(), in0, ack + "\r");
    l.floor = floor(static_cast<double>(sim.bytesReceived() - in0) * byteSeconds,
                    static_cast<double>(sim.bytesSent() - out0) * byteSeconds);
    road.legs.push_back(l);
  };

  // The main listing goes one way while the acknowledgements go the other:
  // the busier direction sets the time, plus 50 ms after the flush and
  // 100 ms after the request.
  leg("main listing", [&] { return VX863Download(ctx, progress, folder / "download.mem"); }, "OK",
      [](double in, double out) { return std::max(in, out) + 0.150; });
  road.legs.back().received = ReadListingLines(folder / "download.mem").size();
  road.legs.back().acks -= 1;  // the flush before the request
  if (LoadEram(s, dialogs, progress, folder / "download.mem") != 0) ++road.failures;
  // The RTC exchange waits 250 ms at the end of every pass, one pass a record
  // and one before the first, and 100 ms before it writes "Complete"; each
  // record crosses the line during the pause before it.
  const double rtcPauses = 0.25 * static_cast<double>(c.rtcRecords.size() + 1) + 0.1;
  std::vector<std::string> records;
  leg("RTC listing", [&] { return RTCDownload(ctx, progress, folder / "rtcdownload.mem", &records); }, "r",
      [&](double in, double out) { return std::max(rtcPauses, in + out); });
  road.legs.back().received = records.size();
  if (LoadRTCRecords(s, dialogs, progress, records) != 0) ++road.failures;
  // The controller sends each autopatch record after the acknowledgement of
  // the one before: the two directions take turns.  100 ms after the request.
  leg("autopatch listing", [&] { return APDownload(ctx, progress, folder / "apdownload.mem", &records); }, "o",
      [](double in, double out) { return in + out + 0.1; });
  road.legs.back().received = records.size();
  if (LoadAPRecords(s, dialogs, progress, records) != 0) ++road.failures;
  // Request, answer, and 100 ms after each.
  leg("version", [&] { return VersionDownload(ctx); }, "OK", [](double in, double out) { return in + out + 0.2; });
  road.legs.back().received = 1;
  if (s.FirmwareVersion != "550") ++road.failures;
  s.HasRTC = true;
  road.decoded = s;
  if (!dialogs.messageBoxes().empty()) {
    ++road.failures;
    std::printf("unexpected box: %s\n", dialogs.messageBoxes().front().title.c_str());
  }
  return road;
}

}  // namespace

int main() {
  qvt::testing::TempDir dir;
  AppPaths::setProgramFolder(dir.path());
  Controller controller;
  qvt::testing::FillListingModel(controller.model);
  qvt::testing::FillOptionModel(controller.model);
  const std::string listing = qvt::testing::MainListingText(qvt::testing::MainListingBytes(controller.model));
  controller.mainLines = SplitListingLines(listing);
  controller.rtcRecords = qvt::testing::RtcRecords(controller.model);
  controller.apRecords = qvt::testing::ApRecords(controller.model);

  // ---- 1. The whole road on a real line, and on a fast one ----
  const Road fast = RunRoad(controller, sim::Vx863Sim::Options::FastLine(), 0);
  const Road paced = RunRoad(controller, sim::Vx863Sim::Options::Paced9600(), 4);
  for (const Leg& l : paced.legs)
    std::printf("%-18s elapsed %7.3f s, line and fixed pauses %7.3f s, ratio %.4f; %ld acknowledgements for %zu "
                "received\n",
                l.name, l.elapsed, l.floor, l.elapsed / l.floor, l.acks, l.received);
  const auto differences = qvt::testing::Differences(fast.decoded, paced.decoded);
  std::printf("whole road at 9600 baud, four bytes a piece: elapsed %.3f s, line and fixed pauses %.3f s, ratio %.4f "
              "(goal <= 1.05); %d failed; %zu values differ from the road on a fast line (%d failed there)\n",
              paced.elapsed(), paced.floor(), paced.elapsed() / paced.floor(), paced.failures, differences.size(),
              fast.failures);
  for (std::size_t i = 0; i < differences.size() && i < 5; ++i) std::printf("  %s\n", differences[i].c_str());

  // ---- 2. Decoding against reading ----
  const auto memFile = AppPaths::dataFolder() / "download.mem";
  ScriptedDialogs dialogs;
  NoProgress progress;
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
  const bool roadOk = paced.failures == 0 && fast.failures == 0 && differences.empty();
  return roadOk && failures == 0 && lines > 0 ? 0 : 1;
}
