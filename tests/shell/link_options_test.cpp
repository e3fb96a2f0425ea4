// The Configure menu's link options: the model's link values, the menu ticks
// and the qvt.ini keys each item leaves behind.
#include "shell/link_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/app_paths.h"
#include "shell/option_file.h"
#include "support/temp_dir.h"
#include "support/test_dialogs.h"

namespace qvt {

// Lets failures print the ticks; it must sit in the ticks' own namespace.
void PrintTo(const LinkMenuTicks& t, std::ostream* os) {
  // Ports print by number from 1 to 8, so slot 0, which the Ticks helper uses for no port, is
  // never shown.
  for (int i = 1; i <= 8; ++i)
    if (t.com[i]) *os << "Com" << i << " ";
  for (int i = 1; i <= 8; ++i)
    if (t.pttCom[i]) *os << "PTT Com" << i << " ";
  if (t.dtr) *os << "DTR ";
  if (t.rts) *os << "RTS ";
}

namespace {

using testing::TempDir;
using testing::TestDialogs;

// Stands in for the port probe: Open succeeds only for a number in existing and records every
// number it is asked for, so tests can see which port was tried and whether the code closed it
// again.
class FakePort : public ComPortProbe {
 public:
  // Only Com1 and Com2 open, so choosing 3 or 7 takes the missing-port path with its box.
  std::set<int> existing{1, 2};
  bool open = false;
  std::vector<int> tried;
  bool IsOpen() const override { return open; }
  bool Open(int comPort) override {
    tried.push_back(comPort);
    // A failed Open also clears an open flag set earlier, since open takes the result of each
    // call.
    open = existing.count(comPort) > 0;
    return open;
  }
  void Close() override { open = false; }
};

// The three Settings fields that a link item changes, compared as one value so that a failure
// prints all three.
struct State {
  int comPort, dtmfComPort, whichSend;
  bool operator==(const State&) const = default;
};
// It sits in the same namespace as State so that gtest finds it by argument lookup.
void PrintTo(const State& s, std::ostream* os) {
  *os << "ComPort " << s.comPort << ", DTMFComPort " << s.dtmfComPort << ", WhichSend " << s.whichSend;
}

// Builds the expected ticks: 0 for com or ptt ticks no port, and line 'D' ticks DTR, 'R' ticks RTS
// and 0 ticks neither; Ticks(0, 2, 'R') ticks PTT Com2 and RTS.
LinkMenuTicks Ticks(int com, int ptt, char line) {
  LinkMenuTicks t;
  if (com) t.com[com] = true;
  if (ptt) t.pttCom[ptt] = true;
  t.dtr = line == 'D';
  t.rts = line == 'R';
  return t;
}

class LinkOptionsTest : public ::testing::Test {
 protected:
  // The temp folder becomes the program folder before any test body runs, so every qvt.ini read or
  // written here lands in it.
  LinkOptionsTest() { AppPaths::setProgramFolder(dir.path()); }
  // Raw bytes, so the CR LF line ends and the order of the keys are compared exactly.
  std::string ini() { return testing::ReadBytes(dir / "qvt.ini"); }

  TempDir dir;
  Settings s;
  TestDialogs dialogs;
  FakePort port;
};

struct ItemCase {
  const char* item;
  State before;
  std::function<void(Settings&, UserDialogs&, ComPortProbe&)> choose;
  State after;
  LinkMenuTicks ticks;
  const char* iniText;  // qvt.ini as the item leaves it, starting from none
};

TEST_F(LinkOptionsTest, EachItemSetsTheModeTicksAndWritesItsKeys) {
  // For "Use Com2 for PTT in serial mode", {1, 0, 2} becomes {0, 2, 2}: ComPort drops to 0,
  // DTMFComPort takes 2, and WhichSend 2 ticks RTS; the file gets DTMFComPort first, then ComPort.
  const std::vector<ItemCase> cases = {
      {"Com2 in DTMF mode", {0, 3, 1}, [](auto& s, auto& d, auto& p) { SelectSerialPort(s, d, p, 2); }, {2, 0, 1},
       Ticks(2, 0, 0), "[Main]\r\nComPort=2\r\nDTMFComPort=0\r\n"},
      {"Com1 from Com2", {2, 0, 2}, [](auto& s, auto& d, auto& p) { SelectSerialPort(s, d, p, 1); }, {1, 0, 2},
       Ticks(1, 0, 0), "[Main]\r\nComPort=1\r\nDTMFComPort=0\r\n"},
      {"Use Com2 for PTT in serial mode", {1, 0, 2}, [](auto& s, auto& d, auto& p) { SelectPttPort(s, d, p, 2); },
       {0, 2, 2}, Ticks(0, 2, 'R'), "[Main]\r\nDTMFComPort=2\r\nComPort=0\r\n"},
      {"Use Com1 for PTT keyed by DTR", {0, 2, 1}, [](auto& s, auto& d, auto& p) { SelectPttPort(s, d, p, 1); },
       {0, 1, 1}, Ticks(0, 1, 'D'), "[Main]\r\nDTMFComPort=1\r\nComPort=0\r\n"},
      {"DTR for PTT in serial mode", {2, 0, 2}, [](auto& s, auto&, auto&) { SelectPttLine(s, 1); }, {0, 0, 1},
       Ticks(0, 0, 'D'), "[Main]\r\nWhichSend=1\r\nComPort=0\r\n"},
      {"RTS for PTT in serial mode", {2, 0, 1}, [](auto& s, auto&, auto&) { SelectPttLine(s, 2); }, {0, 0, 2},
       Ticks(0, 0, 'R'), "[Main]\r\nWhichSend=2\r\nComPort=0\r\n"},
      {"RTS for PTT with a PTT port", {0, 2, 1}, [](auto& s, auto&, auto&) { SelectPttLine(s, 2); }, {0, 2, 2},
       Ticks(0, 2, 'R'), "[Main]\r\nWhichSend=2\r\nComPort=0\r\n"},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.item);
    // A fresh folder for each case starts it with no qvt.ini, so iniText holds only what that one
    // item wrote.
    TempDir fresh;
    AppPaths::setProgramFolder(fresh.path());
    Settings model;
    model.ComPort = c.before.comPort;
    model.DTMFComPort = c.before.dtmfComPort;
    model.WhichSend = c.before.whichSend;
    // The dialogs and the fake port are shared by all cases, which is why the check for no boxes
    // comes once, after the loop.
    c.choose(model, dialogs, port);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((State{model.ComPort, model.DTMFComPort, model.WhichSend}), c.after);
    EXPECT_EQ(LinkTicks(model), c.ticks);
    EXPECT_EQ(testing::ReadBytes(fresh / "qvt.ini"), c.iniText);
    // Each item must leave the port closed, or the next case would start with it open.
    EXPECT_FALSE(port.open);
  }
  // No case raised a box: the ports chosen are 1 and 2, which open, and SelectPttLine is given no
  // dialogs.
  EXPECT_TRUE(dialogs.messageBoxes().empty());
}

TEST_F(LinkOptionsTest, AMissingPortIsReportedAndStaysChosen) {
  // Port 3 is not among the fake's ports, so Open fails; answerOk queues the answer to the one box
  // that follows.
  SelectSerialPort(s, dialogs.answerOk(), port, 3);
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  const auto box = dialogs.messageBoxes()[0];
  EXPECT_EQ(box.text,
            "ComPort 3 (/dev/ttyS2) does not currently exist on this system.\r\n\r\n"
            "This is normal if you are using a USB-to-serial adapter and it is not plugged into the computer.\r\n\r\n"
            "COM3 can name another device in qvt.ini, section [Ports] (for example COM3=/dev/ttyACM0).  If the "
            "device is there, you may not be allowed to use it: add your user to the 'dialout' group (sudo usermod "
            "-aG dialout $USER), then log out and back in.");
  EXPECT_EQ(box.text.find("Windows"), std::string::npos);
  EXPECT_EQ(box.style, 64);
  EXPECT_EQ(box.title, "Com Port");
  // The failed port is still stored, ticked and written to qvt.ini.
  EXPECT_EQ(s.ComPort, 3);
  EXPECT_EQ(LinkTicks(s), Ticks(3, 0, 0));
  EXPECT_EQ(ReadOption("Main", "ComPort"), "3");

  // The PTT port is the one tried in DTMF mode.
  SelectPttPort(s, dialogs.answerOk(), port, 7);
  // In DTMF mode the port opened is the PTT port, here 7.
  EXPECT_EQ(port.tried.back(), 7);
  EXPECT_EQ(dialogs.messageBoxes().size(), 2u);
  EXPECT_EQ(s.DTMFComPort, 7);
}

TEST_F(LinkOptionsTest, APortAlreadyOpenIsClosedWithoutBeingTried) {
  // With the port already open, CheckComPort closes it and calls Open for nothing, so ComPort 5 is
  // never tried and no box appears.
  port.open = true;
  s.ComPort = 5;  // no such port, but the open port is taken as proof
  CheckComPort(s, dialogs, port);
  EXPECT_TRUE(port.tried.empty());
  EXPECT_FALSE(port.open);
  EXPECT_TRUE(dialogs.messageBoxes().empty());
}

TEST_F(LinkOptionsTest, TicksShowTheRealStateAtStartUp) {
  // The PTT line's tick follows WhichSend: 1 keys with DTR, anything else with RTS.
  s.ComPort = 0;
  s.DTMFComPort = 0;
  s.WhichSend = 0;
  // With no PTT port and WhichSend 0 the RTS line is ticked.
  EXPECT_EQ(LinkTicks(s), Ticks(0, 0, 'R'));
  s.WhichSend = 1;
  EXPECT_EQ(LinkTicks(s), Ticks(0, 0, 'D'));
  // Setting a PTT port adds the PTT Com3 tick and leaves the DTR tick from WhichSend 1.
  s.DTMFComPort = 3;
  EXPECT_EQ(LinkTicks(s), Ticks(0, 3, 'D'));
}

TEST_F(LinkOptionsTest, DelaysAreKeptAsTypedAndNeverSwitchTheMode) {
  s.ComPort = 4;
  WriteOption("Main", "DTMFDelay", "120ms");
  dialogs.answerInput(" 80");
  AskInterdigitDelay(s, dialogs);
  // The box shows the stored text "120ms" as it stands, not its number.
  EXPECT_EQ(dialogs.callsOf(TestDialogs::Kind::InputBox)[0].defaultText, "120ms");
  EXPECT_EQ(dialogs.callsOf(TestDialogs::Kind::InputBox)[0].text, "Enter the delay time in milliseconds");
  EXPECT_EQ(dialogs.callsOf(TestDialogs::Kind::InputBox)[0].title, "DTMF Interdigit Delay");
  EXPECT_EQ(s.DTMFInterdigitDelay, 80);
  // The answer " 80" with its leading blank is taken as 80 and written back as "80".
  EXPECT_EQ(ReadOption("Main", "DTMFDelay"), "80");

  dialogs.answerInput("250");
  AskKeyUpDelay(s, dialogs);
  EXPECT_EQ(dialogs.callsOf(TestDialogs::Kind::InputBox)[1].title, "DTMF Interdigit Delay");
  EXPECT_EQ(s.TxDelay, 250);
  EXPECT_EQ(ReadOption("Main", "TxTemp"), "250");

  EXPECT_EQ(s.ComPort, 4);
  // Neither delay writes ComPort, so the key stays absent and reads as empty.
  EXPECT_EQ(ReadOption("Main", "ComPort"), "");
  EXPECT_EQ(LinkTicks(s), Ticks(4, 0, 0));
}

TEST_F(LinkOptionsTest, CancelledDelayChangesNothing) {
  WriteOption("Main", "TxTemp", "300");
  s.TxDelay = 300;
  s.DTMFInterdigitDelay = 90;
  s.SerialDelay = 1;
  // Three queued cancels, one for each of the three delay boxes.
  dialogs.answerInput(std::nullopt).answerInput(std::nullopt).answerInput(std::nullopt);
  AskKeyUpDelay(s, dialogs);
  AskInterdigitDelay(s, dialogs);
  AskSerialDelay(s, dialogs);
  EXPECT_EQ(s.TxDelay, 300);
  EXPECT_EQ(s.DTMFInterdigitDelay, 90);
  EXPECT_EQ(s.SerialDelay, 1);
  // After the cancels the file still holds only the line written before them.
  EXPECT_EQ(ini(), "[Main]\r\nTxTemp=300\r\n");
}

TEST_F(LinkOptionsTest, NegativeOrNonNumericDelaysAreRefusedAndAskedAgain) {
  // Three refusals ("-5", "fast", empty), each followed by an OK for its box, then "40" is
  // accepted: four input boxes and three message boxes.
  dialogs.answerInput("-5").answerOk().answerInput("fast").answerOk().answerInput("").answerOk().answerInput("40");
  AskInterdigitDelay(s, dialogs);
  const auto asked = dialogs.callsOf(TestDialogs::Kind::InputBox);
  ASSERT_EQ(asked.size(), 4u);
  // The refused text, not the stored value, is offered as the default the next time.
  EXPECT_EQ(asked[1].defaultText, "-5");  // the refused answer is offered again
  for (const auto& box : dialogs.messageBoxes()) {
    EXPECT_EQ(box.text, "Please enter the delay as a whole number of milliseconds, 0 or more");
    EXPECT_EQ(box.title, "DTMF Interdigit Delay");
    EXPECT_EQ(box.style, 48);
  }
  EXPECT_EQ(s.DTMFInterdigitDelay, 40);
  EXPECT_EQ(ReadOption("Main", "DTMFDelay"), "40");
}

TEST_F(LinkOptionsTest, SerialDelayAbove1IsRefusedWithTheAnswerOfferedAgain) {
  // "5" is above 1 and is refused, its box is answered with OK, and "1" is then accepted.
  dialogs.answerInput("5").answerOk().answerInput("1");
  AskSerialDelay(s, dialogs);
  const auto asked = dialogs.callsOf(TestDialogs::Kind::InputBox);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, "Enter the delay time in milliseconds (1ms max)");
  EXPECT_EQ(asked[0].title, "Serial Port Delay");
  EXPECT_EQ(asked[0].defaultText, "0");
  // The second box offers the refused "5" back.
  EXPECT_EQ(asked[1].defaultText, "5");
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].text, "Value may be no greater than 1");
  EXPECT_EQ(dialogs.messageBoxes()[0].style, 0);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "QVT");
  EXPECT_EQ(s.SerialDelay, 1);
  EXPECT_EQ(ReadOption("Main", "SerialDelay"), "1");
}

TEST_F(LinkOptionsTest, StartUpTakesEachKeysLeadingNumber) {
  testing::WriteBytes(dir / "qvt.ini",
                      "[Main]\r\nDTMFDelay=120ms\r\nTxTemp=Default\r\nWhichSend=1\r\nComPort=9\r\n"
                      "DTMFComPort=x\r\nSerialDelay=2.5\r\n");
  // Each key is read by its leading number: "120ms" gives 120, "Default" and "x" give 0, and "2.5"
  // gives 2.
  RestoreLinkOptions(s);
  EXPECT_EQ(s.DTMFInterdigitDelay, 120);
  EXPECT_EQ(s.TxDelay, 0);
  EXPECT_EQ(s.WhichSend, 1);
  EXPECT_EQ(s.ComPort, 9);  // kept, though no port is ticked for it
  EXPECT_EQ(s.DTMFComPort, 0);
  EXPECT_EQ(s.SerialDelay, 2);
  // Every other case with a nonzero ComPort ticks no PTT line either, so the expected ticks here
  // are all clear.
  EXPECT_EQ(LinkTicks(s), LinkMenuTicks{});
}

TEST(OptionNumber, ReadsTheLeadingNumberAndRoundsHalvesToEven) {
  // Halves go to the even neighbour (2.5 gives 2, 3.5 gives 4), an exponent counts only when
  // digits follow it ("1.5e2x" gives 150, "7e" gives 7), and overflow stops at the 32-bit limits.
  const std::vector<std::pair<const char*, long>> cases = {
      {"", 0},        {"abc", 0},      {"120ms", 120}, {"  42", 42},       {"-1", -1},
      {"2.5", 2},     {"3.5", 4},      {"0.5", 0},     {"1.5e2x", 150},    {"7e", 7},
      {"99999999999", 2147483647L},    {"-99999999999", -2147483648L},     {"+8", 8},
  };
  // Each failure prints the input that caused it.
  for (const auto& [text, expected] : cases) EXPECT_EQ(OptionNumber(text), expected) << text;
}

}  // namespace
}  // namespace qvt
