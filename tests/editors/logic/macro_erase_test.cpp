// Erase All Macros from the Macros editor over the program's link: against
// the simulated controller on a pty (the commands in their order, the model
// afterwards, refusals and failures), and over the air (the symbols heard,
// decoded by the Goertzel detector and by multimon-ng).
#include "editors/logic/macro_erase.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "editors/logic/empty_macros.h"
#include "editors/logic/macros_editor.h"
#include "link/link_test_fixture.h"
#include "link/serial_link.h"
#include "model/dat_rules.h"
#include "support/dtmf_analysis.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;
using sim::Reply;
using Kind = ScriptedDialogs::Kind;

// The expected traffic, made by tests/data/make_erase_golden.py.
struct Golden {
  // One entry per line of the [serial] section, in file order; compared whole against the
  // non-empty lines the simulated controller logged.
  std::vector<std::string> serial;
  // The [dtmf] section's lines joined with no separator, so the expected symbol stream may be
  // split over several lines of the file.
  std::string dtmf;
};

// Blank lines and lines starting with '#' are skipped; a line starting with '[' opens a section,
// and only [serial] and [dtmf] lines are kept. If the file cannot be opened the loop reads nothing
// and both members stay empty, so the comparisons fail instead of crashing.
Golden ReadGolden() {
  Golden g;
  const char* dir = std::getenv("QVT_TEST_DATA");
  // QVT_TEST_DATA overrides the data directory; without it the path is relative to the working
  // directory the tests run from.
  std::ifstream in(std::string(dir ? dir : "tests/data") + "/erase_macros_golden.txt");
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      section = line;
    } else if (section == "[serial]") {
      g.serial.push_back(line);
    } else if (section == "[dtmf]") {
      // Concatenated, not pushed, so a line break in the golden file never becomes part of the
      // symbol stream.
      g.dtmf += line;
    }
  }
  return g;
}

class MacroEraseTest : public LinkTest {
 protected:
  MacroEraseTest() {
    pumpAdvance = 250ms;  // so a controller that stays silent times out in a few dozen passes
    // Start from the freshly loaded state, then change a few elements so that an erase visibly
    // differs from what was there: macro 1, short macro 50, port restriction 7 and each receiver
    // macro.
    qvt::testing::EmptyMacros(s);
    s.Macro[1] = "001 116";
    s.MacroCode[1] = "99";
    s.ShortMacro[50] = "256";
    s.PortToAllow[7] = "12";
    for (int p = 1; p <= 3; ++p) {
      s.RcvMacroActive[p] = "0" + std::to_string(p);
      s.RcvMacroInactive[p] = "1" + std::to_string(p);
    }
    s.Terminator = "D";
    s.Lock = "0#";
    s.CurrentPortUnlock[1] = "12*";
    s.CurrentPortUnlock[2] = "45";
    s.CurrentPortUnlock[3] = "7A";
    // Set so ExpectModelErased can see the erase lower it and ExpectModelUnchanged can see a
    // failed erase leave it up.
    s.DataSaved = true;
    // Snapshot taken before the editor exists; both Expect helpers compare the model against it.
    before = s;
    // The editor is built and loaded only after the model is final, so its controls show these
    // values (macro 1's box shows "001 116").
    editor = std::make_unique<MacrosEditor>(s, dialogs);
    editor->load();
  }

  // The lines the controller received, without the wake-up CRs.
  std::vector<std::string> commands() const {
    std::vector<std::string> out;
    // Empty lines are dropped here because the golden file lists commands only.
    for (const std::string& l : sim.lines())
      if (!l.empty()) out.push_back(l);
    return out;
  }

  // The model's macro values and flags are as they were before the erase.
  void ExpectModelUnchanged() {
    // Values and each changed flag are checked; the macro codes are not compared because a failed
    // erase must not touch them either way.
    for (int i = 1; i <= 40; ++i) {
      EXPECT_EQ(s.Macro[i], before.Macro[i]);
      EXPECT_FALSE(s.MacroChanged[i] || s.MacroCodeChanged[i]);
    }
    for (int j = 1; j <= 50; ++j) {
      EXPECT_EQ(s.ShortMacro[j], before.ShortMacro[j]);
      EXPECT_FALSE(s.ShortMacroChanged[j] || s.ShortMacroCodeChanged[j]);
    }
    for (int n = 1; n <= 90; ++n) {
      EXPECT_EQ(s.PortToAllow[n], before.PortToAllow[n]);
      EXPECT_FALSE(s.PortToAllowChanged[n]);
    }
    for (int p = 1; p <= 3; ++p) {
      EXPECT_EQ(s.RcvMacroActive[p], before.RcvMacroActive[p]);
      EXPECT_EQ(s.RcvMacroInactive[p], before.RcvMacroInactive[p]);
      EXPECT_FALSE(s.RcvMacroActiveChanged[p] || s.RcvMacroInactiveChanged[p]);
    }
    EXPECT_TRUE(s.DataSaved);
    EXPECT_EQ(editor->control(editor->MacroSet, 1).text, "001 116");
  }

  void ExpectModelErased() {
    for (int i = 1; i <= 40; ++i) {
      EXPECT_EQ(s.Macro[i], "NONE STORED");
      EXPECT_EQ(s.MacroCode[i], before.MacroCode[i]);  // codes are neither erased nor changed
      EXPECT_TRUE(s.MacroChanged[i] && s.MacroCodeChanged[i]);
    }
    for (int j = 1; j <= 50; ++j) {
      EXPECT_EQ(s.ShortMacro[j], "NONE STORED");
      EXPECT_TRUE(s.ShortMacroChanged[j] && s.ShortMacroCodeChanged[j]);
    }
    for (int n = 1; n <= 90; ++n) {
      EXPECT_EQ(s.PortToAllow[n], "123");
      EXPECT_TRUE(s.PortToAllowChanged[n]);
    }
    for (int p = 1; p <= 3; ++p) {
      // Each receiver port's active and inactive macro becomes "90" after an erase, whatever it
      // held before ("01"/"11" for port 1).
      EXPECT_EQ(s.RcvMacroActive[p], "90");
      EXPECT_EQ(s.RcvMacroInactive[p], "90");
      EXPECT_TRUE(s.RcvMacroActiveChanged[p] && s.RcvMacroInactiveChanged[p]);
    }
    EXPECT_FALSE(s.DataSaved);
    EXPECT_FALSE(s.MacrosSectionChanged || s.PortToAllowSectionChanged);  // area flags untouched
    // The window shows the erased model, black, browsing from macro 1 and port 1.
    EXPECT_EQ(editor->control(editor->MacroSet, 1).text, "NONE STORED");
    EXPECT_FALSE(editor->control(editor->MacroSet, 1).red);
    EXPECT_EQ(editor->control(editor->MacroCodeSet, 1).text, "99");
    // Macro 7 was selected before the erase in the first serial test, so these show the erase also
    // resets the browsing position.
    EXPECT_EQ(editor->selectedMacro(), 1);
    EXPECT_EQ(editor->selectedRcvPort(), 1);
    EXPECT_EQ(editor->control(editor->PortToAllow, 1).selected, 6);          // "All Ports"
    EXPECT_EQ(editor->control(editor->RcvMacroActiveSet, 1).selected, 89);   // macro 90
    EXPECT_EQ(editor->control(editor->RcvMacroInactiveSet, 1).selected, 89);
    // -1 is the value the editor tests expect after a successful Apply or Cancel, so the erase
    // leaves no pending edit.
    EXPECT_EQ(s.MacrosEditState, -1);
  }

  // Titles of every box the scripted dialogs showed, in order, for comparing a whole run in one
  // expectation.
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const auto& b : boxes()) out.push_back(b.title);
    return out;
  }

  // Copy of the model as set up by the constructor, before any erase.
  Settings before;
  // Owned by the fixture and reused across the loop iterations of the multi-case tests.
  std::unique_ptr<MacrosEditor> editor;
};

TEST_F(MacroEraseTest, OverSerialEveryCommandGoesOutInOrderAndOnlyThenTheModelIsErased) {
  ASSERT_TRUE(sim.ok()) << sim.error();
  // Selects macro 7 so the later check that macro 1 is selected shows the erase resets browsing.
  editor->MacroNum_Click(7);
  editor->change(editor->MacroCodeSet, 2, "1");  // unapplied: thrown away with the rest
  // Three answers queued in order: Yes to the confirmation, then OK to each of the two boxes that
  // follow a successful serial erase.
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOk().answerOk();
  EXPECT_EQ(editor->Erase_Click(*ctx), 0);

  // Every golden command in order; the model checks below come after, so the erase is judged only
  // once the traffic is complete.
  EXPECT_EQ(commands(), ReadGolden().serial);
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_EQ(boxes()[0].title, "ERASING ALL MACROS and PORT RESTRICTIONS");
  EXPECT_EQ(boxes()[0].style, 20);
  EXPECT_EQ(boxes()[0].text,
            "This will IMMEDIATELY erase all macros and all port restrictions IN THE CONTROLLER\r\n\r\n"
            "Are you sure you want to proceed?\r\nYES to erase ALL, NO to return to editing");
  EXPECT_EQ(boxes()[1].title, "Erase All Macros");
  EXPECT_EQ(boxes()[1].text, "The macros were erased in the controller");
  EXPECT_EQ(boxes()[1].style, 64);
  EXPECT_EQ(boxes()[2].title, "MACROS ERASED");
  EXPECT_EQ(boxes()[2].text,
            "All Macros have been erased, both in QVT and in the VX863. You should save your dat file now to "
            "reflect these changes");
  ExpectModelErased();
  // Macro code 2 was the default in the model, so the box showing the default proves the unapplied
  // "1" was discarded.
  EXPECT_EQ(editor->control(editor->MacroCodeSet, 2).text, DefaultMacroCode(2));
  // The serial port is closed again once the erase ends.
  EXPECT_FALSE(SerialPortOpen(*ctx));
  EXPECT_FALSE(s.CommError);
}

TEST_F(MacroEraseTest, AnsweringNoChangesNothingAnywhere) {
  dialogs.answerMsgBox(DialogAnswer::No);
  // Only the confirmation box appears; no command is sent and the result is 8, the same value
  // every failure path in these tests returns.
  EXPECT_EQ(editor->Erase_Click(*ctx), 8);
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(boxes().size(), 1u);
  ExpectModelUnchanged();
}

// A refusal of the first command: the controller erased nothing, and neither
// does the program; the user is told so.
TEST_F(MacroEraseTest, ARefusedFirstCommandLeavesTheModelAsItWasWithTheFailureBox) {
  ASSERT_TRUE(sim.ok()) << sim.error();
  // The first reply queued, so the very first command is answered with a refusal.
  sim.queueReply(Reply::Nack());
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOk().answerOk();
  EXPECT_EQ(editor->Erase_Click(*ctx), 8);
  // Only one command goes out: the erase stops at the first refusal and sends nothing further.
  EXPECT_EQ(commands(), std::vector<std::string>{"1*400499D"});
  EXPECT_EQ(titles(), (std::vector<std::string>{"ERASING ALL MACROS and PORT RESTRICTIONS",
                                                "VX863 Communications Error", "MACRO ERASE FAILURE"}));
  // The communications box quotes the refused command with the CR LF separators around it.
  EXPECT_NE(boxes()[1].text.find("The command string send was: \r\n1*400499D\r\n"), std::string::npos);
  EXPECT_EQ(boxes()[2].text,
            "The program could not communicate with the controller and did not erase the macro data in the "
            "controller");
  EXPECT_EQ(boxes()[2].style, 16);
  // Nothing was erased in the controller, so the model, its flags and the window must match the
  // snapshot.
  ExpectModelUnchanged();
  EXPECT_FALSE(SerialPortOpen(*ctx));
  EXPECT_FALSE(s.CommError);
}

// Stopped part way (a refusal, or silence): the controller may have erased
// some; the model is kept so that a complete upload can put it all back.
TEST_F(MacroEraseTest, AFailureAfterSomeCommandsStopsTheRestAndSaysTheEraseDidNotFinish) {
  ASSERT_TRUE(sim.ok()) << sim.error();
  // Each case pairs the reply given to the third command with the box title expected for it;
  // refusal and silence both lead to the communications box.
  struct Case {
    Reply reply;
    const char* box;
  };
  for (const Case& c : {Case{Reply::Nack(), "VX863 Communications Error"},
                        Case{Reply::Silence(), "VX863 Communications Error"}}) {
    // The fixture is reused across cases, so the simulator's log is cleared and commands() counts
    // only this run.
    sim.clearLog();
    sim.queueReply(Reply::Ack());
    sim.queueReply(Reply::Ack());
    // Two Acks answer the first two commands; the case's reply answers the third, so exactly three
    // commands are sent.
    sim.queueReply(c.reply);
    dialogs.answerMsgBox(DialogAnswer::Yes).answerOk().answerOk();
    EXPECT_EQ(editor->Erase_Click(*ctx), 8);
    const auto sent = commands();
    ASSERT_EQ(sent.size(), 3u);
    // The third command sent is the one the failing reply answered; nothing after it goes out.
    EXPECT_EQ(sent[2], "1*2113190");
    EXPECT_EQ(boxes().back().title, "MACRO ERASE FAILURE");
    EXPECT_NE(boxes().back().text.find("The erase did not finish"), std::string::npos);
    ExpectModelUnchanged();
    EXPECT_FALSE(s.CommError);
  }
}

// The last command's "+" followed a moment later by a "-", or by more "+"
// than commands were sent: the controller is heard out before the erase is
// called done, so either is the communications box and an erase that did not
// finish.
TEST_F(MacroEraseTest, ALateRefusalOrASpareAnswerAfterTheLastCommandIsNoErase) {
  ASSERT_TRUE(sim.ok()) << sim.error();
  for (const LateAnswer& c : LateAnswersAfterAPlus()) {
    SCOPED_TRACE(c.message);
    // Boxes accumulate across cases; this count marks where this case's boxes begin.
    const size_t before = boxes().size();
    sim.clearLog();
    // Seven Acks then the case's reply; the test expects the full golden sequence sent, so that
    // reply arrives after the last command has already been acknowledged.
    for (int k = 0; k < 7; ++k) sim.queueReply(Reply::Ack());
    sim.queueReply(c.reply);
    dialogs.answerMsgBox(DialogAnswer::Yes).answerOk().answerOk();
    EXPECT_EQ(editor->Erase_Click(*ctx), 8);
    EXPECT_EQ(commands(), ReadGolden().serial);
    const auto all = titles();
    // Only this case's boxes are compared, from the index recorded before the run.
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
              (std::vector<std::string>{"ERASING ALL MACROS and PORT RESTRICTIONS", "VX863 Communications Error",
                                        "MACRO ERASE FAILURE"}));
    ASSERT_EQ(boxes().size(), before + 3);
    // The communications box text starts with the case's own message, telling a late refusal from
    // a spare answer.
    EXPECT_TRUE(boxes()[before + 1].text.starts_with(c.message)) << boxes()[before + 1].text;
    EXPECT_NE(boxes()[before + 2].text.find("The erase did not finish"), std::string::npos);
    ExpectModelUnchanged();
    EXPECT_FALSE(SerialPortOpen(*ctx));
    EXPECT_FALSE(s.CommError);
  }
}

TEST_F(MacroEraseTest, APortThatCannotBeOpenedErasesNothing) {
  s.ComPort = 3;  // no such device
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOk().answerOk();
  EXPECT_EQ(editor->Erase_Click(*ctx), 8);
  EXPECT_EQ(titles(), (std::vector<std::string>{"ERASING ALL MACROS and PORT RESTRICTIONS", "Serial Port Error",
                                                "MACRO ERASE FAILURE"}));
  ExpectModelUnchanged();
}

// An error nobody expected is reported, and the program goes on.
TEST_F(MacroEraseTest, AnUnexpectedErrorIsReportedAndTheProgramGoesOn) {
  // Port 1 is given a device path so the erase reaches the port factory, which throws when called.
  std::array<std::string, kComPorts> devices;
  devices[0] = "/dev/null";
  // A separate context sharing the fixture's dialogs, PTT, audio and clock, differing only in the
  // throwing factory.
  LinkContext broken(
      s, dialogs, []() -> std::unique_ptr<SerialPort> { throw std::runtime_error("no serial ports here"); }, ptt, audio,
      clock, [] {}, ComPortMap(devices));
  // Selects the serial path so the exception is raised inside the serial erase, which the error
  // box names as its location.
  s.ComPort = 1;
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOk().answerOk();
  EXPECT_EQ(editor->Erase_Click(broken), 8);
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_EQ(boxes()[1].title, "***** QVT SYSTEM ERROR *****");
  EXPECT_NE(boxes()[1].text.find("Location = Macros: EraseMacros_Serial"), std::string::npos);
  EXPECT_NE(boxes()[1].text.find("no serial ports here"), std::string::npos);
  EXPECT_EQ(boxes()[2].title, "MACRO ERASE FAILURE");
  ExpectModelUnchanged();
}

class MacroEraseDtmfTest : public MacroEraseTest {
 protected:
  MacroEraseDtmfTest() {
    // No serial command port and a DTMF port set, so the erase goes out as tones instead of serial
    // commands.
    s.ComPort = 0;
    s.DTMFComPort = 1;
    // Delays set so the keyed interval and gaps between digits give separable tone bursts for both
    // decoders.
    s.TxDelay = 200;
    s.DTMFInterdigitDelay = 80;
  }
};

// Over the air: the symbols heard, in order, inside the keyed interval; an
// independent decoder hears the same.
TEST_F(MacroEraseDtmfTest, TheTransmissionIsTheGoldenSymbolStream) {
  // Start of the listening window; the call below advances the simulated clock while transmitting.
  const auto t0 = clock.now();
  // Yes to the erase confirmation, Yes to the transmit question that only the DTMF path asks, then
  // OK to the final box.
  dialogs.answerMsgBox(DialogAnswer::Yes).answerMsgBox(DialogAnswer::Yes).answerOk();
  EXPECT_EQ(editor->Erase_Click(*ctx), 0);
  const std::string golden = ReadGolden().dtmf;

  // Exactly one key-up and one key-down: the whole stream is sent in a single transmission.
  ASSERT_EQ(ptt.events.size(), 2u);
  EXPECT_TRUE(ptt.events[0].keyed);
  EXPECT_FALSE(ptt.events[1].keyed);
  // 200 ms before and after the call, at 8000 samples per second, so bursts near either edge are
  // not cut off.
  const auto heard = audio.heard(t0 - 200ms, clock.now() + 200ms, 8000);
  EXPECT_EQ(Symbols(FindToneBursts(heard, 8000)), golden);

  // The process id makes the file name differ between test processes running at the same time.
  const auto wav = std::filesystem::temp_directory_path() / ("qvt_erase_" + std::to_string(::getpid()) + ".wav");
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 1;
  // Mono 16-bit PCM at 8000 Hz, matching the samples heard, so the second decoder reads the same
  // audio.
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(wav.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  sf_write_short(f, heard.data(), static_cast<sf_count_t>(heard.size()));
  sf_close(f);
  // multimon-ng decodes only DTMF from the WAV file; its stderr is discarded, so only its decoded
  // lines are read.
  const std::string cmd = "multimon-ng -q -a DTMF -t wav " + wav.string() + " 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string decoded;
  char line[256];
  while (std::fgets(line, sizeof line, p)) {
    const std::string l(line);
    // Each decoded line starts with "DTMF: " and the symbol is the single character after it, at
    // offset 6.
    if (l.rfind("DTMF: ", 0) == 0) decoded += l.substr(6, 1);
  }
  // The file is removed before the expectations so a failed comparison still leaves no file
  // behind.
  const int rc = ::pclose(p);
  std::filesystem::remove(wav);
  EXPECT_EQ(rc, 0) << "multimon-ng (installed by scripts/setup.sh) failed";
  EXPECT_EQ(decoded, golden);

  EXPECT_EQ(titles(), (std::vector<std::string>{"ERASING ALL MACROS and PORT RESTRICTIONS", "ERASE ALL MACROS",
                                                "MACROS ERASED"}));
  EXPECT_EQ(boxes()[1].style, 36);
  ExpectModelErased();
}

TEST_F(MacroEraseDtmfTest, DecliningTheTransmissionSendsNothingAndKeepsTheModel) {
  // Yes to the confirmation, No to the transmit question: the erase stops before keying the
  // transmitter.
  dialogs.answerMsgBox(DialogAnswer::Yes).answerMsgBox(DialogAnswer::No).answerOk();
  EXPECT_EQ(editor->Erase_Click(*ctx), 8);
  EXPECT_TRUE(ptt.events.empty());
  EXPECT_TRUE(audio.runs.empty());
  EXPECT_EQ(boxes().back().title, "MACRO ERASE FAILURE");
  EXPECT_EQ(boxes().back().text, "The erase commands were not sent: nothing was erased, in QVT or in the VX863");
  ExpectModelUnchanged();
}

TEST_F(MacroEraseDtmfTest, ATransmitterThatCannotBeKeyedErasesNothing) {
  // Keying the transmitter fails, so no tone is sent and four boxes appear, the PTT error among
  // them.
  ptt.failOpen = true;
  dialogs.answerMsgBox(DialogAnswer::Yes).answerMsgBox(DialogAnswer::Yes).answerOk().answerOk();
  EXPECT_EQ(editor->Erase_Click(*ctx), 8);
  EXPECT_EQ(titles(), (std::vector<std::string>{"ERASING ALL MACROS and PORT RESTRICTIONS", "ERASE ALL MACROS",
                                                "Com Port for PTT Port Error", "MACRO ERASE FAILURE"}));
  ExpectModelUnchanged();
}

TEST_F(MacroEraseDtmfTest, SoundFailingPartWayMeansTheEraseDidNotFinish) {
  int bursts = 0;
  // Counts pump passes during the transmission; from the 40th on, audio writes are refused, so
  // sound stops partway through the stream.
  onPump = [&] {
    if (++bursts == 40) audio.refuseWrite = true;
  };
  dialogs.answerMsgBox(DialogAnswer::Yes).answerMsgBox(DialogAnswer::Yes).answerOk().answerOk();
  EXPECT_EQ(editor->Erase_Click(*ctx), 8);
  EXPECT_EQ(titles().back(), "MACRO ERASE FAILURE");
  EXPECT_NE(boxes().back().text.find("The erase did not finish"), std::string::npos);
  // The transmitter is released even though the sound failed partway.
  EXPECT_FALSE(ptt.events.back().keyed);
  ExpectModelUnchanged();
  EXPECT_FALSE(s.CommError);
}

}  // namespace
}  // namespace qvt::test
