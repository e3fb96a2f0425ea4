// The serial link against the simulated controller on a pseudo-terminal.
#include "link/serial_link.h"

#include <gtest/gtest.h>

#include <thread>

#include "link/dtmf_link.h"
#include "link/link_test_fixture.h"
#include "support/forwarding_serial_port.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;
using sim::Reply;

// The communications box for the hang timer command; it names the port and
// its device (COM2 is the simulator's pty).
std::string Box(const std::string& message, const std::string& response, const std::string& step,
                const std::string& device) {
  return message + "\r\n\r\nThe command string send was: \r\n2*100050\r\n\r\n"
         "The last response from the VX863 was: \r\n" + response + "\r\n\r\n"
         "Serial port: COM2 (" + device + ")\r\n\r\n"
         "Location = Declarations: CheckInput: " + step + "\r\n\r\nUpdate will terminate";
}

class SerialLinkTest : public LinkTest {
 protected:
  SerialLinkTest() {
    // Each pass of a wait on the port counts a quarter second, so the nine
    // second time-out takes a few dozen real passes.
    pumpAdvance = 250ms;
  }

  void SendHangTimerForPort2() {
    SendStr(*ctx, "2*100050\r");
    s.LastCommand = "2*100050";
    CheckInput(*ctx, s.LastCommand);
  }

  // Opens the port, which fails with the "Serial Port Error" box: the box's
  // text, or "" when the open did not fail so.
  std::string OpenFailureBox() {
    dialogs.answerOk();
    OpenSerialPort(*ctx);
    EXPECT_TRUE(s.PortOpenFailed);
    EXPECT_FALSE(SerialPortOpen(*ctx));
    if (boxes().size() != 1u || boxes()[0].title != "Serial Port Error") return "";
    EXPECT_EQ(boxes()[0].style, 48);
    return boxes()[0].text;
  }
};

TEST_F(SerialLinkTest, OpenWakesTheControllerWithALoneCrAndACommandArrivesWhole) {
  ASSERT_TRUE(sim.ok()) << sim.error();
  s.PortOpenFailed = true;
  OpenSerialPort(*ctx);
  EXPECT_FALSE(s.PortOpenFailed);
  EXPECT_TRUE(SerialPortOpen(*ctx));

  SendHangTimerForPort2();
  EXPECT_FALSE(s.CommError);
  ASSERT_TRUE(sim.waitForLines(2, 2s));
  EXPECT_EQ(sim.lines(), (std::vector<std::string>{"", "2*100050"}));
  EXPECT_TRUE(boxes().empty());

  // Opening an open port only writes another CR.
  OpenSerialPort(*ctx);
  ASSERT_TRUE(sim.waitForLines(3, 2s));
  EXPECT_EQ(sim.lines().back(), "");
  EXPECT_FALSE(s.PortOpenFailed);

  CloseSerialPort(*ctx);
  EXPECT_FALSE(SerialPortOpen(*ctx));
}

struct ReplyCase {
  const char* name;
  Reply reply;
  bool commError;
  std::string box;  // "" for none
};

TEST_F(SerialLinkTest, RepliesAreJudgedAtLineStartsHoweverTheyArrive) {
  const std::string kNackBox = Box("QVT receive a NACK from the VX863 after sending it a command string", "-",
                                   "Check for NACK", sim.devicePath());
  const std::string kTimeoutBox =
      Box("QVT did not receive a valid response from the VX863 after sending it a command string", "",
          "Check ErrorCounter", sim.devicePath());
  const ReplyCase cases[] = {
      {"ack", Reply::Ack(), false, ""},
      {"nack", Reply::Nack(), true, kNackBox},
      {"crlf then ack in one read", Reply::Text("\r\n+"), false, ""},
      {"crlf then ack in two reads", Reply::Split({"\r\n", "+"}, 40ms), false, ""},
      {"ack after other text", Reply::Text("ab+"), true, kTimeoutBox},
      {"silence", Reply::Silence(), true, kTimeoutBox},
  };
  OpenSerialPort(*ctx);
  ASSERT_FALSE(s.PortOpenFailed);
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = boxes().size();
    if (!c.box.empty()) dialogs.answerOk();
    sim.queueReply(c.reply);
    const auto start = clock.now();
    SendHangTimerForPort2();
    EXPECT_EQ(s.CommError, c.commError);
    if (c.box.empty()) {
      EXPECT_EQ(boxes().size(), before);
    } else {
      ASSERT_EQ(boxes().size(), before + 1);
      EXPECT_EQ(boxes().back().text, c.box);
      EXPECT_EQ(boxes().back().title, "VX863 Communications Error");
      EXPECT_EQ(boxes().back().style, 48);
    }
    if (c.box == kTimeoutBox) {
      // Three periods of three one-second ticks.
      const auto waited = clock.now() - start;
      EXPECT_GE(waited, 9s);
      EXPECT_LT(waited, 10s);
    }
  }
}

TEST_F(SerialLinkTest, TheResetCommandIsNotWaitedFor) {
  sim.setDefaultReply(Reply::Silence());
  OpenSerialPort(*ctx);
  SendStr(*ctx, "1*21999\r");
  s.CommError = true;
  const auto start = clock.now();
  CheckInput(*ctx, "1*21999");
  EXPECT_FALSE(s.CommError);
  EXPECT_EQ(clock.now(), start);
  EXPECT_TRUE(pumpTimes.empty());
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SerialLinkTest, ARefusalLeftInTheInputRefusesTheCommandBeforeAndNothingMoreIsSent) {
  // The controller refuses a command that was not waited for; that "-" is
  // waiting in the port when the next command is to be written.
  sim.queueReply(Reply::Nack());
  OpenSerialPort(*ctx);
  SendStr(*ctx, "1*9999\r");
  ASSERT_TRUE(sim.waitForLines(2, 2s));
  std::this_thread::sleep_for(50ms);

  dialogs.answerOk();
  SendHangTimerForPort2();
  EXPECT_TRUE(s.CommError);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.starts_with("QVT receive a NACK from the VX863 after sending it a command string\r\n\r\n"
                                          "The command string send was: \r\n1*9999\r\n"))
      << boxes()[0].text;
  EXPECT_EQ(ctx->tally.refused, 2u);  // the wake-up CR is the first
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(sim.lines(), (std::vector<std::string>{"", "1*9999"}));
}

class SerialLinkOnAPacedLine : public LinkTest {
 protected:
  SerialLinkOnAPacedLine() : LinkTest(sim::Vx863Sim::Options::Paced9600()) { pumpAdvance = 1ms; }

  // Sends the hang timer command, answered as `answer` says, and then a
  // command of `digits` digits (each a millisecond on the line), answered as
  // `nextAnswer` says, which fails: the box it shows.
  std::string BoxAfterALongCommand(const Reply& answer, const Reply& nextAnswer, std::size_t digits) {
    sim.queueReply(answer);
    sim.queueReply(nextAnswer);
    OpenSerialPort(*ctx);
    EXPECT_FALSE(s.PortOpenFailed);
    SendStr(*ctx, "2*100050\r");
    CheckInput(*ctx, "2*100050");
    EXPECT_FALSE(s.CommError);
    const std::string next = "1*2501" + std::string(digits, '5');
    dialogs.answerOk();
    SendStr(*ctx, next + "\r");
    if (!s.CommError) CheckInput(*ctx, next);
    EXPECT_TRUE(s.CommError);
    EXPECT_EQ(boxes().size(), 1u);
    return boxes().empty() ? "" : boxes()[0].text;
  }
};

// A controller that answers one command twice: the spare "+" reaches the
// program while the next command is still on its way out, and must not pass
// for that command's answer when the controller refuses it.
TEST_F(SerialLinkOnAPacedLine, ADoubledAnswerIsNotTakenForTheNextCommandsAnswer) {
  // Long enough to be still leaving the port when the spare "+" comes in.
  const std::string box = BoxAfterALongCommand(Reply::Split({"+", "+"}, 3ms), Reply::Nack(), 30);
  EXPECT_TRUE(box.starts_with("QVT receive a NACK from the VX863 after sending it a command string")) << box;
}

// A "-" that comes while the next command is still leaving the port answers
// a command that had left: the box names that one, and notes it as the
// refused command.
TEST_F(SerialLinkOnAPacedLine, ARefusalWhileTheNextCommandLeavesNamesACommandThatHadLeft) {
  const std::string box = BoxAfterALongCommand(Reply::Split({"+", "-"}, 250ms), Reply::Silence(), 800);
  EXPECT_TRUE(box.starts_with("QVT receive a NACK from the VX863 after sending it a command string\r\n\r\n"
                              "The command string send was: \r\n2*100050\r\n"))
      << box;
  EXPECT_EQ(ctx->tally.refused, 2u);
  CloseSerialPort(*ctx);
}

// Every operation counts the answers from its own open: answers an earlier
// one left uncounted (its wake-up CR's) do not hide an answer too many.
TEST_F(SerialLinkTest, EachOpenCountsTheAnswersAfresh) {
  pumpAdvance = 1ms;  // no answer is given up for however busy the machine
  for (int clean = 0; clean < 2; ++clean) {
    OpenSerialPort(*ctx);
    ASSERT_FALSE(s.PortOpenFailed);
    SendHangTimerForPort2();
    EXPECT_FALSE(s.CommError);
    EXPECT_TRUE(FinishSerialCommands(*ctx));
    CloseSerialPort(*ctx);
  }
  sim.queueReply(Reply::Split({"+", "+", "+"}, 30ms));
  OpenSerialPort(*ctx);
  SendHangTimerForPort2();
  EXPECT_FALSE(s.CommError);
  dialogs.answerOk();
  EXPECT_FALSE(FinishSerialCommands(*ctx));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.starts_with("QVT received more answers from the VX863 than it sent command strings"))
      << boxes()[0].text;
  CloseSerialPort(*ctx);
}

// The controller's line goes away (adapter unplugged) while the program
// waits for an answer, or before it writes: each is the link's own box
// naming the lost line, never a system error.
TEST(SerialLinkOnALostLine, IsTheCommunicationsBoxNamingTheLine) {
  for (const bool beforeTheWrite : {false, true}) {
    SCOPED_TRACE(beforeTheWrite);
    UnpluggableLink link;
    link.sim->setDefaultReply(Reply::Silence());
    link.pumpAdvance = 50ms;
    link.onPump = [&] { link.unplug(); };
    OpenSerialPort(*link.ctx);
    ASSERT_FALSE(link.s.PortOpenFailed);
    if (beforeTheWrite) link.unplug();
    link.dialogs.answerOk();
    SendStr(*link.ctx, "2*100050\r");
    if (!link.s.CommError) CheckInput(*link.ctx, "2*100050");
    EXPECT_TRUE(link.s.CommError);
    ASSERT_EQ(link.dialogs.messageBoxes().size(), 1u);
    const auto box = link.dialogs.messageBoxes()[0];
    EXPECT_EQ(box.title, "VX863 Communications Error");
    EXPECT_EQ(box.style, 48);
    EXPECT_TRUE(box.text.starts_with("QVT lost its serial line to the VX863: COM1 (" + link.device +
                                     ") can no longer be read or written"))
        << box.text;
    EXPECT_NE(box.text.find(beforeTheWrite ? "Location = Declarations: SendStr\r\n"
                                           : "Location = Declarations: CheckInput: Get InputBuffer\r\n"),
              std::string::npos)
        << box.text;
    EXPECT_FALSE(SerialPortOpen(*link.ctx));
  }
}

TEST_F(SerialLinkTest, APortThatCannotBeOpenedShowsTheBoxAndSetsPortOpenFailed) {
  s.ComPort = 3;
  EXPECT_EQ(OpenFailureBox(),
            "COM3 (/nonexistent/qvt-test-tty) could not be opened\r\n"
            "\r\n"
            "This is most likely caused by one of the following reasons:\r\n"
            "1. Your serial cable (or USB cable) is not connected to the computer\r\n"
            "2. You have configured QVT with the wrong serial port (Configure QVT --> Use Serial Port --> Com#)\r\n"
            "3. You are using a USB-to-serial adapter that is not plugged in, or that has another device name "
            "(COM3 can name it in qvt.ini, section [Ports], for example COM3=/dev/ttyACM0)\r\n"
            "4. You do not have power to the VX-863\r\n"
            "5. Your USB-to-serial adapter is not working properly (often happens with less expensive adapters)\r\n"
            "6. The serial port is in use by another program\r\n"
            "7. You are not allowed to use the device: add your user to the 'dialout' group "
            "(sudo usermod -aG dialout $USER), then log out and back in\r\n"
            "\r\n"
            "Please check your connections and try again\r\n"
            "\r\n"
            "The system's reason: No such file or directory");

  // Nothing can be sent on it, and that is a failure, not a silent success.
  s.CommError = false;
  SendStr(*ctx, "2*100050\r");
  EXPECT_TRUE(s.CommError);
  CheckInput(*ctx, "2*100050");
  EXPECT_TRUE(s.CommError);
  EXPECT_EQ(boxes().size(), 1u);
}

// A port that opens but refuses every write (a broken adapter).
class UnwritablePort final : public ForwardingSerialPort {
 public:
  using ForwardingSerialPort::ForwardingSerialPort;
  bool write(std::string_view) override {
    error_ = {5, device() + ": Input/output error", "Input/output error"};
    return false;
  }
  const PortError& error() const override { return error_; }

 private:
  PortError error_;
};

TEST_F(SerialLinkTest, AWakeUpThatCannotBeWrittenLeavesNoDeadPortOpen) {
  ctx->makePort = [this] { return std::make_unique<UnwritablePort>(PosixSerialPort::factory(sim.byteTime())()); };
  const std::string box = OpenFailureBox();
  EXPECT_TRUE(box.ends_with("The system's reason: Input/output error")) << box;
  // Nothing believes the port usable afterwards.
  SendStr(*ctx, "2*100050\r");
  EXPECT_TRUE(s.CommError);
}

TEST_F(SerialLinkTest, APortHeldByAnotherUserCannotBeOpened) {
  PosixSerialPort other;
  ASSERT_TRUE(other.open(sim.devicePath())) << other.error().text;
  dialogs.answerOk();
  OpenSerialPort(*ctx);
  EXPECT_TRUE(s.PortOpenFailed);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text.substr(0, boxes()[0].text.find("\r\n")),
            "COM2 (" + sim.devicePath() + ") could not be opened");
  EXPECT_TRUE(boxes()[0].text.ends_with("\r\n\r\nThe system's reason: Device or resource busy")) << boxes()[0].text;
  other.close();
  OpenSerialPort(*ctx);
  EXPECT_FALSE(s.PortOpenFailed);
}

TEST_F(SerialLinkTest, ALinkCallFromAnEventHandlerDuringAWaitIsRefused) {
  OpenSerialPort(*ctx);
  sim.queueReply(Reply::Split({"", "+"}, 60ms));
  int calls = 0;
  // The refused caller follows the usual order: it must be told to give up.
  bool openRefusedAsFailed = false, keyRefusedAsFailed = false;
  onPump = [&] {
    if (calls++ == 0) {
      s.PortOpenFailed = false;
      OpenSerialPort(*ctx);
      openRefusedAsFailed = s.PortOpenFailed;
      SendStr(*ctx, "1*9999\r");
      s.PortOpenFailed = false;
      KeyTransmitter(*ctx, true);
      keyRefusedAsFailed = s.PortOpenFailed;
    }
  };
  SendHangTimerForPort2();
  EXPECT_FALSE(s.CommError);
  EXPECT_TRUE(openRefusedAsFailed);
  EXPECT_TRUE(keyRefusedAsFailed);
  EXPECT_EQ(beeps(), 3u);
  ASSERT_TRUE(sim.waitForLines(2, 2s));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(sim.lines(), (std::vector<std::string>{"", "2*100050"}));
  EXPECT_TRUE(ptt.events.empty());
}

TEST(ReplyScannerTest, FindsTheAnswerAtALineStartAcrossPieces) {
  struct Case {
    std::vector<std::string> pieces;
    char answer;
  } cases[] = {
      {{"+"}, '+'},          {{"-"}, '-'},           {{"+garbage"}, '+'},   {{"\r\n+"}, '+'},
      {{"\r", "\n", "+"}, '+'}, {{"ab+"}, 0},        {{"ab", "+"}, 0},      {{"ab\r", "-"}, '-'},
      {{"x-\n+"}, '+'},      {{""}, 0},              {{"OK\r\n", "+"}, '+'},
  };
  for (const Case& c : cases) {
    ReplyScanner scanner;
    std::string answers;
    for (const std::string& p : c.pieces) scanner.scan(p, answers);
    const char got = answers.empty() ? 0 : answers.front();
    std::string shown;
    for (const auto& p : c.pieces) shown += "[" + p + "]";
    EXPECT_EQ(got, c.answer) << shown;
  }
  // Every answer is counted, a repeated one too.
  ReplyScanner scanner;
  std::string answers;
  scanner.scan("+\r\n+-x-", answers);
  scanner.scan("-", answers);
  EXPECT_EQ(answers, "++-");
}

}  // namespace
}  // namespace qvt::test
