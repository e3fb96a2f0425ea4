// The upload walk against the simulated controller, compared with the
// command lists that tests/data/make_upload_golden.py makes on its own.
#include "link/upload_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <tuple>

#include "link/dtmf_link.h"
#include "link/link_test_fixture.h"
#include "link/serial_link.h"
#include "link/upload_form.h"
#include "model/dat_fixture.h"
#include "model/dat_reader.h"
#include "model/dat_rules.h"
#include "model/dat_writer.h"
#include "platform/app_paths.h"
#include "platform/ini_file.h"
#include "support/dtmf_analysis.h"
#include "support/multimon.h"
#include "support/stalled_serial_port.h"
#include "support/temp_dir.h"
#include "support/upload_golden.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;
using sim::Reply;
using testing::TempDir;
using testing::WriteBytes;

// The commands a "VX863 Communications Error" box names: the one sent, or
// those whose refusal is in doubt.
std::vector<std::string> NamedCommands(const std::string& box) {
  std::vector<std::string> named;
  for (const std::string head : {"The command string send was: \r\n", "The command strings in doubt were: \r\n"}) {
    const size_t at = box.find(head);
    if (at == std::string::npos) continue;
    const size_t end = box.find("\r\n\r\n", at);
    std::string list = box.substr(at + head.size(), end - at - head.size());
    for (size_t from = 0; from <= list.size();) {
      const size_t cr = std::min(list.find("\r\n", from), list.size());
      named.push_back(list.substr(from, cr - from));
      from = cr + 2;
    }
  }
  return named;
}

class UploadTest : public LinkTest {
 protected:
  explicit UploadTest(sim::Vx863Sim::Options line = sim::Vx863Sim::Options::FastLine()) : LinkTest(line) {
    std::string error;
    loaded = LoadUploadModel(s, error);
    EXPECT_TRUE(loaded) << error;
    s.DatFile = (dir / "settings.dat").string();
    WriteBytes(s.DatFile, "[Unlock]\r\nTerminator=D\r\nNewTerminator=C\r\nLock=#\r\nNewLock=*9\r\n");
    control.onStep = [this] {
      ++steps;
      if (onStep) onStep(steps);
    };
  }

  int Run(bool complete) {
    steps = 0;
    sim.clearLog();
    return fSendUpdate(*ctx, complete, &control);
  }

  // What the controller received, the wake-up CR left out.
  std::vector<std::string> Received() {
    sim.waitForLines(1, 5s);  // no answer is awaited for the wake-up CR
    auto lines = sim.lines();
    EXPECT_FALSE(lines.empty());
    if (!lines.empty()) {
      EXPECT_EQ(lines.front(), "") << "the walk starts by waking the controller";
      lines.erase(lines.begin());
    }
    return lines;
  }

  static std::vector<std::string> Texts(const std::vector<GoldenCommand>& commands, size_t from = 0,
                                        size_t to = SIZE_MAX) {
    std::vector<std::string> out;
    for (size_t k = from; k < std::min(to, commands.size()); ++k) out.push_back(commands[k].text);
    return out;
  }

  // Golden flags still raised in the model.
  std::set<std::string> RaisedOf(const std::vector<GoldenCommand>& commands, size_t from, size_t to) {
    const auto raised = RaisedFlags(s);
    std::set<std::string> out;
    for (size_t k = from; k < to; ++k)
      for (const auto& f : commands[k].flags)
        if (raised.count(f)) out.insert(f);
    return out;
  }

  std::string DatKey(const std::string& key) {
    IniFile dat(s.DatFile);
    return ReadSetting(dat, "Unlock", key);
  }

  TempDir dir;
  bool loaded = false;
  UploadControl control;
  int steps = 0;
  std::function<void(int)> onStep;
};

TEST_F(UploadTest, ACompleteSerialUploadSendsEveryCommandInTheControllersOrder) {
  ASSERT_TRUE(loaded);
  for (const bool rtc : {false, true}) {
    SCOPED_TRACE(rtc ? "with RTC" : "without RTC");
    std::string error;
    ASSERT_TRUE(LoadUploadModel(s, error));
    s.HasRTC = rtc;
    RaiseAllFlags(s);
    const auto golden = LoadSerialGolden(rtc);
    ASSERT_EQ(golden.size(), rtc ? 1316u : 1136u);

    EXPECT_EQ(Run(true), 0);
    EXPECT_EQ(Received(), Texts(golden));
    EXPECT_EQ(steps, rtc ? 1080 : 990);
    EXPECT_EQ(RaisedOf(golden, 0, golden.size()), std::set<std::string>{});
    EXPECT_FALSE(SerialPortOpen(*ctx));
    EXPECT_FALSE(s.CommError);
    EXPECT_TRUE(boxes().empty());
    WriteBytes(s.DatFile, "");
  }
}

TEST_F(UploadTest, NewCodesAreSwappedInAndWrittenAtOnceAlsoWhenTheWalkStopsLater) {
  ASSERT_TRUE(loaded);
  s.NewPortUnlock[2] = "";  // no new code: the one in force is sent again
  const auto golden = LoadSerialGolden(false);
  const auto at = [&](const std::string& text) {
    return static_cast<size_t>(std::find_if(golden.begin(), golden.end(),
                                            [&](const GoldenCommand& c) { return c.text == text; }) -
                               golden.begin());
  };
  ASSERT_EQ(golden[0].text, "1*9020C") << "the terminator goes first";
  // The walk stops at port 3's unlock code.
  const size_t stop = at("3*9000" + s.NewPortUnlock[3]);
  ASSERT_LT(stop, golden.size());
  for (size_t k = 0; k < stop; ++k) sim.queueReply(Reply::Ack());
  sim.queueReply(Reply::Nack());
  dialogs.answerOk();
  EXPECT_EQ(Run(true), 8);
  const auto sent = Received();
  ASSERT_EQ(sent.size(), stop + 1);
  EXPECT_EQ(sent[stop - 1], "2*9000234");

  EXPECT_EQ(s.Terminator, "C");
  EXPECT_EQ(s.NewTerminator, "");
  EXPECT_EQ(s.CurrentPortUnlock[1], "5674");
  EXPECT_EQ(s.NewPortUnlock[1], "");
  EXPECT_EQ(s.CurrentPortUnlock[2], "234");
  EXPECT_EQ(s.CurrentPortUnlock[3], "345");  // refused: still pending
  EXPECT_EQ(s.NewPortUnlock[3], "7896");
  EXPECT_EQ(s.Lock, "#");
  EXPECT_TRUE(s.DataSaved);
  const std::pair<const char*, const char*> keys[] = {
      {"Terminator", "C"},           {"NewTerminator", ""},         {"CurrentPortUnlock(1)", "5674"},
      {"NewPortUnlock(1)", ""},      {"CurrentPortUnlock(2)", "234"}, {"NewPortUnlock(2)", ""},
      {"CurrentPortUnlock(3)", ""},  {"NewLock", "*9"},             {"Lock", "#"},
  };
  for (const auto& [key, value] : keys) EXPECT_EQ(DatKey(key), value) << key;

  // A DAT file that cannot be written leaves the model unsaved, so the new
  // codes are not lost on exit.
  s.DatFile = (dir / "no-such-folder" / "settings.dat").string();
  EXPECT_EQ(Run(true), 0);
  EXPECT_EQ(s.Lock, "*9");
  EXPECT_FALSE(s.DataSaved);
}

TEST_F(UploadTest, AChangesOnlyUploadSendsExactlyTheRaisedItems) {
  ASSERT_TRUE(loaded);
  const auto golden = LoadSerialGolden(false);
  // Nothing raised: nothing sent, every step taken, success.
  EXPECT_EQ(Run(false), 0);
  EXPECT_EQ(Received(), std::vector<std::string>{});
  EXPECT_EQ(steps, 990);

  const std::set<std::string> chosen = {"HangTimeChanged(2)", "CourtesySegment3Changed(2,7)", "MeterAlarmChanged(4)",
                                        "RemoteMemoryChanged", "CWTone2Changed(3)"};
  s.HangTimeChanged[2] = true;
  s.CourtesySegment3Changed(2, 7) = true;
  s.MeterAlarmChanged[4] = true;
  s.RemoteMemoryChanged = true;
  s.CWTone2Changed[3] = true;
  s.DisableTimeoutChanged[1] = true;  // never sent: stays raised
  std::vector<std::string> expected;
  for (const auto& c : golden)
    if (std::any_of(c.flags.begin(), c.flags.end(), [&](const std::string& f) { return chosen.count(f) > 0; }))
      expected.push_back(c.text);
  ASSERT_EQ(expected.size(), 1u + 1 + 2 + 40 + 1);
  EXPECT_EQ(Run(false), 0);
  EXPECT_EQ(Received(), expected);
  EXPECT_EQ(steps, 990);
  EXPECT_EQ(RaisedFlags(s), std::set<std::string>{"DisableTimeoutChanged(1)"});
}

TEST_F(UploadTest, EmptyEntriesAreSkippedOrErasedAsTheControllerNeeds) {
  ASSERT_TRUE(loaded);
  s.DTMFMemory[3] = "NONE STORED";  // never sent; the flag stays raised
  s.DTMFMemoryChanged[3] = true;
  s.AlarmLowMacroNum[2] = "0";  // likewise
  s.AlarmLowMacroNumChanged[2] = true;
  s.Macro[5] = "NONE STORED";  // erased
  s.MacroChanged[5] = true;
  s.ShortMacro[2] = "NONE STORED";
  s.ShortMacroChanged[2] = true;
  s.MessageMacro[5] = "NONE STORED";  // emptied in the model, sent empty
  s.MessageMacroChanged[5] = true;
  for (int i = 2; i <= 10; ++i) s.CTCSS[i] = "NONE";  // only memory 1 is sent
  s.RemoteMemoryChanged = true;
  s.TollRestrict[7] = "";
  s.TollRestrictChanged[7] = true;
  EXPECT_EQ(Run(false), 0);
  const std::string prefix = "1**" + s.RemoteBasePrefix;
  EXPECT_EQ(Received(), (std::vector<std::string>{"1*400342", prefix + "1" + s.FreqString[1],
                                                 prefix + "2" + s.CTCSS[1] + s.CTCSSMode[1],
                                                 prefix + "3" + s.RadioMode[1], "1*20861", "1*400305", "1*210305",
                                                 "1*20620070"}));
  EXPECT_EQ(s.MessageMacro[5], "");
  EXPECT_EQ(RaisedFlags(s), (std::set<std::string>{"AlarmLowMacroNumChanged(2)", "DTMFMemoryChanged(3)"}));

  // Every remote memory skipped: nothing to send, and the one flag of the
  // memories is done with all the same.
  s.CTCSS[1] = "NONE";
  s.RemoteMemoryChanged = true;
  EXPECT_EQ(Run(false), 0);
  EXPECT_EQ(Received(), std::vector<std::string>{});
  EXPECT_FALSE(s.RemoteMemoryChanged);
}

// An event handler that runs in the walk's waits cannot start a second link
// operation: the upload it asks for is refused at once, sends nothing and
// fails, and the first one goes on undisturbed.
TEST_F(UploadTest, AnUploadAskedForWhileAnotherRunsIsRefused) {
  ASSERT_TRUE(loaded);
  s.SerialDelay = 1;  // a wait, with the event pump, after every write
  s.FanTimeChanged = true;
  int nested = -1;
  onPump = [&] {
    if (nested == -1) nested = fSendUpdate(*ctx, true, nullptr);
  };
  EXPECT_EQ(Run(false), 0);
  EXPECT_EQ(nested, 8);
  EXPECT_EQ(beeps(), 1u);
  EXPECT_EQ(Received(), std::vector<std::string>{"1*1004" + s.FanTime});
  EXPECT_FALSE(SerialPortOpen(*ctx));
}

// After each toll restriction the controller needs 100 ms before the next
// command.  The clock moves only in the link's own waits here.
TEST_F(UploadTest, EachTollRestrictionIsFollowedByItsPause) {
  ASSERT_TRUE(loaded);
  s.AnswerCodeChanged = true;  // the command before them: no pause of its own
  for (int i = 1; i <= 100; ++i) s.TollRestrictChanged[i] = true;
  s.RingNumberChanged = true;  // the command after them
  EXPECT_EQ(Run(false), 0);
  std::vector<StampedWrite> commands;
  for (const StampedWrite& w : writes)
    if (w.text != "\r") commands.push_back(w);
  ASSERT_EQ(commands.size(), 102u);
  EXPECT_EQ(commands[0].text.rfind("1*2063", 0), 0u);
  EXPECT_EQ(commands[101].text.rfind("1*1025", 0), 0u);
  EXPECT_LT(commands[1].at - commands[0].at, 100ms);
  for (size_t k = 1; k <= 100; ++k) {
    EXPECT_EQ(commands[k].text.rfind("1*2062", 0), 0u) << commands[k].text;
    EXPECT_GE(commands[k + 1].at - commands[k].at, 100ms) << commands[k].text;
  }
}

// A DAT file holding values that no command of the controller can take:
// loading repairs them, so a complete upload never sends them.
TEST_F(UploadTest, ValuesTheControllerCannotTakeAreRepairedOnLoadAndNeverSent) {
  ASSERT_TRUE(loaded);
  AppPaths::setProgramFolder(dir.path());  // error.log
  const std::string longDvr(2003, '7'), longDial(312, '5');
  Settings valid;
  qvt::testing::FillValid(valid);
  valid.DatFile = (dir / "odd.dat").string();
  ASSERT_TRUE(FileWrite(valid, dialogs));
  IniFile file(valid.DatFile);
  const std::tuple<const char*, const char*, std::string> odd[] = {
      {"DVR", "DVRSeconds(1)", "abc"},        {"DVR", "DVRSeconds(2)", "-5"},
      {"DVR", "DVRSeconds(3)", longDvr},      {"Autopatch", "AutoDial(7)", longDial},
      {"Autopatch", "TollRestrict(1)", "555 1212*21999"},
  };
  for (const auto& [section, key, value] : odd) ASSERT_TRUE(WriteSetting(file, section, key, value));
  ASSERT_TRUE(file.save());

  s.DatFile = valid.DatFile;
  s.ProgramFirmwarePrefix = "550";
  dialogs.answerMsgBox(DialogAnswer::No);  // the offer to show error.log
  NoMainMenu menu;
  FileLoad(s, dialogs, menu, KeyRules());
  ASSERT_TRUE(s.FileLoaded);
  EXPECT_EQ(dialogs.messageBoxes().back().title, "DAT File Errors");

  EXPECT_EQ(Run(true), 0);
  const auto sent = Received();
  const std::string never[] = {"1*909101abc", "1*909102-5", "1*909103" + longDvr, "1*2115007" + longDial,
                               "1*2062001555 1212*21999"};
  for (const std::string& bad : never)
    EXPECT_EQ(std::count(sent.begin(), sent.end(), bad), 0) << bad.substr(0, 40);
  for (const char* repaired : {"1*9091010", "1*9091020", "1*9091030", "1*21150070", "1*20620010"})
    EXPECT_EQ(std::count(sent.begin(), sent.end(), repaired), 1) << repaired;
}

TEST_F(UploadTest, APortLeftOpenIsUsedWithoutASecondWakeUpAndClosedAtTheEnd) {
  ASSERT_TRUE(loaded);
  OpenSerialPort(*ctx);
  ASSERT_TRUE(sim.waitForLines(1, 5s));
  sim.clearLog();
  s.FanTimeChanged = true;
  EXPECT_EQ(fSendUpdate(*ctx, false, &control), 0);
  EXPECT_EQ(sim.lines(), std::vector<std::string>{"1*1004" + s.FanTime});
  EXPECT_FALSE(SerialPortOpen(*ctx));
}

// A fault at golden command k of a complete upload with every flag raised:
// the walk stops there with the box.  The answers before it cannot be tied
// to their commands for certain, so every item is raised again, those the
// walk had cleared too, and a changes-only upload then sends every item
// again but the rows that only a complete upload sends.
class UploadFaultTest : public UploadTest {
 protected:
  void FaultAt(size_t k, bool silent) {
    const auto golden = LoadSerialGolden(false);
    ASSERT_LT(k, golden.size());
    std::string error;
    ASSERT_TRUE(LoadUploadModel(s, error));
    WriteBytes(s.DatFile, "");
    RaiseAllFlags(s);
    for (size_t j = 0; j < k; ++j) sim.queueReply(Reply::Ack());
    sim.queueReply(silent ? Reply::Silence() : Reply::Nack());
    if (silent) {
      // The clock runs only once the silent command has arrived, so a slow
      // machine cannot time out an earlier one.
      onPumpClock = [this, k] {
        if (sim.waitForLines(k + 2, 0ms)) clock.advance(1s);
      };
    }
    dialogs.answerOk();
    EXPECT_EQ(Run(true), 8);
    onPumpClock = nullptr;
    EXPECT_EQ(Received(), Texts(golden, 0, k + 1));
    const auto box = boxes().back();
    EXPECT_EQ(box.title, "VX863 Communications Error");
    EXPECT_NE(box.text.find(silent ? "did not receive a valid response" : "receive a NACK"), std::string::npos);
    EXPECT_FALSE(SerialPortOpen(*ctx));
    EXPECT_FALSE(s.CommError);

    std::set<std::string> every;
    std::vector<std::string> changes;
    for (const GoldenCommand& c : golden) {
      every.insert(c.flags.begin(), c.flags.end());
      if (!c.flags.empty()) changes.push_back(c.text);
    }
    EXPECT_EQ(RaisedOf(golden, 0, golden.size()), every);
    EXPECT_EQ(Run(false), 0);
    EXPECT_EQ(Received(), changes);
    EXPECT_EQ(RaisedOf(golden, 0, golden.size()), std::set<std::string>{});
  }

  std::function<void()> onPumpClock;

  UploadFaultTest() {
    onPump = [this] {
      if (onPumpClock) onPumpClock();
    };
  }
};

// A command of every group; several are the second or third command of an
// item (general timer macro, Yaesu type, receiver macro, tail message slot 2).
struct FaultPlace {
  const char* prefix;  // the golden command the fault meets
  const char* group;
};
void PrintTo(const FaultPlace& place, std::ostream* out) { *out << place.prefix; }
constexpr FaultPlace kFaults[] = {
    {"1*9020C", "A"},
    {"2*1005", "B6"},  // port 2
    {"1*1014", "C"},  // aux timer 2
    {"1*20922", "D1"},  // second command
    {"3*3305", "E3"},  // port 3, tone 5
    {"1*400260", "F"},  // macro 60
    {"2*8001", "G5"},  // port 2
    {"1*400107", "H1"},  // set point 7
    {"1*2065", "I2"},
    {"1*2084", "J1"},  // second command
    {"1*400201", "J4"},  // macro 1
    {"3*21130", "K"},  // port 3, second command
    {"1*21024", "L2"},  // alarm 4
    {"1*80072", "M2"},  // port 1
    {"1*210330", "N"},  // message 30
    {"1*205070", "O"},  // macro code 70
    {"1*2106", "P2"},
    {"2*9000", "Q1"},  // port 2
    {"1*2062050", "R5"},  // toll restriction 50
    {"2*21102", "S17"},  // port 2, slot 2
    {"1391", "T1"},  // alarm 3
    {"1*909210", "U2"},  // table 10
    {"3*8003", "V2"},  // port 3
};

// Each place is a test of its own, refused and unanswered, so that a slow
// machine runs them side by side.
class UploadFaultInGroupTest : public UploadFaultTest,
                               public ::testing::WithParamInterface<std::tuple<FaultPlace, bool>> {};

TEST_P(UploadFaultInGroupTest, StopsTheWalkAndLeavesTheRestRaised) {
  ASSERT_TRUE(loaded);
  const auto [place, silent] = GetParam();
  const auto golden = LoadSerialGolden(false);
  const auto it = std::find_if(golden.begin(), golden.end(),
                               [&](const GoldenCommand& c) { return c.text.rfind(place.prefix, 0) == 0; });
  ASSERT_NE(it, golden.end()) << place.prefix;
  SCOPED_TRACE(std::string(silent ? "silent at " : "refused at ") + it->text);
  FaultAt(static_cast<size_t>(it - golden.begin()), silent);
}

INSTANTIATE_TEST_SUITE_P(EveryGroup, UploadFaultInGroupTest,
                         ::testing::Combine(::testing::ValuesIn(kFaults), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<FaultPlace, bool>>& info) {
                           return std::string(std::get<0>(info.param).group) +
                                  (std::get<1>(info.param) ? "_Unanswered" : "_Refused");
                         });

// A complete upload of a file just opened (no flag raised) that stops at the
// first, a middle or the last command, refused, unanswered or interrupted,
// and then a changes-only upload to a controller that takes everything: the
// controller then holds every setting of the file (the rows only a complete
// upload sends aside), and the terminator and lock in the model and the DAT
// file are the ones it took.
TEST_F(UploadFaultTest, AStoppedCompleteUploadIsMadeGoodByTheNextChangesOnlyUpload) {
  ASSERT_TRUE(loaded);
  const auto golden = LoadSerialGolden(false);
  std::set<std::string> file;  // what a changes-only upload can send
  for (const GoldenCommand& c : golden)
    if (!c.flags.empty()) file.insert(c.text);
  enum class Stop { Refused, Silent, Interrupted };
  const struct {
    Stop how;
    const char* name;
  } stops[] = {{Stop::Refused, "refused"}, {Stop::Silent, "unanswered"}, {Stop::Interrupted, "interrupted"}};
  const size_t places[] = {0, golden.size() / 2, golden.size() - 1};
  for (const auto& stop : stops) {
    for (const size_t k : places) {
      SCOPED_TRACE(std::string(stop.name) + " at " + golden[k].text);
      ClearSettings(s);
      std::string error;
      ASSERT_TRUE(LoadUploadModel(s, error)) << error;
      WriteBytes(s.DatFile, "[Unlock]\r\nTerminator=D\r\nNewTerminator=C\r\nLock=#\r\nNewLock=*9\r\n");
      ASSERT_FALSE(AnyChangeToUpload(s));
      if (stop.how != Stop::Interrupted) {
        for (size_t j = 0; j < k; ++j) sim.queueReply(Reply::Ack());
        sim.queueReply(stop.how == Stop::Silent ? Reply::Silence() : Reply::Nack());
        dialogs.answerOk();
      }
      if (stop.how == Stop::Silent) {
        onPumpClock = [this, k] {
          if (sim.waitForLines(k + 2, 0ms)) clock.advance(1s);  // the wake-up CR and commands 0..k
        };
      } else if (stop.how == Stop::Interrupted) {
        // Asked for once command k-1 has been written: the walk stops after
        // the next item, the one of command k.
        control.interruptRequested = k == 0;
        onStep = [this, k, base = writes.size()](int) {
          if (writes.size() >= base + k + 1) control.interruptRequested = true;
        };
      }
      EXPECT_EQ(Run(true), 8);
      onPumpClock = nullptr;
      onStep = nullptr;
      control.interruptRequested = false;
      const auto sent = Received();
      // What the controller took: every command answered "+".
      const size_t took = stop.how == Stop::Interrupted ? sent.size() : k;
      ASSERT_GE(sent.size(), took);
      std::set<std::string> controller(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(took));
      const bool terminatorTaken = controller.count("1*9020C") > 0, lockTaken = controller.count("1*9010*9") > 0;

      sim.setDefaultReply(Reply::Ack());
      EXPECT_EQ(Run(false), 0);
      for (const std::string& c : Received()) {
        EXPECT_EQ(file.count(c), 1u) << "a row only a complete upload sends: " << c;
        controller.insert(c);
      }
      for (const std::string& c : file) EXPECT_EQ(controller.count(c), 1u) << "never taken: " << c;
      EXPECT_FALSE(AnyChangeToUpload(s));
      EXPECT_EQ(s.Terminator, terminatorTaken ? "C" : "D");
      EXPECT_EQ(DatKey("Terminator"), s.Terminator);
      EXPECT_EQ(s.Lock, lockTaken ? "*9" : "#");
      EXPECT_EQ(DatKey("Lock"), s.Lock);
      if (HasFailure()) return;
    }
  }
}

TEST_F(UploadTest, APortThatGoesAwayMidWalkIsAFailureNotASilentSuccess) {
  ASSERT_TRUE(loaded);
  const auto golden = LoadSerialGolden(false);
  RaiseAllFlags(s);
  onStep = [this](int step) {
    if (step == 40) CloseSerialPort(*ctx);  // the adapter is unplugged
  };
  EXPECT_EQ(Run(true), 8);
  const auto sent = Received();
  ASSERT_LT(sent.size(), golden.size());
  EXPECT_EQ(sent, Texts(golden, 0, sent.size()));
  EXPECT_EQ(steps, 40);
  // What had gone is raised again too, as after any failure.
  std::set<std::string> gone;
  for (size_t k = 0; k <= sent.size(); ++k) gone.insert(golden[k].flags.begin(), golden[k].flags.end());
  EXPECT_EQ(RaisedOf(golden, 0, sent.size() + 1), gone);
}

TEST_F(UploadTest, AnInterruptStopsAfterTheCurrentItem) {
  ASSERT_TRUE(loaded);
  const auto golden = LoadSerialGolden(false);
  RaiseAllFlags(s);
  onStep = [this](int step) {
    if (step == 5) s.UploadInterrupted = true;
  };
  EXPECT_EQ(Run(true), 8);
  // Items 1-6 (the terminator and port 1's first five timers) were sent.
  EXPECT_EQ(Received(), Texts(golden, 0, 6));
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(RaisedOf(golden, 0, 6), std::set<std::string>{});
  EXPECT_EQ(RaisedOf(golden, 6, 7), golden[6].flags);
  EXPECT_FALSE(s.UploadInterrupted);

  // Asked at the next item boundary: No goes on, Yes stops.
  for (const bool yes : {false, true}) {
    int asked = 0;
    onStep = [this](int step) {
      if (step == 100) control.interruptRequested = true;
    };
    control.askInterrupt = [&] {
      ++asked;
      return yes;
    };
    EXPECT_EQ(Run(false), yes ? 8 : 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(steps, yes ? 100 : 990);
  }
}

TEST_F(UploadTest, AnyChangeToUploadSeesEveryItemOfARangedRow) {
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(AnyChangeToUpload(s));
  const std::pair<const char*, bool*> cases[] = {
      {"macro 7", &s.MacroChanged[7]},
      {"DTMF memory 13", &s.DTMFMemoryChanged[13]},
      {"message macro 40", &s.MessageMacroChanged[40]},
  };
  for (const auto& [name, flag] : cases) {
    SCOPED_TRACE(name);
    *flag = true;
    EXPECT_TRUE(AnyChangeToUpload(s));
    *flag = false;
  }
}

TEST_F(UploadTest, APortThatCannotBeOpenedSendsNothing) {
  s.ComPort = 3;
  dialogs.answerOk();
  EXPECT_EQ(Run(true), 8);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(boxes().back().title, "Serial Port Error");
}

// The walk on a line paced at 9600 baud both ways, against a controller that
// answers late, twice or not at all, and refuses, as scripted.  Six commands
// of a changes-only upload: the hang and time-out timers of ports 1-3.
class UploadOnAPacedLine : public UploadTest {
 protected:
  explicit UploadOnAPacedLine(sim::Vx863Sim::Options line = sim::Vx863Sim::Options::Paced9600()) : UploadTest(line) {
    pumpAdvance = 1ms;
  }

  void RaiseSix() {
    for (int p = 1; p <= kPorts; ++p) s.HangTimeChanged[p] = s.TimeOutChanged[p] = true;
  }
  std::vector<std::string> Six() const {
    std::vector<std::string> out;
    for (int p = 1; p <= kPorts; ++p) {
      out.push_back(std::to_string(p) + "*1000" + s.HangTime[p]);
      out.push_back(std::to_string(p) + "*1001" + s.TimeOut[p]);
    }
    return out;
  }
  // The six flags, in the order of their commands.
  std::vector<bool> Flags() const {
    std::vector<bool> out;
    for (int p = 1; p <= kPorts; ++p) {
      out.push_back(s.HangTimeChanged[p]);
      out.push_back(s.TimeOutChanged[p]);
    }
    return out;
  }
  // What the controller received from the six commands on, once it has had
  // time to take them in.
  std::vector<std::string> ReceivedNow() {
    std::this_thread::sleep_for(100ms);
    return Received();
  }
};

struct LateAnswerCase {
  const char* name;
  Reply before;   // the answer to each command before the doubled one
  Reply doubled;  // the answer to the command before the refused one
  Reply refusal;
  Reply after;    // the answer to every later command
  size_t refused;
};

// A spare "+" that comes after the next command has left the port passes for
// that command's answer; the controller's "-" for it comes later, while the
// command after is leaving or waiting.  Whatever the delays and wherever it
// happens, the box names the refused command: alone, or, where the command
// after it was answered once the "-" had come (its own answer, or a spare?),
// together with that one as the two the answers cannot tell apart.  Every
// item keeps its flag or gets it back (the spare shows that the answers
// cannot be tied to their commands), and a changes-only upload sends them
// all.
TEST_F(UploadOnAPacedLine, ARefusalAfterASpareAnswerKeepsTheRefusedItemForTheRetry) {
  ASSERT_TRUE(loaded);
  const Reply ack = Reply::Ack(), nack = Reply::Nack();
  // A slow controller answers 30 ms after a command has arrived.
  const Reply slowAck = Reply::Split({"", "", "+"}, 15ms), slowNack = Reply::Split({"", "", "-"}, 15ms);
  const LateAnswerCase cases[] = {
      {"spare 5 ms after, while the refused command leaves", ack, Reply::Split({"+", "+"}, 5ms), nack, ack, 2},
      {"spare 12 ms after", ack, Reply::Split({"+", "+"}, 12ms), nack, ack, 1},
      {"spare 25 ms after", ack, Reply::Split({"+", "+"}, 25ms), nack, ack, 3},
      {"spare 45 ms after, the last command refused", ack, Reply::Split({"+", "+"}, 45ms), nack, ack, 5},
      {"slow controller, spare 15 ms after", slowAck, Reply::Split({"", "", "+", "+"}, 15ms), slowNack, slowAck, 2},
      {"slow controller, spare 30 ms after", slowAck, Reply::Split({"", "", "+", "", "+"}, 15ms), slowNack, slowAck,
       4},
      {"slow controller, last command", slowAck, Reply::Split({"", "", "+", "", "+"}, 15ms), slowNack, slowAck, 5},
  };
  for (const LateAnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    RaiseSix();
    const auto six = Six();
    for (size_t k = 0; k + 1 < c.refused; ++k) sim.queueReply(c.before);
    sim.queueReply(c.doubled);
    sim.queueReply(c.refusal);
    sim.setDefaultReply(c.after);
    const size_t before = boxes().size();
    dialogs.answerOk();
    EXPECT_EQ(Run(false), 8);
    ASSERT_EQ(boxes().size(), before + 1);
    EXPECT_EQ(boxes().back().title, "VX863 Communications Error");
    const std::string text = boxes().back().text;
    EXPECT_TRUE(text.starts_with("QVT receive a NACK from the VX863 after sending it a command string")) << text;
    const auto named = NamedCommands(text);
    ASSERT_FALSE(named.empty()) << text;
    EXPECT_EQ(named[0], six[c.refused]) << text;
    if (named.size() > 1) {
      EXPECT_NE(text.find("the VX863 refused one of these 2 command strings, and its answers cannot tell which"),
                std::string::npos)
          << text;
      EXPECT_EQ(named, (std::vector<std::string>{six[c.refused], six[c.refused + 1]})) << text;
    }
    EXPECT_EQ(Flags(), std::vector<bool>(six.size(), true));
    EXPECT_FALSE(SerialPortOpen(*ctx));

    sim.setDefaultReply(ack);
    EXPECT_EQ(Run(false), 0);
    EXPECT_EQ(ReceivedNow(), six);
    EXPECT_EQ(Flags(), std::vector<bool>(six.size(), false));
    if (HasFatalFailure()) return;
  }
}

// A controller whose answer to the wake-up CR is scripted like any other
// (Reply::Silence() for none), on a 9600 baud line.
class UploadWithTheWakeUpScripted : public UploadOnAPacedLine {
 protected:
  UploadWithTheWakeUpScripted() : UploadOnAPacedLine({sim::kByteTime, true, true}) {}

  // Runs a changes-only upload of the six that the controller answers as
  // scripted (the wake-up CR first), fails with the box that starts with
  // `message`, and retries with every answer "+": what the retry sent.  A
  // silence is given up once the whole script has been answered and the
  // silent command has arrived, the clock then running a second a pump.
  std::vector<std::string> FailedThenRetried(const std::vector<Reply>& script, const std::string& message,
                                             size_t silentCommand = 0) {
    RaiseSix();
    size_t scriptBytes = sim.bytesSent();
    for (const Reply& r : script) {
      sim.queueReply(r);
      for (const std::string& piece : r.pieces) scriptBytes += piece.size();
    }
    sim.setDefaultReply(Reply::Ack());
    if (silentCommand > 0) {
      onPump = [this, scriptBytes, silentCommand] {
        if (sim.bytesSent() >= scriptBytes && sim.waitForLines(silentCommand + 1, 0ms)) clock.advance(1s);
      };
    }
    const size_t before = boxes().size();
    dialogs.answerOk();
    EXPECT_EQ(Run(false), 8);
    onPump = nullptr;
    EXPECT_EQ(boxes().size(), before + 1);
    if (boxes().size() == before + 1) {
      EXPECT_TRUE(boxes().back().text.starts_with(message)) << boxes().back().text;
    }
    EXPECT_EQ(Flags(), std::vector<bool>(6, true));
    std::this_thread::sleep_for(400ms);  // the late answers are gone
    EXPECT_EQ(Run(false), 0);
    return ReceivedNow();
  }
  std::vector<std::string> RefusedThenRetried(const std::vector<Reply>& script) {
    return FailedThenRetried(script, kNack);
  }
  static constexpr const char* kNack = "QVT receive a NACK from the VX863 after sending it a command string";
  static constexpr const char* kSilence =
      "QVT did not receive a valid response from the VX863 after sending it a command string";
};

// Command 1 answered "+" twice, command 2's "-" only once command 3 has
// left, and command 3's own "+" 300 ms after that: the spare "+" passed for
// command 2's answer, and the answer still on its way cannot be counted back.
// Command 2 keeps its flag and the retry sends it, and command 1 too.
TEST_F(UploadWithTheWakeUpScripted, ARefusalHeardAfterASpareAnswerIsSentAgainWhateverComesLate) {
  ASSERT_TRUE(loaded);
  const auto retried = RefusedThenRetried({Reply::Silence(), Reply::Split({"+", "+"}, 30ms),
                                           Reply::Split({"", "-"}, 30ms), Reply::Split({"", "+"}, 300ms)});
  EXPECT_EQ(retried, Six());
}

// A silence or a refusal after answers that may hold spares: each spare
// comes once the next command has gone, and passes for the answer of a
// command that the controller never answered, so no "+" before the failure
// can be tied to its command.  Every item keeps its flag or gets it back and
// the retry sends all six (the wake-up CR is not answered).
TEST_F(UploadWithTheWakeUpScripted, AfterASilenceOrARefusalTheRetrySendsEveryItem) {
  ASSERT_TRUE(loaded);
  const Reply none = Reply::Silence();
  const auto six = Six();
  const struct {
    const char* name;
    std::vector<Reply> script;
    const char* message;
    size_t named;  // the command of the six that the box names
  } cases[] = {
      {"command 2 silent", {none, Reply::Ack(), none}, kSilence, 1},
      {"a spare \"+\", commands 2 and 3 silent", {none, Reply::SplitAcrossLines({"+", "+"}, 30ms), none, none},
       kSilence, 2},
      {"two spares, the second with a \"-\", commands 2 and 3 silent",
       {none, Reply::SplitAcrossLines({"+", "+", "+-"}, 30ms), none, none}, kNack, 2},
      {"three spares, the third with a \"-\", commands 2 to 4 silent",
       {none, Reply::SplitAcrossLines({"+", "+", "+", "+-"}, 30ms), none, none, none}, kNack, 3},
      {"two spares, commands 2 and 3 silent, command 4 refused",
       {none, Reply::SplitAcrossLines({"+", "+", "+"}, 30ms), none, none, Reply::Nack()}, kNack, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t silent = c.message == kSilence ? c.named + 1 : 0;
    EXPECT_EQ(FailedThenRetried(c.script, c.message, silent), six);
    EXPECT_NE(boxes().back().text.find("The command string send was: \r\n" + six[c.named] + "\r\n"),
              std::string::npos)
        << boxes().back().text;
    if (HasFatalFailure()) return;
  }
}

// `1*1000101` (the first of the six) answered "+" and then "-" 30 ms later,
// once the second has left, and the second never answered: had the wake-up
// CR been answered, the "-" was the first command's; the same when the
// wake-up's "+" does come 20 ms late, and when the first command's "+" comes
// twice.  The first command is sent again.
TEST_F(UploadWithTheWakeUpScripted, ARefusalThatTheWakeUpsAnswerLeavesInDoubtIsSentAgain) {
  ASSERT_TRUE(loaded);
  const Reply plusThenMinus = Reply::Split({"+", "-"}, 30ms);
  const struct {
    const char* name;
    std::vector<Reply> script;
  } cases[] = {
      {"wake-up not answered", {Reply::Silence(), plusThenMinus, Reply::Silence()}},
      {"wake-up answered 20 ms late", {Reply::Split({"", "+"}, 20ms), plusThenMinus, Reply::Silence()}},
      {"a doubled \"+\"", {Reply::Silence(), Reply::Split({"+", "+", "-"}, 30ms), Reply::Silence()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RefusedThenRetried(c.script), Six());
    if (HasFatalFailure()) return;
  }
}

// A code the controller seemed to take, from a spare "+", and then refused
// (the box names it first, with the command after it, which the answers
// cannot tell from it): the code in force and the new one are what they
// were, in the model and in the DAT file, and the code is sent again.
TEST_F(UploadTest, ACodeRefusedAfterASpareAnswerIsNotSwappedIn) {
  ASSERT_TRUE(loaded);
  const std::string current = s.CurrentPortUnlock[1], fresh = s.NewPortUnlock[1];
  ASSERT_FALSE(fresh.empty());
  const auto golden = LoadSerialGolden(false);
  const size_t unlock = static_cast<size_t>(
      std::find_if(golden.begin(), golden.end(), [&](const GoldenCommand& c) { return c.text == "1*9000" + fresh; }) -
      golden.begin());
  ASSERT_LT(unlock, golden.size());
  for (size_t k = 0; k + 1 < unlock; ++k) sim.queueReply(Reply::Ack());
  sim.queueReply(Reply::Split({"+", "+"}, 25ms));
  // The refusal comes late, once the spare has been taken for the code's
  // answer and the next command is on its way.
  sim.queueReply(Reply::Split({"", "-"}, 30ms));
  dialogs.answerOk();
  EXPECT_EQ(Run(true), 8);
  ASSERT_EQ(boxes().size(), 1u);
  const auto named = NamedCommands(boxes()[0].text);
  ASSERT_FALSE(named.empty()) << boxes()[0].text;
  EXPECT_EQ(named[0], "1*9000" + fresh) << boxes()[0].text;
  EXPECT_TRUE(s.PortUnlockChanged[1]);
  EXPECT_EQ(s.CurrentPortUnlock[1], current);
  EXPECT_EQ(s.NewPortUnlock[1], fresh);
  EXPECT_EQ(DatKey("CurrentPortUnlock(1)"), current);
  EXPECT_EQ(DatKey("NewPortUnlock(1)"), fresh);
}

// A code answered "+" at once and the command right after it refused (the
// box names that command), or answered "+" three times (answers too many):
// the code the controller took stays current in the model and in the DAT
// file, after the box and after the changes-only retry (which sends no
// code).  A code answered "+" and, once the next command has gone, "-", and
// the next command answered "+": the code was refused, or it was taken and
// the "+" is a spare after the next command's refusal.  The box names both
// (or the code alone, where the "-" came before the next command had left),
// the code goes back to pending in both, in doubt where the box says so, and
// the retry leaves it so.
TEST_F(UploadTest, ACodeStaysCurrentUnlessTheBoxNamesItAsRefused) {
  ASSERT_TRUE(loaded);
  const auto golden = LoadSerialGolden(false);
  const std::string unlockSection = "[Unlock]\r\nTerminator=D\r\nNewTerminator=C\r\nLock=#\r\nNewLock=*9\r\n";
  struct Code {
    const char* name;
    std::string command, ack;
    std::string Settings::*current;
    std::string Settings::*fresh;
    int port;  // 0: not a port's code
    const char *currentKey, *newKey;
  };
  const Code codes[] = {
      {"terminator", "1*9020C", "*9020C", &Settings::Terminator, &Settings::NewTerminator, 0, "Terminator",
       "NewTerminator"},
      {"port 1's unlock code", "1*90005674", "1*90005674", nullptr, nullptr, 1, "CurrentPortUnlock(1)",
       "NewPortUnlock(1)"},
      {"port 2's unlock code", "2*90006785", "2*90006785", nullptr, nullptr, 2, "CurrentPortUnlock(2)",
       "NewPortUnlock(2)"},
      {"port 3's unlock code", "3*90007896", "3*90007896", nullptr, nullptr, 3, "CurrentPortUnlock(3)",
       "NewPortUnlock(3)"},
      {"lock code", "1*9010*9", "1*9010*9", &Settings::Lock, &Settings::NewLock, 0, "Lock", "NewLock"},
  };
  for (const Code& c : codes) {
    enum Answer { kNextRefused, kAnswersTooMany, kNamed, kRefused };
    for (const Answer answer : {kNextRefused, kAnswersTooMany, kNamed, kRefused}) {
      const bool named = answer == kNamed || answer == kRefused;
      static const char* const kHow[] = {", the next command refused", ", answered \"+\" three times",
                                         ", named by the box with the next command", ", refused"};
      SCOPED_TRACE(std::string(c.name) + kHow[answer]);
      std::string error;
      ClearSettings(s);
      ASSERT_TRUE(LoadUploadModel(s, error)) << error;
      WriteBytes(s.DatFile, unlockSection);
      std::string& current = c.port ? s.CurrentPortUnlock[c.port] : s.*c.current;
      std::string& fresh = c.port ? s.NewPortUnlock[c.port] : s.*c.fresh;
      const std::string was = current, wasNew = fresh;
      const size_t at = static_cast<size_t>(
          std::find_if(golden.begin(), golden.end(), [&](const GoldenCommand& g) { return g.text == c.command; }) -
          golden.begin());
      ASSERT_LT(at + 1, golden.size());
      for (size_t k = 0; k < at; ++k) sim.queueReply(Reply::Ack());
      if (answer == kNamed) {
        sim.queueReply(Reply::Split({"+", "-"}, 30ms));  // the next command's own "+" follows
      } else if (answer == kAnswersTooMany) {
        sim.queueReply(Reply::Split({"+", "+", "+"}, 30ms));
      } else if (answer == kRefused) {
        sim.queueReply(Reply::Nack());  // plainly: the code is not in doubt
      } else {
        sim.queueReply(Reply::Ack());
        sim.queueReply(Reply::Nack());
      }
      const size_t before = boxes().size();
      dialogs.answerOk();
      EXPECT_EQ(Run(true), 8);
      ASSERT_EQ(boxes().size(), before + 1);
      const std::string text = boxes().back().text;
      const auto commands = NamedCommands(text);
      EXPECT_EQ(std::find(commands.begin(), commands.end(), c.ack) != commands.end(), named) << text;
      // A "-" that came before the next command had left is the code's own:
      // the box names the code alone (a busy machine may write the next
      // command that late).  Once it had left, the two cannot be told apart.
      const bool inDoubt = named && commands.size() == 2;
      if (named) {
        ASSERT_FALSE(commands.empty()) << text;
        EXPECT_EQ(commands[0], c.ack) << text;
        EXPECT_EQ(text.find("the VX863 refused one of these 2 command strings, and its answers cannot tell which") !=
                      std::string::npos,
                  inDoubt)
            << text;
      }
      const std::string_view row = c.port ? "Q.1" : std::string_view(c.currentKey) == "Lock" ? "Q.2" : "A.1";
      EXPECT_EQ(CodeInDoubt(s, row, c.port ? c.port : 1), inDoubt);
      if (answer == kRefused) {
        EXPECT_EQ(commands.size(), 1u) << text;
      }
      EXPECT_EQ(AnyCodeInDoubt(s), inDoubt);
      EXPECT_EQ(text.starts_with("QVT received more answers"), answer == kAnswersTooMany) << text;
      const std::string now = named ? was : wasNew, pending = named ? wasNew : "";
      for (const char* when : {"after the box", "after the retry"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(current, now);
        EXPECT_EQ(fresh, pending);
        if (answer == kRefused) {
          EXPECT_NE(DatKey(c.currentKey), wasNew);  // never written as taken
        } else {
          EXPECT_EQ(DatKey(c.currentKey), now);
          EXPECT_EQ(DatKey(c.newKey), pending);
        }
        if (std::string(when) == "after the box") {
          EXPECT_EQ(Run(false), 0);
        }
      }
      std::this_thread::sleep_for(50ms);  // the last answers
    }
  }
}

// The controller answers a command "+", refuses the next one, and a spare
// "+" follows 30 ms later: the very answers of a spare "+" in the first
// command's wait, its refusal, and the next command's "+".  Which of the two
// was refused the answers cannot tell, so the box names both; a code among
// them stays pending, in the model and in the DAT file, and is noted in
// doubt, the box giving both its values.  The next changes-only upload sends
// the settings and says the code is still in doubt; no DTMF upload goes on
// the air while it is; a complete upload over the cable sends it again.
TEST_F(UploadTest, ARefusalThatTheAnswersCannotTieToOneOfTwoCommandsLeavesBothInDoubt) {
  ASSERT_TRUE(loaded);
  const auto golden = LoadSerialGolden(false);
  const std::string unlockSection = "[Unlock]\r\nTerminator=D\r\nNewTerminator=C\r\nLock=#\r\nNewLock=*9\r\n";
  UploadForm form(*ctx);
  // A code: its table row and port, its name in the boxes, its DAT keys.
  struct Code {
    std::string_view row;
    int port;
    std::string name, currentKey, newKey;
  };
  const Code terminator{"A.1", 1, "terminator", "Terminator", "NewTerminator"};
  const Code lock{"Q.2", 1, "lock code", "Lock", "NewLock"};
  const auto unlock = [](int p) {
    const std::string n = std::to_string(p);
    return Code{"Q.1", p, "port " + n + "'s unlock code", "CurrentPortUnlock(" + n + ")", "NewPortUnlock(" + n + ")"};
  };
  const struct {
    const char* name;
    std::string command;     // answered "+"
    bool commandHasNoPort;   // its box text leaves out the port digit
    bool nextHasNoPort;      // the same for the command after it, refused
    std::vector<Code> codes; // in doubt: the command's code, and the next one's
  } cases[] = {
      {"the terminator", "1*9020C", true, false, {terminator}},
      {"port 1's unlock code", "1*90005674", false, false, {unlock(1), unlock(2)}},
      {"port 2's unlock code", "2*90006785", false, false, {unlock(2), unlock(3)}},
      {"port 3's unlock code", "3*90007896", false, false, {unlock(3), lock}},
      {"the lock code", "1*9010*9", false, true, {lock}},
      {"port 1's hang timer", "1*1000101", false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s.ComPort = kSimCom;
    ClearSettings(s);
    std::string error;
    ASSERT_TRUE(LoadUploadModel(s, error)) << error;
    WriteBytes(s.DatFile, unlockSection);
    const size_t at = static_cast<size_t>(
        std::find_if(golden.begin(), golden.end(), [&](const GoldenCommand& g) { return g.text == c.command; }) -
        golden.begin());
    ASSERT_LT(at + 1, golden.size());
    const std::string ack = c.commandHasNoPort ? c.command.substr(1) : c.command;
    const std::string next = c.nextHasNoPort ? golden[at + 1].text.substr(1) : golden[at + 1].text;
    std::vector<std::string> was, wasNew, paragraphs;
    for (const Code& code : c.codes) {
      was.push_back(CodeRef(s, code.row, code.port, false));
      wasNew.push_back(CodeRef(s, code.row, code.port, true));
      ASSERT_NE(was.back(), wasNew.back());
      paragraphs.push_back("The VX863 may hold either the old or the new " + code.name + ": the old is \"" +
                           was.back() + "\", the new is \"" + wasNew.back() +
                           "\". A complete upload over the serial cable sends the new one again.");
    }
    std::string inDoubt;
    for (const std::string& p : paragraphs) inDoubt += (inDoubt.empty() ? "" : "\r\n\r\n") + p;
    const auto asBefore = [&](const char* when) {
      SCOPED_TRACE(when);
      for (size_t k = 0; k < c.codes.size(); ++k) {
        const Code& code = c.codes[k];
        SCOPED_TRACE(code.name);
        EXPECT_EQ(CodeRef(s, code.row, code.port, false), was[k]);
        EXPECT_EQ(CodeRef(s, code.row, code.port, true), wasNew[k]);
        EXPECT_TRUE(CodeInDoubt(s, code.row, code.port));
        // Never written as taken: the DAT file holds it as pending, or as
        // it held it before.
        EXPECT_NE(DatKey(code.currentKey), wasNew[k]);
        if (k == 0) {
          EXPECT_EQ(DatKey(code.currentKey), was[k]);
          EXPECT_EQ(DatKey(code.newKey), wasNew[k]);
        }
      }
      EXPECT_EQ(AnyCodeInDoubt(s), !c.codes.empty());
    };

    for (size_t k = 0; k < at; ++k) sim.queueReply(Reply::Ack());
    sim.queueReply(Reply::Ack());
    sim.queueReply(Reply::Split({"-", "+"}, 30ms));
    sim.setDefaultReply(Reply::Ack());
    const size_t b0 = boxes().size();
    dialogs.answerOk();
    EXPECT_EQ(Run(true), 8);
    ASSERT_EQ(boxes().size(), b0 + 1);
    const std::string text = boxes()[b0].text;
    EXPECT_EQ(boxes()[b0].title, "VX863 Communications Error");
    EXPECT_TRUE(text.starts_with("QVT receive a NACK from the VX863 after sending it a command string: the VX863 "
                                 "refused one of these 2 command strings, and its answers cannot tell which\r\n\r\n"
                                 "The command strings in doubt were: \r\n" +
                                 ack + "\r\n" + next + "\r\n\r\n" + (inDoubt.empty() ? "" : inDoubt + "\r\n\r\n") +
                                 "The last response from the VX863 was: "))
        << text;
    EXPECT_EQ(text.find("The command string send was"), std::string::npos) << text;
    asBefore("after the box");
    // The codes before stay swapped and written.
    if (c.command != "1*9020C") {
      EXPECT_EQ(s.Terminator, "C");
      EXPECT_EQ(DatKey("Terminator"), "C");
    }
    if (c.command == "1*9010*9") EXPECT_EQ(DatKey("CurrentPortUnlock(3)"), "7896");
    std::this_thread::sleep_for(100ms);  // the spare

    // The settings the walk did not confirm, and no code.
    sim.clearLog();
    dialogs.answerOk();
    EXPECT_TRUE(form.Update_Click());
    ASSERT_EQ(boxes().size(), b0 + 2);
    EXPECT_EQ(boxes()[b0 + 1].title, "Selective Update");
    EXPECT_EQ(boxes()[b0 + 1].text, inDoubt.empty() ? "Update Complete" : "Update Complete\r\n\r\n" + inDoubt);
    for (const std::string& line : Received()) {
      EXPECT_EQ(line.find("*90"), std::string::npos) << line;
      if (HasFailure()) break;
    }
    asBefore("after a changes-only upload");

    // Over DTMF: nothing on the air while a code is in doubt.
    s.ComPort = 0;
    s.DTMFInterdigitDelay = 0;
    s.TxDelay = 100;
    s.HangTimeChanged[1] = true;
    audio.runs.clear();
    ptt.events.clear();
    dialogs.answerOk();
    if (!c.codes.empty()) dialogs.answerOk();
    EXPECT_TRUE(form.Update_Click());
    if (c.codes.empty()) {
      ASSERT_EQ(boxes().size(), b0 + 3);
      EXPECT_EQ(boxes()[b0 + 2].text, "Update Complete");
      EXPECT_FALSE(audio.runs.empty());
    } else {
      ASSERT_EQ(boxes().size(), b0 + 4);
      EXPECT_EQ(boxes()[b0 + 2].title, "Codes In Doubt");
      EXPECT_EQ(boxes()[b0 + 2].text,
                "Nothing was sent: a DTMF upload unlocks the VX863 and ends every command with its codes, and the "
                "controller may hold either of two codes, so it might not take the upload.\r\n\r\n" +
                    inDoubt +
                    "\r\n\r\nIf you know which code the controller holds, record it: Special Codes --> Change "
                    "Unlock, Lock, Terminator Codes, type it as the New code, then Record changes already made.");
      EXPECT_EQ(boxes()[b0 + 3].title, "Update Error");
      EXPECT_TRUE(audio.runs.empty());
      EXPECT_TRUE(ptt.events.empty());
      EXPECT_TRUE(s.HangTimeChanged[1]);
      asBefore("after a DTMF upload");

      // A complete upload over the cable sends the code again: it is the
      // current one, written, and a DTMF upload goes out.
      s.ComPort = kSimCom;
      EXPECT_EQ(Run(true), 0);
      for (size_t k = 0; k < c.codes.size(); ++k) {
        const Code& code = c.codes[k];
        EXPECT_EQ(CodeRef(s, code.row, code.port, false), wasNew[k]);
        EXPECT_FALSE(CodeInDoubt(s, code.row, code.port));
        EXPECT_EQ(DatKey(code.currentKey), wasNew[k]);
      }
      s.ComPort = 0;
      s.HangTimeChanged[1] = true;
      dialogs.answerOk();
      EXPECT_TRUE(form.Update_Click());
      ASSERT_EQ(boxes().size(), b0 + 5);
      EXPECT_EQ(boxes()[b0 + 4].text, "Update Complete");
    }
    if (HasFatalFailure()) return;
  }
}

// The unlock codes of ports 1 and 2 answered "+", the one of port 3 refused
// with two spare "+" after it: the answers cannot tell which of the three the
// controller refused, so the box names all three, and each code, taken or
// not, goes back to pending and is noted in doubt.
TEST_F(UploadTest, EveryCodeAmongTheCommandsInDoubtGoesBackToPendingInDoubt) {
  ASSERT_TRUE(loaded);
  const auto golden = LoadSerialGolden(false);
  const size_t at = static_cast<size_t>(
      std::find_if(golden.begin(), golden.end(), [](const GoldenCommand& g) { return g.text == "1*90005674"; }) -
      golden.begin());
  ASSERT_LT(at + 2, golden.size());
  ASSERT_EQ(Texts(golden, at, at + 3), (std::vector<std::string>{"1*90005674", "2*90006785", "3*90007896"}));
  std::vector<std::string> was, wasNew;
  for (int p = 1; p <= 3; ++p) {
    was.push_back(s.CurrentPortUnlock[p]);
    wasNew.push_back(s.NewPortUnlock[p]);
    ASSERT_NE(was.back(), wasNew.back());
  }
  for (size_t k = 0; k < at + 2; ++k) sim.queueReply(Reply::Ack());
  sim.queueReply(Reply::Split({"-", "+", "+"}, 30ms));
  sim.setDefaultReply(Reply::Ack());
  dialogs.answerOk();
  EXPECT_EQ(Run(true), 8);
  ASSERT_EQ(boxes().size(), 1u);
  const std::string text = boxes()[0].text;
  EXPECT_TRUE(text.starts_with("QVT receive a NACK from the VX863 after sending it a command string: the VX863 "
                               "refused one of these 3 command strings, and its answers cannot tell which"))
      << text;
  EXPECT_EQ(NamedCommands(text), Texts(golden, at, at + 3)) << text;
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    const std::string n = std::to_string(p);
    const auto i = static_cast<size_t>(p - 1);
    EXPECT_EQ(s.CurrentPortUnlock[p], was[i]);
    EXPECT_EQ(s.NewPortUnlock[p], wasNew[i]);
    EXPECT_TRUE(CodeInDoubt(s, "Q.1", p));
    EXPECT_NE(DatKey("CurrentPortUnlock(" + n + ")"), wasNew[i]);
  }
  std::this_thread::sleep_for(100ms);  // the spares
}

// Interrupted after an item whose "+" was followed by a "-": the walk hears
// the line out before it closes the port, the box names that item, and it
// is kept, with every item the walk had cleared, as after any failure.
TEST_F(UploadTest, AnInterruptedWalkStillHearsALateRefusal) {
  ASSERT_TRUE(loaded);
  for (int p = 1; p <= kPorts; ++p) s.HangTimeChanged[p] = true;
  sim.queueReply(Reply::Ack());
  sim.queueReply(Reply::Split({"+", "-"}, 30ms));
  // Interrupted once port 2's hang timer (the wake-up CR and two commands)
  // has gone.
  onStep = [this](int) {
    if (ctx->tally.commands.size() == 3) s.UploadInterrupted = true;
  };
  dialogs.answerOk();
  EXPECT_EQ(Run(false), 8);
  EXPECT_EQ(Received(), (std::vector<std::string>{"1*1000" + s.HangTime[1], "2*1000" + s.HangTime[2]}));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].text.find("The command string send was: \r\n2*1000" + s.HangTime[2] + "\r\n"),
            std::string::npos)
      << boxes()[0].text;
  EXPECT_TRUE(s.HangTimeChanged[1]);
  EXPECT_TRUE(s.HangTimeChanged[2]);
  EXPECT_TRUE(s.HangTimeChanged[3]);
}

// A controller whose every answer comes twice: the count of answers runs
// ahead of the commands, and the upload ends with the box, never as a
// success, whether the controller is quick or slow.
TEST_F(UploadOnAPacedLine, EveryAnswerDoubledIsNeverASuccess) {
  ASSERT_TRUE(loaded);
  for (const Reply& doubled : {Reply::Split({"+", "+"}, 25ms), Reply::Split({"", "+", "+"}, 30ms)}) {
    RaiseSix();
    sim.setDefaultReply(doubled);
    dialogs.answerOk();
    EXPECT_EQ(Run(false), 8);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().title, "VX863 Communications Error");
    EXPECT_TRUE(boxes().back().text.starts_with("QVT received more answers from the VX863 than it sent command strings"))
        << boxes().back().text;
    // The last command's flag is still raised: the retry sends it again.
    EXPECT_TRUE(s.TimeOutChanged[3]);
    sim.setDefaultReply(Reply::Ack());
    std::this_thread::sleep_for(300ms);  // the last spares
  }
}

// SerialDelay 1 and an event pump that takes 15-60 ms (a busy desktop): the
// command's leaving is still seen before the windows get their turn, so a
// spare "+" cannot pass for the refused command's answer, and the box names
// the refused command; every item is sent again.
TEST_F(UploadOnAPacedLine, ASlowEventPumpWithSerialDelayOneStillKeepsTheRefusedItem) {
  ASSERT_TRUE(loaded);
  s.SerialDelay = 1;
  int pumps = 0;
  onPump = [&] {
    static constexpr int kMs[] = {15, 40, 60};
    std::this_thread::sleep_for(std::chrono::milliseconds(kMs[pumps++ % 3]));
  };
  const auto six = Six();
  // The spare "+" while the refused command leaves, or well after it left.
  for (const auto spare : {5ms, 150ms}) {
    SCOPED_TRACE(spare.count());
    RaiseSix();
    sim.queueReply(Reply::Ack());
    sim.queueReply(Reply::Ack());
    sim.queueReply(Reply::Split({"+", "+"}, spare));
    sim.queueReply(Reply::Nack());
    const size_t before = boxes().size();
    dialogs.answerOk();
    EXPECT_EQ(Run(false), 8);
    ASSERT_EQ(boxes().size(), before + 1);
    EXPECT_TRUE(boxes().back().text.starts_with(
        "QVT receive a NACK from the VX863 after sending it a command string\r\n\r\n"
        "The command string send was: \r\n" + six[3] + "\r\n"))
        << boxes().back().text;
    EXPECT_EQ(Flags(), std::vector<bool>(six.size(), true));
    EXPECT_EQ(Run(false), 0);
    EXPECT_EQ(ReceivedNow(), six);
  }
  EXPECT_GT(pumps, 0);
}

// A port whose output never leaves: the wait for the command to leave ends
// at the answer time-out with the box, and the windows get their turn
// meanwhile, so Interrupt can be pressed.
TEST_F(UploadOnAPacedLine, APortWhoseOutputNeverLeavesTimesOutWithTheWindowsAlive) {
  ASSERT_TRUE(loaded);
  ctx->makePort = [this] { return std::unique_ptr<SerialPort>(std::make_unique<StalledPort>(
                               PosixSerialPort::factory(sim.byteTime())())); };
  pumpAdvance = 250ms;
  RaiseSix();
  int interrupts = 0;
  onPump = [&] {
    if (!control.interruptRequested && interrupts == 0) {
      control.interruptRequested = true;  // the user presses Interrupt
      ++interrupts;
    }
  };
  dialogs.answerOk();
  const auto start = clock.now();
  EXPECT_EQ(Run(false), 8);
  EXPECT_GE(clock.now() - start, 9s);
  EXPECT_LT(clock.now() - start, 12s);
  EXPECT_EQ(interrupts, 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.starts_with(
      "QVT did not receive a valid response from the VX863 after sending it a command string"))
      << boxes()[0].text;
  EXPECT_NE(boxes()[0].text.find("Location = Declarations: SendStr: Wait until sent"), std::string::npos);
  EXPECT_EQ(Flags(), std::vector<bool>(6, true));
}

}  // namespace
}  // namespace qvt::test

namespace qvt::test {
namespace {

class UploadDtmfTest : public UploadTest {
 protected:
  UploadDtmfTest() {
    s.ComPort = 0;
    s.DTMFInterdigitDelay = 0;
    s.TxDelay = 300;
  }
};

TEST_F(UploadDtmfTest, ACompleteUploadIsHeardAsTheGoldenSymbolsInOneKeyedTransmission) {
  ASSERT_TRUE(loaded);
  RaiseAllFlags(s);
  const auto t0 = clock.now();
  EXPECT_EQ(Run(true), 0);
  EXPECT_EQ(steps, 990);  // the voice recorder rows keep their steps
  EXPECT_TRUE(boxes().empty());

  ASSERT_EQ(ptt.events.size(), 2u) << "keyed once, for the whole walk";
  EXPECT_TRUE(ptt.events[0].keyed);
  EXPECT_FALSE(ptt.events[1].keyed);
  ASSERT_EQ(audio.runs.size(), 1u) << "one stream without a break";

  const auto heard = audio.heard(t0, clock.now() + 200ms, 8000);
  const std::string golden = LoadDtmfGolden();
  const auto bursts = FindToneBursts(heard, 8000);
  EXPECT_EQ(Symbols(bursts), golden);
  ASSERT_FALSE(bursts.empty());
  EXPECT_GE(bursts.front().startMs + clock.ms(t0), clock.ms(ptt.events[0].at) + 300);
  EXPECT_LE(bursts.back().endMs + clock.ms(t0), clock.ms(ptt.events[1].at));
  const auto decoded = MultimonDtmf(heard, 8000);
  ASSERT_TRUE(decoded) << "multimon-ng (installed by scripts/setup.sh) could not be run";
  EXPECT_EQ(*decoded, golden);

  const auto serial = LoadSerialGolden(false);
  EXPECT_EQ(RaisedOf(serial, 0, serial.size()), std::set<std::string>{});
  EXPECT_EQ(s.Terminator, "C");
  EXPECT_EQ(s.Lock, "*9");
  EXPECT_EQ(DatKey("CurrentPortUnlock(3)"), "7896");
}

TEST_F(UploadDtmfTest, NothingChangedKeysUnlocksNothingAndLocksOnce) {
  ASSERT_TRUE(loaded);
  const auto t0 = clock.now();
  EXPECT_EQ(Run(false), 0);
  EXPECT_EQ(steps, 990);
  ASSERT_EQ(ptt.events.size(), 2u);
  const auto heard = audio.heard(t0, clock.now() + 200ms, 8000);
  const auto bursts = FindToneBursts(heard, 8000);
  EXPECT_EQ(Symbols(bursts), "#D");
  ASSERT_FALSE(bursts.empty());
  EXPECT_NEAR(bursts.front().startMs + clock.ms(t0) - clock.ms(ptt.events[0].at), 300 + 50, 1);
}

TEST_F(UploadDtmfTest, TheCarrierIsOffTheAirWhileTheUserIsAskedToInterrupt) {
  ASSERT_TRUE(loaded);
  s.HangTimeChanged[1] = s.HangTimeChanged[2] = true;
  onStep = [this](int step) {
    if (step == 2) control.interruptRequested = true;
  };
  bool keyedWhileAsked = true;
  control.askInterrupt = [&] {
    keyedWhileAsked = ptt.keyed();
    return false;
  };
  const auto t0 = clock.now();
  EXPECT_EQ(Run(false), 0);
  EXPECT_FALSE(keyedWhileAsked);
  ASSERT_EQ(ptt.events.size(), 4u);  // keyed, unkeyed for the question, keyed again, unkeyed
  const auto heard = audio.heard(t0, clock.now() + 200ms, 8000);
  // Keyed again, the transmitter gets its key-up delay before the first tone.
  const auto bursts = FindToneBursts(heard, 8000);
  const auto afterRekey = std::find_if(bursts.begin(), bursts.end(), [&](const auto& b) {
    return b.startMs + clock.ms(t0) > clock.ms(ptt.events[2].at);
  });
  ASSERT_NE(afterRekey, bursts.end());
  EXPECT_GE(afterRekey->startMs + clock.ms(t0), clock.ms(ptt.events[2].at) + 300);
  // Port 1's block is locked before the question; port 2's opens after it.
  EXPECT_EQ(Symbols(FindToneBursts(heard, 8000)),
            "123D*1000" + s.HangTime[1] + "D#D" "234D*1000" + s.HangTime[2] + "D#D#D");
}

// Asked after the last item and told to go on: the block was locked, and
// heard, before the carrier went off, so the upload is a success.
TEST_F(UploadDtmfTest, AnInterruptDeclinedAfterTheLastItemStillEndsInSuccess) {
  ASSERT_TRUE(loaded);
  s.HangTimeChanged[1] = true;
  onStep = [this](int step) {
    if (step == 2) control.interruptRequested = true;
  };
  control.askInterrupt = [] { return false; };
  const auto t0 = clock.now();
  EXPECT_EQ(Run(false), 0);
  EXPECT_FALSE(control.lockNotHeard);
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(s.HangTimeChanged[1]);
  EXPECT_EQ(Symbols(FindToneBursts(audio.heard(t0, clock.now() + 200ms, 8000), 8000)),
            "123D*1000" + s.HangTime[1] + "D#D#D");
}

// The sound output hangs (takes sound, plays none of it) or stops (takes no
// more) at a point of the stream, given as a symbol's end and an offset
// from it.  An item counts as sent, and a code becomes current and is
// written, only once its command was heard to its last tone.
class UploadDtmfSoundFailureTest : public UploadDtmfTest {
 protected:
  enum class Failure { Hangs, Stops };
  struct Point {
    const char* name;
    const char* after;  // the symbols up to the end of the item's command
    int offsetMs;       // from that end: < 0 inside its last tone
    Failure failure;
    bool heard;         // the item's command heard to its end
  };

  // The model as loaded, nothing raised, the DAT file's unlock keys as the
  // fixture wrote them; the sound output as new.
  void Reload() {
    ClearSettings(s);
    std::string error;
    ASSERT_TRUE(LoadUploadModel(s, error)) << error;
    WriteBytes(s.DatFile, "[Unlock]\r\nTerminator=D\r\nNewTerminator=C\r\nLock=#\r\nNewLock=*9\r\n");
    audio.hangAtFrame = audio.refuseAfterFrame = 0;
    audio.refuseWrite = false;
    audio.runs.clear();
  }

  // Runs the upload with a sound output that plays everything: the
  // symbols heard and, for each, where it ends in frames of the stream.
  std::string Learn(bool complete, std::vector<size_t>& ends) {
    EXPECT_EQ(Run(complete), 0);
    const auto bursts = FindToneBursts(audio.joined(), 8000);
    ends.clear();
    for (const ToneBurst& b : bursts) ends.push_back(static_cast<size_t>(b.endMs * 8));
    return Symbols(bursts);
  }

  // Runs the upload again with the failure at the point: the sound
  // output's box, the transmitter unkeyed; the result.
  int RunFailing(bool complete, const Point& p, const std::string& symbols, const std::vector<size_t>& ends) {
    const size_t at = symbols.find(p.after);
    EXPECT_NE(at, std::string::npos) << p.after << " in " << symbols;
    if (at == std::string::npos) return -1;
    const size_t end = ends[at + std::string_view(p.after).size() - 1];
    const auto frame = static_cast<size_t>(static_cast<long>(end) + p.offsetMs * 8L);
    (p.failure == Failure::Hangs ? audio.hangAtFrame : audio.refuseAfterFrame) = frame;
    dialogs.answerOk();
    const int result = Run(complete);
    EXPECT_EQ(boxes().back().title, "Sound Output Error");
    EXPECT_FALSE(ptt.keyed());
    EXPECT_FALSE(s.CommError);
    return result;
  }
};

// Each code row of a complete upload (the current codes 123 for port 1, lock
// "#" and terminator "D"; the new ones 5674, "*9" and "C"), with the sound
// failing before, in or after the command's last tone.
TEST_F(UploadDtmfSoundFailureTest, ACodeIsCurrentOnlyOnceItsCommandWasHeardToTheEnd) {
  ASSERT_TRUE(loaded);
  Reload();
  std::vector<size_t> ends;
  const std::string symbols = Learn(true, ends);
  ASSERT_EQ(symbols.rfind("123D*9020CD#D", 0), 0u) << symbols;

  const struct {
    const char* currentKey;
    const char* newKey;
    std::string Settings::*current;
    std::string Settings::*fresh;
    std::string was, now;
    Point point;
  } cases[] = {
      {"Terminator", "NewTerminator", &Settings::Terminator, &Settings::NewTerminator, "D", "C",
       {"in the unlock code", "12", -30, Failure::Hangs, false}},
      {"Terminator", "NewTerminator", &Settings::Terminator, &Settings::NewTerminator, "D", "C",
       {"in the command's last tone", "123D*9020CD", -20, Failure::Hangs, false}},
      {"Terminator", "NewTerminator", &Settings::Terminator, &Settings::NewTerminator, "D", "C",
       {"right after the command", "123D*9020CD", 5, Failure::Hangs, true}},
      {"Terminator", "NewTerminator", &Settings::Terminator, &Settings::NewTerminator, "D", "C",
       {"in the lock sequence", "123D*9020CD#", -20, Failure::Hangs, true}},
      {"Terminator", "NewTerminator", &Settings::Terminator, &Settings::NewTerminator, "D", "C",
       {"stopped before the command's last tone", "123D*9020CD", -10, Failure::Stops, false}},
      {"Terminator", "NewTerminator", &Settings::Terminator, &Settings::NewTerminator, "D", "C",
       {"stopped with the command's end still queued, unkeyed before it was played", "123D*9020CD", 100,
        Failure::Stops, false}},
      {"Terminator", "NewTerminator", &Settings::Terminator, &Settings::NewTerminator, "D", "C",
       {"stopped well after the command", "123D*9020CD#D", 600, Failure::Stops, true}},
      {"Lock", "NewLock", &Settings::Lock, &Settings::NewLock, "#", "*9",
       {"in the command's last tone", "5674C*9010*9C", -20, Failure::Hangs, false}},
      {"Lock", "NewLock", &Settings::Lock, &Settings::NewLock, "#", "*9",
       {"right after the command", "5674C*9010*9C", 5, Failure::Hangs, true}},
      {"Lock", "NewLock", &Settings::Lock, &Settings::NewLock, "#", "*9",
       {"stopped before the command's last tone", "5674C*9010*9C", -10, Failure::Stops, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.currentKey) + ", " + c.point.name);
    Reload();
    EXPECT_EQ(RunFailing(true, c.point, symbols, ends), 8);
    EXPECT_EQ(s.*c.current, c.point.heard ? c.now : c.was);
    EXPECT_EQ(s.*c.fresh, c.point.heard ? "" : c.now);
    if (c.point.heard) {
      EXPECT_EQ(DatKey(c.currentKey), c.now);
      EXPECT_EQ(DatKey(c.newKey), "");
    } else {
      EXPECT_NE(DatKey(c.currentKey), c.now);
    }
    // The next changes-only upload sends what the stopped one did not
    // confirm, and nothing the controller heard.
    EXPECT_TRUE(AnyChangeToUpload(s));
    EXPECT_EQ(s.HangTimeChanged[1], std::string(c.currentKey) != "Lock");
    EXPECT_TRUE(s.DTMFRegenChanged);
  }

  // A port's unlock code, heard or not: the lock sequence after it goes
  // under the terminator already swapped in.
  for (const Point& p : {Point{"in the command's last tone", "123C*90005674C", -20, Failure::Hangs, false},
                         Point{"right after the command", "123C*90005674C", 5, Failure::Hangs, true},
                         Point{"in the lock sequence", "123C*90005674C#", -20, Failure::Hangs, true}}) {
    SCOPED_TRACE(std::string("port 1's unlock code, ") + p.name);
    Reload();
    EXPECT_EQ(RunFailing(true, p, symbols, ends), 8);
    EXPECT_EQ(s.Terminator, "C");
    EXPECT_EQ(s.CurrentPortUnlock[1], p.heard ? "5674" : "123");
    EXPECT_EQ(s.NewPortUnlock[1], p.heard ? "" : "5674");
    EXPECT_EQ(DatKey("CurrentPortUnlock(1)"), p.heard ? "5674" : "");
    EXPECT_FALSE(s.HangTimeChanged[1]);
    EXPECT_TRUE(s.DTMFRegenChanged);
  }
}

// Two settings of port 1 in a changes-only upload ("123D*1000101D*1001104D#D",
// then the closing "#D"): a setting's flag is cleared only once its command
// was heard to its last tone, and the walk is a success only once a lock
// sequence after the last one was heard to its end too.
TEST_F(UploadDtmfSoundFailureTest, ASettingCountsAsSentOnlyOnceItsCommandWasHeardToTheEnd) {
  ASSERT_TRUE(loaded);
  const auto raise = [this] {
    Reload();
    s.HangTimeChanged[1] = s.TimeOutChanged[1] = true;
  };
  raise();
  std::vector<size_t> ends;
  const std::string symbols = Learn(false, ends);
  ASSERT_EQ(symbols, "123D*1000101D*1001104D#D#D");
  const struct {
    Point point;
    bool timeOutHeard;
    bool lockHeard = false;
  } cases[] = {
      {{"in the hang time's last tone", "123D*1000101D", -20, Failure::Hangs, false}, false},
      {{"right after the hang time", "123D*1000101D", 5, Failure::Hangs, true}, false},
      {{"the time-out's command heard up to *10011", "123D*1000101D*10011", 5, Failure::Hangs, true}, false},
      {{"in the time-out's last tone", "123D*1000101D*1001104D", -20, Failure::Hangs, true}, false},
      {{"stopped before the time-out's last tone", "123D*1000101D*1001104D", -10, Failure::Stops, true}, false},
      // The carrier goes off at the failure: what was still queued is
      // played to nobody.
      {{"stopped with the time-out's end still queued", "123D*1000101D*1001104D", 100, Failure::Stops, true}, false},
      // Every setting heard, the controller perhaps left unlocked.
      {{"in the lock sequence", "123D*1000101D*1001104D#", -20, Failure::Hangs, true}, true},
      {{"in the lock sequence's terminator", "123D*1000101D*1001104D#D", -20, Failure::Hangs, true}, true},
      // The lock sequence heard: the closing one after it is spare.
      {{"in the closing lock sequence", "123D*1000101D*1001104D#D#", -20, Failure::Hangs, true}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point.name);
    raise();
    control.lockNotHeard = false;
    const int result = RunFailing(false, c.point, symbols, ends);
    // Only a walk whose every item and lock sequence were heard is a success.
    EXPECT_EQ(result, c.lockHeard ? 0 : 8);
    EXPECT_EQ(control.lockNotHeard, c.timeOutHeard && !c.lockHeard);
    EXPECT_EQ(s.HangTimeChanged[1], !c.point.heard);
    EXPECT_EQ(s.TimeOutChanged[1], !c.timeOutHeard);
  }
}

// The sound output stops for good in the lock sequence after every setting
// was heard: the upload ends in its own box, which says so, how to lock the
// controller, and (for a complete upload) that no reset was sent, never in a
// success box; what was heard counts (flags cleared, codes swapped and
// written).
TEST_F(UploadDtmfSoundFailureTest, AnUploadWhoseLockSequenceWasNotHeardSaysSoInItsBox) {
  ASSERT_TRUE(loaded);
  UploadForm form(*ctx);
  const auto lockBox = [](const std::string& lockSequence) {
    return "Every setting was sent to the VX863, but the sound output stopped while it played the lock sequence "
           "that ends the transmission: the lock sequence was not heard, so the controller may still be unlocked."
           "\r\n\r\nTo lock it, transmit the lock code and the terminator (" +
           lockSequence +
           ") once the sound output works again, with the DTMF Test Pad (Configure QVT --> DTMF Test Pad) or from "
           "a radio's keypad.";
  };

  // Changes only: port 1's hang and time-out timers, "123D*1000101D*1001104D#D#D".
  Reload();
  s.HangTimeChanged[1] = s.TimeOutChanged[1] = true;
  std::vector<size_t> ends;
  std::string symbols = Learn(false, ends);
  Reload();
  s.HangTimeChanged[1] = s.TimeOutChanged[1] = true;
  audio.hangAtFrame = ends[symbols.find("D#D#D") + 1] - 20 * 8;  // in the lock code
  size_t b0 = boxes().size();
  dialogs.answerOk().answerOk();
  EXPECT_TRUE(form.Update_Click());
  ASSERT_EQ(boxes().size(), b0 + 2);
  EXPECT_EQ(boxes()[b0].title, "Sound Output Error");
  EXPECT_EQ(boxes()[b0 + 1].title, "Lock Sequence Not Heard");
  EXPECT_EQ(boxes()[b0 + 1].style, style::kExclamation);
  EXPECT_EQ(boxes()[b0 + 1].text, lockBox("#D"));
  EXPECT_FALSE(s.HangTimeChanged[1]);
  EXPECT_FALSE(s.TimeOutChanged[1]);
  EXPECT_FALSE(ptt.keyed());

  // Complete: the new codes are in force for the last lock sequences,
  // "...*9C*9C".
  Reload();
  symbols = Learn(true, ends);
  ASSERT_TRUE(symbols.ends_with("C*9C*9C")) << symbols;
  Reload();
  const size_t keyings = ptt.events.size();
  audio.hangAtFrame = ends[symbols.size() - 6] - 20 * 8;  // in the first lock sequence's "*"
  b0 = boxes().size();
  dialogs.answerMsgBox(DialogAnswer::Yes).answerOk().answerOk();
  EXPECT_TRUE(form.Complete_Click());
  ASSERT_EQ(boxes().size(), b0 + 3);
  EXPECT_EQ(boxes()[b0 + 1].title, "Sound Output Error");
  EXPECT_EQ(boxes()[b0 + 2].title, "Lock Sequence Not Heard");
  EXPECT_EQ(boxes()[b0 + 2].text, lockBox("*9C") + "\r\n\r\nThe controller was not told to reset.");
  EXPECT_EQ(ptt.events.size(), keyings + 2) << "keyed once for the walk, and not again for a reset";
  const auto serial = LoadSerialGolden(false);
  EXPECT_EQ(RaisedOf(serial, 0, serial.size()), std::set<std::string>{});
  EXPECT_EQ(s.Terminator, "C");
  EXPECT_EQ(s.Lock, "*9");
  EXPECT_EQ(s.CurrentPortUnlock[3], "7896");
  EXPECT_EQ(DatKey("Lock"), "*9");
  EXPECT_EQ(DatKey("NewLock"), "");
  EXPECT_EQ(DatKey("CurrentPortUnlock(3)"), "7896");
}

TEST_F(UploadDtmfTest, APttPortThatCannotBeOpenedSendsNothing) {
  ptt.failOpen = true;
  dialogs.answerOk();
  EXPECT_EQ(Run(true), 8);
  EXPECT_EQ(steps, 0);
  EXPECT_TRUE(audio.runs.empty());
  EXPECT_EQ(boxes().back().title, "Com Port for PTT Port Error");
}

}  // namespace
}  // namespace qvt::test
