// The DTMF Test Pad while symbols play: whatever the user presses meanwhile
// (symbols, Tx, Rx, Clear, Close, Escape) waits its turn and is done in the
// order given; a symbol is shown once it has been heard, never before, and a
// sound output that fails is told once.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "link/link_waits.h"
#include "link/ui/dtmf_keypad_window.h"
#include "link/ui/main_link_fixture.h"
#include "support/dtmf_analysis.h"
#include "support/multimon.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;
using Ms = std::chrono::milliseconds;

// One thing the user does on the pad, at its moment from the pad's opening.
struct Press {
  Ms at;
  std::function<void(DtmfKeypadWindow&)> act;
};

Press Type(Ms at, char c) {
  return {at, [c](DtmfKeypadWindow& w) { QTest::keyClicks(&w, QString(QChar::fromLatin1(c))); }};
}
Press Click(Ms at, char c) {
  const int index = c == '0' ? 0 : c == '*' ? 11 : c == '#' ? 12 : c >= 'A' ? 13 + (c - 'A') : c - '0';
  return {at, [index](DtmfKeypadWindow& w) { QTest::mouseClick(w.cmdNum[static_cast<size_t>(index)], Qt::LeftButton); }};
}
Press Button(Ms at, QPushButton* DtmfKeypadWindow::*button) {
  return {at, [button](DtmfKeypadWindow& w) { QTest::mouseClick(w.*button, Qt::LeftButton); }};
}
Press Escape(Ms at) {
  return {at, [](DtmfKeypadWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }};
}
// A button's mnemonic: Alt and its underlined letter.
Press Alt(Ms at, Qt::Key key) {
  return {at, [key](DtmfKeypadWindow& w) { QTest::keyClick(&w, key, Qt::AltModifier); }};
}
// The pad takes the keyboard, as it does when it opens on a desktop.
Press Activate(Ms at) {
  return {at, [](DtmfKeypadWindow& w) {
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
          }};
}

constexpr const char* kSixteen = "123A456B789C*0#D";
constexpr long kGapMs = 80;  // each symbol takes 140 ms: more than the user leaves between two

class TestPadTest : public MainLinkTest {
 protected:
  TestPadTest() {
    Start();
    s.ComPort = 0;
    s.DTMFInterdigitDelay = kGapMs;
    pumpAdvance = 0ms;
  }

  // Opens the pad and makes the presses.  A press whose moment comes while
  // the pad is busy is handed to it by the event pump, as the window system
  // hands over what the user did meanwhile; one whose moment comes while the
  // pad waits for nothing is made then.  The pad is closed afterwards if no
  // press closed it.
  void Use(const std::vector<Press>& presses) {
    clock.advance(1s);  // well after what an earlier use played
    drive = [&](QDialog& d) {
      auto& w = dynamic_cast<DtmfKeypadWindow&>(d);
      QObject::connect(w.txtNum, &QLineEdit::textChanged,
                       [&](const QString& t) { shown.push_back({MsSince(clock.now()), t.toStdString()}); });
      QObject::connect(&w, &QDialog::finished, [&] { closedAtMs = MsSince(clock.now()); });
      t0 = clock.now();
      std::size_t next = 0;
      onPump = [&] {
        while (next < presses.size() && clock.now() >= t0 + presses[next].at) presses[next++].act(w);
      };
      while (next < presses.size() && w.isVisible()) {
        if (clock.now() < t0 + presses[next].at)
          clock.advance(std::chrono::duration_cast<Clock::Duration>(t0 + presses[next].at - clock.now()));
        presses[next++].act(w);
      }
      onPump = nullptr;
      finalText = w.txtNum->text().toStdString();
    };
    Action("MnuTestPad")->trigger();
    drive = nullptr;
    heard = audio.heard(t0, clock.now() + 300ms, 8000);
    bursts = FindToneBursts(heard, 8000);
  }
  size_t beeps() const { return dialogs.callsOf(ScriptedDialogs::Kind::Beep).size(); }
  double MsSince(Clock::TimePoint t) const { return std::chrono::duration<double, std::milli>(t - t0).count(); }

  // Every symbol shown was heard to its end first, and the texts shown were
  // `texts`, in this order.
  void ExpectShownOnceHeard(const std::vector<std::string>& texts) {
    std::vector<std::string> seen;
    std::size_t symbols = 0;
    for (const auto& [atMs, text] : shown) {
      seen.push_back(text);
      if (text.empty()) continue;
      ++symbols;
      ASSERT_LE(symbols, bursts.size()) << "shown but never heard: " << text;
      EXPECT_GE(atMs, bursts[symbols - 1].endMs) << text << " shown before its symbol had been heard";
    }
    EXPECT_EQ(seen, texts);
  }

  Clock::TimePoint t0;
  std::vector<std::pair<double, std::string>> shown;  // ms from the opening, text
  double closedAtMs = -1;
  std::string finalText;
  std::vector<std::int16_t> heard;
  std::vector<ToneBurst> bursts;
};

TEST_F(TestPadTest, SixteenSymbolsTypedOrClicked100MsApartAreAllPlayedInOrderAndShown) {
  for (const bool keyed : {false, true}) {
    for (const bool typed : {true, false}) {
      SCOPED_TRACE(std::string(keyed ? "keyed, " : "not keyed, ") + (typed ? "typed" : "clicked"));
      shown.clear();
      std::vector<Press> presses;
      if (keyed) presses.push_back(Button(0ms, &DtmfKeypadWindow::TxSet));
      for (int i = 0; i < 16; ++i)
        presses.push_back((typed ? Type : Click)(Ms(100 * (i + 1)), kSixteen[i]));
      const std::size_t keyings = ptt.events.size();
      Use(presses);

      EXPECT_EQ(finalText, kSixteen);
      ASSERT_EQ(Symbols(bursts), kSixteen);
      const auto decoded = MultimonDtmf(heard, 8000);
      ASSERT_TRUE(decoded) << "multimon-ng (installed by scripts/setup.sh) could not be run";
      EXPECT_EQ(*decoded, kSixteen);
      // Each pair for 60 ms, after the pause before every symbol (and not
      // much more: the symbols waiting follow each other at once).
      for (std::size_t i = 0; i < bursts.size(); ++i) {
        EXPECT_NEAR(bursts[i].lengthMs(), 60, 1.5) << i;
        if (i == 0) continue;
        const double gap = bursts[i].startMs - bursts[i - 1].endMs;
        EXPECT_GE(gap, kGapMs - 0.5) << i;
        EXPECT_LT(gap, kGapMs + 20) << i;
      }
      std::vector<std::string> texts;
      for (int i = 1; i <= 16; ++i) texts.emplace_back(kSixteen, static_cast<std::size_t>(i));
      ExpectShownOnceHeard(texts);
      if (keyed) {
        ASSERT_EQ(ptt.events.size(), keyings + 2);
        EXPECT_LE(clock.ms(ptt.events[keyings].at), clock.ms(t0) + bursts.front().startMs);
        EXPECT_GE(clock.ms(ptt.events[keyings + 1].at), clock.ms(t0) + bursts.back().endMs);
      }
      EXPECT_FALSE(ptt.keyed());
      EXPECT_EQ(beeps(), 0u);
      EXPECT_TRUE(dialogs.messageBoxes().empty());
    }
  }
}

// The sound output fails at the third symbol, the rest typed meanwhile: it
// is told once, and only the two symbols heard are shown.
TEST_F(TestPadTest, ASoundOutputThatFailsAtTheThirdSymbolIsToldOnceAndNothingUnplayedIsShown) {
  const struct {
    const char* name;
    bool keyed;
    std::function<void(CapturingAudio&)> fail;
  } cases[] = {
      // One stream from Tx on: each symbol is 640 frames of pause and 480 of
      // tone, so the third tone is refused.
      {"keyed, the output stops taking sound", true, [](CapturingAudio& a) { a.refuseAfterFrame = 3000; }},
      // A stream per symbol: the third one hangs until it is given up on.
      {"not keyed, the output hangs", false, [](CapturingAudio& a) { a.stallFromOpen = a.opens + 3; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    audio.refuseWrite = audio.stalled = false;
    audio.refuseAfterFrame = 0;
    audio.stallFromOpen = 0;
    c.fail(audio);
    std::vector<Press> presses;
    if (c.keyed) presses.push_back(Button(0ms, &DtmfKeypadWindow::TxSet));
    for (int i = 0; i < 16; ++i) presses.push_back(Type(Ms(100 * (i + 1)), kSixteen[i]));
    const std::size_t boxesBefore = dialogs.messageBoxes().size();
    dialogs.answerOk();
    Use(presses);

    const auto boxes = dialogs.messageBoxes();
    ASSERT_EQ(boxes.size(), boxesBefore + 1);
    EXPECT_EQ(boxes.back().title, "Sound Output Error");
    EXPECT_EQ(Symbols(bursts), "12");
    EXPECT_EQ(finalText, "12");
    ExpectShownOnceHeard({"1", "12"});
    EXPECT_FALSE(ptt.keyed());
    EXPECT_EQ(beeps(), 0u);
  }
}

// Rx, Clear and the closing (the Close button or Escape) pressed while
// symbols wait are done in their turn: Rx once the symbols before it were
// heard, Clear after the symbol before it was shown, the closing once every
// symbol before it was heard; nothing pressed after the closing is played.
TEST_F(TestPadTest, RxClearCloseAndEscapePressedWhileSymbolsWaitTakeTheirTurn) {
  for (const bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape ? "Escape" : "Close");
    shown.clear();
    const std::size_t keyings = ptt.events.size();
    Use({Button(0ms, &DtmfKeypadWindow::TxSet), Type(100ms, '1'), Click(150ms, '2'),
         Button(200ms, &DtmfKeypadWindow::RxSet), Type(250ms, '3'), Button(300ms, &DtmfKeypadWindow::Clear),
         Click(350ms, '4'), byEscape ? Escape(400ms) : Button(400ms, &DtmfKeypadWindow::Exit), Type(450ms, '5')});

    ASSERT_EQ(Symbols(bursts), "1234");
    ExpectShownOnceHeard({"1", "12", "123", "", "4"});
    EXPECT_EQ(finalText, "4");
    // Keyed for 1 and 2 only, unkeyed once 2 was heard.
    ASSERT_EQ(ptt.events.size(), keyings + 2);
    const double unkeyedMs = MsSince(ptt.events[keyings + 1].at);
    EXPECT_FALSE(ptt.events[keyings + 1].keyed);
    EXPECT_GE(unkeyedMs, bursts[1].endMs);
    EXPECT_LE(unkeyedMs, bursts[2].startMs);
    // Cleared after "123" was shown, before 4 was played.
    const double clearedMs = shown[3].first;
    EXPECT_GE(clearedMs, shown[2].first);
    EXPECT_LE(clearedMs, bursts[3].startMs);
    // Closed once 4 was heard.
    EXPECT_GE(closedAtMs, bursts[3].endMs);
    EXPECT_FALSE(ptt.keyed());
    EXPECT_EQ(beeps(), 0u);
  }
}

// Clear and Close by their keys (Alt+C, Alt+L), with a symbol typed right
// after: the key takes its turn as typed, whether symbols still play or the
// pad waits for nothing.  Cleared after "0123" was shown, and "4" played and
// shown after it; closed once 3 was heard, and 4 never played.
TEST_F(TestPadTest, ClearAndCloseByTheirKeysTakeTheirTurnBeforeASymbolTypedRightAfter) {
  for (const bool playing : {true, false}) {
    // Typed 10 ms apart, each symbol taking 140 ms; or 200 ms apart.
    const auto at = [playing](int n) { return Ms(100 + n * (playing ? 10 : 200)); };
    std::vector<Press> typed{Activate(0ms)};
    for (int i = 0; i < 4; ++i) typed.push_back(Type(at(i), static_cast<char>('0' + i)));
    for (const bool close : {false, true}) {
      SCOPED_TRACE(std::string(close ? "Alt+L" : "Alt+C") + (playing ? ", while symbols play" : ", the pad idle"));
      shown.clear();
      closedAtMs = -1;
      std::vector<Press> presses = typed;
      presses.push_back(Alt(at(4), close ? Qt::Key_L : Qt::Key_C));
      presses.push_back(Type(at(4) + 1ms, '4'));
      Use(presses);

      if (close) {
        EXPECT_EQ(Symbols(bursts), "0123");
        ExpectShownOnceHeard({"0", "01", "012", "0123"});
        ASSERT_EQ(bursts.size(), 4u);
        // Once 3 was heard, or at once when it had been.
        EXPECT_GE(closedAtMs, bursts[3].endMs);
        EXPECT_LT(closedAtMs, std::max<double>(bursts[3].endMs, static_cast<double>(at(4).count())) + 20);
      } else {
        EXPECT_EQ(Symbols(bursts), "01234");
        ExpectShownOnceHeard({"0", "01", "012", "0123", "", "4"});
        EXPECT_EQ(finalText, "4");
        ASSERT_EQ(bursts.size(), 5u);
        ASSERT_EQ(shown.size(), 6u);
        EXPECT_LE(shown[4].first, bursts[4].startMs);
      }
      EXPECT_FALSE(ptt.keyed());
      EXPECT_EQ(beeps(), 0u);
      EXPECT_TRUE(dialogs.messageBoxes().empty());
    }
  }
}

// The pad, keyed, closed (Escape) while another link operation waits with
// the event pump running: the transmitter is not unkeyed under that
// operation, and the pad stays until it has ended, then unkeys and closes.
TEST_F(TestPadTest, ClosedWhileAnotherOperationPumpsEventsThePadUnkeysOnceItHasEnded) {
  std::size_t keyings = 0;
  bool escaped = false, keyedUnder = false, shownUnder = false, closedAfter = false;
  drive = [&](QDialog& d) {
    auto& w = dynamic_cast<DtmfKeypadWindow&>(d);
    w.TxSet->click();
    ASSERT_TRUE(ptt.keyed());
    keyings = ptt.events.size();
    onPump = [&] {
      if (escaped) return;
      escaped = true;
      QTest::keyClick(&w, Qt::Key_Escape);
    };
    Wait(*link, 300);  // the other operation
    onPump = nullptr;
    keyedUnder = ptt.keyed() && ptt.events.size() == keyings;
    shownUnder = w.isVisible();
    closedAfter = QTest::qWaitFor([&] { return !w.isVisible(); }, 5000);
  };
  Action("MnuTestPad")->trigger();
  EXPECT_TRUE(escaped);
  EXPECT_TRUE(keyedUnder);
  EXPECT_TRUE(shownUnder);
  EXPECT_TRUE(closedAfter);
  EXPECT_EQ(ptt.events.size(), keyings + 1);
  EXPECT_FALSE(ptt.keyed());
}

}  // namespace
}  // namespace qvt::test
