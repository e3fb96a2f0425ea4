// A complete serial upload (RTC, every memory, macro and message in use) to
// the simulated VX863 paced at 9600 baud, against the time the same bytes
// need on the wire plus the pauses the upload must make (50 ms after each
// courtesy segment, 100 ms after each toll restriction).  Goal: at most
// 1.05 times.  The same command list sent by a bare loop (write, poll, read
// on the simulator's device, no program code) shows what the machine itself
// allows, so a slow machine can be told apart from slow code.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bare_serial_loop.h"
#include "link/serial_link.h"
#include "link/upload_engine.h"
#include "link/upload_table.h"
#include "sim/vx863_sim.h"
#include "support/upload_golden.h"

namespace {

using qvt::bench::Seconds;
using Steady = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The pause the upload makes after a command: courtesy segments "p*31".."p*34",
// toll restrictions "1*2062".
std::chrono::milliseconds PauseAfter(const std::string& command) {
  if (command.size() > 4 && command[1] == '*' && command[2] == '3' && command[3] >= '1' && command[3] <= '4')
    return 50ms;
  if (command.rfind("1*2062", 0) == 0) return 100ms;
  return 0ms;
}

}  // namespace

int main() {
  using namespace qvt;
  Settings s;
  std::string error;
  if (!test::LoadUploadModel(s, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  s.HasRTC = true;
  const auto commands = test::LoadSerialGolden(true);

  const auto options = sim::Vx863Sim::Options::Paced9600();
  sim::Vx863Sim sim(options);
  if (!sim.ok()) {
    std::fprintf(stderr, "no pseudo-terminal: %s\n", sim.error().c_str());
    return 1;
  }
  bench::SimLink link(sim, s);
  LinkContext& ctx = link.ctx;
  s.DatFile.clear();  // the code keys are not written anywhere

  // The program: open (the wake-up CR), walk, close.
  int steps = 0;
  UploadControl control;
  control.onStep = [&] { ++steps; };
  const std::size_t in0 = sim.bytesReceived(), out0 = sim.bytesSent();
  const auto start = Steady::now();
  const int result = fSendUpdate(ctx, true, &control);
  bench::SerialFigures program;
  program.elapsed = Seconds(Steady::now() - start);
  program.wire = static_cast<double>((sim.bytesReceived() - in0) + (sim.bytesSent() - out0)) * Seconds(sim::kByteTime);
  for (const auto& c : commands) program.pauses += Seconds(PauseAfter(c.text));
  const auto received = sim.lines();
  const bool allSent = received.size() == commands.size() + 1;
  std::printf("upload: result %d, %zu commands received (%zu expected), %d steps (%d expected)\n", result,
              received.empty() ? 0 : received.size() - 1, commands.size(), steps, UploadStepTotal(true));
  std::printf("upload: elapsed %.3f s, wire %.3f s + pauses %.3f s, ratio %.4f (goal <= 1.05)\n", program.elapsed,
              program.wire, program.pauses, program.ratio());

  // The floor: the same list by a bare loop on a fresh simulator.
  sim::Vx863Sim bare(options);
  std::vector<std::string> texts;
  for (const auto& c : commands) texts.push_back(c.text);
  const bench::SerialFigures floor = bench::BareSerialLoop(bare, texts, PauseAfter);
  const bool bareOk = floor.ok;
  std::printf("bare loop: elapsed %.3f s, wire %.3f s + pauses %.3f s, ratio %.4f (the machine's floor)\n",
              floor.elapsed, floor.wire, floor.pauses, floor.ratio());
  std::printf("upload over the floor: %.4f\n", program.elapsed / floor.elapsed);
  return result == 0 && allSent && bareOk ? 0 : 1;
}
