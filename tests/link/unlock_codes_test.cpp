// The unlock-code window's rules against the simulated controller (serial)
// and the capturing sound output (DTMF).
#include "link/unlock_codes.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "link/link_test_fixture.h"
#include "link/serial_link.h"
#include "platform/ini_file.h"
#include "support/dtmf_analysis.h"
#include "support/temp_dir.h"

namespace qvt::test {
namespace {

using namespace std::chrono_literals;
using qvt::testing::TempDir;
using sim::Reply;
using Box = UnlockCodes;

// Runs UnlockCodes against the link context and a temporary DAT file. Reset returns the model, the
// file and the window to one fixed start, so a loop over cases can begin each case the same way.
class UnlockCodesTest : public LinkTest {
 protected:
  UnlockCodesTest() {
    pumpAdvance = 250ms;
    Reset();
  }

  // Codes 111, 222, 333, lock "#" and terminator "D", nothing pending, in
  // the model and the DAT file; the window loaded.
  void Reset() {
    s.DatFile = (dir / "site.dat").string();
    // Each New key is written empty, so nothing is pending at the start.
    qvt::testing::WriteBytes(s.DatFile,
                             "[Unlock]\r\nCurrentPortUnlock(1)=111\r\nCurrentPortUnlock(2)=222\r\n"
                             "CurrentPortUnlock(3)=333\r\nNewPortUnlock(1)=\r\nNewPortUnlock(2)=\r\n"
                             "NewPortUnlock(3)=\r\nLock=#\r\nNewLock=\r\nTerminator=D\r\nNewTerminator=\r\n");
    for (int p = 1; p <= 3; ++p) {
      // '0' + p repeated three times gives "111", "222" and "333" for ports 1 to 3.
      s.CurrentPortUnlock[p] = std::string(3, static_cast<char>('0' + p));
      s.NewPortUnlock[p].clear();
      s.PortUnlockChanged[p] = false;
    }
    s.Lock = "#";
    s.Terminator = "D";
    s.NewLock = s.NewTerminator = "";
    s.LockChanged = s.TerminatorChanged = false;
    // Loaded last, after both the model and the file hold the starting codes, so the window shows
    // them.
    codes.load();
  }

  std::string DatKey(const std::string& key) const {
    // An absent key reads as "<missing>", so it can never pass for an empty value.
    return IniFile(s.DatFile).find("Unlock", key).value_or("<missing>");
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    for (const auto& b : boxes()) out.push_back(b.title);
    return out;
  }
  // Types a code into a New box and leaves the box.
  bool Type(int box, const std::string& text) {
    codes.change(box, text);
    return codes.leave(box);
  }
  void AnswerSendYes() { dialogs.answerMsgBox(DialogAnswer::Yes); }

  TempDir dir;
  // Members are built before the constructor body runs, so `codes` exists when the constructor
  // calls Reset, which loads it.
  UnlockCodes codes{*ctx};
};

TEST_F(UnlockCodesTest, SerialSendOfAPortCodeAndALockGoesOutInOrderAndEachIsWrittenWhenTaken) {
  ASSERT_TRUE(Type(Box::kPort2, " 45a6 "));  // trimmed and upper-cased
  ASSERT_TRUE(Type(Box::kLock, "9"));
  ASSERT_TRUE(Type(Box::kTerminator, "c"));
  EXPECT_EQ(codes.newText(Box::kPort2), "45A6");
  // A changed New box is drawn red; an untouched one is not.
  EXPECT_TRUE(codes.red(Box::kPort2));
  EXPECT_FALSE(codes.red(Box::kPort1));
  // `editState` names a box still holding unapplied edits (here the last one typed), and -1 once
  // none remain.
  EXPECT_EQ(codes.editState(), Box::kTerminator);

  // The lock's answer is looked at only after port 2's code has been written.
  std::string port2WhenLockSent;
  // The first reply answers port 2's code. The handler then answers the lock itself, after reading
  // the file.
  sim.queueReply(Reply::Ack());
  sim.onCommand("1*90109", [&](sim::Session& session, const std::string&) {
    // Reading the DAT file when the lock command arrives shows that port 2's code was written
    // before the lock was sent.
    port2WhenLockSent = DatKey("CurrentPortUnlock(2)");
    session.send("+");
  });
  AnswerSendYes();
  EXPECT_TRUE(codes.cmdSend_Click());

  ASSERT_TRUE(sim.waitForLines(4, 2s));
  // The wake-up CR comes first, then port 2's code, the lock and the terminator, in box order.
  EXPECT_EQ(sim.lines(), (std::vector<std::string>{"", "2*900045A6", "1*90109", "1*9020C"}));
  EXPECT_EQ(Titles(), std::vector<std::string>{"UPDATE CONTROLLER"});
  EXPECT_EQ(boxes()[0].style, 3 + 32 + 512);
  EXPECT_EQ(port2WhenLockSent, "45A6");
  EXPECT_EQ(s.CurrentPortUnlock[2], "45A6");
  EXPECT_EQ(s.NewPortUnlock[2], "");
  EXPECT_EQ(s.Lock, "9");
  EXPECT_EQ(s.NewLock, "");
  // The flags are cleared and no communications error is left set.
  EXPECT_FALSE(s.PortUnlockChanged[2] || s.LockChanged || s.CommError);
  EXPECT_EQ(DatKey("CurrentPortUnlock(2)"), "45A6");
  EXPECT_EQ(DatKey("NewPortUnlock(2)"), "");
  EXPECT_EQ(DatKey("Lock"), "9");
  EXPECT_EQ(DatKey("NewLock"), "");
  EXPECT_EQ(s.Terminator, "C");
  EXPECT_EQ(DatKey("Terminator"), "C");
  EXPECT_EQ(DatKey("CurrentPortUnlock(1)"), "111");
  EXPECT_FALSE(SerialPortOpen(*ctx));
  EXPECT_EQ(codes.editState(), -1);
  EXPECT_FALSE(codes.red(Box::kPort2));
}

TEST_F(UnlockCodesTest, ARefusedLockStaysPendingInTheModelAndTheFile) {
  ASSERT_TRUE(Type(Box::kPort2, "456"));
  ASSERT_TRUE(Type(Box::kLock, "9"));
  ASSERT_TRUE(Type(Box::kTerminator, "C"));
  sim.queueReply(Reply::Ack());
  // The lock is refused, so the terminator, which comes after it, is never sent.
  sim.queueReply(Reply::Nack());
  AnswerSendYes();
  dialogs.answerOk();
  codes.cmdSend_Click();

  EXPECT_EQ(Titles(), (std::vector<std::string>{"UPDATE CONTROLLER", "VX863 Communications Error"}));
  ASSERT_TRUE(sim.waitForLines(3, 2s));
  EXPECT_EQ(sim.lines(), (std::vector<std::string>{"", "2*9000456", "1*90109"}));  // no terminator after it
  EXPECT_EQ(s.CurrentPortUnlock[2], "456");
  EXPECT_EQ(s.Lock, "#");
  EXPECT_EQ(s.NewLock, "9");
  EXPECT_TRUE(s.LockChanged);
  EXPECT_EQ(s.Terminator, "D");
  EXPECT_EQ(s.NewTerminator, "C");
  EXPECT_TRUE(s.TerminatorChanged);
  // The refusal is reported by a box but does not leave `CommError` set.
  EXPECT_FALSE(s.CommError);
  EXPECT_EQ(DatKey("CurrentPortUnlock(2)"), "456");
  EXPECT_EQ(DatKey("Lock"), "#");
  EXPECT_EQ(DatKey("NewLock"), "9");
  EXPECT_EQ(DatKey("Terminator"), "D");
  EXPECT_EQ(DatKey("NewTerminator"), "C");
  // The window shows what is still pending.
  EXPECT_EQ(codes.newText(Box::kLock), "9");
  // Port 2's code was taken, so its New box is empty, while the refused lock is shown as still
  // pending.
  EXPECT_EQ(codes.newText(Box::kPort2), "");
}

// A "+" and then, a moment later, a "-" (the controller's answer after a
// repeated one): the code is not made current and nothing more is sent.
TEST_F(UnlockCodesTest, ACodeRefusedRightAfterAPlusStaysPending) {
  ASSERT_TRUE(Type(Box::kPort2, "456"));
  ASSERT_TRUE(Type(Box::kLock, "9"));
  // The "-" comes 40 ms after the "+", before the code is made current.
  sim.queueReply(Reply::Split({"+", "-"}, 40ms));
  AnswerSendYes();
  dialogs.answerOk();
  codes.cmdSend_Click();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"UPDATE CONTROLLER", "VX863 Communications Error"}));
  EXPECT_TRUE(boxes()[1].text.starts_with("QVT receive a NACK from the VX863 after sending it a command string"))
      << boxes()[1].text;
  // Only port 2's code went out; the lock after it was never sent.
  EXPECT_EQ(sim.lines(), (std::vector<std::string>{"", "2*9000456"}));
  EXPECT_EQ(s.CurrentPortUnlock[2], "222");
  EXPECT_EQ(s.NewPortUnlock[2], "456");
  EXPECT_TRUE(s.PortUnlockChanged[2]);
  EXPECT_EQ(DatKey("CurrentPortUnlock(2)"), "222");
  EXPECT_EQ(s.Lock, "#");
}

// The five codes sent at once, answered as scripted: a code answered "+"
// stays current when a later code is refused, or when answers too many
// follow it, as in the upload; one the box names as refused stays pending.
// Each code's answers are heard out before the next is sent, so a spare
// answer after a refusal names the refused code, not the one before.  The
// model and the DAT file agree.
TEST_F(UnlockCodesTest, ACodeStaysCurrentUnlessTheBoxNamesItAsRefused) {
  const char* nack = "QVT receive a NACK from the VX863 after sending it a command string";
  const char* tooMany = "QVT received more answers from the VX863 than it sent command strings";
  const Reply ack = Reply::Ack(), refused = Reply::Nack();
  const struct {
    const char* name;
    std::vector<Reply> replies;
    const char* message;
    const char* named;
    // Indexed by box number minus one, since the boxes are numbered from 1.
    std::array<bool, Box::kBoxes> current;  // ports 1-3, lock, terminator
  } cases[] = {
      {"port 1's code taken, port 2's refused", {ack, refused}, nack, "2*900042", {true, false, false, false, false}},
      {"port 3's code taken, the lock refused", {ack, ack, ack, refused}, nack, "1*90109",
       {true, true, true, false, false}},
      {"the lock taken, the terminator refused", {ack, ack, ack, ack, refused}, nack, "*9020C",
       {true, true, true, true, false}},
      {"port 2's code answered \"+\" three times", {ack, Reply::Split({"+", "+", "+"}, 30ms)}, tooMany, "2*900042",
       {true, true, false, false, false}},
      {"port 2's code answered \"+\" and then \"-\"", {ack, Reply::Split({"+", "-"}, 40ms)}, nack, "2*900042",
       {true, false, false, false, false}},
      {"port 2's code refused and a spare \"+\" 10 ms after", {ack, Reply::Split({"-", "+"}, 10ms)}, nack,
       "2*900042", {true, false, false, false, false}},
      {"port 2's code refused and a spare \"+\" 100 ms after", {ack, Reply::Split({"-", "+"}, 100ms)}, nack,
       "2*900042", {true, false, false, false, false}},
  };
  // Index 0 is unused so that each index matches a box number.
  const std::string typed[] = {"", "41", "42", "43", "9", "C"};
  const char* currentKeys[] = {"", "CurrentPortUnlock(1)", "CurrentPortUnlock(2)", "CurrentPortUnlock(3)", "Lock",
                               "Terminator"};
  const char* newKeys[] = {"", "NewPortUnlock(1)", "NewPortUnlock(2)", "NewPortUnlock(3)", "NewLock",
                           "NewTerminator"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    const std::string old[] = {"", "111", "222", "333", "#", "D"};
    for (int box = 1; box <= Box::kBoxes; ++box) ASSERT_TRUE(Type(box, typed[box]));
    for (const Reply& r : c.replies) sim.queueReply(r);
    const std::size_t before = boxes().size();
    AnswerSendYes();
    dialogs.answerOk();
    codes.cmdSend_Click();
    // Two boxes per case: the send question and the communications error.
    ASSERT_EQ(boxes().size(), before + 2);
    const auto box = boxes().back();
    EXPECT_EQ(box.title, "VX863 Communications Error");
    EXPECT_TRUE(box.text.starts_with(c.message)) << box.text;
    // The box quotes the command it blames on a line of its own. For the spare-"+" cases it must
    // be port 2's code, not port 1's, however long after the refusal the "+" comes.
    EXPECT_NE(box.text.find("The command string send was: \r\n" + std::string(c.named) + "\r\n"), std::string::npos)
        << box.text;
    for (int b = 1; b <= Box::kBoxes; ++b) {
      SCOPED_TRACE(currentKeys[b]);
      const bool made = c.current[static_cast<std::size_t>(b - 1)];
      // For "port 3's code taken, the lock refused", the lock box (4) is not made, so "#" stays
      // current and "9" stays pending.
      const std::string now = made ? typed[b] : old[b], pending = made ? "" : typed[b];
      EXPECT_EQ(codes.currentText(b), now);
      EXPECT_EQ(codes.newText(b), pending);
      EXPECT_EQ(DatKey(currentKeys[b]), now);
      EXPECT_EQ(DatKey(newKeys[b]), pending);
    }
    EXPECT_FALSE(SerialPortOpen(*ctx));
    // Late scripted answers are let arrive now, so they do not land in the next case after Reset.
    std::this_thread::sleep_for(100ms);  // the last answers
  }
}

TEST_F(UnlockCodesTest, APortThatCannotBeOpenedMakesNoCodeCurrent) {
  s.ComPort = 3;  // no such device
  ASSERT_TRUE(Type(Box::kPort1, "456"));
  AnswerSendYes();
  dialogs.answerOk();
  codes.cmdSend_Click();
  // The port error comes after the send question, and nothing is made current.
  EXPECT_EQ(Titles(), (std::vector<std::string>{"UPDATE CONTROLLER", "Serial Port Error"}));
  EXPECT_EQ(s.CurrentPortUnlock[1], "111");
  EXPECT_EQ(s.NewPortUnlock[1], "456");
  EXPECT_TRUE(s.PortUnlockChanged[1]);
  EXPECT_EQ(DatKey("CurrentPortUnlock(1)"), "111");
  EXPECT_EQ(DatKey("NewPortUnlock(1)"), "456");
}

TEST_F(UnlockCodesTest, NotAnsweringYesSendsNothing) {
  ASSERT_TRUE(Type(Box::kPort1, "456"));
  dialogs.answerMsgBox(DialogAnswer::No);
  dialogs.answerOk();
  // Answering No returns false and shows the "not updated" box; not even the wake-up CR is sent.
  EXPECT_FALSE(codes.cmdSend_Click());
  EXPECT_EQ(boxes()[1].title, "CONTROLLER NOT UPDATED");
  EXPECT_EQ(boxes()[1].text, "The controller was NOT updated");
  EXPECT_EQ(s.CurrentPortUnlock[1], "111");
  EXPECT_EQ(sim.lines().size(), 0u);
  EXPECT_EQ(codes.editState(), Box::kPort1);  // still unapplied
}

// With nothing pending, Send still opens the link and writes the wake-up CR, then closes the port.
TEST_F(UnlockCodesTest, SendWithNothingPendingOpensAndClosesTheLinkOnly) {
  AnswerSendYes();
  codes.cmdSend_Click();
  ASSERT_TRUE(sim.waitForLines(1, 2s));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(sim.lines(), std::vector<std::string>{""});
  EXPECT_FALSE(SerialPortOpen(*ctx));
}

TEST_F(UnlockCodesTest, ACodeHoldingTheTerminatorInForceIsRefusedWithTheConflictBox) {
  ASSERT_TRUE(Type(Box::kPort2, "12D"));
  dialogs.answerOk();
  EXPECT_FALSE(codes.cmdSend_Click());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Unlock Code and Terminator Conflict");
  EXPECT_EQ(boxes()[0].text, "Port 2 Unlock Code cannot contain the Terminator Digit'D'");
  EXPECT_EQ(boxes()[0].style, 48);
  // The refused box is asked to take the focus back, and nothing is stored as pending.
  EXPECT_EQ(codes.takeFocusRequest(), Box::kPort2);
  EXPECT_EQ(s.NewPortUnlock[2], "");

  // The same code is fine with a new terminator "#" and a lock without it.
  ASSERT_TRUE(Type(Box::kTerminator, "#"));
  ASSERT_TRUE(Type(Box::kLock, "9"));
  // Save keeps the codes pending without sending, so the current terminator stays "D" in the file.
  codes.cmdSave_Click();
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(s.NewPortUnlock[2], "12D");
  EXPECT_EQ(DatKey("NewPortUnlock(2)"), "12D");
  EXPECT_EQ(DatKey("NewTerminator"), "#");
  EXPECT_EQ(DatKey("Terminator"), "D");

  // The current lock "#" holds the new terminator: the lock conflict.
  codes.change(Box::kLock, "");
  dialogs.answerOk();
  codes.cmdSave_Click();
  EXPECT_EQ(boxes().back().title, "Lock Code and Terminator Conflict");
  EXPECT_EQ(boxes().back().text, "Lock Code cannot contain the Terminator Digit");
}

TEST_F(UnlockCodesTest, LeavingABoxChecksTheCodesLength) {
  const struct {
    int box;
    const char* text;
    bool ok;
    const char* title;
    const char* message;
  } cases[] = {
      {Box::kPort1, "123456789", false, "Unlock Code Port 1",
       "Unlock invalid.  Must be between 1 and 8 DTMF characters"},
      {Box::kPort3, "12345678", true, "", ""},
      {Box::kPort3, "12X", false, "Unlock Code Port 3", "Unlock invalid.  Must be between 1 and 8 DTMF characters"},
      {Box::kLock, "12345", false, "Lock Code", "Lock code invalid.  Must be between 1 and 4 DTMF characters"},
      {Box::kTerminator, "##", false, "Terminator Code", "Terminator Digit invalid.  Must be a single DTMF character"},
      {Box::kTerminator, "", true, "", ""},
  };
  // The valid lengths are 1 to 8 for a port code, 1 to 4 for the lock, and one character for the
  // terminator, where an empty box is accepted. "12X" fails on its character, not its length.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const size_t before = boxes().size();
    // An OK is queued only where a box is expected, so an unused answer cannot carry into the next
    // case.
    if (!c.ok) dialogs.answerOk();
    EXPECT_EQ(Type(c.box, c.text), c.ok);
    if (c.ok) {
      EXPECT_EQ(boxes().size(), before);
    } else {
      ASSERT_EQ(boxes().size(), before + 1);
      EXPECT_EQ(boxes().back().title, c.title);
      EXPECT_EQ(boxes().back().text, c.message);
      EXPECT_EQ(codes.takeFocusRequest(), c.box);
    }
  }
}

TEST_F(UnlockCodesTest, AnInvalidCodeNotYetLeftIsNeitherRecordedNorSent) {
  codes.change(Box::kLock, "12345");
  dialogs.answerOk();
  // Record checks a box that was changed but never left, and refuses the too-long lock.
  codes.cmdRecord_Click();
  EXPECT_EQ(boxes().back().title, "Lock Code");
  EXPECT_EQ(s.Lock, "#");
  EXPECT_EQ(DatKey("Lock"), "#");
}

TEST_F(UnlockCodesTest, RecordMakesCodesCurrentAndWritesTheFileAtOnce) {
  ASSERT_TRUE(Type(Box::kPort3, "789"));
  ASSERT_TRUE(Type(Box::kTerminator, "c"));
  codes.cmdRecord_Click();
  // Record sends nothing and asks nothing: no box and no line.
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(sim.lines().size(), 0u);
  EXPECT_EQ(s.CurrentPortUnlock[3], "789");
  EXPECT_EQ(s.Terminator, "C");
  EXPECT_EQ(DatKey("CurrentPortUnlock(3)"), "789");
  EXPECT_EQ(DatKey("Terminator"), "C");
  EXPECT_EQ(DatKey("NewTerminator"), "");
  EXPECT_EQ(codes.editState(), -1);
  // Nothing is left unapplied after Record, so Close succeeds.
  EXPECT_TRUE(codes.cmdClose_Click());
}

// Codes an upload left in doubt (the controller may hold the old or the new
// one): a code recorded, or sent and taken, is in doubt no longer; one not
// recorded, refused, or taken and then named as refused, stays in doubt.
TEST_F(UnlockCodesTest, ACodeIsInDoubtUntilItIsRecordedOrTaken) {
  // Marks port 2, port 3, the lock and the terminator as in doubt; port 1 is never marked.
  const auto allInDoubt = [this] {
    s.PortUnlockInDoubt[2] = s.PortUnlockInDoubt[3] = true;
    s.LockInDoubt = s.TerminatorInDoubt = true;
  };
  allInDoubt();
  ASSERT_TRUE(Type(Box::kPort3, "789"));
  ASSERT_TRUE(Type(Box::kTerminator, "c"));
  // Only the recorded codes, port 3 and the terminator, stop being in doubt; port 2 and the lock
  // stay flagged.
  codes.cmdRecord_Click();
  EXPECT_TRUE(s.PortUnlockInDoubt[2]);
  EXPECT_FALSE(s.PortUnlockInDoubt[3]);
  EXPECT_TRUE(s.LockInDoubt);
  EXPECT_FALSE(s.TerminatorInDoubt);

  const struct {
    const char* name;
    std::vector<Reply> replies;
    bool port2Taken;
  } cases[] = {
      {"port 2's code taken, the lock refused", {Reply::Ack(), Reply::Nack()}, true},
      {"port 2's code answered \"+\" and then \"-\"", {Reply::Split({"+", "-"}, 40ms)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    allInDoubt();
    ASSERT_TRUE(Type(Box::kPort2, "456"));
    ASSERT_TRUE(Type(Box::kLock, "9"));
    for (const Reply& r : c.replies) sim.queueReply(r);
    AnswerSendYes();
    dialogs.answerOk();
    codes.cmdSend_Click();
    EXPECT_EQ(boxes().back().title, "VX863 Communications Error");
    // Taken means current and no longer in doubt; refused after a "+" means neither.
    EXPECT_EQ(s.CurrentPortUnlock[2], c.port2Taken ? "456" : "222");
    EXPECT_EQ(s.PortUnlockInDoubt[2], !c.port2Taken);
    EXPECT_TRUE(s.LockInDoubt);
    EXPECT_TRUE(s.PortUnlockInDoubt[3]);
    std::this_thread::sleep_for(100ms);  // the last answers
  }
}

// A lock kept for later, then another one recorded as already made: the
// one kept must not be sent by the next complete upload.
TEST_F(UnlockCodesTest, RecordOverAPendingNewLockLeavesNoStaleNewLock) {
  ASSERT_TRUE(Type(Box::kLock, "*9"));
  // Save keeps "*9" as the pending New lock, in both the model and the file.
  codes.cmdSave_Click();
  ASSERT_EQ(s.NewLock, "*9");
  ASSERT_EQ(DatKey("NewLock"), "*9");
  ASSERT_TRUE(Type(Box::kLock, "5"));
  // Record makes "5" current and must also clear the "*9" kept pending.
  codes.cmdRecord_Click();
  EXPECT_EQ(s.Lock, "5");
  EXPECT_EQ(s.NewLock, "");
  EXPECT_EQ(DatKey("Lock"), "5");
  EXPECT_EQ(DatKey("NewLock"), "");
  EXPECT_EQ(codes.currentText(Box::kLock), "5");
  EXPECT_EQ(codes.newText(Box::kLock), "");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(UnlockCodesTest, CloseWithUnappliedChangesStaysUntilTheyAreCancelled) {
  codes.change(Box::kPort1, "4");
  dialogs.answerOk();
  // Close is refused while the New box holds an edit.
  EXPECT_FALSE(codes.cmdClose_Click());
  EXPECT_EQ(boxes().back().title, "Unapplied Changes");
  EXPECT_EQ(boxes().back().text, "You have unapplied changes\r\n\r\nEither apply them or cancel them");

  dialogs.answerMsgBox(DialogAnswer::No);
  // Answering No to the cancel question keeps the edit in the box.
  codes.cmdCancel_Click();
  EXPECT_EQ(codes.newText(Box::kPort1), "4");
  dialogs.answerMsgBox(DialogAnswer::Yes);
  codes.cmdCancel_Click();
  EXPECT_EQ(boxes().back().title, "CANCEL UPDATE");
  EXPECT_EQ(codes.newText(Box::kPort1), "");
  EXPECT_TRUE(codes.cmdClose_Click());
}

TEST_F(UnlockCodesTest, DtmfSendPlaysEachChangeInItsOwnUnlockedSequence) {
  s.ComPort = 0;
  s.TxDelay = 100;
  ASSERT_TRUE(Type(Box::kPort1, "45"));
  ASSERT_TRUE(Type(Box::kTerminator, "C"));
  const auto t0 = clock.now();
  AnswerSendYes();
  codes.cmdSend_Click();
  EXPECT_EQ(boxes().size(), 1u);
  // The transmitter is keyed once and released once for the whole send.
  ASSERT_EQ(ptt.events.size(), 2u);
  EXPECT_TRUE(ptt.events[0].keyed);
  EXPECT_FALSE(ptt.events[1].keyed);
  // Tones are taken from the send's start until 100 ms after it, at 8000 samples a second.
  const auto heard = audio.heard(t0, clock.now() + 100ms, 8000);
  // Port 1: its old code, the command, the lock; the terminator under the
  // old terminator; then the closing lock with the new terminator.
  EXPECT_EQ(Symbols(FindToneBursts(heard, 8000)), "111D*900045D#D"
                                                  "45D*9020CD#D"
                                                  "#C");
  EXPECT_EQ(s.CurrentPortUnlock[1], "45");
  EXPECT_EQ(s.Terminator, "C");
  EXPECT_EQ(DatKey("Terminator"), "C");
}

// Port 1's code, the lock and the terminator over DTMF ("111D*900045D#D",
// "45D*90109D#D" under the old lock, "45D*9020CD9D" under the old
// terminator, and the closing "9C"), with the sound output hanging (it
// takes sound and plays none) or stopping (it takes no more) at a point: a
// code is current, in the model and the DAT file, exactly when its command
// was heard to its last tone, whatever happened after.
TEST_F(UnlockCodesTest, OverDtmfACodeIsCurrentOnceItsCommandWasHeardToTheEnd) {
  s.ComPort = 0;
  s.TxDelay = 100;
  const auto send = [this](bool failing) {
    ASSERT_TRUE(Type(Box::kPort1, "45"));
    ASSERT_TRUE(Type(Box::kLock, "9"));
    ASSERT_TRUE(Type(Box::kTerminator, "C"));
    AnswerSendYes();
    if (failing) dialogs.answerOk();
    codes.cmdSend_Click();
  };
  // A clean send first fixes when each symbol's tone ends; FindToneBursts gives one burst per
  // symbol.
  send(false);
  const auto bursts = FindToneBursts(audio.joined(), 8000);
  const std::string symbols = Symbols(bursts);
  ASSERT_EQ(symbols, "111D*900045D#D45D*90109D#D45D*9020CD9D9C");
  // Where the symbol ending `upTo` ends, in frames of the stream.
  const auto endOf = [&](const std::string& upTo) {
    // The last symbol of `upTo` is burst number `upTo.size() - 1`. Its end in ms times 8 gives the
    // frame at 8000 frames a second.
    return static_cast<long>(bursts[upTo.size() - 1].endMs * 8);
  };
  // Each prefix runs through the end of one code's command, in the order sent.
  const std::string port1 = "111D*900045D", lock = port1 + "#D45D*90109D", terminator = lock + "#D45D*9020CD";
  const struct {
    const char* name;
    long frame;
    bool hangs;  // else stops
    int current;  // how many of the three codes are current
  } cases[] = {
      {"in port 1's last tone", endOf(port1) - 160, true, 0},
      {"right after port 1's command", endOf(port1) + 40, true, 1},
      {"stopped before port 1's last tone", endOf(port1) - 80, false, 0},
      {"in port 1's lock sequence", endOf(port1 + "#") - 160, true, 1},
      {"in the lock's last tone", endOf(lock) - 160, true, 1},
      {"right after the lock's command", endOf(lock) + 40, true, 2},
      {"stopped before the lock's last tone", endOf(lock) - 80, false, 1},
      {"in the terminator's last tone", endOf(terminator) - 160, true, 2},
      {"stopped before the terminator's last tone", endOf(terminator) - 80, false, 2},
      {"right after the terminator's command", endOf(terminator) + 40, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    audio.runs.clear();
    audio.refuseWrite = false;
    // One fault is set per case; 0 leaves the other one off.
    audio.hangAtFrame = c.hangs ? static_cast<size_t>(c.frame) : 0;
    audio.refuseAfterFrame = c.hangs ? 0 : static_cast<size_t>(c.frame);
    const std::size_t before = boxes().size();
    send(true);
    // The send question and then the sound error.
    ASSERT_EQ(boxes().size(), before + 2);
    EXPECT_EQ(boxes().back().title, "Sound Output Error");
    EXPECT_FALSE(ptt.keyed());
    // Codes become current in the order sent, so a count of 2 means port 1 and the lock.
    const bool port1Current = c.current >= 1, lockCurrent = c.current >= 2, terminatorCurrent = c.current >= 3;
    EXPECT_EQ(s.CurrentPortUnlock[1], port1Current ? "45" : "111");
    EXPECT_EQ(DatKey("CurrentPortUnlock(1)"), s.CurrentPortUnlock[1]);
    EXPECT_EQ(DatKey("NewPortUnlock(1)"), port1Current ? "" : "45");
    EXPECT_EQ(s.PortUnlockChanged[1], !port1Current);
    EXPECT_EQ(s.Lock, lockCurrent ? "9" : "#");
    EXPECT_EQ(DatKey("Lock"), s.Lock);
    EXPECT_EQ(DatKey("NewLock"), lockCurrent ? "" : "9");
    EXPECT_EQ(s.LockChanged, !lockCurrent);
    EXPECT_EQ(s.Terminator, terminatorCurrent ? "C" : "D");
    EXPECT_EQ(DatKey("Terminator"), s.Terminator);
    EXPECT_EQ(DatKey("NewTerminator"), terminatorCurrent ? "" : "C");
    EXPECT_EQ(s.TerminatorChanged, !terminatorCurrent);
  }
  // The audio faults are cleared again after the loop.
  audio.hangAtFrame = audio.refuseAfterFrame = 0;
  audio.refuseWrite = false;
}

TEST_F(UnlockCodesTest, ADatFileThatCannotBeWrittenIsToldOnlyOnceTheCarrierIsOff) {
  s.ComPort = 0;
  s.DataSaved = true;
  // A folder that is not there makes every write of the DAT file fail.
  s.DatFile = (dir / "no-such-folder" / "site.dat").string();
  ASSERT_TRUE(Type(Box::kPort1, "45"));
  std::vector<bool> keyedAtBox;
  // Records whether the transmitter was keyed as each box appears.
  dialogs.onMsgBox = [&](const ScriptedDialogs::Call&) { keyedAtBox.push_back(ptt.keyed()); };
  AnswerSendYes();
  dialogs.answerOk().answerOk();
  codes.cmdSend_Click();
  // The code is current in the model although the file could not be written.
  EXPECT_EQ(s.CurrentPortUnlock[1], "45");  // the controller took it
  EXPECT_EQ(Titles(), (std::vector<std::string>{"UPDATE CONTROLLER", "Unlock, Lock, and Terminator",
                                                "Unlock, Lock, and Terminator"}));
  EXPECT_EQ(keyedAtBox, std::vector<bool>(keyedAtBox.size(), false));
  EXPECT_FALSE(ptt.keyed());
  // The failed write leaves the data marked unsaved.
  EXPECT_FALSE(s.DataSaved);
}

TEST_F(UnlockCodesTest, DtmfSendStopsWhenThePttPortCannotBeOpened) {
  s.ComPort = 0;
  ptt.failOpen = true;
  ASSERT_TRUE(Type(Box::kLock, "9"));
  AnswerSendYes();
  dialogs.answerOk();
  codes.cmdSend_Click();
  EXPECT_EQ(boxes().back().title, "Com Port for PTT Port Error");
  // When the PTT port fails, no sound is played and the lock stays pending in the model and the
  // file.
  EXPECT_TRUE(audio.runs.empty());
  EXPECT_EQ(s.Lock, "#");
  EXPECT_TRUE(s.LockChanged);
  EXPECT_EQ(DatKey("NewLock"), "9");
}

}  // namespace
}  // namespace qvt::test
