// Every operation that plays sound, with a sound output that does not answer
// an open (a sound server that has stopped): the operation ends with one box
// that says the output is not answering, within the stall bound, with the
// windows' events pumped throughout and the transmitter unkeyed; nothing
// that was not played counts as sent; and once the output answers again the
// same operation works.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "editors/port/courtesy_preview.h"
#include "editors/port/voice_track.h"
#include "link/clock_service.h"
#include "link/dtmf_keypad.h"
#include "link/link_test_fixture.h"
#include "link/manual_send.h"
#include "link/tone_player.h"
#include "link/unlock_codes.h"
#include "link/upload_form.h"
#include "model/settings.h"
#include "support/temp_dir.h"
#include "support/upload_golden.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;

class SoundNotAnsweringTest : public LinkTest {
 protected:
  SoundNotAnsweringTest() {
    s.ComPort = 0;
    s.TxDelay = 100;
    s.DTMFInterdigitDelay = 40;
  }

  // The model an upload works on, port 1's hang and time-out timers raised.
  void RaiseTwoTimers() {
    std::string error;
    ClearSettings(s);
    ASSERT_TRUE(LoadUploadModel(s, error)) << error;
    s.ComPort = 0;
    s.DTMFComPort = 1;
    s.TxDelay = 100;
    s.DatFile = (dir / "settings.dat").string();
    qvt::testing::WriteBytes(s.DatFile, "[Unlock]\r\nTerminator=D\r\nLock=#\r\n");
    s.HangTimeChanged[1] = s.TimeOutChanged[1] = true;
  }
  std::string Sox(const std::string& name) {
    const std::string path = (dir / name).string();
    const std::string cmd = "sox -q -n -r 11025 -c 1 -b 16 " + path + " synth 0.3 sine 440 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "sox (installed by scripts/setup.sh) failed";
    return path;
  }
  // The symbols are typed on the pad, as the event pump hands them over,
  // while it is busy.
  void TypeWhileBusy(DtmfKeypad& pad, std::string symbols) {
    onPump = [this, &pad, symbols, next = size_t{0}]() mutable {
      if (next < symbols.size()) pad.Form_KeyPress(symbols[next++]);
    };
  }
  std::vector<std::string> TitlesFrom(size_t from) const {
    std::vector<std::string> out;
    for (size_t i = from; i < boxes().size(); ++i) out.push_back(boxes()[i].title);
    return out;
  }

  qvt::testing::TempDir dir;
};

TEST_F(SoundNotAnsweringTest, EveryOperationEndsInOneBoxWithinTheBoundAndWorksOnceTheOutputAnswers) {
  DtmfKeypad pad(*ctx);
  ManualSend manual(*ctx);
  UnlockCodes codes(*ctx);
  std::string wav;
  const CourtesyToneSegments tone = {CourtesySegment{100, 800, 0, 200}, CourtesySegment{50, 1200, 0, 200},
                                     CourtesySegment{}, CourtesySegment{}};
  // The sound output's box, when the operation is to fail.
  const auto soundBox = [&](bool failing) {
    if (failing) dialogs.answerOk();
  };
  struct Operation {
    const char* name;
    int heldOpen;  // which of the operation's opens goes unanswered (1 the first)
    std::function<void()> prepare;
    // Runs it with the answers its boxes need queued; true on success.
    std::function<bool(bool failing)> run;
    std::vector<std::string> failureBoxes;  // after the sound output's box
    // What shows that nothing unplayed was counted as sent.
    std::function<void()> nothingUnplayedCounted;
  };
  const Operation operations[] = {
      // The symbols after the one that waits are typed meanwhile.
      {"Test Pad, not keyed, the second symbol", 2, [&] { pad.Clear_Click(); },
       [&](bool failing) {
         soundBox(failing);
         pad.Form_KeyPress('1');
         TypeWhileBusy(pad, "34");
         pad.Form_KeyPress('2');
         onPump = nullptr;
         return pad.txtNum() == "1234";
       },
       {}, [&] { EXPECT_EQ(pad.txtNum(), "1"); }},
      {"Test Pad, keyed", 1, [&] { pad.Clear_Click(); },
       [&](bool failing) {
         soundBox(failing);
         // Typed while the open waits; once keyed, typed then.
         if (failing) TypeWhileBusy(pad, "12");
         pad.TxSet_Click();
         onPump = nullptr;
         const bool keyed = pad.keyed();
         if (keyed) {
           pad.Form_KeyPress('1');
           pad.Form_KeyPress('2');
         }
         pad.RxSet_Click();
         return keyed && pad.txtNum() == "12";
       },
       {}, [&] { EXPECT_EQ(pad.txtNum(), ""); }},
      {"manual send", 1, [&] { manual.ManualSendData_Change("12*#"); },
       [&](bool failing) {
         soundBox(failing);
         const size_t runs = audio.runs.size();
         manual.SendManualData();
         return audio.runs.size() > runs;
       },
       {}, [] {}},
      {"clock setting", 1, [] {},
       [&](bool failing) {
         soundBox(failing);
         return SetControllerClock(*ctx) == 0;
       },
       {}, [] {}},
      {"unlock-code window", 1,
       [&] {
         s.DatFile = (dir / "site.dat").string();
         qvt::testing::WriteBytes(s.DatFile, "[Unlock]\r\nCurrentPortUnlock(1)=111\r\nLock=#\r\nTerminator=D\r\n");
         s.CurrentPortUnlock[1] = "111";
         s.Lock = "#";
         s.Terminator = "D";
         codes.load();
         codes.change(UnlockCodes::kPort1, "45");
         ASSERT_TRUE(codes.leave(UnlockCodes::kPort1));
       },
       [&](bool failing) {
         dialogs.answerMsgBox(DialogAnswer::Yes);
         soundBox(failing);
         codes.cmdSend_Click();
         return s.CurrentPortUnlock[1] == "45";
       },
       {}, [&] { EXPECT_EQ(s.CurrentPortUnlock[1], "111"); }},
      {"courtesy-tone preview", 1, [] {},
       [&](bool failing) {
         soundBox(failing);
         return PlayCourtesyTone(*ctx, tone, [] { return false; });
       },
       {}, [] {}},
      {"voice track, the sound file's open", 2, [&] { wav = Sox("voice.wav"); },
       [&](bool failing) {
         soundBox(failing);
         if (!failing) dialogs.answerOk();  // "QVT": the recording is done
         return RecordVoiceTrack(*ctx, 12, wav) == 0;
       },
       {}, [] {}},
      {"changes-only upload, at its start", 1, [&] { RaiseTwoTimers(); },
       [&](bool failing) {
         UploadForm form(*ctx);
         soundBox(failing);
         dialogs.answerOk();  // "Update Error" or "Selective Update"
         form.Update_Click();
         return !s.HangTimeChanged[1] && !s.TimeOutChanged[1];
       },
       {"Update Error"}, [&] { EXPECT_TRUE(s.HangTimeChanged[1] && s.TimeOutChanged[1]); }},
      {"complete upload, at its end (the reset)", 2, [&] { RaiseTwoTimers(); },
       [&](bool failing) {
         UploadForm form(*ctx);
         dialogs.answerMsgBox(DialogAnswer::Yes).answerOk();  // asked, "Complete Upload"
         soundBox(failing);
         form.Complete_Click();
         return boxes().back().title == "Complete Upload";
       },
       // Every setting was heard before the reset's transmission.
       {}, [&] { EXPECT_FALSE(s.HangTimeChanged[1] || s.TimeOutChanged[1]); }},
  };

  for (const Operation& op : operations) {
    SCOPED_TRACE(op.name);
    op.prepare();
    audio.holdFromOpen = audio.opens + op.heldOpen;
    const size_t boxesBefore = boxes().size();
    const int abandonedBefore = audio.abandonedOpens;
    std::vector<bool> keyedAtBox;
    std::vector<Clock::TimePoint> boxAt;
    dialogs.onMsgBox = [&](const ScriptedDialogs::Call&) {
      keyedAtBox.push_back(ptt.keyed());
      boxAt.push_back(clock.now());
    };
    pumpTimes.clear();
    EXPECT_FALSE(op.run(true));
    dialogs.onMsgBox = nullptr;
    audio.holdFromOpen = 0;
    audio.holdOpens = false;

    // One sound box, saying the output is not answering.
    size_t soundBox = SIZE_MAX;
    int soundBoxes = 0;
    for (size_t i = boxesBefore; i < boxes().size(); ++i) {
      if (boxes()[i].title != "Sound Output Error") continue;
      ++soundBoxes;
      if (soundBox == SIZE_MAX) soundBox = i;
    }
    ASSERT_EQ(soundBoxes, 1) << ::testing::PrintToString(TitlesFrom(boxesBefore));
    EXPECT_NE(boxes()[soundBox].text.find("not answering"), std::string::npos) << boxes()[soundBox].text;
    EXPECT_EQ(audio.abandonedOpens, abandonedBefore + 1);
    // Within the bound of the unanswered open, the events pumped throughout
    // the wait, the transmitter unkeyed by then.
    const auto at = boxAt[soundBox - boxesBefore];
    EXPECT_GE(at - audio.heldSince, 3s);
    EXPECT_LE(at - audio.heldSince, 3s + 50ms);
    Clock::TimePoint last = audio.heldSince;
    for (const auto t : pumpTimes) {
      if (t <= audio.heldSince || t > at) continue;
      EXPECT_LE(t - last, 11ms);
      last = t;
    }
    EXPECT_FALSE(keyedAtBox[soundBox - boxesBefore]);
    EXPECT_FALSE(ptt.keyed());
    std::vector<std::string> after;
    for (size_t i = soundBox + 1; i < boxes().size(); ++i) after.push_back(boxes()[i].title);
    EXPECT_EQ(after, op.failureBoxes);
    op.nothingUnplayedCounted();

    // The output answers again: the same operation works.
    op.prepare();
    const size_t boxesAgain = boxes().size();
    EXPECT_TRUE(op.run(false));
    for (size_t i = boxesAgain; i < boxes().size(); ++i) EXPECT_NE(boxes()[i].title, "Sound Output Error");
    EXPECT_FALSE(ptt.keyed());
  }
}

// A sound stopped by the user (the courtesy preview's Stop) while its open
// waits for the sound output ends at once and quietly: no box, nothing
// played, and the next sound plays.
TEST_F(SoundNotAnsweringTest, ASoundStoppedWhileItsOpenWaitsEndsWithoutABox) {
  const CourtesyToneSegments tone = {CourtesySegment{0, 800, 0, 200}, CourtesySegment{}, CourtesySegment{},
                                     CourtesySegment{}};
  audio.holdOpens = true;
  int pumps = 0;
  onPump = [&] {
    if (++pumps == 5) StopSound(*ctx);
  };
  const auto t0 = clock.now();
  EXPECT_FALSE(PlayCourtesyTone(*ctx, tone, [] { return false; }));
  onPump = nullptr;
  EXPECT_TRUE(boxes().empty());
  EXPECT_LT(clock.now() - t0, 1s);
  EXPECT_EQ(audio.abandonedOpens, 1);
  EXPECT_TRUE(audio.runs.empty());

  audio.holdOpens = false;
  EXPECT_TRUE(PlayCourtesyTone(*ctx, tone, [] { return false; }));
  EXPECT_EQ(audio.runs.size(), 1u);
  EXPECT_TRUE(boxes().empty());
}

}  // namespace
}  // namespace qvt::test
