// The simulated controller itself: scripted answers, command handlers that
// hold an exchange (as the memory downloads will), and wire pacing.
#include "sim/vx863_sim.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/posix_serial_port.h"
#include "support/temp_dir.h"

namespace qvt::sim {
namespace {

using namespace std::chrono_literals;

// Reads from the port until `until` has arrived or the time has passed.
std::string ReadUntil(PosixSerialPort& port, const std::string& until, std::chrono::seconds within = 1s) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (got.find(until) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    port.waitForData(10ms);
    port.read(got);
  }
  return got;
}

TEST(Vx863SimTest, AnswersFromTheScriptThenTheDefault) {
  Vx863Sim sim;
  ASSERT_TRUE(sim.ok()) << sim.error();
  PosixSerialPort port;
  ASSERT_TRUE(port.open(sim.devicePath())) << port.error().text;
  sim.queueReply(Reply::Nack());
  sim.queueReply(Reply::Text("\r\n+"));
  sim.setDefaultReply(Reply::Text("*"));

  port.write("\r");  // the wake-up gets no answer
  port.write("1*A\r");
  EXPECT_EQ(ReadUntil(port, "-"), "-");
  port.write("1*B\r");
  EXPECT_EQ(ReadUntil(port, "+"), "\r\n+");
  port.write("1*C\r");
  EXPECT_EQ(ReadUntil(port, "*"), "*");
  ASSERT_TRUE(sim.waitForLines(4, 1s));
  EXPECT_EQ(sim.lines(), (std::vector<std::string>{"", "1*A", "1*B", "1*C"}));
}

TEST(Vx863SimTest, AHandlerHoldsAnExchangeWithTheProgram) {
  Vx863Sim sim;
  sim.onCommand("1SendEram", [](Session& session, const std::string&) {
    for (const char* line : {"0000 01 02\r\n", "0010 03 04\r\n"}) {
      session.send(line);
      if (session.readLine(1s) != "OK") return;
    }
    session.send("Complete\r\n");
  });
  PosixSerialPort port;
  ASSERT_TRUE(port.open(sim.devicePath()));
  port.write("1SendEram\r");
  EXPECT_EQ(ReadUntil(port, "\r\n"), "0000 01 02\r\n");
  port.write("OK\r");
  EXPECT_EQ(ReadUntil(port, "\r\n"), "0010 03 04\r\n");
  port.write("OK\r");
  EXPECT_EQ(ReadUntil(port, "\r\n"), "Complete\r\n");
  EXPECT_EQ(sim.lines(), (std::vector<std::string>{"1SendEram", "OK", "OK"}));
}

TEST(Vx863SimTest, PacedTrafficTakesAtLeastItsWireTime) {
  Vx863Sim sim(Vx863Sim::Options::Paced9600());
  sim.setDefaultReply(Reply::Text("0123456789+"));
  PosixSerialPort port;
  ASSERT_TRUE(port.open(sim.devicePath()));
  const auto start = std::chrono::steady_clock::now();
  port.write("2*100050\r");
  EXPECT_EQ(ReadUntil(port, "+"), "0123456789+");
  // 9 bytes out and 11 back, 10 bits each at 9600 baud.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20 * kByteTime);
}

// The line carries both ways at once: what the program writes while the
// simulator is sending crosses the line meanwhile, one byte per byte time
// behind what went before, and is taken in order after the sending.
TEST(Vx863SimTest, APacedLineCarriesBothWaysAtOnceAndQueuesWhatItCannotCarry) {
  Vx863Sim sim(Vx863Sim::Options::Paced9600());
  sim.setDefaultReply(Reply::Silence());
  sim.onCommand("1SendEram", [](Session& session, const std::string&) { session.send(std::string(300, 'x')); });
  PosixSerialPort port(sim.byteTime());
  ASSERT_TRUE(port.open(sim.devicePath()));
  ASSERT_TRUE(port.write("1SendEram\r"));
  ASSERT_TRUE(sim.waitForLines(1, 1s));

  const std::size_t before = sim.bytesReceived();
  const auto written = std::chrono::steady_clock::now();
  const std::string burst(200, 'z');
  ASSERT_TRUE(port.write(burst + "\r"));
  // Taken in while the simulator sends (as soon as its thread runs), and due
  // to cross in its own time: 201 bytes from the write on, later if it was
  // taken in late.  Judged against the time that really passed.
  const auto takenBy = std::chrono::steady_clock::now() + 5s;
  while (sim.bytesReceived() < before + burst.size() + 1 && std::chrono::steady_clock::now() < takenBy)
    std::this_thread::sleep_for(1ms);
  ASSERT_EQ(sim.bytesReceived(), before + burst.size() + 1);
  const auto backlog = sim.backlog();
  const auto elapsed = std::chrono::steady_clock::now() - written;
  EXPECT_GE(backlog + elapsed, 201 * kByteTime);
  ASSERT_TRUE(sim.waitForLines(2, 10s));
  EXPECT_EQ(sim.lines().back(), burst);
  EXPECT_GE(std::chrono::steady_clock::now() - written, 201 * kByteTime);
  EXPECT_EQ(sim.backlog(), std::chrono::nanoseconds::zero());
  EXPECT_EQ(ReadUntil(port, std::string(300, 'x'), 10s).size(), 300u);
}

TEST(Vx863SimTest, TheFixedDeviceNameNeverReplacesAFile) {
  namespace fs = std::filesystem;
  qvt::testing::TempDir dir;
  const std::string target = "/dev/pts/999";
  std::string error;

  // A name given by mistake for a file of the user's: refused, file kept.
  const fs::path file = dir / "qvt.ini";
  qvt::testing::WriteBytes(file, "[Main]\r\n");
  EXPECT_FALSE(MakeDeviceLink(file.string(), target, error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_EQ(qvt::testing::ReadBytes(file), "[Main]\r\n");

  // A new name, and a link left by an earlier run, point at the pty.
  const fs::path link = dir / "vx863";
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(MakeDeviceLink(link.string(), run == 0 ? "/dev/pts/998" : target, error)) << error;
  }
  EXPECT_EQ(fs::read_symlink(link), target);
  RemoveDeviceLink(link.string(), target);
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));

  // At the end only our own link goes: a file put there since stays.
  qvt::testing::WriteBytes(link, "mine");
  RemoveDeviceLink(link.string(), target);
  EXPECT_EQ(qvt::testing::ReadBytes(link), "mine");
}

}  // namespace
}  // namespace qvt::sim
