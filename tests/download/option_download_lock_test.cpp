// The lock sequence that ends the version exchange goes out at once:
// acknowledgements still waiting to leave the port are dropped first, never
// sent ahead of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "download/option_download.h"
#include "link/link_test_fixture.h"
#include "platform/posix_serial_port.h"
#include "sim/option_server.h"
#include "support/forwarding_serial_port.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;

// Notes, for every write, how long what was written before still had to
// leave the port.
class QueueWatchingPort final : public ForwardingSerialPort {
 public:
  struct Write {
    std::string text;
    std::chrono::nanoseconds queuedBefore;
  };
  QueueWatchingPort(std::unique_ptr<SerialPort> port, std::vector<Write>& writes)
      : ForwardingSerialPort(std::move(port)), writes_(writes) {}
  bool write(std::string_view data) override {
    writes_.push_back({std::string(data), untilSent()});
    return ForwardingSerialPort::write(data);
  }

 private:
  std::vector<Write>& writes_;
};

class VersionExchange : public LinkTest {};

TEST_F(VersionExchange, AcknowledgementsStillQueuedAreDroppedBeforeTheLockSequence) {
  s.Lock = "4#";
  s.Terminator = "D";
  sim::IgnoreLockSequence(sim, "4#D");
  // The version comes 600 ms after the request: meanwhile the program
  // acknowledges again and again.
  sim::ServeVersion(sim, {"", "550+"}, 600ms);
  pumpAdvance = 1ms;
  onPump = [] { std::this_thread::sleep_for(2ms); };
  // The port reckons with a line far slower than the controller's, so that
  // the acknowledgements are still waiting to leave when the version comes.
  std::vector<QueueWatchingPort::Write> writes;
  ctx->makePort = [&] {
    return std::unique_ptr<SerialPort>(std::make_unique<QueueWatchingPort>(PosixSerialPort::factory(20ms)(), writes));
  };
  EXPECT_EQ(VersionDownload(*ctx), 0);
  EXPECT_EQ(s.FirmwareVersion, "550");
  EXPECT_GT(std::count_if(writes.begin(), writes.end(), [](const auto& w) { return w.text == "OK\r"; }), 1);
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back().text, "4#D\r");
  EXPECT_EQ(writes.back().queuedBefore, 0ns) << "acknowledgements were sent ahead of the lock sequence";
  EXPECT_TRUE(boxes().empty());
}

}  // namespace
}  // namespace qvt::test
