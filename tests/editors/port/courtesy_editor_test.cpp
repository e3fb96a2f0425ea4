// The Courtesy editor without a display: every box's bounds, message, title
// and segment flag, the tone selector, Apply and Cancel Changes over all
// ports and tones, and the preview heard through the capturing sound output.
#include "editors/port/courtesy_editor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "link/link_context.h"
#include "link/tone_player.h"
#include "editors/port/courtesy_model.h"
#include "model/settings.h"
#include "platform/posix_serial_port.h"
#include "support/dtmf_analysis.h"
#include "support/fake_link_devices.h"
#include "support/test_dialogs.h"

namespace qvt {
namespace {

using testing::FillCourtesyModel;
using testing::TestDialogs;

bool AnySegmentFlag(const Settings& s) {
  for (int p = 1; p <= kPorts; ++p)
    for (int t = 1; t <= kCourtesyTones; ++t)
      if (s.CourtesySegment1Changed(p, t) || s.CourtesySegment2Changed(p, t) || s.CourtesySegment3Changed(p, t) ||
          s.CourtesySegment4Changed(p, t))
        return true;
  return false;
}

class CourtesyEditorTest : public ::testing::Test {
 protected:
  CourtesyEditorTest() {
    FillCourtesyModel(s);
    ed.load();
  }
  void selectTone(int port, int tone) { ed.click(ed.CTSet, port, tone - 1); }
  const ControlState& box(int n, int port) { return ed.control(ed.Boxes[n], port); }

  Settings s;
  TestDialogs dialogs;
  CourtesyEditor ed{s, dialogs};
};

TEST_F(CourtesyEditorTest, LoadShowsToneOneOfEveryPortBlack) {
  for (int p = 1; p <= kPorts; ++p) {
    EXPECT_EQ(ed.selectedTone(p), 1);
    EXPECT_EQ(ed.control(ed.CTSet, p).selected, 0);
    EXPECT_EQ(box(CourtesyEditor::kTone1Set, p).text, std::to_string(400 + 100 * p));
    for (int n = 1; n <= CourtesyEditor::kBoxCount; ++n) EXPECT_FALSE(box(n, p).red);
  }
  EXPECT_EQ(ed.currentPort(), 1);
  EXPECT_EQ(ed.caption(), "Courtesy Tones");
  EXPECT_EQ(s.CourtesyEditState, -1);
}

// Each box: its edit-state number, the bound it refuses just above, its
// message and title, and the one segment flag its change raises.
TEST_F(CourtesyEditorTest, EveryBoxHasItsBoundsMessageTitleAndSegmentFlag) {
  struct Case {
    int box;
    int high;
    const char* message;
    const char* titleSuffix;
    FamilyId family;
    int segment;
  };
  const Case cases[] = {
      {1, 10000, "Delay invalid, must be between 0 and 10000", ": Delay1", FamilyId::CourtesyDelay1, 1},
      {2, 10000, "Delay invalid, must be between 0 and 10000", ": Delay2", FamilyId::CourtesyDelay2, 2},
      {3, 10000, "Delay invalid, must be between 0 and 10000", ": Delay3", FamilyId::CourtesyDelay3, 3},
      {4, 10000, "Delay invalid, must be between 0 and 10000", ": Delay4", FamilyId::CourtesyDelay4, 4},
      {5, 10000, "Duration invalid, must be between 0 and 10000", ": Dur1", FamilyId::CourtesyDur1, 1},
      {6, 10000, "Duration invalid, must be between 0 and 10000", ": Dur2", FamilyId::CourtesyDur2, 2},
      {7, 10000, "Duration invalid, must be between 0 and 10000", ": Dur3", FamilyId::CourtesyDur3, 3},
      {8, 10000, "Duration invalid, must be between 0 and 10000", ": Dur4", FamilyId::CourtesyDur4, 4},
      {9, 3500, "Tone invalid, must be between 0 and 3500", ": Tone1", FamilyId::CourtesyTone1, 1},
      {10, 3500, "Tone invalid, must be between 0 and 3500", ": Tone2", FamilyId::CourtesyTone2, 1},
      {11, 3500, "Tone invalid, must be between 0 and 3500", ": Tone3", FamilyId::CourtesyTone3, 2},
      {12, 3500, "Tone invalid, must be between 0 and 3500", ": Tone4", FamilyId::CourtesyTone4, 2},
      {13, 3500, "Tone invalid, must be between 0 and 3500", ": Tone5", FamilyId::CourtesyTone5, 3},
      {14, 3500, "Tone invalid, must be between 0 and 3500", ": Tone6", FamilyId::CourtesyTone6, 3},
      {15, 3500, "Tone invalid, must be between 0 and 3500", ": Tone7", FamilyId::CourtesyTone7, 4},
      {16, 3500, "Tone invalid, must be between 0 and 3500", ": Tone8", FamilyId::CourtesyTone8, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    // Spread over the ports and tones: box n on port n % 3 + 1, tone n % 10 + 1.
    const int p = c.box % 3 + 1, t = c.box % 10 + 1;
    Settings fresh;
    FillCourtesyModel(fresh);
    TestDialogs d;
    CourtesyEditor e(fresh, d);
    e.load();
    e.SSTab1_Click(p - 1);
    e.click(e.CTSet, p, t - 1);
    const int field = e.Boxes[c.box];

    e.change(field, p, std::to_string(c.high + 1));
    EXPECT_EQ(fresh.CourtesyEditState, c.box);
    d.answerOk();
    EXPECT_FALSE(e.leave(field, p));
    ASSERT_EQ(d.messageBoxes().size(), 1u);
    EXPECT_EQ(d.messageBoxes()[0].text, c.message);
    EXPECT_EQ(d.messageBoxes()[0].title, "WhichPort " + std::to_string(p) + c.titleSuffix);
    EXPECT_EQ(d.messageBoxes()[0].style, 48);

    e.change(field, p, std::to_string(c.high));
    EXPECT_TRUE(e.leave(field, p));
    EXPECT_EQ(e.apply(), 0);
    EXPECT_EQ(fresh.value(c.family, p, t), std::to_string(c.high));
    for (int pp = 1; pp <= kPorts; ++pp)
      for (int tt = 1; tt <= kCourtesyTones; ++tt)
        for (int seg = 1; seg <= 4; ++seg) {
          const FlagId segments[] = {FlagId::CourtesySegment1Changed, FlagId::CourtesySegment2Changed,
                                     FlagId::CourtesySegment3Changed, FlagId::CourtesySegment4Changed};
          const bool raised = fresh.flag(segments[seg - 1], pp, tt);
          EXPECT_EQ(raised, pp == p && tt == t && seg == c.segment) << pp << "," << tt << " segment " << seg;
        }
    EXPECT_TRUE(fresh.CourtesySectionChanged);
    EXPECT_FALSE(fresh.DataSaved);
    EXPECT_EQ(fresh.CourtesyEditState, -1);
  }
}

TEST_F(CourtesyEditorTest, BothTonesOfASegmentRaiseItsOneFlag) {
  ed.SSTab1_Click(1);
  selectTone(2, 5);
  ed.change(ed.Boxes[CourtesyEditor::kTone1Set + 2], 2, "1000");  // Tone3Set: segment 2, first tone
  ed.change(ed.Boxes[CourtesyEditor::kTone1Set + 3], 2, "1200");  // Tone4Set: segment 2, second tone
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.CourtesyTone3(2, 5), "1000");
  EXPECT_EQ(s.CourtesyTone4(2, 5), "1200");
  EXPECT_TRUE(s.CourtesySegment2Changed(2, 5));
  s.CourtesySegment2Changed(2, 5) = false;
  EXPECT_FALSE(AnySegmentFlag(s));
}

TEST_F(CourtesyEditorTest, EmptyBoxBecomesZeroAndALeadingZeroIsKeptAsTyped) {
  const int delay1 = ed.Boxes[CourtesyEditor::kDelay1Set];
  ed.change(delay1, 1, "");
  EXPECT_TRUE(ed.leave(delay1, 1));
  EXPECT_EQ(box(CourtesyEditor::kDelay1Set, 1).text, "0");
  EXPECT_EQ(ed.working({FamilyId::CourtesyDelay1, 1, 1}), "0");
  EXPECT_TRUE(box(CourtesyEditor::kDelay1Set, 1).red);

  const int dur2 = ed.Boxes[CourtesyEditor::kDur1Set + 1];
  ed.change(dur2, 1, "0250");  // the model holds 250
  EXPECT_TRUE(ed.leave(dur2, 1));
  EXPECT_TRUE(box(CourtesyEditor::kDur1Set + 1, 1).red);
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.CourtesyDur2(1, 1), "0250");
  EXPECT_TRUE(s.CourtesySegment2Changed(1, 1));
  EXPECT_TRUE(s.CourtesySegment1Changed(1, 1));
}

// Choosing another tone is no edit: the edits of each tone stay in the
// working copy, red where they differ, and the edit state is untouched.
TEST_F(CourtesyEditorTest, ToneSelectorKeepsEditsAndTheEditState) {
  const int tone1 = ed.Boxes[CourtesyEditor::kTone1Set];
  ed.change(tone1, 1, "880");
  ASSERT_EQ(s.CourtesyEditState, CourtesyEditor::kTone1Set);

  selectTone(1, 7);
  EXPECT_EQ(ed.selectedTone(1), 7);
  EXPECT_EQ(box(CourtesyEditor::kTone1Set, 1).text, "0");
  EXPECT_FALSE(box(CourtesyEditor::kTone1Set, 1).red);
  EXPECT_EQ(s.CourtesyEditState, CourtesyEditor::kTone1Set);
  EXPECT_EQ(box(CourtesyEditor::kTone1Set, 2).text, "600");  // the other tabs keep their own tone

  selectTone(1, 1);
  EXPECT_EQ(box(CourtesyEditor::kTone1Set, 1).text, "880");
  EXPECT_TRUE(box(CourtesyEditor::kTone1Set, 1).red);
  EXPECT_EQ(s.CourtesyEditState, CourtesyEditor::kTone1Set);
  EXPECT_EQ(s.CourtesyTone1(1, 1), "500");
}

// The edited value is checked where it was typed, whatever is on screen:
// its tone is brought back into view and its message names its port.
TEST_F(CourtesyEditorTest, ApplyRefusesAnInvalidPendingBoxOfAnotherToneWithTwoBoxes) {
  ed.SSTab1_Click(2);
  selectTone(3, 4);
  const int dur4 = ed.Boxes[CourtesyEditor::kDur4Set];
  ed.change(dur4, 3, "20000");
  selectTone(3, 9);
  ed.SSTab1_Click(0);

  dialogs.answerOk().answerOk();
  EXPECT_EQ(ed.apply(), 8);
  const auto boxes = dialogs.messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Duration invalid, must be between 0 and 10000");
  EXPECT_EQ(boxes[0].title, "WhichPort 3: Dur4");
  EXPECT_EQ(boxes[1].text, "Changes were NOT applied due to errors");
  EXPECT_EQ(boxes[1].title, "APPLY FAIL");
  EXPECT_EQ(ed.selectedTone(3), 4);
  EXPECT_EQ(box(CourtesyEditor::kDur4Set, 3).text, "20000");
  EXPECT_EQ(s.CourtesyDur4(3, 4), "250");
  EXPECT_EQ(s.CourtesyEditState, CourtesyEditor::kDur4Set);
  EXPECT_FALSE(AnySegmentFlag(s));
  EXPECT_TRUE(s.DataSaved);
}

TEST_F(CourtesyEditorTest, OneApplyTakesEveryPortAndToneAndOneCancelDropsThem) {
  const int delay3 = ed.Boxes[CourtesyEditor::kDelay1Set + 2];
  selectTone(1, 10);
  ed.change(delay3, 1, "100");
  ed.change(delay3, 2, "200");  // port 2, tone 1
  selectTone(3, 6);
  ed.change(delay3, 3, "300");

  dialogs.answerMsgBox(DialogAnswer::Yes);
  EXPECT_TRUE(ed.cancelChanges());
  EXPECT_EQ(ed.working({FamilyId::CourtesyDelay3, 1, 10}), "250");
  EXPECT_EQ(ed.working({FamilyId::CourtesyDelay3, 3, 6}), "250");
  EXPECT_EQ(ed.selectedTone(1), 10);  // the chosen tones stay chosen
  EXPECT_EQ(ed.selectedTone(3), 6);
  EXPECT_EQ(s.CourtesyEditState, -1);
  EXPECT_EQ(dialogs.messageBoxes()[0].text,
            "This will cancel all Courtesy Tone changes made since your last Courtesy Tone 'Apply' or Courtesy Tone "
            "'Cancel Changes'\r\n\r\nYes to proceed, No to return to editing without cancelling");
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "COURTESY TONE CANCEL CHANGES");

  ed.change(delay3, 1, "100");
  ed.change(delay3, 2, "200");
  ed.change(delay3, 3, "300");
  EXPECT_EQ(ed.apply(), 0);
  EXPECT_EQ(s.CourtesyDelay3(1, 10), "100");
  EXPECT_EQ(s.CourtesyDelay3(2, 1), "200");
  EXPECT_EQ(s.CourtesyDelay3(3, 6), "300");
  EXPECT_TRUE(s.CourtesySegment3Changed(1, 10) && s.CourtesySegment3Changed(2, 1) && s.CourtesySegment3Changed(3, 6));
  EXPECT_FALSE(box(CourtesyEditor::kDelay1Set + 2, 3).red);
  EXPECT_EQ(ed.selectedTone(3), 6);
}

// ---------------------------------------------------------------------------
// Preview
// ---------------------------------------------------------------------------

class CourtesyPreviewTest : public CourtesyEditorTest {
 protected:
  CourtesyPreviewTest()
      : ctx(s, dialogs, PosixSerialPort::factory(), ptt, audio, clock, [this] {
          ++pumps;
          if (onPump) onPump();
        }) {}

  // Types the values of one segment into the boxes of the port's tab.
  void typeSegment(int port, int seg, int pause, int length, int hz1, int hz2) {
    ed.change(ed.Boxes[CourtesyEditor::kDelay1Set + seg - 1], port, std::to_string(pause));
    ed.change(ed.Boxes[CourtesyEditor::kDur1Set + seg - 1], port, std::to_string(length));
    ed.change(ed.Boxes[CourtesyEditor::kTone1Set + 2 * (seg - 1)], port, std::to_string(hz1));
    ed.change(ed.Boxes[CourtesyEditor::kTone1Set + 2 * (seg - 1) + 1], port, std::to_string(hz2));
  }
  bool preview() {
    CourtesyToneSegments tone;
    if (!ed.PreviewSegments(tone)) return false;
    return PlayCourtesyTone(ctx, tone, [this] { return stop; });
  }
  // The strongest of the candidate frequencies in a run's first channel.
  static double Power(const test::HeardRun& run, double hz) {
    std::vector<std::int16_t> mono;
    for (size_t i = 0; i < run.samples.size(); i += static_cast<size_t>(run.format.channels))
      mono.push_back(run.samples[i]);
    return test::GoertzelPower(mono, run.format.sampleRate, hz) / static_cast<double>(mono.size());
  }

  test::ManualClock clock;
  test::FakePttLine ptt{clock};
  test::CapturingAudio audio{clock};
  LinkContext ctx;
  int pumps = 0;
  bool stop = false;
  std::function<void()> onPump;
};

// The unapplied values of the tone on screen are heard: each segment's pause,
// then its two tones together for its length; a length of 0 plays nothing.
TEST_F(CourtesyPreviewTest, PlaysThePausesAndTonePairsOfTheUnappliedValuesInOrder) {
  ed.SSTab1_Click(1);
  selectTone(2, 3);
  typeSegment(2, 1, 100, 200, 440, 880);
  typeSegment(2, 2, 0, 150, 1000, 0);  // one tone and silence
  typeSegment(2, 3, 300, 0, 2000, 2000);  // no length: only the pause
  typeSegment(2, 4, 50, 250, 700, 1300);
  ASSERT_EQ(s.CourtesyDur1(2, 3), "250");  // nothing applied

  const auto t0 = clock.now();
  EXPECT_TRUE(preview());
  struct Heard {
    double startMs, lengthMs, hz1, hz2;
  };
  const Heard expected[] = {{100, 200, 440, 880}, {300, 150, 1000, 0}, {800, 250, 700, 1300}};
  ASSERT_EQ(audio.runs.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const test::HeardRun& run = audio.runs[i];
    EXPECT_NEAR(clock.ms(run.start) - clock.ms(t0), expected[i].startMs, 1.0);
    EXPECT_NEAR(run.seconds() * 1000, expected[i].lengthMs, 1.0);
    const double noise = Power(run, 1777);
    EXPECT_GT(Power(run, expected[i].hz1), 1000 * noise);
    if (expected[i].hz2 > 0) {
      EXPECT_GT(Power(run, expected[i].hz2), 1000 * noise);
    }
  }
  EXPECT_NEAR(clock.ms(clock.now()) - clock.ms(t0), 1050, 2.0);  // ends with the last tone
  EXPECT_GT(pumps, 50);  // the window stayed alive meanwhile
  EXPECT_FALSE(audio.isOpen());
  // Nothing changed by playing.
  EXPECT_EQ(s.CourtesyEditState, CourtesyEditor::kTone1Set + 7);
  EXPECT_EQ(ed.working({FamilyId::CourtesyDur1, 2, 3}), "200");
  EXPECT_FALSE(AnySegmentFlag(s));
  EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(CourtesyPreviewTest, AToneOfZerosEndsAtOnceAndSoundsNothing) {
  selectTone(1, 2);
  for (int seg = 1; seg <= 4; ++seg) typeSegment(1, seg, 0, 0, 0, 0);
  const auto t0 = clock.now();
  EXPECT_TRUE(preview());
  EXPECT_EQ(clock.now(), t0);
  EXPECT_TRUE(audio.runs.empty());
}

// The box being edited is checked first: a refused value plays nothing.
TEST_F(CourtesyPreviewTest, AnInvalidBoxIsRefusedAndNothingPlays) {
  ed.change(ed.Boxes[CourtesyEditor::kTone1Set + 5], 1, "3600");  // Tone6Set
  dialogs.answerOk();
  EXPECT_FALSE(preview());
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "WhichPort 1: Tone6");
  EXPECT_TRUE(audio.runs.empty());

  // So is an unchecked value of the tone on screen, when a click came after it.
  ed.change(ed.Boxes[CourtesyEditor::kTone1Set + 5], 1, "3500");
  ed.change(ed.Boxes[CourtesyEditor::kDelay1Set], 1, "10001");
  selectTone(1, 2);
  selectTone(1, 1);
  ed.change(ed.Boxes[CourtesyEditor::kDur1Set], 1, "100");  // the box being edited now is valid
  dialogs.answerOk();
  EXPECT_FALSE(preview());
  EXPECT_EQ(dialogs.messageBoxes().back().title, "WhichPort 1: Delay1");
  EXPECT_TRUE(audio.runs.empty());
}

// Stopped during a tone, the tone is cut and nothing more is played; the
// preview never takes longer than what it has played.
TEST_F(CourtesyPreviewTest, StopCutsTheToneAndEndsThePreview) {
  typeSegment(1, 1, 0, 10000, 600, 0);
  typeSegment(1, 2, 10000, 10000, 900, 0);
  const auto t0 = clock.now();
  onPump = [&] {
    if (clock.ms(clock.now()) - clock.ms(t0) >= 1000 && !stop) {
      stop = true;
      StopSound(ctx);
    }
  };
  EXPECT_FALSE(preview());
  ASSERT_EQ(audio.runs.size(), 1u);
  EXPECT_LT(audio.runs[0].seconds(), 1.6);  // cut, not the 10 s typed
  EXPECT_LT(clock.ms(clock.now()) - clock.ms(t0), 1600);
  EXPECT_FALSE(audio.isOpen());
}

TEST_F(CourtesyPreviewTest, ARefusedSoundOutputIsReportedOnceAndEndsThePreview) {
  typeSegment(1, 1, 0, 100, 600, 0);
  typeSegment(1, 2, 0, 100, 900, 0);
  audio.refuseOpen = true;
  dialogs.answerOk();
  EXPECT_FALSE(preview());
  ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs.messageBoxes()[0].title, "Sound Output Error");
}

}  // namespace
}  // namespace qvt
