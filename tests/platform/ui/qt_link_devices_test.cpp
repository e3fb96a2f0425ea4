// The Qt serial port and sound output under the link.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <thread>

#include "link/dtmf_link.h"
#include "link/serial_link.h"
#include "platform/ui/qt_audio_out.h"
#include "platform/ui/qt_link_devices.h"
#include "platform/ui/qt_serial_port.h"
#include "sim/vx863_sim.h"
#include "support/fake_link_devices.h"
#include "support/serial_port_contract.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

using namespace std::chrono_literals;
using sim::Reply;

TEST(QtSerialPortTest, CommandsAndAnswersOverQSerialPort) {
  sim::Vx863Sim sim;
  Settings s;
  qvt::testing::TestDialogs dialogs;
  test::ManualClock clock;
  test::FakePttLine ptt(clock);
  test::CapturingAudio audio(clock);
  std::array<std::string, kComPorts> devices;
  devices[0] = sim.devicePath();
  LinkContext ctx(s, dialogs, QtSerialPort::factory(), ptt, audio, clock,
                  [&] {
                    QtLinkDevices::PumpEvents();
                    clock.advance(250ms);
                  },
                  ComPortMap(devices));
  s.ComPort = 1;

  OpenSerialPort(ctx);
  ASSERT_FALSE(s.PortOpenFailed);
  const struct {
    Reply reply;
    bool commError;
  } cases[] = {{Reply::Ack(), false},
               {Reply::Split({"\r\n", "+"}, 30ms), false},
               {Reply::Nack(), true},
               {Reply::Text("ab+"), true}};
  for (const auto& c : cases) {
    if (c.commError) dialogs.answerOk();
    sim.queueReply(c.reply);
    SendStr(ctx, "3*100120\r");
    CheckInput(ctx, "3*100120");
    EXPECT_EQ(s.CommError, c.commError);
  }
  ASSERT_TRUE(sim.waitForLines(5, 2s));
  EXPECT_EQ(sim.lines(), (std::vector<std::string>{"", "3*100120", "3*100120", "3*100120", "3*100120"}));
  CloseSerialPort(ctx);
}

TEST(QtSerialPortTest, AControllerThatGoesAwayDuringTheWaitIsAnErrorAtOnce) {
  // The far end of the line disappears while the program waits for an
  // answer (cable or adapter pulled): the wait must end with an error, not
  // run round without waiting until the time-out.
  auto sim = std::make_unique<sim::Vx863Sim>();
  sim->setDefaultReply(Reply::Silence());
  Settings s;
  qvt::testing::TestDialogs dialogs;
  test::ManualClock clock;
  test::FakePttLine ptt(clock);
  test::CapturingAudio audio(clock);
  std::array<std::string, kComPorts> devices;
  devices[0] = sim->devicePath();
  int pumps = 0;
  LinkContext ctx(s, dialogs, QtSerialPort::factory(), ptt, audio, clock,
                  [&] {
                    if (pumps++ == 0) sim.reset();
                    clock.advance(250ms);
                  },
                  ComPortMap(devices));
  s.ComPort = 1;
  OpenSerialPort(ctx);
  ASSERT_FALSE(s.PortOpenFailed);
  SendStr(ctx, "2*100050\r");
  dialogs.answerOk();
  const auto start = clock.now();
  CheckInput(ctx, "2*100050");
  EXPECT_TRUE(s.CommError);
  EXPECT_LT(clock.now() - start, 1s);
  // The link's own box, naming the lost line, as for a refused command.
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  const auto box = dialogs.messageBoxes()[0];
  EXPECT_EQ(box.title, "VX863 Communications Error");
  EXPECT_EQ(box.style, 48);
  EXPECT_TRUE(box.text.starts_with("QVT lost its serial line to the VX863: COM1 (" + devices[0] + ")")) << box.text;
  EXPECT_NE(box.text.find("Location = Declarations: CheckInput: Get InputBuffer"), std::string::npos) << box.text;
  EXPECT_FALSE(SerialPortOpen(ctx));
}

// The port the program ships with: if its writes stopped counting line time,
// the wait for a command to leave and the one-"OK"-at-a-time rule of the
// download would silently stop working.
TEST(QtSerialPortTest, WhatIsStillToLeaveFollowsTheLine) {
  QtSerialPort port;
  test::ExpectWhatIsStillToLeaveFollowsTheLine(port);
}

TEST(QtSerialPortTest, OpenFailuresAndMissingModemLinesAreReported) {
  QtSerialPort missing;
  EXPECT_FALSE(missing.open("/nonexistent/qvt-tty"));
  EXPECT_NE(missing.error().text.find("/nonexistent/qvt-tty"), std::string::npos);

  sim::Vx863Sim sim;
  QtSerialPort pty;
  ASSERT_TRUE(pty.open(sim.devicePath())) << pty.error().text;
  EXPECT_FALSE(pty.setRts(true));
  SerialPttLine ptt(QtSerialPort::factory());
  EXPECT_FALSE(ptt.key(sim.devicePath(), PttSignal::Rts));
}

TEST(QtAudioOutTest, PlaysToTheEndOrSaysWhyItCannot) {
  QtAudioOut out;
  const bool haveDevice = !QMediaDevices::defaultAudioOutput().isNull();
  ASSERT_TRUE(out.open(AudioFormat{8000, 2}));
  // The sound thread answers the open; the caller never waits for it.
  const auto answerBy = std::chrono::steady_clock::now() + 3s;
  while (out.opening() && std::chrono::steady_clock::now() < answerBy) std::this_thread::sleep_for(5ms);
  ASSERT_FALSE(out.opening());
  const bool opened = out.isOpen();
  EXPECT_EQ(opened, haveDevice);
  if (!opened) {
    EXPECT_EQ(out.error(), "No sound output device was found.");
    return;
  }
  EXPECT_EQ(out.played().count(), 0);
  std::vector<std::int16_t> tone(2 * 800, 1000);  // 100 ms
  ASSERT_TRUE(out.write(tone));
  EXPECT_GT(out.queued().count(), 0);
  // What was written is not what was heard.
  EXPECT_LT(out.played(), 100ms);
  const auto deadline = std::chrono::steady_clock::now() + 3s;
  while (!out.drained() && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(out.drained());
  // Heard to the end, give or take the frames a resampler rounds away.
  EXPECT_LE(out.played(), 100ms);
  EXPECT_GE(out.played(), 95ms);
  out.close();
}

}  // namespace
}  // namespace qvt
