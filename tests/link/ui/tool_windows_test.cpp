// The tool windows as the user reaches them from the main window: the
// unlock-code window, the manual send window, the DTMF keypad, and the
// toolbar's reset, with the commands held back while one of them runs.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <thread>

#include "link/serial_link.h"
#include "link/ui/dtmf_keypad_window.h"
#include "link/ui/main_link_fixture.h"
#include "link/ui/manual_send_window.h"
#include "link/ui/unlock_window.h"
#include "platform/ini_file.h"
#include "support/dtmf_analysis.h"
#include "support/multimon.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;
using sim::Reply;

TEST_F(MainLinkTest, AfterALoadWhoseLockEqualsItsTerminatorTheUnlockWindowAsksForNewCodes) {
  const std::string path = MakeDat("same.dat", [](Settings& m) {
    m.Lock = "D";
    m.Terminator = "D";
  });
  Start();
  bool timersInFrontWhileShown = true;
  drive = [&](QDialog& d) {
    auto& w = dynamic_cast<UnlockWindow&>(d);
    timersInFrontWhileShown = main->mdiArea()->activeSubWindow() == main->editorFrame(EditorId::Timers);
    EXPECT_EQ(w.CurrentLock->text(), "D");
    EXPECT_EQ(w.CurrentTerminator->text(), "D");
    QTest::keyClicks(w.NewLockSet, "9");
    EXPECT_EQ(w.NewLockSet->palette().color(QPalette::Text), QColor(255, 0, 0));
    QTest::keyClicks(w.NewPortUnlockSet[2], "456");
    dialogs.answerMsgBox(DialogAnswer::Yes);
    w.cmdSend->click();
    EXPECT_EQ(w.CurrentLock->text(), "9");
    EXPECT_EQ(w.NewLockSet->text(), "");
    EXPECT_EQ(w.NewLockSet->palette().color(QPalette::Text), QColor(0, 0, 0));
    w.cmdClose->click();
    EXPECT_FALSE(w.isVisible());
  };
  dialogs.answerOpenFile(path);
  dialogs.answerOk();  // the reader's "Error!" box
  Action("mnuFileOpen")->trigger();
  EXPECT_EQ(shown, std::vector<std::string>{"frmUnlock"});
  EXPECT_FALSE(timersInFrontWhileShown);  // the window comes before the Timers editor is activated
  EXPECT_EQ(main->mdiArea()->activeSubWindow(), main->editorFrame(EditorId::Timers));
  EXPECT_FALSE(s.LockEqualsTerminator);
  ASSERT_TRUE(sim.waitForLines(3, 2s));
  EXPECT_EQ(sim.lines(), (std::vector<std::string>{"", "2*9000456", "1*90109"}));
  EXPECT_EQ(s.Lock, "9");
  EXPECT_EQ(IniFile(path).find("Unlock", "Lock"), std::optional<std::string>("9"));
  EXPECT_EQ(IniFile(path).find("Unlock", "CurrentPortUnlock(2)"), std::optional<std::string>("456"));

  // An ordinary file shows no such window.
  shown.clear();
  Open(MakeDat("fine.dat"));
  EXPECT_TRUE(shown.empty());
}

TEST_F(MainLinkTest, ManualSendSendsWhatIsTypedOnEnterAndRefusesPastedText) {
  Start();
  sim.queueReply(Reply::Split({"", "+"}, 200ms));
  drive = [&](QDialog& d) {
    auto& w = dynamic_cast<ManualSendWindow&>(d);
    QTest::keyClicks(w.ManualSendData, "2*10x0050");  // the "x" is dropped with a beep
    EXPECT_EQ(w.ManualSendData->text(), "2*100050");
    QTest::keyClick(w.ManualSendData, Qt::Key_Return);
    EXPECT_EQ(w.ManualSendData->text(), "");

    // Pasted text goes round the key filter: it is checked when sent.
    const size_t before = sim.bytesReceived();
    QApplication::clipboard()->setText("1*21999\r2*1000");
    w.ManualSendData->paste();
    dialogs.answerOk();
    w.cmdSend->click();
    EXPECT_EQ(Titles().back(), "Manual Send Data To VX863");
    EXPECT_EQ(w.ManualSendData->text(), "1*21999\r2*1000");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(sim.bytesReceived(), before);
    w.Close->click();
  };
  Action("MnuManualData")->trigger();
  EXPECT_EQ(shown, std::vector<std::string>{"ManualSendData"});
  ASSERT_TRUE(sim.waitForLines(2, 2s));
  EXPECT_EQ(sim.lines(), (std::vector<std::string>{"", "2*100050"}));
  EXPECT_FALSE(s.CommError);  // the answer, written after a pause, was waited for
  EXPECT_EQ(dialogs.callsOf(ScriptedDialogs::Kind::Beep).size(), 1u);
  EXPECT_FALSE(SerialPortOpen(*link));
  // The window's place is kept.
  EXPECT_TRUE(IniFile((dir / "qvt.ini").string()).find("Manualsend", "Window Width").has_value());
}

// Send by its key (Alt+S), with a digit typed right after it: what was typed
// before the key is sent, and the digit starts the next command.
TEST_F(MainLinkTest, ManualSendByItsKeySendsWhatWasTypedBeforeTheKey) {
  Start();
  std::string left;
  drive = [&](QDialog& d) {
    auto& w = dynamic_cast<ManualSendWindow&>(d);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClicks(w.ManualSendData, "2*100050");
    QTest::keyClick(w.ManualSendData, Qt::Key_S, Qt::AltModifier);
    QTest::keyClick(w.ManualSendData, Qt::Key_7);
    QTest::qWait(300);  // longer than a button pressed by its key took
    left = w.ManualSendData->text().toStdString();
    w.Close->click();
  };
  Action("MnuManualData")->trigger();
  ASSERT_TRUE(sim.waitForLines(2, 2s));
  EXPECT_EQ(sim.lines(), (std::vector<std::string>{"", "2*100050"}));
  EXPECT_EQ(left, "7");
  EXPECT_FALSE(s.CommError);
}

TEST_F(MainLinkTest, ManualSendIsRefusedWhileAnEditorHoldsUnappliedEdits) {
  Start();
  Open(MakeDat("site.dat"));
  static_cast<TestEditor*>(main->editor(EditorId::Timers))->edit(3);
  dialogs.answerOk();
  Action("MnuManualData")->trigger();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Titles().back(), "Unapplied Timer Changes");
}

TEST_F(MainLinkTest, TheKeypadPlaysStarAndClosingItWhileKeyedUnkeys) {
  Start();
  s.ComPort = 0;
  pumpAdvance = 0ms;
  Clock::TimePoint t0;
  bool keyedBeforeClose = false;
  drive = [&](QDialog& d) {
    auto& w = dynamic_cast<DtmfKeypadWindow&>(d);
    w.TxSet->click();
    t0 = clock.now();
    w.cmdNum[11]->click();
    EXPECT_EQ(w.txtNum->text(), "*");
    keyedBeforeClose = ptt.keyed();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
  };
  Action("MnuTestPad")->trigger();
  EXPECT_EQ(shown, std::vector<std::string>{"TTPad"});
  EXPECT_TRUE(keyedBeforeClose);
  EXPECT_FALSE(ptt.keyed());
  const auto heard = audio.heard(t0, clock.now() + 200ms, 8000);
  const auto decoded = MultimonDtmf(heard, 8000);
  ASSERT_TRUE(decoded) << "multimon-ng (installed by scripts/setup.sh) could not be run";
  EXPECT_EQ(*decoded, "*");
  // 941 Hz and 1209 Hz, and no other pair.
  const auto bursts = FindToneBursts(heard, 8000);
  ASSERT_EQ(bursts.size(), 1u);
  const std::span<const std::int16_t> tone(heard.data() + static_cast<size_t>(bursts[0].startMs * 8),
                                           static_cast<size_t>(bursts[0].lengthMs() * 8) - 8);
  EXPECT_GT(GoertzelPower(tone, 8000, 941), 50 * GoertzelPower(tone, 8000, 852));
  EXPECT_GT(GoertzelPower(tone, 8000, 1209), 50 * GoertzelPower(tone, 8000, 1336));
}

// A keyboard user keys and unkeys the transmitter: Tab reaches Tx and Rx,
// Space or Enter presses the one it is on, and symbols typed meanwhile go to
// the pad as ever.
TEST_F(MainLinkTest, TheKeypadIsUsedByKeysAlone) {
  Start();
  s.ComPort = 0;
  pumpAdvance = 0ms;
  std::vector<std::string> tabbed;
  std::vector<bool> keyedAfter;
  std::string typed;
  bool closedByEscape = false;
  drive = [&](QDialog& d) {
    auto& w = dynamic_cast<DtmfKeypadWindow&>(d);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // As the keyboard does: to the control with the focus, else the window.
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
      QTest::keyClick(w.focusWidget() ? w.focusWidget() : static_cast<QWidget*>(&w), k, mods);
    };
    const auto focused = [&] { return w.focusWidget() ? w.focusWidget()->objectName().toStdString() : "none"; };
    // Once round the window by Tab, and back by Shift+Tab.
    for (int i = 0; i < 4; ++i) {
      tabbed.push_back(focused());
      key(Qt::Key_Tab);
    }
    tabbed.push_back(focused());
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    tabbed.push_back(focused());
    for (Qt::Key press : {Qt::Key_Space, Qt::Key_Return}) {
      for (int i = 0; i < 8 && w.focusWidget() != w.TxSet; ++i) key(Qt::Key_Tab);
      key(press);
      keyedAfter.push_back(ptt.keyed());
      QTest::keyClicks(w.focusWidget(), "1*");  // Tx has the focus: the symbols are the pad's
      key(Qt::Key_Tab);
      EXPECT_EQ(w.focusWidget(), w.RxSet);
      key(press);
      keyedAfter.push_back(ptt.keyed());
    }
    typed = w.txtNum->text().toStdString();
    key(Qt::Key_Escape);
    closedByEscape = !w.isVisible();
  };
  Action("MnuTestPad")->trigger();
  ASSERT_EQ(shown, std::vector<std::string>{"TTPad"});
  EXPECT_EQ(tabbed, (std::vector<std::string>{"TxSet", "RxSet", "Clear", "Exit", "TxSet", "Exit"}));
  EXPECT_EQ(keyedAfter, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(typed, "1*1*");
  EXPECT_TRUE(closedByEscape);
  EXPECT_EQ(ptt.events.size(), 4u);
}

// The window that had the keyboard has it again once a tool window it opened
// has closed, even where the window system gives it to no window by itself.
TEST_F(MainLinkTest, TheMainWindowHasTheKeyboardAgainAfterATestPadClosed) {
  Start();
  s.ComPort = 0;
  main->setModalHook({});  // the pad is shown as the program shows it
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  QWidget* padSeen = nullptr;
  QTimer::singleShot(0, [&] {
    padSeen = QApplication::activeModalWidget();
    if (padSeen) QTest::keyClick(padSeen, Qt::Key_Escape);
  });
  Action("MnuTestPad")->trigger();
  ASSERT_NE(padSeen, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main.get(); }, 30000));
}

TEST_F(MainLinkTest, ResetOverSerialSendsTheCommandWithoutWaitingForAnAnswer) {
  Start();
  sim.setDefaultReply(Reply::Silence());
  const auto t0 = clock.now();
  Action("tbReset")->trigger();
  ASSERT_TRUE(sim.waitForLines(2, 2s));
  EXPECT_EQ(sim.lines(), (std::vector<std::string>{"", "1*21999"}));
  EXPECT_TRUE(dialogs.messageBoxes().empty());
  EXPECT_LT(clock.now() - t0, 2s);  // no acknowledgement wait ran
  EXPECT_FALSE(SerialPortOpen(*link));
}

TEST_F(MainLinkTest, ResetInDtmfModeIsKeyedAndHoldsBackEveryOtherCommandWhileItPlays) {
  Start();
  Open(MakeDat("site.dat", [](Settings& m) {
    m.CurrentPortUnlock[1] = "123";
    m.Lock = "#";
    m.Terminator = "D";
  }));
  s.ComPort = 0;
  s.TxDelay = 200;
  pumpAdvance = 0ms;
  const std::vector<bool> before = CommandsEnabled();
  ASSERT_EQ(before, std::vector<bool>(before.size(), true));
  std::vector<bool> during;
  bool stillShownAfterClose = false;
  onPump = [&] {
    if (!during.empty()) return;
    during = CommandsEnabled();
    main->close();  // the program cannot be closed under a running operation
    stillShownAfterClose = main->isVisible();
  };
  const auto t0 = clock.now();
  Action("tbReset")->trigger();
  onPump = nullptr;
  EXPECT_EQ(during, std::vector<bool>(before.size(), false));
  EXPECT_TRUE(stillShownAfterClose);
  EXPECT_EQ(CommandsEnabled(), before);
  ASSERT_EQ(ptt.events.size(), 2u);
  EXPECT_FALSE(ptt.keyed());
  EXPECT_EQ(Symbols(FindToneBursts(audio.heard(t0, clock.now() + 200ms, 8000), 8000)), "123D*21999D");
  EXPECT_EQ(sim.bytesReceived(), 0u);  // no serial port was opened
}

TEST_F(MainLinkTest, ResetThroughAPortThatCannotBeOpenedSendsNothing) {
  Start();
  s.ComPort = 3;
  dialogs.answerOk();
  Action("tbReset")->trigger();
  EXPECT_EQ(Titles(), std::vector<std::string>{"Serial Port Error"});
  EXPECT_TRUE(Action("tbReset")->isEnabled());
}

}  // namespace
}  // namespace qvt::test
