// Sends 500 commands to the simulated VX863 paced at 9600 baud and compares
// the time taken with the time the same bytes need on the wire (goal: at
// most 1.05 times), and likewise for a bare loop sending the same commands
// (the machine's floor).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bare_serial_loop.h"
#include "link/serial_link.h"
#include "sim/vx863_sim.h"

int main() {
  using namespace qvt;
  const auto options = sim::Vx863Sim::Options::Paced9600();
  sim::Vx863Sim sim(options);
  if (!sim.ok()) {
    std::fprintf(stderr, "no pseudo-terminal: %s\n", sim.error().c_str());
    return 1;
  }
  Settings s;
  bench::SimLink link(sim, s);
  LinkContext& ctx = link.ctx;

  OpenSerialPort(ctx);
  if (s.PortOpenFailed) return 1;
  sim.waitForLines(1, std::chrono::seconds(2));
  const std::size_t inBefore = sim.bytesReceived(), outBefore = sim.bytesSent();

  constexpr int kCommands = 500;
  std::vector<std::string> commands;
  for (int i = 0; i < kCommands; ++i) commands.push_back(std::to_string(1 + i % 3) + "*1000" + std::to_string(i % 256));
  const auto start = std::chrono::steady_clock::now();
  int failures = 0;
  const double byteSeconds = std::chrono::duration<double>(sim::kByteTime).count();
  std::vector<double> perCommandRatio;
  for (int i = 0; i < kCommands; ++i) {
    const std::string& command = commands[static_cast<std::size_t>(i)];
    const auto t = std::chrono::steady_clock::now();
    SendStr(ctx, command + "\r");
    CheckInput(ctx, command);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    perCommandRatio.push_back(took / (static_cast<double>(command.size() + 2) * byteSeconds));
    if (s.CommError) ++failures;
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  CloseSerialPort(ctx);

  const std::size_t bytes = (sim.bytesReceived() - inBefore) + (sim.bytesSent() - outBefore);
  const double wire = static_cast<double>(bytes) * std::chrono::duration<double>(sim::kByteTime).count();
  std::printf("%d commands, %zu bytes on the wire, %d failed\n", kCommands, bytes, failures);
  std::printf("elapsed %.3f s, wire time %.3f s, ratio %.4f (goal <= 1.05)\n", elapsed, wire, elapsed / wire);
  std::printf("per command: %.3f ms elapsed, %.3f ms on the wire\n", 1000 * elapsed / kCommands,
              1000 * wire / kCommands);
  // A busy or virtual machine now and then wakes a thread late by tens of
  // milliseconds; the median shows what the link itself costs.
  std::sort(perCommandRatio.begin(), perCommandRatio.end());
  std::printf("per-command ratio: median %.4f, 90th percentile %.4f, worst %.4f\n",
              perCommandRatio[perCommandRatio.size() / 2], perCommandRatio[perCommandRatio.size() * 9 / 10],
              perCommandRatio.back());

  // The floor: the same commands by a bare loop on a fresh simulator.
  sim::Vx863Sim bare(options);
  const bench::SerialFigures floor =
      bench::BareSerialLoop(bare, commands, [](const std::string&) { return std::chrono::milliseconds(0); });
  std::printf("bare loop: elapsed %.3f s, wire time %.3f s, ratio %.4f (the machine's floor)\n", floor.elapsed,
              floor.wire, floor.ratio());
  std::printf("link over the floor: %.4f\n", elapsed / floor.elapsed);
  return failures == 0 && floor.ok ? 0 : 1;
}
